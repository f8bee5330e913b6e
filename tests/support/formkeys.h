#pragma once

// A person's hand on a form: a click, typing into an edit, picking a combo entry with the keys.

#include "tests/support/keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

inline void Click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
    AwaitAnswers();
}

// Types `text` into the edit as a person does: Latin letters and digits as keys, each other
// character committed through the input method. The edit's old text is selected and replaced.
inline void Type(QWidget *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(edit, QString(c));
        } else {
            QInputMethodEvent typed;
            typed.setCommitString(c);
            QApplication::sendEvent(edit, &typed);
        }
    }
    AwaitAnswers();
}

// Opens the combo's list with F4, walks to entry `index` with the arrow keys and takes it with
// Enter.
inline void Choose(QComboBox *combo, int index)
{
    combo->setFocus();
    PressKey(combo, Qt::Key_F4);
    QApplication::processEvents();
    QAbstractItemView *view = combo->view();
    PressKey(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        PressKey(view, Qt::Key_Down);
    PressKey(view, Qt::Key_Return);
    QApplication::processEvents();
}

// Types a date into a date edit as a person does and leaves it.
inline void TypeDate(QLineEdit *edit, const QDate &date)
{
    // Clicked into as a person does, which gives it the focus in the active window.
    QApplication::setActiveWindow(edit->window());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, date.toString("yyyyMMdd"));
    PressKey(edit, Qt::Key_Tab);
    QApplication::processEvents();
}

// Types the digits of a date or time edit's sections as it shows them ("hhmm" or "hhmmss"
// for a time, "yyyyMMdd" for a date) and leaves it.
inline void TypeTime(QDateTimeEdit *edit, const QString &digits)
{
    // Coming in by Tab selects the first section; each full section moves on to the next.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, digits);
    PressKey(edit, Qt::Key_Tab);
}

// Right-clicks the view's cells near their top left and clicks `item` of the menu that pops up;
// that menu, or null (a failure) when none popped up or it has no such item.
inline QMenu *ChooseFromPopUp(QAbstractItemView *view, const QString &item)
{
    QWidget *cells = view->viewport();
    const QPoint at(20, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, cells->mapToGlobal(at));
    QApplication::sendEvent(cells, &click);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *chosen = nullptr;
    if (menu)
        for (QAction *a : menu->actions())
            if (a->text() == item)
                chosen = a;
    if (!chosen) {
        ADD_FAILURE() << "no pop-up item " << item.toStdString();
        if (menu)
            menu->close();
        return nullptr;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    return menu;
}
