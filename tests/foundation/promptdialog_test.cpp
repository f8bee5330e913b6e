// The house message dialog and input box.
#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumbers.h"
#include "controls/kwnumericedit.h"
#include "foundation/housedialogs.h"
#include "foundation/inputdialog.h"
#include "foundation/promptdialog.h"
#include "core/money.h"
#include "tests/support/gtestqt.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMap>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Joins the runs in layout order and adds nothing where a line ends, so "a<BR>b" comes back as
// "ab". Comparing the result with the source text shows whether wrapping lost or changed a
// character.
QString AllText(const TDialogTextLayout &layout)
{
    QString text;
    for (const TDialogRun &run : layout.runs)
        text += run.text;
    return text;
}

// Acts on the modal input box once it is up.
void WhenInputShows(const std::function<void(TInputDialog *)> &act)
{
    // The zero timer fires once an event loop runs, which here is the loop of the modal box. So
    // this has to be called before the call that opens the box, because that call blocks until the
    // box closes. `act` is copied since the caller's function may have returned by then.
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<TInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        act(form);
    });
}

// What the person does in the input box once it is up and has the keyboard: `keys` typed
// (Ctrl+V pastes `clipboard`), then Enter. A box still open afterwards is cancelled.
void AnswerInputBox(const QString &clipboard, const QString &keys)
{
    // Both strings are captured by value, because this runs after AnswerInputBox has returned.
    WhenInputShows([clipboard, keys](TInputDialog *form) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QWindow *window = form->windowHandle();
        // Selecting everything first makes the paste or the first typed key replace the preset.
        // With nothing pasted or typed the preset stays, and Enter confirms it as it is.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        if (!clipboard.isEmpty()) {
            QApplication::clipboard()->setText(clipboard);
            QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        }
        // toLatin1 gives 0 for a character outside Latin-1, so `keys` can hold only Latin text;
        // other characters have to come through the clipboard.
        for (QChar c : keys)
            QTest::keyClick(window, c.toLatin1());
        QTest::keyClick(window, Qt::Key_Return);
        // If Enter did not close the box, its modal loop would keep the test waiting for ever;
        // rejecting it lets the test go on and fail on the result.
        if (form->isVisible())
            form->reject();
    });
}

} // namespace

TEST(DialogText, TagsSetStyleAndColour)
{
    const QFont font = DialogTextFont();
    // The runs are 请, 确认, 金额 and 吗. Even the unrecognised "</B>" ends a run and drops out of the
    // text, so run indexes count the tags passed and not just changes of style.
    const TDialogTextLayout a = LayoutDialogText("请<b>确认</B>金额</f>吗", font, 268);
    ASSERT_EQ(a.runs.size(), 4);
    EXPECT_FALSE(a.runs[0].bold);
    EXPECT_TRUE(a.runs[1].bold); // lower-case tag works
    EXPECT_TRUE(a.runs[2].bold); // "</B>" is not a tag of the dialog: bold stays until </F>
    EXPECT_FALSE(a.runs[3].bold);
    EXPECT_EQ(AllText(a), "请确认金额吗");
    EXPECT_EQ(a.lines, 1);

    // <Maroon> has no text after it and so makes no run, which leaves two: 红色 in red and 默认 back
    // in the default colour.
    const TDialogTextLayout b = LayoutDialogText("<RED>红色</C>默认<Maroon>", font, 268);
    ASSERT_EQ(b.runs.size(), 2);
    EXPECT_EQ(b.runs[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(b.runs[1].colour, DialogTextColour());

    // A "<" without a ">" after it is plain text, with everything after it.
    EXPECT_EQ(AllText(LayoutDialogText("a<b>c < d", font, 268)), "ac < d");
    // An unknown tag that is closed by ">" is swallowed, unlike the lone "<" above, which stays in
    // the text.
    EXPECT_EQ(AllText(LayoutDialogText("x<unknown>y", font, 268)), "xy");
}

TEST(DialogText, LinesAndWrapping)
{
    const QFont font = DialogTextFont();
    const TDialogTextLayout brs = LayoutDialogText("一<BR>二<br>三<BR>四", font, 268);
    EXPECT_EQ(brs.lines, 4);
    const int h = brs.lineHeight;
    // A <BR> moves down by the line height plus 4. With a line height of 16 the second line starts
    // at 20 and the fourth at 3 * 20 = 60.
    EXPECT_EQ(brs.runs[1].at, QPoint(0, h + 4));
    EXPECT_EQ(brs.runs[3].at, QPoint(0, 3 * (h + 4)));

    const QString longText(60, QChar(0x83DC)); // 菜 × 60
    const TDialogTextLayout wrapped = LayoutDialogText(longText, font, 268);
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_EQ(AllText(wrapped), longText);       // every character whole, none lost
    EXPECT_EQ(wrapped.runs[1].at, QPoint(0, h)); // a wrapped line is h lower, not h + 4
    // U+FFFD is what decoders put in place of bytes they cannot read, so finding it would mean a
    // character was cut between its bytes.
    for (const TDialogRun &run : wrapped.runs)
        EXPECT_FALSE(run.text.contains(QChar(0xFFFD)));
}

TEST(DialogText, CharactersOutsideTheChineseCodePageAreDrawnAsTheyAre)
{
    const QFont font = DialogTextFont();
    const QString yen = FloatToStrF(1234.5, ffCurrency, 15, 2); // the library's "¥1,234.50"
    // This character lies above U+FFFF, so a QString holds it as two QChars, a surrogate pair that
    // wrapping must keep together.
    const QString rare = QString::fromUcs4(U"𠮷");              // a name character beyond the code page
    // The third text is long enough to wrap and mixes the yen sign and the surrogate pairs with
    // ordinary characters, so that measuring and breaking meet all of them in one layout.
    const QString texts[] = {
        "应收" + yen,
        "会员" + rare + "先生",
        QString(20, QChar(0x83DC)) + yen + rare + QString(20, QChar(0x83DC)) + rare + yen,
    };
    for (const QString &text : texts) {
        const TDialogTextLayout layout = LayoutDialogText(text, font, 268);
        EXPECT_EQ(AllText(layout), text);
        for (const TDialogRun &run : layout.runs) {
            // None of the texts contains "?", so one here would be the usual substitute for a
            // character that a code page lacks.
            EXPECT_FALSE(run.text.contains('?')) << run.text.toStdString();
            EXPECT_FALSE(run.text.back().isHighSurrogate()) << "a character split in two";
        }
    }
    EXPECT_GT(LayoutDialogText(texts[2], font, 268).lines, 1);
}

TEST(DialogForm, GrowsForLongMessages)
{
    TPromptDialog small(0, "保存成功！");
    const int base = small.height();
    EXPECT_EQ(gDialogLines, 1);
    TPromptDialog tall(0, "一<BR>二<BR>三<BR>四<BR>五");
    // With a line height of 16, five lines need 5 * 20 = 100. The box then grows by 100 - 84 + 6 =
    // 22 and img_Msg becomes 106 high. The ASSERT makes sure the message really outgrows the 84
    // that the sum starts from.
    const int needed = 5 * (LayoutDialogText("x", DialogTextFont(), 268).lineHeight + 4);
    ASSERT_GT(needed, 84);
    EXPECT_EQ(tall.height(), base + needed - 84 + 6);
    EXPECT_EQ(tall.img_Msg->height(), needed + 6);
}

// The lines of a layout, top to bottom.
static QStringList LineTexts(const TDialogTextLayout &layout)
{
    // QMap sorts by key, so values() returns the lines by rising y, and runs that share a y are
    // joined in run order. A line without runs gets no entry.
    QMap<int, QString> lines;
    for (const TDialogRun &run : layout.runs)
        lines[run.at.y()] += run.text;
    return lines.values();
}

// Long messages as the programs show them: every character on a line within the message's
// width as it measures, words of Latin text never split, the box tall enough for every line;
// a text taller than the screen scrolls inside a box that fits on it.
TEST(DialogForm, ShowsTheWholeOfALongMessage)
{
    const QString text = QStringLiteral("导入失败:第3行L列(销售价)的值“十八元”不是数字，请改正后重新导入。"
                                        "The import stopped at row 3 because column L holds no number.");
    const QFont font = DialogTextFont();
    const TDialogTextLayout layout = LayoutDialogText(text, font, 268);
    EXPECT_EQ(AllText(layout), text);
    const QStringList lines = LineTexts(layout);
    ASSERT_EQ(lines.size(), layout.lines);
    for (int i = 0; i < lines.size(); ++i) {
        // A line keeps the space it was wrapped at, since AllText must equal the source, so that
        // space is trimmed before measuring.
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(lines[i].trimmed()), 268) << lines[i].toStdString();
        // isLetter is true for Chinese characters too, and a break between those is allowed. The
        // 0x80 limit narrows the check to a break between two ASCII letters.
        if (i + 1 < lines.size())
            EXPECT_FALSE(lines[i].back().isLetter() && lines[i].back().unicode() < 0x80
                         && lines[i + 1].front().isLetter() && lines[i + 1].front().unicode() < 0x80)
                << "a word split: " << lines[i].toStdString();
    }

    THouseDialogs dialogs;
    TPrompts *previous = SetPrompts(&dialogs);
    // Stays false if ShowErrorDlg returns without putting up its box, in which case none of the
    // checks in the timer would have run.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<TPromptDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = true;
        EXPECT_GE(box->img_Msg->height(), layout.NeededHeight());
        EXPECT_TRUE(box->rect().contains(box->img_Msg->geometry()));
        EXPECT_EQ(box->findChild<QScrollArea *>(), nullptr);
        // When HALL_SHOTS names a folder, a picture of the box is saved there for a person to look
        // at; the test result does not depend on it.
        const QString shots = qEnvironmentVariable("HALL_SHOTS");
        if (!shots.isEmpty())
            box->grab().save(shots + "/dialog-error.png");
        QTest::keyClick(box, Qt::Key_Return);
    });
    ShowErrorDlg(text);
    EXPECT_TRUE(shown);
    // `dialogs` is local to this test, so the previous prompts must be back in place before it
    // goes out of scope.
    SetPrompts(previous);

    QString huge;
    for (int i = 0; i < 200; ++i)
        huge += QStringLiteral("第%1行<BR>").arg(i + 1);
    // This box is built but not shown, so its height and scroll area must already be settled by
    // the constructor. At 20 pixels a line, 200 lines would need about 4000.
    TPromptDialog tall(0, huge);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(tall.height(), screen.height());
    auto *scroll = tall.findChild<QScrollArea *>("MessageScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), tall.img_Msg);
    EXPECT_GE(tall.img_Msg->height(), LayoutDialogText(huge, font, 268).NeededHeight());
}

TEST(DialogForm, KeysAndPages)
{
    struct Case {
        int mode;
        int key;
        int answer;
        int page;
    };
    // Page Down confirms like Return, and Page Up cancels like Escape. Of the modes listed, only 2
    // uses page 0.
    const Case cases[] = {
        {0, Qt::Key_PageDown, prOK, 1},   {2, Qt::Key_Escape, prCancel, 0}, {2, Qt::Key_Return, prOK, 0},
        {2, Qt::Key_PageUp, prCancel, 0}, {3, Qt::Key_PageUp, prCancel, 1}, {1, Qt::Key_Escape, prCancel, 1},
    };
    for (const Case &c : cases) {
        TPromptDialog dialog(c.mode, "文本");
        EXPECT_EQ(dialog.nb_Type->currentIndex(), c.page);
        // isVisibleTo tells whether the picture would show once the dialog does; isVisible would
        // be false for every mode here, before show().
        EXPECT_EQ(dialog.img_Error->isVisibleTo(&dialog), c.mode == 1 || c.mode == 3);
        dialog.show();
        QTest::keyClick(&dialog, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(dialog.Answer(), c.answer) << c.mode << " " << c.key;
        EXPECT_FALSE(dialog.isVisible());
    }
    TPromptDialog yesNo(4, "保存吗？");
    yesNo.show();
    QTest::mouseClick(yesNo.btnNo, Qt::LeftButton);
    EXPECT_EQ(yesNo.Answer(), prNo);
}

TEST(DialogForm, YesNoCancelAnswersSixSevenOrTwo)
{
    THouseDialogs dialogs;
    TPrompts *previous = SetPrompts(&dialogs);
    const struct {
        const char *press;
        int answer;
    } cases[] = {{"yes", prYes}, {"no", prNo}, {"cancel", prCancel}, {"esc", prCancel}};
    for (const auto &c : cases) {
        // Queued before ShowYesNoCancelDlg blocks, and `c` is copied into the lambda. The press
        // closes the box and so lets the call return its answer.
        QTimer::singleShot(0, [c] {
            auto *dialog = qobject_cast<TPromptDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const QString press = c.press;
            if (press == "esc")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(press == "yes"  ? dialog->btnYes
                                  : press == "no" ? dialog->btnNo
                                                  : dialog->btnCancel2,
                                  Qt::LeftButton);
        });
        EXPECT_EQ(ShowYesNoCancelDlg("单据已修改，是否保存？"), c.answer) << c.press;
    }
    SetPrompts(previous);
}

TEST(InputBox, TrueOnlyForANewNonEmptyValue)
{
    THouseDialogs dialogs;
    TPrompts *previous = SetPrompts(&dialogs);
    struct Case {
        QString typed; // null: cancel
        bool result;
        QString value;
    };
    // False does not mean the value is untouched: emptying the box returns false yet leaves "" in
    // it. Only cancelling, the null case, keeps "abc" whatever the box held.
    const Case cases[] = {{"abc", false, "abc"}, {"", false, ""}, {QString(), false, "abc"}, {"abd", true, "abd"}};
    for (const Case &c : cases) {
        QString value = "abc";
        WhenInputShows([c](TInputDialog *form) {
            EXPECT_TRUE(form->ed_String->isVisible());
            EXPECT_EQ(form->ed_String->Caption(), "桌号");
            // isNull, not isEmpty: "" is a text to enter, while a null QString means cancel.
            if (c.typed.isNull()) {
                QTest::keyClick(form, Qt::Key_PageUp);
                return;
            }
            form->ed_String->setText(c.typed);
            QTest::keyClick(form, Qt::Key_PageDown);
        });
        EXPECT_EQ(InputText(value, "桌号"), c.result) << c.typed.toStdString();
        EXPECT_EQ(value, c.value);
    }

    Money amount = Money::FromString("12.5");
    WhenInputShows([](TInputDialog *form) { form->bt_OK->click(); });
    EXPECT_FALSE(InputMoney(amount, "金额"));
    EXPECT_EQ(amount, Money::FromString("12.5"));
    WhenInputShows([](TInputDialog *form) {
        EXPECT_TRUE(form->ed_Currency->isVisible());
        form->ed_Currency->setText("8.125");
        form->bt_OK->click();
    });
    EXPECT_TRUE(InputMoney(amount, "金额"));
    EXPECT_EQ(amount, Money::FromString("8.125"));
    SetPrompts(previous);
}

TEST(InputBox, EnterConfirmsWhatIsTypedOrPasted)
{
    THouseDialogs dialogs;
    TPrompts *previous = SetPrompts(&dialogs);
    struct Case {
        QString pasted;
        QString typed;
        bool result;
        Money amount;
    };
    const Money preset = Money::FromString("12.5");
    // Pasted amounts may carry a thousands comma, a yen sign or accounting brackets: "1,234.5"
    // becomes 1234.5, "(5)" becomes -5 and "¥8.00" becomes 8.
    const Case cases[] = {
        {"", "", false, preset}, // the preset confirmed unchanged
        {"", "8.125", true, Money::FromString("8.125")},
        {"1,234.5", "", true, Money::FromString("1234.5")},
        {"(5)", "", true, Money::FromInt(-5)},
        {"¥8.00", "", true, Money::FromInt(8)},
    };
    for (const Case &c : cases) {
        Money amount = preset;
        AnswerInputBox(c.pasted, c.typed);
        EXPECT_EQ(InputMoney(amount, "金额"), c.result) << c.pasted.toStdString() << c.typed.toStdString();
        EXPECT_EQ(amount, c.amount) << c.pasted.toStdString() << c.typed.toStdString();
    }

    QString text = "abc";
    AnswerInputBox("", "abd");
    EXPECT_TRUE(InputText(text, "桌号"));
    EXPECT_EQ(text, "abd");
    // The box opens with "abd" from the step before, and Enter alone confirms it unchanged, so the
    // result is false.
    AnswerInputBox("", "");
    EXPECT_FALSE(InputText(text, "桌号"));
    EXPECT_EQ(text, "abd");
    SetPrompts(previous);
}
