#include "service/settlementundo.h"

#include "service/billguard.h"
#include "service/openbill.h"
#include "service/settlementbooks.h"
#include "service/settlementsource.h"
#include "core/datamodule.h"
#include "core/logrow.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/textutil.h"

TStepHook<TUndoStep> gUndoStepHook;

namespace {

const QString kUndoneText = QStringLiteral("反结账成功！");
const QString kNothingText = QStringLiteral("无可以反结账的账单！");

// The settled lines back as open lines, served and sent, each at the rate it carried before the
// settlement (dLineRate): a promotion's, a gift's, a set meal's stay, the member's scheme and a
// discount chosen at the checkout go (the checkout gives them again when they are chosen again).
// The terminal's line keeps its price before the discount scheme (the bill keeps the scheme,
// which the terminal applies again). A line settled before its own rate was recorded comes back
// at the rate and price it was settled at (the terminal's at its price before the scheme). A
// timed line gets its stored quantity back. The minimum-charge line belongs to no bill and is
// recomputed at the next checkout.
const QString kLinesBack = QStringLiteral(
    "insert into BillDetail (dBillID, dIsTemp, dBeginTime, dEndTime, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit, dGspec, "
    "dGoodsPrice, dGoodsNum, dAddTimeGoodNum, dMemo, dAddMan, dUser, dWaiter, dWhys, dMoveTable, dMealId, dMealName, "
    "dSaleAgioBillID, dRateAgio, dAgioPrice, dState, dGoodsState, dIsAttributeMeal, dIsSaleAgio, dMealAutoID, "
    "dCostPrice, dIsTimeGood, dBellLength, dAutoInsert) "
    "select dBillID, 0, btrim(dBeginTime), btrim(dEndTime), btrim(dGoodsID), btrim(dGoodsJM), btrim(dGoodsName), "
    "btrim(dGoodsUnit), btrim(dGspec), dGoodsPrice, case when dIsTimeGood = 1 then dAddTimeGoodNum else dGoodsNum end, "
    "dAddTimeGoodNum, btrim(dMemo), btrim(dAddMan), btrim(dUser), btrim(dWaiter), btrim(dWhys), btrim(dMoveTable), "
    "btrim(dMealId), btrim(dMealName), btrim(dSaleAgioBillID), "
    "coalesce(dLineRate, case when dZt = 2 then 1 else dRateAgio end), "
    "case when dZt = 2 and dRateAgio <> 0 then round(dAgioPrice / dRateAgio, 4) "
    "when dLineRate is not null then round(dGoodsPrice * dLineRate, 4) when dZt = 2 then dGoodsPrice else dAgioPrice end, "
    "dState, 7, dIsAttributeMeal, dIsSaleAgio, dMealAutoID, "
    "dCostPrice, dIsTimeGood, dBellLength, dAutoInsert "
    "from ReckonDT where dBillID = any(cast(:ids as varchar[])) and dState <> 4 order by dID");

// The reversal of the settlement :doc when a stored hand-over or day close counted it: its
// figures negated, on the undoing operator's open shift at the front desk (the undo's program:
// the back office, which hands over nothing, books there too) and on the open day. A tie the
// settlement was not on gets -1: its row going is what takes it off that open shift or day. The
// change it gave stays given.
const QString kReversal = QStringLiteral(
    "reversal as (insert into ReckonUndo (bDocNo, bDate, bUser, bPOSID, bZt, bConsumeM, bIncomeM, bTruncM, bDeductM, "
    "bInvoice, bCash, bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bZfb, bWx, bHandOver, bDayClose) "
    "select bDocNo, :at, :by, :pos, cast(:program as smallint), -bConsumeM, -bIncomeM, -bTruncM, -bDeductM, -bInvoice, "
    "-bCash, -bICCard, -bTicket, -bBankCard, -bArrear, -bSignDoc, -bOther, -bZfb, -bWx, "
    "case when bHandOver is null then -1 end, case when bDayClose is null then -1 end "
    "from ReckonBF where bDocNo = :doc and (bHandOver is not null or bDayClose is not null))");

} // namespace

QString TablesBusyText(const QStringList &roomTableNames)
{
    return QStringLiteral("餐台[") + roomTableNames.join(QLatin1Char(','))
           + QStringLiteral("]当前处于非空闲状态，不能反结账！");
}

TUndoResult UndoReckonBillOn(const QString &docNo, const QStringList &billIds, const QStringList &tableIds,
                             const QSqlDatabase &db)
{
    TUndoResult result;
    const QSqlDatabase con = ConnectionOrGlobal(db);
    QStringList ids;
    for (const QString &id : billIds)
        ids << id.trimmed();
    const TParameterMap idsParam{QStringLiteral("ids"), TextArrayParam(ids)};
    const TParameterMap docParam{QStringLiteral("doc"), docNo};
    try {
        RunBillTransaction(
            con,
            [&] {
                gUndoStepHook(TUndoStep::SettlementRow);
                // The settlement row first: a second undo of the same number waits here, then finds
                // it gone.
                const TQuery head = OpenSqlOn(con,
                                              QStringLiteral("select h.bICCard, h.bMebID, h.bIncomeM from ReckonBF h "
                                                             "where h.bDocNo = :doc for update of h"),
                                              {docParam});
                if (head.IsEmpty() || ids.isEmpty())
                    throw EBillRefused(kNothingText);
                gUndoStepHook(TUndoStep::Tables);
                // The callers tested the tables; one may have been opened since. The same read finds
                // the bills of the terminal that a day close took off its cashier's list.
                TQuery busy = OpenSqlOn(
                    con,
                    QStringLiteral("select b.bRoomName, b.bTableName, t.tState, b.bID, b.bPosID, "
                                   "b.SufNo = '.' and b.PreNo <> '' from BillInfo b "
                                   "join TableInfo t on t.tID = b.bTableID and t.tRoomID = b.bRoomID "
                                   "where b.bID = any(cast(:ids as varchar[])) order by b.bID for update of t"),
                    {idsParam});
                QStringList names;
                QList<std::pair<QString, QString>> dayClosed; // bill, its site
                for (busy.First(); !busy.Eof(); busy.Next()) {
                    if (busy.Fields(2).AsInteger() != 0)
                        names << busy.Fields(0).AsString().trimmed() + QStringLiteral("--")
                                     + busy.Fields(1).AsString().trimmed();
                    if (busy.Fields(5).AsBoolean())
                        dayClosed.append({busy.Fields(3).AsString(), busy.Fields(4).AsString().trimmed()});
                }
                if (!names.isEmpty())
                    throw EBillRefused(TablesBusyText(names));
                gUndoStepHook(TUndoStep::ReopenBills);
                // The bills, their lines and their tables back in one statement (the tables' rows are
                // locked already). A reopened bill is open at every till: it keeps no settlement
                // number, no takings, change, tender or cashier of the settlement taken back, and no
                // member, whose price went with it (a bill carries a member only from the
                // settlement that was paid).
                ExecSqlOn(
                    con,
                    QStringLiteral("with reopened as (update BillInfo set bUNReckon = 1, bInRoom = 1, bDocNo = '', "
                                   "bMebID = '', PayMoney = 0, BalanceMoney = 0, PayType = '', Cashier = '', "
                                   "IsFootBill = 0 where bID = any(cast(:ids as varchar[]))), lines as (")
                        + kLinesBack
                        + QStringLiteral(
                            ") update TableInfo set tState = 1 where tID = any(cast(:tables as varchar[]))"),
                    {idsParam, {QStringLiteral("tables"), TextArrayParam(tableIds)}});
                // A bill of the terminal that a day close took off its cashier's list goes back on it,
                // under the site's next number: the numbers start again after a day close, so its
                // own may belong to a bill of the new day.
                for (const auto &[bill, site] : dayClosed)
                    ExecSqlOn(
                        con, QStringLiteral("update BillInfo set SufNo = :serial where bID = :bill"),
                        {{QStringLiteral("serial"), NextSerialNumberOn(con, site)}, {QStringLiteral("bill"), bill}});
                gUndoStepHook(TUndoStep::MemberCard);
                // The member card before the stock rows, the order of the settlement's locks.
                GiveBackSettlementMember(con, head);
                gUndoStepHook(TUndoStep::Stock);
                // Settling again deducts again: what this settlement took goes back first.
                ReturnStock(con, ids, gDepotId, docNo);
                gUndoStepHook(TUndoStep::DeleteSettlement);
                // The settlement's rows and its log row in one statement. The online payments the
                // guest made stay with the reopened bills: settled again, they are not charged again.
                TParameterMaps rowParams = LogRowParams(QStringLiteral("POS"), QStringLiteral("账单[") + docNo
                                                                                   + QStringLiteral("]进行反结账！"));
                rowParams.push_back(idsParam);
                rowParams.push_back(docParam);
                rowParams.insert(rowParams.end(),
                                 {{QStringLiteral("at"), NowText(0)},
                                  {QStringLiteral("by"), gOperatorId},
                                  {QStringLiteral("pos"), gMachineNo},
                                  {QStringLiteral("program"), static_cast<int>(TSettlementSource::Desk)}});
                ExecSqlOn(
                    con,
                    QStringLiteral("with lines as (delete from ReckonDT where dBillID = any(cast(:ids as varchar[])) "
                                   "or dDocNo = :doc), head as (delete from ReckonBF where bDocNo = :doc), "
                                   "tenders as (delete from ReckonDM where mDocNo = :doc), "
                                   "card as (delete from ReckonIC where iDocNo = :doc), "
                                   "signed as (delete from ReckonSign where sDocNo = :doc), "
                                   "account as (delete from ReckonArrear where oDocNo = :doc), "
                                   "tickets as (delete from ReckonTicket where tDocNo = :doc), "
                                   "log as (")
                        + LogRowSql() + QStringLiteral("), ") + kReversal
                        + QStringLiteral(" update BillPayment set pDocNo = '' where pDocNo = :doc"),
                    rowParams);
            },
            true);
    } catch (const EHallError &e) {
        result.Outcome = OutcomeOfError(e, QStringLiteral("反结账失败！错误代码"));
        return result;
    }
    result.Outcome = TOutcome::Done(kUndoneText);
    return result;
}
