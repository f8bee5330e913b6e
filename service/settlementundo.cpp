#include "service/settlementundo.h"

#include "service/billguard.h"
#include "service/handover.h"
#include "service/openbill.h"
#include "service/settlementbooks.h"
#include "service/settlementsource.h"
#include "core/datamodule.h"
#include "core/logrow.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/settlementfigures.h"
#include "core/rights.h"
#include "core/textutil.h"

TStepHook<TUndoStep> gUndoStepHook;

namespace {

const QString kUndoneText = QStringLiteral("反结账成功！");
const QString kNothingText = QStringLiteral("无可以反结账的账单！");
const QString kFailureText = QStringLiteral("反结账失败！错误代码");

// The stored hand-over and day close that counted a settlement, as the person reads them: "[前台]
// 收银员[admin]于[2024-05-15 12:00]的交班", "[2024-05-15 23:00]的日结" (the time of the last close only,
// an older one is "日结"); '' for none.
struct TCountedBy {
    QString HandOver, DayClose;
    QString Texts() const
    {
        QStringList on;
        for (const QString &text : {HandOver, DayClose})
            if (!text.isEmpty())
                on << text;
        return QStringLiteral("该结账单已计入") + on.join(QStringLiteral("和"));
    }
};

TCountedBy ReadCountedBy(const QSqlDatabase &con, const QString &docNo)
{
    const TQuery counted =
        OpenSqlOn(con,
                  QStringLiteral("select ") + HandOverProgramSql(QStringLiteral("h.bZt"))
                      + QStringLiteral(", coalesce(p.pName, h.bUser), h.bDate, r.bDayClose is not null, "
                                       "case when r.bDayClose = v.DayClosingNo then trim(v.DayClosing) else '' end "
                                       "from ReckonBF r left join HandOver h on h.bID = r.bHandOver "
                                       "left join PersonnelInfo p on p.pID = h.bUser "
                                       "left join (select DayClosingNo, DayClosing from SystemVer limit 1) v on true "
                                       "where r.bDocNo = :doc"),
                  {{QStringLiteral("doc"), docNo}});
    TCountedBy by;
    if (counted.IsEmpty())
        return by;
    if (!counted.Fields(2).IsNull())
        by.HandOver = QStringLiteral("[%1]收银员[%2]于[%3]的交班")
                          .arg(counted.Fields(0).AsString(), counted.Fields(1).AsString().trimmed(),
                               counted.Fields(2).AsString().trimmed());
    if (counted.Fields(3).AsBoolean()) {
        const QString at = counted.Fields(4).AsString();
        by.DayClose = at.isEmpty() ? QStringLiteral("日结") : QStringLiteral("[%1]的日结").arg(at);
    }
    return by;
}

// The back office's refusal of a settlement a stored hand-over counted: its reversal must go on a
// drawer's shift that is handed over, and the back office has none.
QString NoDrawerHereText(const TCountedBy &by)
{
    return by.Texts()
           + QStringLiteral("。后台没有收银交班，不能在此冲减其收款，请在前台的[最近账单]或[账单查询]中反结账。");
}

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
// figures negated, on the undoing operator's open shift at the front desk and on the open day;
// its consumption and reductions in the one meaning of every program (core/settlementfigures.h),
// read in this statement's snapshot while the settled lines are still there. A
// tie the settlement was not on gets -1: its row going is what takes it off that open shift or
// day (the back office undoes only settlements no stored hand-over counted, so its reversals are
// on no shift). The change it gave stays given.
const QString kReversal =
    QStringLiteral(
        "reversal as (insert into ReckonUndo (bDocNo, bDate, bUser, bPOSID, bZt, bConsumeM, bIncomeM, bTruncM, "
        "bDeductM, bInvoice, bCash, bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bZfb, bWx, bHandOver, "
        "bDayClose) select bDocNo, :at, :by, :pos, cast(:program as smallint), -%1, -bIncomeM, -bTruncM, -%2, "
        "-bInvoice, -bCash, -bICCard, -bTicket, -bBankCard, -bArrear, -bSignDoc, -bOther, -bZfb, -bWx, "
        "case when bHandOver is null then -1 end, case when bDayClose is null then -1 end "
        "from ReckonBF where bDocNo = :doc and (bHandOver is not null or bDayClose is not null))")
        .arg(SettlementConsumeSql(), SettlementDeductSql());

} // namespace

QString TablesBusyText(const QStringList &roomTableNames)
{
    return QStringLiteral("餐台[") + roomTableNames.join(QLatin1Char(','))
           + QStringLiteral("]当前处于非空闲状态，不能反结账！");
}

TUndoReckonCheck CheckUndoReckonBill(const QString &docNo, const QString &settledAt, const QDate &today,
                                     TUndoPlace place, const QSqlDatabase &db)
{
    TUndoReckonCheck check;
    if (settledAt.left(10) != today.toString(QStringLiteral("yyyy-MM-dd"))) {
        check.Refusal = QStringLiteral("反结账只能操作当天的账单！");
        return check;
    }
    const QSqlDatabase con = ConnectionOrGlobal(db);
    TQuery bills = OpenSqlOn(con,
                             QStringLiteral("select bTableID, bRoomName, bTableName, bID,"
                                            " exists (select 1 from TableInfo where tRoomID = BillInfo.bRoomID"
                                            "         and tID = BillInfo.bTableID and tState = 0)"
                                            " from BillInfo where bDocNo = :doc"),
                             {{QStringLiteral("doc"), docNo}});
    QStringList busy;
    for (bills.First(); !bills.Eof(); bills.Next()) {
        const QString name =
            bills.Fields(1).AsString().trimmed() + QStringLiteral("--") + bills.Fields(2).AsString().trimmed();
        check.TableNames << name;
        if (!bills.Fields(4).AsBoolean())
            busy << name;
        check.Bills << bills.Fields(3).AsString().trimmed();
        check.Tables << bills.Fields(0).AsString().trimmed();
    }
    // A fast-food sale is a settlement of no bill: there is no table to open it on again.
    if (check.Bills.isEmpty()) {
        check = {};
        check.Refusal = QStringLiteral("结账单[%1]是快餐销售，没有可以反结账的餐台账单！").arg(docNo.trimmed());
        return check;
    }
    if (!busy.isEmpty()) {
        check = {};
        check.Refusal = TablesBusyText(busy);
        return check;
    }
    // The card money goes back to the member who paid; with that member gone, nowhere.
    if (const QString refusal = SettlementMemberRefusal(con, docNo); !refusal.isEmpty()) {
        check = {};
        check.Refusal = refusal;
        return check;
    }
    const TCountedBy by = ReadCountedBy(con, docNo);
    if (!by.HandOver.isEmpty() && place == TUndoPlace::BackOffice) {
        check = {};
        check.Refusal = NoDrawerHereText(by);
        return check;
    }
    // Where the reversal goes: the shift of whoever undoes it at the front desk when a hand-over
    // counted the settlement, the next day close when a day close did.
    QStringList where;
    if (!by.HandOver.isEmpty())
        where << QStringLiteral("您的本班");
    if (!by.DayClose.isEmpty())
        where << QStringLiteral("下次日结");
    if (!where.isEmpty())
        check.CountedBy = by.Texts() + QStringLiteral("，反结账将在") + where.join(QStringLiteral("和"))
                          + QStringLiteral("冲减其收款。");
    return check;
}

QString UndoReckonQuestion(const QString &docNo, const TUndoReckonCheck &check)
{
    QString question = QStringLiteral("确认要对结账单[%1]（餐台[%2]）进行反结账吗？")
                           .arg(docNo.trimmed(), check.TableNames.join(QLatin1Char(',')));
    if (!check.CountedBy.isEmpty())
        question += QLatin1Char('\n') + check.CountedBy;
    return question;
}

QString UndoSettlementTip(const QString &docNo)
{
    if (!HasFrontRight(FrontRight::UndoSettlement))
        return kRightsRefusedText;
    return docNo.trimmed().isEmpty() ? kNothingText : QString();
}

QString UndoFailureText(const EHallError &e)
{
    return kFailureText + e.Text();
}

TUndoResult UndoReckonBillOn(const QString &docNo, const QStringList &billIds, const QStringList &tableIds,
                             TUndoPlace place, const QSqlDatabase &db)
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
                                              QStringLiteral("select h.bICCard, h.bMebID, h.bIncomeM, "
                                                             "h.bHandOver is not null, h.bDocNo, h.bMebKey, "
                                                             "h.bIntegral from ReckonBF h "
                                                             "where h.bDocNo = :doc for update of h"),
                                              {docParam});
                if (head.IsEmpty() || ids.isEmpty())
                    throw EBillRefused(kNothingText);
                // A hand-over may have counted it since the check: its reversal needs a drawer.
                if (place == TUndoPlace::BackOffice && head.Fields(3).AsBoolean())
                    throw EBillRefused(NoDrawerHereText(ReadCountedBy(con, docNo)));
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
                // The member card before the stock rows, the order of the settlement's locks. The
                // member is the one who paid, under their card's number of now; with that member
                // gone the card money has nowhere to go and the whole undo is refused.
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
        result.Outcome = OutcomeOfError(e, kFailureText);
        return result;
    }
    result.Outcome = TOutcome::Done(kUndoneText);
    return result;
}
