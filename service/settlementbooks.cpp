#include "service/settlementbooks.h"

#include "service/billguard.h"
#include "service/checkoutmember.h"
#include "service/settlementwriter.h"
#include "service/stockmoves.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QVariant>

namespace {

const QString kCardShortText = QStringLiteral("卡内余额不足，请选择其它付款方式！");

// The settlement's stock statements hand the stock routine (MoveStockBy) their WITH items and
// the select of their moves (depot, goods, quantity), which it follows with the ledger's rows
// and the stock rows' change.

// The WITH item `used`: the stored quantities of the bills' (:ids) sold lines and of their
// spoiled cancellations (sign 0), with their bill and goods name.
const QString kBillsUsedSql =
    QStringLiteral("used as materialized ("
                   "  select dBillID as bill, dGoodsID as gid, dGoodsName as gname, dGoodsNum as qty, 1 as sign"
                   "  from BillDetail where dBillID = any(cast(:ids as varchar[]))"
                   "  union all select cDocNo, cGoodsID, cGoodsName, cGoodsNum, 0"
                   "  from BillCancel where cLoss = 1 and cDocNo = any(cast(:ids as varchar[])))");

// The WITH item `used` of a sale without bills: its lines' goods (:ids) and quantities (:qty).
const QString kLinesUsedSql = QStringLiteral(
    "used as materialized (select gid, qty from unnest(cast(:ids as varchar[]), cast(:qty as numeric[])) as l(gid, qty))");

// The WITH item `recipes` after `used`: the recipe lines (gid, sDosage, sNum) of the goods used,
// read once for the record and the moves, through the recipe table's key by the list of the
// goods. Whatever the planner guesses of the lines, it reads the whole table only where a few
// pages cost less than the lookups; joined with the lines instead, it read a kitchen's thousands
// of recipe lines whole whenever it guessed many lines.
const QString kRecipesSql =
    QStringLiteral("recipes as materialized (select sGoodsid as gid, sDosage, sNum from SetDosage"
                   "  where sGoodsid = any(array(select gid from used)))");

// The WITH item `dosage` beside kBillsUsedSql and kRecipesSql: the recipes' ingredients recorded
// per line. What a recipe line takes of one ingredient is the recipe's quantity per dish times
// the dishes, rounded to four places per line, so that what a settlement takes and records is
// what its undo gives back. An ingredient's price is what one unit taken from the depot costs:
// the depot's moving average where it has one, else the goods' own cost price (a stock row at 0
// has no average yet), as the lines' cost reads it (settlementwriter.cpp). The stock keeps its
// prices: the record reads them as they were.
const QString kRecipeRecordSql = QStringLiteral(
    "dosage as ("
    "  insert into ReckonDTDosage (BDate, BBillID, BGoodsID, BGoodsName, bGoodsNum, BDosUnitage, BDosageID, BDosageName,"
    "    BDosNum, BDosPrice, BDosMoney, BDosSpec, BDosUnit, BDepotID, BDepotName, BMemo, BSign)"
    "  select :date, u.bill, u.gid, u.gname, u.qty, r.sNum, r.sDosage, coalesce(i.gName, ''), round(r.sNum * u.qty, 4),"
    "    coalesce(nullif(st.sPrice, 0), i.gStockM, 0), u.qty * r.sNum * coalesce(nullif(st.sPrice, 0), i.gStockM, 0),"
    "    coalesce(i.gSpec, ''), coalesce(i.gUnit, ''), :depot, :depotName, '', u.sign"
    "  from used u join recipes r on r.gid = u.gid left join GoodsInfo i on i.gID = r.sDosage"
    "  left join StockInfo st on st.sID = :depot and st.sGoodsID = r.sDosage)");

// The moves of a sale out of :depot: what `used` (gid, qty per goods sold) and its `recipes` take
// of the goods kept in stock and of the recipes' ingredients (rounded per line as the record
// rounds it), summed per goods. Read once for both kinds of move: whatever the planner guesses
// of the lines, they are never scanned again per goods.
const QString kSaleMovesSql = QStringLiteral(
    "select cast(:depot as varchar), s.gid, -cast(sum(s.qty) as numeric(19,4))"
    " from (select u.gid, u.qty from used u join GoodsInfo g on g.gID = u.gid where g.gUseStock = 1"
    "       union all select r.sDosage, round(r.sNum * u.qty, 4) from used u join recipes r on r.gid = u.gid) s"
    " group by s.gid");

// The WITH items of the undo's give-back: `taken`, what the settlement :doc took as its own
// ledger rows say (each goods from the depot it left, whichever station undoes it and whatever
// the goods' settings are now), found through the ledger's index of goods and date: the goods of
// the bills' lines (back in BillDetail) and of the recipe records, at the settlement's moment
// (the date its rows carry); and `returned`, the recipes' record deleted (the moves read it as it
// was before).
const QString kTakenSql = QStringLiteral(
    "taken as materialized ("
    "  select l.lDepotID as d, l.lGoodsID as g, -l.lNum as q from StockLedger l"
    "  where l.lKind = :sale and l.lBillID = :doc and l.lDate = (select bDate from ReckonBF where bDocNo = :doc)"
    "    and l.lGoodsID in (select gid from used union select BDosageID from ReckonDTDosage"
    "                       where BBillID = any(cast(:ids as varchar[])))),"
    " returned as (delete from ReckonDTDosage where BBillID = any(cast(:ids as varchar[])))");

// The undo's moves: what `taken` names; a settlement older than the ledger has no rows of its
// own: its goods kept in stock go into the undoing station's depot (:depot), the ingredients
// into the depot their record names.
const QString kReturnMovesSql = QStringLiteral(
    "select s.depot, s.gid, cast(sum(s.qty) as numeric(19,4))"
    " from (select d as depot, g as gid, q as qty from taken"
    "       union all select cast(:depot as varchar), u.gid, u.qty from used u join GoodsInfo g on g.gID = u.gid"
    "       where g.gUseStock = 1 and not exists (select 1 from taken)"
    "       union all select BDepotID, BDosageID, BDosNum from ReckonDTDosage"
    "       where BBillID = any(cast(:ids as varchar[])) and not exists (select 1 from taken)) s"
    " group by s.depot, s.gid");

// A sale whose goods would leave a depot deleted since the station chose it is refused: the
// stock would sit where no list shows it. The settlement is not stored, and the bill (or the
// sale on the screen) stays to be settled once the station's depot is set again.
void RefuseGoneDepot(const QStringList &gone, const QString &depotId, const QString &depotName)
{
    if (gone.isEmpty())
        return;
    const QString name = depotName.trimmed();
    throw EBillRefused(
        QStringLiteral("本站点的本地仓库[%1]%2已被删除，这次结账没有保存，请重新设置本站点的本地仓库后再结账！")
            .arg(depotId, name == depotId ? QString() : name));
}

// A sale without bills: its lines.
void TakeLineStock(const QSqlDatabase &db, const TSettlement &s)
{
    QStringList goods, quantities;
    for (const TCheckoutLine &l : s.Lines) {
        goods << l.dGoodsID;
        quantities << l.dGoodsNum.ToString();
    }
    RefuseGoneDepot(MoveStockBy(db, {TStockSource::QuickSale, s.DocNo, s.When}, kSaleMovesSql,
                                {{QStringLiteral("depot"), s.DepotId},
                                 {QStringLiteral("ids"), TextArrayParam(goods)},
                                 {QStringLiteral("qty"), TextArrayParam(quantities)}},
                                kLinesUsedSql + QStringLiteral(", ") + kRecipesSql),
                    s.DepotId, s.DepotName);
}

} // namespace

void DeductStock(const QSqlDatabase &db, const QStringList &billIds, const QString &depotId, const QString &depotName,
                 const QString &when, const QString &docNo)
{
    // The rows made, locked in key order as every writer of stock locks them and lowered (only
    // the quantity changes, relative), the record and the read of the moves: one statement.
    RefuseGoneDepot(
        MoveStockBy(ConnectionOrGlobal(db), {TStockSource::DeskSale, docNo, when}, kSaleMovesSql,
                    {{QStringLiteral("ids"), TextArrayParam(billIds)},
                     {QStringLiteral("depot"), depotId},
                     {QStringLiteral("depotName"), depotName},
                     {QStringLiteral("date"), when}},
                    kBillsUsedSql + QStringLiteral(", ") + kRecipesSql + QStringLiteral(", ") + kRecipeRecordSql),
        depotId, depotName);
}

void TakeSettlementStock(const QSqlDatabase &db, const TSettlement &s)
{
    if (s.BillIds.isEmpty())
        TakeLineStock(db, s);
    else
        DeductStock(db, s.BillIds, s.DepotId, s.DepotName, s.When, s.DocNo);
}

void ReturnStock(const QSqlDatabase &db, const QStringList &billIds, const QString &depotId, const QString &docNo)
{
    const QStringList gone =
        MoveStockBy(ConnectionOrGlobal(db), {TStockSource::Undo, docNo, QString()}, kReturnMovesSql,
                    {{QStringLiteral("ids"), TextArrayParam(billIds)},
                     {QStringLiteral("depot"), depotId},
                     {QStringLiteral("doc"), docNo},
                     {QStringLiteral("sale"), static_cast<int>(TStockSource::DeskSale)}},
                    kBillsUsedSql + QStringLiteral(", ") + kTakenSql);
    // The goods go back where they left, and nowhere else: into a depot deleted since, they
    // would sit where no list shows them.
    if (!gone.isEmpty())
        throw EBillRefused(QStringLiteral("结账时出库的仓库[%1]已被删除，商品无法退回库存，不能反结账！")
                               .arg(gone.join(QStringLiteral("、"))));
}

QString SettlementPointsSql(const QString &amount)
{
    // Whole yuan by whole yuan, truncated toward zero as the amount's whole yuan are.
    return QStringLiteral("coalesce((select cast(case sUseIntegral when 1 then case when trunc(sMIntegral) < 1 then 0"
                          " else cast(trunc(%1) as bigint) / cast(trunc(sMIntegral) as bigint) end"
                          " when 2 then sTimeInteg else 0 end as integer) from SystemSet limit 1), 0)")
        .arg(amount);
}

void BookMemberVisit(const QSqlDatabase &db, TSettlement &s)
{
    // The rule read in the update that books the points; the points come back for the receipt.
    // The card's debit rides on the same update of the member's row, its record (ReckonIC) with
    // it: the balance it leaves is returned and checked, for a debit the balance no longer
    // covers leaves less than nothing (two stations on one card cannot both pay from one
    // balance: the second waits for the first's row). The settlement keeps the member's key and
    // the points it gave, what its undo takes back whatever number the card has by then. The
    // card's state is read from the row the update locked: a card reported lost or stopped since
    // the till read it pays nothing. The member is the person the till read: the number and the
    // key read name the row, for a card changed since may have its old number on a new member,
    // who must not pay for another's bill nor earn the visit.
    const Money paid = s.Card.Rounded(2);
    const TQuery booked = OpenSqlOn(
        db,
        QStringLiteral(
            "with v as (update Custom set cDateLast = :date, cCount = cCount + 1, cIntegral = cIntegral + p.n, "
            "cLastInteg = cLastInteg + p.n, cSum = cSum + :due, cMoney = cMoney - cast(:paid as numeric) "
            "from (select ")
            + SettlementPointsSql(QStringLiteral("cast(:amount as numeric)"))
            + QStringLiteral(" as n) p where cId = :card and cKey = :key returning p.n, cMoney, cKey, cCardStat, "
                             "cUpToDate), "
                             "head as (update ReckonBF set bMebKey = v.cKey, bIntegral = v.n from v "
                             "where bDocNo = :doc), "
                             "ic as (insert into ReckonIC (iDocNo, iDate, iCardNo, iAMT, iBAMT, iUser) "
                             "select :doc, :date, :card, cast(:paid as numeric), 0, :user from v "
                             "where cast(:paid as numeric) <> 0) "
                             "select n, cMoney, cCardStat, cUpToDate from v"),
        {{QStringLiteral("date"), s.When},
         {QStringLiteral("card"), s.CardNo},
         {QStringLiteral("key"), s.CardKey},
         {QStringLiteral("amount"), MoneyParam(s.Due)},
         {QStringLiteral("due"), MoneyParam(s.Due.Rounded(2))},
         {QStringLiteral("paid"), MoneyParam(paid)},
         {QStringLiteral("doc"), s.DocNo},
         {QStringLiteral("user"), s.CardOperator}});
    if (booked.IsEmpty())
        throw EBillRefused(CardHolderNow(db, s.CardNo, s.CardKey) == TCardHolder::Other
                               ? CardHolderChangedText(s.CardNo, QStringLiteral("请重新读卡！"))
                               : QStringLiteral("储值卡号[%1]不存在！").arg(s.CardNo));
    const QString refusal =
        MemberCardRefusal({s.CardNo, booked.Fields(2).AsInteger(), booked.Fields(3).AsString(), QString()},
                          QDate::fromString(s.When.left(10), QStringLiteral("yyyy-MM-dd")));
    if (!refusal.isEmpty())
        throw EBillRefused(refusal);
    if (!paid.IsZero() && booked.Fields(1).AsMoney() < Money())
        throw EBillRefused(kCardShortText);
    s.PointsEarned = booked.Fields(0).AsInteger();
}

QString CardMoneyOwnerGoneText(const QString &docNo, const QString &cardNo, Money paid)
{
    return QStringLiteral("会员“%1”已不存在（可能已被删除或换卡），结账单[%2]的储值卡付款%3元无法退回，不能反结账！")
        .arg(cardNo.trimmed(), docNo.trimmed(), MoneyText(paid));
}

QString SettlementMemberRefusal(const QSqlDatabase &db, const QString &docNo)
{
    const TQuery q = OpenSqlOn(db,
                               QStringLiteral("select r.bMebID, r.bICCard, exists (select 1 from Custom c "
                                              "where c.cKey = r.bMebKey) from ReckonBF r where r.bDocNo = :doc"),
                               {{QStringLiteral("doc"), docNo}});
    if (q.IsEmpty() || q.Fields(1).AsMoney().IsZero() || q.Fields(2).AsBoolean())
        return QString();
    return CardMoneyOwnerGoneText(docNo, q.Fields(0).AsString(), q.Fields(1).AsMoney());
}

void GiveBackSettlementMember(const QSqlDatabase &db, const TQuery &head)
{
    const QString docNo = head.FieldByName(QStringLiteral("bDocNo")).AsString();
    const QString card = head.FieldByName(QStringLiteral("bMebID")).AsString().trimmed();
    const Money paid = head.FieldByName(QStringLiteral("bICCard")).AsMoney();
    const TField key = head.FieldByName(QStringLiteral("bMebKey"));
    // The member is the person who paid, found by the key the settlement kept under whatever
    // number their card has now, never by the number alone, which a card change may have given
    // to someone new. A settlement whose member is no longer known takes nothing back from
    // anyone; one paid by its card is refused, for its money would go to nobody.
    int rows = 0;
    if (!key.IsNull())
        rows = ExecSqlOn(db,
                         QStringLiteral("update Custom set cMoney = cMoney + :paid, cCount = cCount - 1, "
                                        "cIntegral = cIntegral - :points, cLastInteg = cLastInteg - :points, "
                                        "cSum = cSum - :amount where cKey = :key"),
                         {{QStringLiteral("paid"), paid.ToString()},
                          {QStringLiteral("points"), head.FieldByName(QStringLiteral("bIntegral")).AsInteger()},
                          {QStringLiteral("amount"), head.FieldByName(QStringLiteral("bIncomeM")).AsMoney().ToString()},
                          {QStringLiteral("key"), key.AsInteger()}});
    if (rows != 1 && !paid.IsZero())
        throw EBillRefused(CardMoneyOwnerGoneText(docNo, card, paid));
}
