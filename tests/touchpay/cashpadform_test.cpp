// The amount pad worked with its keys and the keyboard: which tender it fills, how keys type,
// and an amount it cannot read keeping it open.
#include "touchpay/cashpadform.h"

#include "tests/touchpay/payfixture.h"

namespace {

class CashPad : public ::testing::Test {
protected:
    TRecordedPrompts prompts;
};

// A step of a person at the pad: "3" or "." a keypad key, "q50" a quick amount, "←", "选中",
// "√", "×", "Esc", "Enter", or "k…" characters typed on the keyboard.
void Do(TCashPadForm &pad, const QString &step)
{
    if (step == "←")
        ClickAtPointer(pad.bt_Clear);
    else if (step == "选中")
        ClickAtPointer(pad.bt_Select);
    else if (step == "√")
        ClickAtPointer(pad.bt_OK);
    else if (step == "×")
        ClickAtPointer(pad.bt_Cancel);
    else if (step == "Esc")
        PressKey(pad.Edit1, Qt::Key_Escape);
    else if (step == "Enter")
        PressKey(pad.Edit1, Qt::Key_Return, Qt::NoModifier, "\r");
    else if (step.startsWith('q'))
        ClickAtPointer(pad.bt_Quick[QStringList{"q10", "q20", "q50", "q100"}.indexOf(step)]);
    else if (step.startsWith('k'))
        TypeInto(pad.Edit1, step.mid(1));
    else
        ClickAtPointer(step == "." ? pad.Keys.Point : pad.Keys.Digit[step.toInt()]);
}

} // namespace

TEST_F(CashPad, EachModeFillsItsTenderFromWhatWasTyped)
{
    const Money due = Money::FromUnits(1285000); // 128.50
    const struct {
        TCashPadMode mode;
        QStringList steps;
        QString shownBefore; // the edit before the last step
        bool ok;
        const char *amount; // the tender of the mode afterwards
    } cases[] = {
        // The amount due proposed, selected: "√" takes it as it is.
        {TCashPadMode::Cash, {"√"}, "128.50", true, "128.5"},
        // The first key replaces the proposed amount, the next ones append.
        {TCashPadMode::Cash, {"3", ".", "5", "√"}, "3.5", true, "3.5"},
        {TCashPadMode::Voucher, {"q50", "√"}, "50", true, "50"},
        // A quick amount replaces what was typed (100 then 50 is 50) and shows selected, as the
        // amount proposed does: the next key starts a new amount, "√" takes it.
        {TCashPadMode::BankCard, {"1", "q100", "q50", "Enter"}, "50", true, "50"},
        {TCashPadMode::BankCard, {"q100", "2", "0", "√"}, "20", true, "20"},
        // Empty counts 0.
        {TCashPadMode::Other, {"←", "√"}, "", true, "0"},
        // "选中" selects all again: the next key replaces.
        {TCashPadMode::Cash, {"←", "1", "2", "选中", "9", "√"}, "9", true, "9"},
        // The keyboard gives digits and points only.
        {TCashPadMode::Voucher, {"←", "k1a2b.5-", "√"}, "12.5", true, "12.5"},
        // More than the bill is taken: the cashier tests the sum of the tenders.
        {TCashPadMode::Cash, {"←", "k500", "√"}, "500", true, "500"},
        // Closed without "√": the tender stays as it was.
        {TCashPadMode::Cash, {"7", "×"}, "7", false, "9.99"},
        {TCashPadMode::Other, {"7", "Esc"}, "7", false, "9.99"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.steps.join(' ').toStdString());
        TTenderSet tenders;
        tenders.Cash = tenders.Voucher = tenders.BankCard = tenders.Other = Money::FromUnits(99900);
        QString before;
        OnModal<TCashPadForm>([&](TCashPadForm &pad) {
            EXPECT_EQ(pad.Edit1->selectedText(), "128.50");
            for (int i = 0; i < c.steps.size(); ++i) {
                if (i == c.steps.size() - 1)
                    before = pad.Edit1->text();
                Do(pad, c.steps[i]);
            }
            if (pad.isVisible())
                pad.done(0);
        });
        EXPECT_EQ(ShowCashPad(c.mode, due, tenders), c.ok);
        EXPECT_EQ(before, c.shownBefore);
        const Money filled[] = {tenders.Cash, tenders.Voucher, tenders.BankCard, tenders.Other};
        for (int mode = 1; mode <= 4; ++mode)
            EXPECT_EQ(filled[mode - 1], mode == int(c.mode) ? Money::FromString(c.amount) : Money::FromUnits(99900))
                << "mode " << mode;
    }
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(CashPad, AnAmountItCannotReadIsRefusedAndThePadStays)
{
    TTenderSet tenders;
    bool stayed = false;
    OnModal<TCashPadForm>([&](TCashPadForm &pad) {
        Do(pad, "←");
        Do(pad, "k1.2.3");
        Do(pad, "√");
        stayed = pad.isVisible();
        EXPECT_EQ(pad.Edit1->selectedText(), "1.2.3"); // to be typed over
        Do(pad, "4");
        Do(pad, "√");
    });
    EXPECT_TRUE(ShowCashPad(TCashPadMode::Cash, Money::FromInt(20), tenders));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(prompts.Texts(), QStringList{"'1.2.3'不是有效的数字"});
    EXPECT_EQ(prompts.Entries()[0].kind, TPromptKind::Error);
    EXPECT_EQ(tenders.Cash, Money::FromInt(4));
}
