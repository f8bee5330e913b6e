/*
 * Puts an outcome's texts on screen one by one through the prompt functions; a caught error is
 * first turned into an outcome, so both take the same path.
 */
#include "foundation/outcomebox.h"

#include "core/dblink.h"
#include "core/hallerror.h"
#include "core/prompts.h"

void ShowOutcome(const TOutcome &outcome)
{
    for (const QString &text : outcome.Texts)
        if (outcome.Kind == TOutcomeKind::Failed || outcome.Kind == TOutcomeKind::Invalid)
            ShowErrorDlg(text);
        else
            ShowInfoDlg(text);
}

void ShowActionFailure(const QString &action, const EHallError &e)
{
    TOutcome told = OutcomeOfError(e, QString());
    // A refusal keeps its own texts; for the rest one text naming action and cause replaces them.
    if (!told.IsRefused())
        told.Texts = QStringList{ActionErrorText(action, e.Text())};
    ShowOutcome(told);
}
