#pragma once

// A person's hand on the stock forms: a modal dialog worked while it is shown, Enter, a line
// typed into the line dialog.

#include "stock/stocklinedialog.h"
#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "tests/support/formkeys.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs `work` on the modal dialog of class Form that `open` shows; closes it afterwards.
template <class Form>
bool WithDialog(const std::function<void()> &open, const std::function<void(Form &)> &work)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        if (!form)
            return;
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
        work(*form);
        ran = true;
        if (QApplication::activeModalWidget() == form)
            form->reject();
    });
    open();
    return ran;
}

inline void Enter(QWidget *w)
{
    PressKey(w, Qt::Key_Return);
    QApplication::processEvents();
}

// A line typed as a person does: the search, Enter, the quantity, Enter, the price, Enter.
inline void EnterLine(TStockLineDialog &d, const char *search, const char *num, const char *price)
{
    Type(d.KWEdit1, QString::fromUtf8(search));
    Enter(d.KWEdit1);
    Type(d.KWFGoodsNum, QString::fromLatin1(num));
    Enter(d.KWFGoodsNum);
    EXPECT_EQ(d.focusWidget(), d.KWFGoodsPrice);
    Type(d.KWFGoodsPrice, QString::fromLatin1(price));
    Enter(d.KWFGoodsPrice);
}

// The same where the dialog shows no price: the quantity, Enter, and the accept button.
inline void EnterLineWithoutPrice(TStockLineDialog &d, const char *search, const char *num)
{
    Type(d.KWEdit1, QString::fromUtf8(search));
    Enter(d.KWEdit1);
    Type(d.KWFGoodsNum, QString::fromLatin1(num));
    Enter(d.KWFGoodsNum);
    EXPECT_EQ(d.focusWidget(), d.KWBOK);
    Click(d.KWBOK);
}

// Picks the combo's entry showing `text` by keys.
inline void PickText(QComboBox *box, const QString &text)
{
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    Choose(box, at);
}
