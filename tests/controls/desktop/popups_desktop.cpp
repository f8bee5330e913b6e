// The pop-up note on a real X11 desktop (tests/support/xdesktop.h): offscreen every shown window
// is activated, whatever it asks, so only here does the note's never taking the focus show.
#include "controls/kwpopup.h"
#include "tests/support/gtestqt.h"
#include "tests/support/notes.h"
#include "tests/support/xdesktop.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool gDesktop = false;

} // namespace

TEST(PopUpDesktop, NoteNeverTakesTheFocus)
{
    if (!gDesktop)
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    QWidget form;
    form.setGeometry(100, 100, 400, 200);
    auto *edit = new QLineEdit(&form);
    edit->setGeometry(20, 20, 300, 40);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();

    TKWPopUp popUp;
    popUp.Text = QStringLiteral("3号桌催菜");
    popUp.Options &= ~KWAutoOpenURL;
    ASSERT_TRUE(popUp.ShowPopUp());
    const auto closed = qScopeGuard([] { CloseNotes(); });
    ASSERT_EQ(OpenNotes().size(), 1);
    TfrmKWPopUp *note = OpenNotes().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    while (note->tmrScroll->isActive())
        note->tmrScrollTimer();
    QTest::qWait(200);

    EXPECT_EQ(QApplication::activeWindow(), &form);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // Typed on the X server's keyboard: the keys go where the desktop's focus is.
    XDoTool({"type", "ok"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == "ok"; }, 3000)) << edit->text().toStdString();
    EXPECT_TRUE(note->isVisible());
}

int main(int argc, char **argv)
{
    return RunDesktopTests(argc, argv, gDesktop);
}
