// The key rule every form shares.
#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "foundation/baseform.h"
#include "tests/support/gtestqt.h"

#include <QApplication>
#include <QTest>
#include <QScreen>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

TEST(BaseFormKeys, EnterPressesTheFocusedOrTheDefaultButtonBeforeAnEditMovesOn)
{
    struct Case {
        const char *focus; // "edit", "save" or "memo"
        bool okIsDefault;  // "确定" is the form's default button
        bool okHidden;
        const char *pressed; // "ok", "save" or "" (none)
        const char *focusAfter;
    };
    const Case cases[] = {
        {"edit", true, false, "ok", "edit"},
        {"save", true, false, "save", "save"}, // the focused button takes Enter itself
        {"edit", false, false, "", "next"},    // no default button: the edit moves on
        {"edit", true, true, "", "next"},      // a hidden default button takes nothing
        {"memo", true, false, "", "memo"},     // a memo that wants Enter keeps it
    };
    for (const Case &c : cases) {
        TBaseForm form;
        form.resize(300, 200);
        auto *edit = new TKWEdit(&form);
        auto *next = new TKWEdit(&form);
        auto *memo = new TKWMemo(&form);
        memo->SetWantReturns(true);
        auto *save = new TKWButton("保存", &form);
        auto *ok = new TKWButton("确定", &form);
        edit->setGeometry(10, 10, 100, 24);
        next->setGeometry(10, 40, 100, 24);
        memo->setGeometry(10, 70, 100, 60);
        save->setGeometry(120, 160, 80, 25);
        ok->setGeometry(210, 160, 80, 25);
        ok->setDefault(c.okIsDefault);
        ok->setHidden(c.okHidden);
        QString pressed;
        QObject::connect(save, &QPushButton::clicked, [&] { pressed += "save"; });
        QObject::connect(ok, &QPushButton::clicked, [&] { pressed += "ok"; });

        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        const QMap<QString, QWidget *> widgets{{"edit", edit}, {"next", next}, {"memo", memo}, {"save", save}};
        widgets[c.focus]->setFocus();
        QTest::keyClick(form.windowHandle(), Qt::Key_Return);

        EXPECT_EQ(pressed, c.pressed) << c.focus << " default " << c.okIsDefault;
        EXPECT_TRUE(widgets[c.focusAfter]->hasFocus()) << c.focus << " default " << c.okIsDefault;
        EXPECT_EQ(memo->blockCount(), QString(c.focus) == "memo" ? 2 : 1);
    }
}

namespace {

// A form with the main window's sizeable frame.
class SizeableForm : public TBaseForm {
public:
    SizeableForm() { Sizeable = true; }
};

} // namespace

TEST(BaseFormLook, ShownFormsKeepTheirSizeAndStandCentredOnTheScreen)
{
    // The window that opens each form sits in the screen's corner, as the table finder does.
    QWidget opener;
    opener.setGeometry(560, 420, 180, 140);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
    const QRect screen = opener.screen()->availableGeometry();

    struct Case {
        const char *form;
        bool sizeable;
        bool placesItself;
        bool fixed;   // minimum size == maximum size == shown size
        bool centred; // centre within 50 pixels of the screen's centre
    };
    const Case cases[] = {
        {"dialog", false, false, true, true},
        {"main window", true, false, false, true},
        {"finder", false, true, true, false}, // placed by its own code: stays there
    };
    for (const Case &c : cases) {
        std::unique_ptr<TBaseForm> form =
            c.sizeable ? std::make_unique<SizeableForm>() : std::make_unique<TBaseForm>(&opener);
        form->resize(300, 120);
        if (c.placesItself)
            form->move(10, 10);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

        EXPECT_EQ(form->minimumSize() == form->maximumSize(), c.fixed) << c.form;
        EXPECT_EQ(form->size(), QSize(300, 120)) << c.form;
        const QPoint offset = form->geometry().center() - screen.center();
        EXPECT_EQ(qAbs(offset.x()) <= 50 && qAbs(offset.y()) <= 50, c.centred)
            << c.form << " at " << offset.x() << "," << offset.y();
    }
}
