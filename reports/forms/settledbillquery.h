#pragma once

// "结帐单查询": the settlements of a period with their tenders, the lines of the selected one,
// the print of the settled lines, a receipt reprint and the undo of a settlement of today.

#include "reports/forms/reportform.h"

#include <QDate>

// Whether settlement `docNo`, made at `settledAt`, can be undone `today`: it has bills (a
// fast-food sale has none) and every table of its bills is free. `Refusal` is the warning when
// not; else the bill and table ids for the undo.
struct TUndoReckonCheck {
    QString Refusal;
    QStringList Bills;
    QStringList Tables;
    QStringList TableNames; // "room--table" of each bill
    // The stored hand-over and day close that counted the settlement, as the question names
    // them ('' when none did): the undo then books its reversal.
    QString CountedBy;
};
// The question asked before a settlement is undone, naming it and its tables, and the stored
// hand-over or day close that counted it.
QString UndoReckonQuestion(const QString &docNo, const TUndoReckonCheck &check);
TUndoReckonCheck CheckUndoReckonBill(const QString &docNo, const QString &settledAt, const QDate &today);
// UndoReckonBillOn (service/settlementundo.h) on con_Global, its message shown and the tables
// redrawn: 1 when committed, -1 when not. HallDesk and HallOffice install it as the report
// forms' undo.
int UndoReckonBill(const QString &docNo, const QStringList &billIds, const QStringList &tableIds);

class TSettledBillQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TSettledBillQuery(QWidget *parent = nullptr);

    TReportGrid *cxGrid1 = nullptr; // settlements
    TReportGrid *cxGrid2 = nullptr; // their lines
    TKWPNGButton *btnReprint = nullptr;
    TKWPNGButton *btnUndo = nullptr;

    void ReprintClick();
    void UndoSettlementClick(); // "反   结   账"

    TBoundSql PrintSql() const override;
    QString PrintTemplate() const override;
};

void RegisterReckonBillQuery();
// The statements that print, for the shipped templates.
QList<TReportView> ReckonBillQueryPrints();
