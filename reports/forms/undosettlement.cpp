/*
 * Takes the undo of one settlement through its tip, check, question and work in that order,
 * leaving with false at the first step that stops it. Nothing is undone before the person
 * confirms.
 */
#include "reports/forms/undosettlement.h"

#include "foundation/outcomebox.h"
#include "core/hallerror.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"

bool UndoSettlementAsked(const QString &docNo, const QString &settledAt, TUndoPlace place)
{
    if (const QString tip = UndoSettlementTip(docNo); !tip.isEmpty()) {
        ShowTipBox(tip);
        return false;
    }
    const QString doc = docNo.trimmed();
    TUndoReckonCheck check;
    try {
        // A check can stop the undo in two ways: by throwing, or by returning a filled Refusal.
        check = CheckUndoReckonBill(doc, settledAt.trimmed(), CurrentDateTime().date(), place);
    } catch (const EHallError &e) {
        ShowErrorDlg(UndoFailureText(e));
        return false;
    }
    if (!check.Refusal.isEmpty()) {
        ShowWarningDlg(check.Refusal);
        return false;
    }
    // Undone only when asked: a misplaced click on the recent bills would reopen tables.
    if (ShowConfirmDlg(UndoReckonQuestion(doc, check)) != prOK)
        return false;
    // Works on the bills and tables the check found, the same check the question was worded from.
    const TUndoResult result = UndoReckonBillOn(doc, check.Bills, check.Tables, place);
    ShowOutcome(result.Outcome);
    if (!result.Outcome.IsDone())
        return false;
    // Each table is quoted and followed by a comma: tables 3 and 5 give '3','5', with the last
    // comma kept.
    QString quoted;
    for (const QString &table : check.Tables)
        quoted += QLatin1Char('\'') + table + QStringLiteral("',");
    NotifyTablesChanged(quoted);
    return true;
}
