// The plain system boxes, as a person sees them before and beside the house dialogs.
#include "foundation/plainprompts.h"
#include "tests/support/gtestqt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct SeenBox {
    QPoint fromScreenCentre;
    int width = 0;
    int captionWidth = 0;
    QStringList buttons;
};

// Shows a plain box of `kind` and, once it is up, notes what it looks like and answers with
// the key `answer`.
SeenBox ShowPlainBox(TPromptKind kind, const QString &caption, const QString &text, Qt::Key answer, int *result)
{
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        QFont bold = box->font();
        bold.setBold(true);
        seen.fromScreenCentre = box->geometry().center() - box->screen()->availableGeometry().center();
        seen.width = box->width();
        seen.captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text().remove(QLatin1Char('&'));
        seen.buttons.sort();
        QTest::keyClick(box->windowHandle(), answer);
    });
    *result = PlainPrompts().Message(kind, text, caption);
    return seen;
}

} // namespace

TEST(PlainPrompts, ShortMessagesKeepTheirCaptionWholeStandCentredAndSpeakChinese)
{
    InstallQtTranslations();
    // Asked from a window in the screen's corner, as the table finder is.
    QWidget opener;
    opener.setGeometry(560, 420, 180, 140);
    opener.show();
    QApplication::setActiveWindow(&opener);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    struct Case {
        TPromptKind kind;
        const char *caption;
        const char *text;
        Qt::Key answer;
        int result;
        QStringList buttons;
    };
    const Case cases[] = {
        {TPromptKind::TipBox, "友情提示", "连接成功！", Qt::Key_Return, prOK, {"确定"}},
        {TPromptKind::Question, "VSQL", "您确认退出管理器么?", Qt::Key_Return, prNo, {"否(N)", "是(Y)"}}, // No is the default
        {TPromptKind::Confirm, "数据库连接设置", "好?", Qt::Key_Escape, prCancel, {"取消", "确定"}},
    };
    for (const Case &c : cases) {
        int result = 0;
        const SeenBox seen = ShowPlainBox(c.kind, c.caption, c.text, c.answer, &result);
        // A title bar also holds the window's icon and its buttons beside the caption.
        EXPECT_GE(seen.width, seen.captionWidth + 150) << c.caption;
        EXPECT_EQ(seen.buttons, c.buttons) << c.caption;
        EXPECT_LE(seen.fromScreenCentre.manhattanLength(), 2) << c.caption;
        EXPECT_EQ(result, c.result) << c.caption;
    }
}
