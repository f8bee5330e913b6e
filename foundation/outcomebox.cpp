#include "foundation/outcomebox.h"

#include "core/prompts.h"

void ShowOutcome(const TOutcome &outcome)
{
    for (const QString &text : outcome.Texts)
        if (outcome.Kind == TOutcomeKind::Failed || outcome.Kind == TOutcomeKind::Invalid)
            ShowErrorDlg(text);
        else
            ShowInfoDlg(text);
}
