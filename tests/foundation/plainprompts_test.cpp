// The plain system boxes, as a person sees them before and beside the house dialogs.
#include "controls/kwcommon.h"
#include "foundation/messagebox.h"
#include "foundation/plainprompts.h"
#include "tests/support/gtestqt.h"

#include <QApplication>
#include <QScrollArea>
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
    QRect frame;        // the box with its title bar, on the screen
    QRect text;         // the text's visible part, in the box
    int textHeight = 0; // what the text needs at its width
    bool scrolls = false;
};

// Shows a plain box of `kind` and, once it is up, notes what it looks like and answers with
// the key `answer`.
SeenBox ShowPlainBox(TPromptKind kind, const QString &caption, const QString &text, Qt::Key answer, int *result)
{
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<TMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        seen.frame = box->frameGeometry();
        QWidget *shown = box->TextScroll ? static_cast<QWidget *>(box->TextScroll) : box->lb_Text;
        seen.text = QRect(shown->mapTo(box, QPoint(0, 0)), shown->size());
        seen.textHeight = box->lb_Text->heightForWidth(box->lb_Text->width());
        seen.scrolls = box->TextScroll != nullptr;
        QFont bold = box->font();
        bold.setBold(true);
        seen.fromScreenCentre = box->geometry().center() - box->screen()->availableGeometry().center();
        seen.width = box->width();
        seen.captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        for (QAbstractButton *button : box->Buttons->buttons())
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
        {TPromptKind::Question,
         "VSQL",
         "您确认退出管理器么?",
         Qt::Key_Return,
         prNo,
         {"否(N)", "是(Y)"}}, // No is the default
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

TEST(PlainPrompts, LongTextsWrapInsideTheScreenAndOnlyATallerOneScrolls)
{
    InstallQtTranslations();
    InstallKWFontSubstitutions(); // the house font as the programs draw it
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString dishes;
    for (int i = 0; i < 12; ++i)
        dishes += QStringLiteral("、宫保鸡丁%1 2份").arg(i);
    QString tall;
    for (int i = 0; i < 120; ++i)
        tall += QStringLiteral("第%1行\n").arg(i);
    const struct {
        const char *what;
        TPromptKind kind;
        QString caption;
        QString text;
        bool scrolls;
    } cases[] = {
        {"print failure", TPromptKind::MessageBox, QStringLiteral("沃岚餐饮管理系统"),
         QStringLiteral("打印失败:打印机 socket://127.0.0.1:45678 连接不上，没有送到：") + dishes.mid(1)
             + QStringLiteral("\n打印失败:打印机 socket://192.168.100.200:9100 连接不上，没有送到：米饭 1碗"),
         false},
        {"backup path", TPromptKind::TipBox, QStringLiteral("友情提示"),
         QStringLiteral("备份路径完成！备份路径：/tmp/hall-backups/a-rather-long-folder-name-without-any-spaces/"
                        "and-another-one-below-it/2026-12-16"),
         false},
        {"short", TPromptKind::MessageBox, QStringLiteral("系统信息"),
         QStringLiteral("恢复文件不能为空，请选择要恢复的文件！"), false},
        {"taller than the screen", TPromptKind::ErrorBox, QStringLiteral("错误"), tall, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int result = 0;
        const SeenBox seen = ShowPlainBox(c.kind, c.caption, c.text, Qt::Key_Return, &result);
        EXPECT_EQ(result, prOK);
        EXPECT_TRUE(screen.contains(seen.frame)) << seen.frame.width() << "x" << seen.frame.height();
        EXPECT_EQ(seen.scrolls, c.scrolls);
        EXPECT_LE(seen.text.right(), seen.width);
        // The whole text is shown at the width it was laid out for, or scrolls within the box.
        if (!c.scrolls)
            EXPECT_GE(seen.text.height(), seen.textHeight);
        else
            EXPECT_LT(seen.text.height(), seen.textHeight);
    }
}

TEST(PlainPrompts, TheTextWrapsAtWordsAndInsideAWordLongerThanTheLine)
{
    QWidget host;
    const struct {
        const char *what;
        QString text;
        int width;
        int lines;
    } cases[] = {
        {"fits", QStringLiteral("连接成功！"), 400, 1},
        {"own line breaks", QStringLiteral("第一行\r\n第二行\r第三行"), 400, 3},
        {"a path longer than the line", QStringLiteral("/tmp/") + QString(200, QLatin1Char('x')), 200, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TWrappedText text(c.text, &host);
        const int lines = text.LineCount(c.width);
        if (c.lines > 0)
            EXPECT_EQ(lines, c.lines);
        else
            EXPECT_GE(lines, text.NaturalWidth() / c.width);
        EXPECT_EQ(text.heightForWidth(c.width), lines * QFontMetrics(text.font()).lineSpacing());
    }
}
