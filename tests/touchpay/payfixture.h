#pragma once

// The payment dialogs' tests: a fresh restaurant on con_Global with the prompts recorded, and a
// dialog worked from inside its own modal loop with taps and keys.

#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/globalsql.h"
#include "tests/support/gtestqt.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/pointer.h"
#include "touch/touchface.h"

#include <QLineEdit>

#include <functional>

#include <gtest/gtest.h>

class PayDialogTest : public ::testing::Test {
protected:
    void TearDown() override { SetTouchFace(TTouchFace::Order); }

    // Runs `show` (a Show… call) with `step` working the form once it is up; a form still open
    // after the step is closed with "×". What `show` answered.
    template <class Form>
    bool Work(const std::function<bool()> &show, const std::function<void(Form &)> &step)
    {
        bool ran = false;
        OnModal<Form>([&](Form &form) {
            ran = true;
            step(form);
            if (form.isVisible())
                Tap(form.bt_Cancel);
        });
        const bool answered = show();
        EXPECT_TRUE(ran);
        return answered;
    }

    static void Tap(TKWTouchButton *key) { ClickAtPointer(key); }
    // Taps the keypad keys of `text` (digits and ".") of a form with a TPayKeypad `Keys`.
    template <class Form>
    static void TapDigits(Form &form, const QString &text)
    {
        for (const QChar c : text)
            Tap(c == QLatin1Char('.') ? form.Keys.Point : form.Keys.Digit[c.digitValue()]);
    }

    // The messages shown, as "kind:text" (i information, e error, q question).
    QStringList Shown() const
    {
        QStringList shown;
        for (const TRecordedPrompts::Entry &e : prompts.Entries()) {
            const char *kind = e.kind == TPromptKind::Info ? "i:" : e.kind == TPromptKind::Error ? "e:" : "q:";
            shown << QString::fromLatin1(kind) + e.text;
        }
        return shown;
    }

    GlobalDatabase db;
    TRecordedPrompts prompts;
};
