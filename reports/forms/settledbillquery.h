#pragma once

// "结帐单查询": the settlements of a period with their tenders, the lines of the selected one,
// the print of the settled lines, a receipt reprint and the undo of a settlement of today.

#include "reports/forms/reportform.h"
#include "service/settlementundo.h"

class TSettledBillQuery : public TReportForm {
    Q_OBJECT
public:
    // `place`: the program the form is in, which decides where an undo's reversal goes.
    explicit TSettledBillQuery(TUndoPlace place = TUndoPlace::BackOffice, QWidget *parent = nullptr);

    TReportGrid *cxGrid1 = nullptr; // settlements
    TReportGrid *cxGrid2 = nullptr; // their lines
    TKWPNGButton *btnReprint = nullptr;
    TKWPNGButton *btnUndo = nullptr;

    void ReprintClick();
    void UndoSettlementClick(); // "反   结   账"

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;

private:
    TUndoPlace m_place;
};

// Registers "TF_ReckonBillQuery", its undo made at `place`.
void RegisterReckonBillQuery(TUndoPlace place);
// The statements that print, for the shipped templates.
QList<TReportView> ReckonBillQueryPrints();
