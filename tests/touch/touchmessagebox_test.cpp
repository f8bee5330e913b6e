// The touch message box: the markup laid out as the box draws it, the box growing for long texts,
// the buttons of each kind and the countdown of each program; the touch face of the prompt seam.
#include "touch/touchmessagebox.h"

#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "tests/support/gtestqt.h"
#include "tests/support/modal.h"
#include "touch/touchface.h"
#include "touch/touchprompts.h"
#include "touchcore/posoptions.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TouchMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
        SetTouchFace(TTouchFace::Order);
    }
    void TearDown() override
    {
        ResetPosOptions(nullptr);
        SetTouchFace(TTouchFace::Order);
    }

    // Shows `text` of `kind` and runs `step` on the box while it is open; the box's answer.
    int Show(const QString &text, int kind, const std::function<void(TTouchMessageBox &)> &step)
    {
        bool ran = false;
        OnModal<TTouchMessageBox>([&](TTouchMessageBox &box) {
            ran = true;
            step(box);
            if (box.isVisible())
                box.done(0);
        });
        const int result = TouchMessageBox(text, kind);
        EXPECT_TRUE(ran);
        return result;
    }

    QTemporaryDir folder;
};

QStringList Texts(const TMsgLayout &layout)
{
    QStringList texts;
    for (const TMsgRun &run : layout.runs)
        texts << run.text;
    return texts;
}

} // namespace

TEST_F(TouchMessages, TheMarkupIsLaidOutAsATableOfRuns)
{
    const int width = 344;
    const struct {
        const char *text;
        QStringList runs;
        int lines;
    } cases[] = {
        {"餐台[{A1}]已经结账！", {"餐台[A1]已经结账！"}, 1},
        {"<RED>错误</C>", {"错误"}, 1},
        {"第一行<BR>第二行<br>第三行", {"第一行", "第二行", "第三行"}, 3},
        {"<X>未知<FONT size=9>标签", {"未知", "标签"}, 1},
        {"a < b 没有结束", {"a ", "< b 没有结束"}, 1},
        {"<B>粗</F>常<I>斜", {"粗", "常", "斜"}, 1},
        {"", {}, 1},
    };
    for (const auto &c : cases) {
        const TMsgLayout layout = LayoutTouchMessage(QString::fromUtf8(c.text), width);
        EXPECT_EQ(Texts(layout), c.runs) << c.text;
        EXPECT_EQ(layout.lines, c.lines) << c.text;
        EXPECT_EQ(layout.height, layout.lineHeight * c.lines) << c.text;
    }

    const TMsgLayout coloured = LayoutTouchMessage("<YELLOW>黄<maroon>栗<B>粗", width);
    ASSERT_EQ(coloured.runs.size(), 3);
    EXPECT_EQ(coloured.runs[0].color, QColor(255, 255, 0));
    EXPECT_EQ(coloured.runs[1].color, QColor(128, 0, 0));
    EXPECT_TRUE(coloured.runs[2].bold);
    EXPECT_FALSE(LayoutTouchMessage("<I>斜", width).runs[0].bold);
    EXPECT_EQ(LayoutTouchMessage("{值}", width).runs[0].color, QColor(Qt::white)); // braces: same colour
}

TEST_F(TouchMessages, ALongLineIsCutByBytesNeverInsideACharacter)
{
    const int width = 344;
    // 200 bytes, an ASCII letter first: cuts by a byte count fall inside characters.
    const QString text = "x" + QString(99, QChar(0x83DC)) + "y";
    const TMsgLayout layout = LayoutTouchMessage(text, width);
    const int bytes = (width - 4) / QFontMetrics(TouchMessageFont()).horizontalAdvance('A');
    ASSERT_GT(layout.runs.size(), 1);
    QString joined;
    int wholeBytes = 0;
    for (int i = 0; i < layout.runs.size(); ++i) {
        const TMsgRun &run = layout.runs[i];
        joined += run.text;
        EXPECT_EQ(run.left, 4) << i;
        EXPECT_EQ(run.top, i * layout.lineHeight) << i;
        int gbk = 0;
        for (const QChar c : run.text)
            gbk += c.unicode() < 0x80 ? 1 : 2;
        if (i + 1 < layout.runs.size()) {
            // As many bytes as fit, one less where the last would be half a character.
            EXPECT_TRUE(gbk == bytes || gbk == bytes - 1) << i << ": " << gbk << " of " << bytes;
            EXPECT_FALSE(run.centred) << i;
        }
        wholeBytes += gbk;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(wholeBytes, 200);
    EXPECT_EQ(layout.lines, int(layout.runs.size()));
}

TEST_F(TouchMessages, ALineIsCutAfterAPunctuationMarkNotInsideAWord)
{
    for (const TTouchFace face : {TTouchFace::Order, TTouchFace::Quick}) {
        SetTouchFace(face);
        const QString text = "支付前卡上余额:100,支付后当前余额:70。";
        const QStringList lines = Texts(LayoutTouchMessage(text, 344));
        ASSERT_GT(lines.size(), 1);
        EXPECT_EQ(lines.join(""), text);
        for (int i = 0; i + 1 < lines.size(); ++i)
            EXPECT_TRUE(QString(":,").contains(lines[i].back())) << qPrintable(lines.join('|'));
        // A bracketed code stays whole on its line.
        const QStringList code = Texts(LayoutTouchMessage("没有找到条码为[6909999999999]的商品！", 344));
        ASSERT_GT(code.size(), 1);
        EXPECT_EQ(code[0], "没有找到条码为") << qPrintable(code.join('|'));
        // Without a mark to cut after, the cut stays where the width ends.
        const TMsgLayout plain = LayoutTouchMessage(QString(40, QChar(0x83DC)), 344);
        EXPECT_EQ(Texts(plain).join(""), QString(40, QChar(0x83DC)));
    }
}

// A line that ends inside an address or a number breaks before it: the server's address and
// port, an amount with its separators and a word of letters each stay whole on one line.
TEST_F(TouchMessages, ALineIsNeverCutInsideAnAddressANumberOrAWord)
{
    const struct {
        const char *text, *whole;
    } cases[] = {
        {"无法连接数据库服务器127.0.0.1:5432：服务器没有运行，或这个端口没有开放。", "127.0.0.1:5432"},
        {"本单合计金额为99,999,999.00元，请确认后再结账。", "99,999,999.00"},
        {"本单合计金额为-99999999.00元，请确认后再结账。", "-99999999.00"},
        {"请检查小票打印机连接设置PrinterName后重试。", "PrinterName"},
    };
    for (const TTouchFace face : {TTouchFace::Order, TTouchFace::Quick}) {
        SetTouchFace(face);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            const QString text = QString::fromUtf8(c.text);
            const QStringList lines = Texts(LayoutTouchMessage(text, 344));
            ASSERT_GT(lines.size(), 1);
            EXPECT_EQ(lines.join(""), text);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
                return l.contains(QString::fromUtf8(c.whole));
            })) << qPrintable(lines.join('|'));
        }
    }
}

// A comma or a full stop where a line's width ends goes down with the character before it: a
// line never starts with a closing mark.
TEST_F(TouchMessages, AClosingMarkNeverStartsALine)
{
    const QString closing = QString::fromUtf8(" ,;:!?)]，。；：、！？）】”");
    for (const TTouchFace face : {TTouchFace::Order, TTouchFace::Quick}) {
        SetTouchFace(face);
        const int width = face == TTouchFace::Order ? 344 : 372;
        // Whole characters of two bytes that fill the first line.
        const int full = (width - 4) / QFontMetrics(TouchMessageFont()).horizontalAdvance('A') / 2;
        const QString dishes(full, QChar(0x83DC));
        const QString cases[] = {
            dishes + "，请检查用户名和密码。",
            dishes.left(full - 1) + "。”" + dishes,
        };
        for (const QString &text : cases) {
            const QStringList lines = Texts(LayoutTouchMessage(text, width));
            SCOPED_TRACE(qPrintable(lines.join('|')));
            ASSERT_GT(lines.size(), 1);
            EXPECT_EQ(lines.join(""), text);
            for (int i = 1; i < lines.size(); ++i)
                EXPECT_FALSE(closing.contains(lines[i].front())) << i;
        }
    }
}

TEST_F(TouchMessages, TheBoxGrowsForTextTallerThanItsArea)
{
    TTouchMessageBox &box = TouchMessageDialog();
    box.Prepare("一行", 0);
    EXPECT_EQ(box.size(), QSize(359, 190));
    EXPECT_EQ(box.tp_Back->geometry(), QRect(8, 8, 344, 100));
    EXPECT_TRUE(box.bt_Cancel->isHidden());
    EXPECT_EQ(box.bt_OK->geometry(), QRect((359 - 80) / 2, 120, 80, 60));

    box.Prepare("一<BR>二<BR>三", 3);
    const int needed = box.Layout().height; // three lines and the margin
    ASSERT_EQ(box.Layout().lines, 3);
    if (3 * box.Layout().lineHeight > 100) {
        EXPECT_EQ(needed, 3 * box.Layout().lineHeight + 8);
        EXPECT_EQ(box.tp_Back->height(), needed + 6);
        EXPECT_EQ(box.height(), 190 + needed + 6 - 100);
    }
    EXPECT_FALSE(box.bt_Cancel->isHidden());
    EXPECT_EQ(box.bt_OK->x(), 359 / 2 - 80 - 15);
    EXPECT_EQ(box.bt_Cancel->x(), 359 / 2 + 15);
    EXPECT_EQ(box.bt_OK->y() + 60 + 10, box.height()); // the buttons stay at the bottom

    const int before = box.height();
    box.Prepare("一<BR>二<BR>三<BR>四<BR>五", 0);
    EXPECT_GT(box.height(), before);
    box.Prepare("短", 0);
    EXPECT_EQ(box.height(), 190); // the next message starts small again
}

TEST_F(TouchMessages, TheCountdownAnswersForThePersonWhenTheOptionSaysSo)
{
    PosOptions().AutoCloseMsgBox = true;
    PosOptions().AutoCloseTime = 3;
    QStringList titles;
    // A question counts on "×" and answers Cancel.
    EXPECT_EQ(Show("确认?", 3,
                   [&](TTouchMessageBox &box) {
                       EXPECT_TRUE(box.tm_AutoExit->isActive());
                       EXPECT_EQ(box.tm_AutoExit->interval(), 1000);
                       EXPECT_EQ(box.bt_OK->Title(), " ");
                       for (int second = 0; second < 3 && box.isVisible(); ++second) {
                           titles << box.bt_Cancel->Title();
                           box.tm_AutoExitTimer();
                       }
                       EXPECT_FALSE(box.isVisible());
                   }),
              prCancel);
    EXPECT_EQ(titles, QStringList({"3", "2", "1"}));

    // Information counts on "√" and answers OK.
    titles.clear();
    EXPECT_EQ(Show("已保存", 0,
                   [&](TTouchMessageBox &box) {
                       for (int second = 0; second < 3 && box.isVisible(); ++second) {
                           titles << box.bt_OK->Title();
                           box.tm_AutoExitTimer();
                       }
                   }),
              prOK);
    EXPECT_EQ(titles, QStringList({"3", "2", "1"}));

    // From 0 the count goes below zero and the box waits for the person.
    PosOptions().AutoCloseTime = 0;
    EXPECT_EQ(Show("等待", 2,
                   [&](TTouchMessageBox &box) {
                       for (int second = 0; second < 3; ++second)
                           box.tm_AutoExitTimer();
                       EXPECT_TRUE(box.isVisible());
                       EXPECT_EQ(box.bt_OK->Title(), "-3");
                       box.bt_Cancel->Click();
                   }),
              prCancel);

    // Switched off: no count at all.
    PosOptions().AutoCloseMsgBox = false;
    EXPECT_EQ(Show("不计时", 0,
                   [&](TTouchMessageBox &box) {
                       EXPECT_FALSE(box.tm_AutoExit->isActive());
                       EXPECT_EQ(box.bt_OK->Title(), "");
                       box.bt_OK->Click();
                   }),
              prOK);
}

// The terminal's questions: one whose countdown ends stays up saying so, "√" alone, so the
// waiter's touch on its way lands on the box and answers nothing; in time, "√" answers √.
TEST_F(TouchMessages, AQuestionThatRanOutOfTimeSaysSoAndKeepsTheLateTouch)
{
    PosOptions().AutoCloseMsgBox = true;
    PosOptions().AutoCloseTime = 4;
    const struct {
        int ticks; // countdown seconds gone before the touch
        int answer;
        bool told;
    } cases[] = {{3, prOK, false}, {4, prCancel, true}, {9, prCancel, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticks);
        bool ran = false;
        OnModal<TTouchMessageBox>([&](TTouchMessageBox &box) {
            ran = true;
            for (int second = 0; second < c.ticks; ++second)
                box.tm_AutoExitTimer();
            // Still the modal window: no touch reaches the screen behind.
            EXPECT_EQ(QApplication::activeModalWidget(), &box);
            EXPECT_EQ(Texts(box.Layout()).join(QString()).contains("等待回答超时，已取消，没有执行。"), c.told);
            EXPECT_EQ(box.bt_Cancel->isVisible(), !c.told);
            EXPECT_FALSE(box.tm_AutoExit->isActive() && c.told);
            box.bt_OK->Click();
        });
        EXPECT_EQ(TouchQuestionBox("确认要送单吗?"), c.answer);
        EXPECT_TRUE(ran);
    }
    // The box's next message is an ordinary one again: its countdown closes it.
    EXPECT_EQ(Show("确认?", 3,
                   [](TTouchMessageBox &box) {
                       for (int second = 0; second < 4 && box.isVisible(); ++second)
                           box.tm_AutoExitTimer();
                       EXPECT_FALSE(box.isVisible());
                   }),
              prCancel);
}

TEST_F(TouchMessages, ThePointOfSaleBoxAlwaysCountsFiveSeconds)
{
    PosOptions().AutoCloseMsgBox = false;
    SetTouchFace(TTouchFace::Quick);
    int ticks = 0;
    EXPECT_EQ(Show("收款成功", 3,
                   [&](TTouchMessageBox &box) {
                       EXPECT_EQ(box.width(), 389);
                       EXPECT_EQ(box.bt_Cancel->size(), QSize(87, 65));
                       EXPECT_EQ(box.bt_Cancel->Title(), "5");
                       while (box.isVisible() && ticks < 10) {
                           box.tm_AutoExitTimer();
                           ++ticks;
                       }
                   }),
              prCancel);
    EXPECT_EQ(ticks, 5);
}

TEST_F(TouchMessages, ThePromptsShowInTheTouchBoxes)
{
    PosOptions().AutoCloseMsgBox = false;
    InstallTouchPrompts(TTouchFace::Order);
    QString shown;
    int kind = -1;
    OnModal<TTouchMessageBox>([&](TTouchMessageBox &box) {
        kind = box.Kind();
        shown = Texts(box.Layout()).join("|");
        box.bt_Cancel->Click();
    });
    EXPECT_EQ(ShowYesNoCancelDlg("保存吗?"), prNo);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(shown, "保存吗?");
    OnModal<TTouchMessageBox>([&](TTouchMessageBox &box) {
        kind = box.Kind();
        shown = Texts(box.Layout()).join("|");
        box.bt_OK->Click();
    });
    ShowErrorDlg("第一行\r\n第二行");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(shown, "第一行|第二行");
    SetPrompts(nullptr);
}

// A print failure stays until touched in both programs, whatever the station's countdown, and
// names each printer on a line that holds its whole address.
TEST_F(TouchMessages, APrintFailureStaysUntilTouchedAndKeepsEachAddressWhole)
{
    PosOptions().AutoCloseMsgBox = true;
    PosOptions().AutoCloseTime = 3;
    const QStringList addresses{"socket://127.0.0.1:45678", "socket://192.168.100.200:9100"};
    const QString text = "打印失败:打印机 " + addresses[0]
                         + " 连接不上，没有送到：宫保鸡丁 1份、米饭 2碗\n打印失败:打印机 " + addresses[1]
                         + " 收完后没有在限时内结束，厨房单可能已经打印：啤酒 6瓶\n"
                           "厨房单可能已经打印的菜品仍在账单上，再次送单时重新打印并标明“补打”。";
    for (const TTouchFace face : {TTouchFace::Order, TTouchFace::Quick}) {
        SCOPED_TRACE(int(face));
        InstallTouchPrompts(face);
        bool shown = false;
        OnModal<TTouchMessageBox>([&](TTouchMessageBox &box) {
            shown = true;
            EXPECT_FALSE(box.tm_AutoExit->isActive());
            EXPECT_EQ(box.bt_OK->Title(), "");
            const QStringList runs = Texts(box.Layout());
            for (const QString &address : addresses)
                EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](const QString &run) {
                    return run.contains(address);
                })) << qPrintable(runs.join('|'));
            box.bt_OK->Click();
        });
        EXPECT_EQ(Prompts().Message(TPromptKind::ErrorBox, text, "沃岚餐饮管理系统"), prOK);
        EXPECT_TRUE(shown);
        SetPrompts(nullptr);
    }
}

TEST_F(TouchMessages, ThePromptsChooseFilesInTheHouseFileDialog)
{
    InstallTouchPrompts(TTouchFace::Order);
    const QString logo = folder.filePath("logo.bmp");
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    bool asked = false;
    OnModal<QFileDialog>([&](QFileDialog &dialog) {
        asked = true;
        EXPECT_EQ(dialog.windowTitle(), "选择LOGO");
        dialog.selectFile(logo);
        static_cast<QDialog &>(dialog).accept();
    });
    EXPECT_EQ(Prompts().FileName(TPromptKind::OpenFile, "选择LOGO", folder.path(), "位图 (*.bmp)"), logo);
    EXPECT_TRUE(asked);
    SetPrompts(nullptr);
}

TEST_F(TouchMessages, TheBoxStandsInTheMiddleOfTheFormThatAsks)
{
    PosOptions().AutoCloseMsgBox = false;
    for (const QRect &place : {QRect(300, 200, 600, 400), QRect(0, 0, 1024, 768)}) {
        QDialog form;
        form.setGeometry(place);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QRect shown;
        QWidget *owner = nullptr;
        OnModal<TTouchMessageBox>([&](TTouchMessageBox &box) {
            shown = box.frameGeometry();
            owner = box.parentWidget();
            box.bt_OK->Click();
        });
        EXPECT_EQ(TouchMessageBox("支付后当前余额", 0), prOK);
        EXPECT_EQ(owner, &form);
        EXPECT_LE((shown.center() - form.frameGeometry().center()).manhattanLength(), 2)
            << shown.x() << "," << shown.y();
    }
}
