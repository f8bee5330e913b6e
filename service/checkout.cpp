/*
 * Builds the checkout of a bill, or of its linked group, as one in-memory model and recalculates
 * it while the cashier chooses round-off and payment. Loading reads bills, minimum-charge goods
 * and lines in one snapshot, adds the minimum-charge shortfalls and then derives the totals and
 * the change. Every later step works on that same model: the totals feed the amount still to pay,
 * which feeds the change, which feeds the tenders and their validation, so a change early in this
 * chain needs the later steps run again. The key of the stored lines lets a later reader tell
 * whether the rows still match what was loaded.
 */
#include "service/checkout.h"

#include "service/billguard.h"
#include "service/billscheme.h"
#include "service/kitchenorders.h"
#include "service/tnpay.h"
#include "core/docnumber.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/textutil.h"

#include <QHash>
#include <QJsonDocument>

#include <optional>

namespace {

const QString kMinimumGoodsName = QStringLiteral("最低消费补差");

// The amount as shown: two decimals.
Money Shown(Money amount)
{
    return amount.Rounded(2);
}

// The current row's fields of a query by name, each name looked up once: the load of a linked
// group reads thirty columns of each of hundreds of lines, and a lookup compares the name with
// every column's.
class TColumns {
public:
    // Keeps a reference to the query, which must therefore outlive this object; moving the query
    // to its next row is enough for the fields to follow.
    explicit TColumns(const TQuery &q) : m_q(q) {}
    TField operator[](const char *name)
    {
        auto found = m_indexes.constFind(name);
        if (found == m_indexes.cend()) {
            const QString text = QString::fromLatin1(name);
            const int index = m_q.FieldIndex(text);
            if (index < 0)
                return m_q.FieldByName(text); // throws, naming the field
            found = m_indexes.insert(name, index);
        }
        return m_q.Fields(*found);
    }
    const TQuery &Query() const { return m_q; }

private:
    const TQuery &m_q;
    // Keyed by the pointer and not by the characters, so names must be string literals. The same
    // name at another address costs one more lookup and still finds the same column.
    QHash<const char *, int> m_indexes;
};

QString Text(TColumns &q, const char *field)
{
    return q[field].AsString();
}
Money Amount(TColumns &q, const char *field)
{
    return q[field].AsMoney();
}
int Int(TColumns &q, const char *field)
{
    return q[field].AsInteger();
}

QStringList LoadedBillIds(const TCheckoutModel &model)
{
    QStringList ids;
    for (const TOutTable &bill : model.Bills)
        ids << bill.bID;
    return ids;
}

// The CTEs `b0` and `loaded` of a statement: the bills a checkout of bill :id loads, the bill
// itself or, when it is linked, the open bills of its whole group (their rooms then taken through
// the tables), each with its room's id as hallRoomID. One text for the bills' read and the
// lines': the same for any bill, so the server keeps one plan for each.
QString LoadedBillsSql()
{
    // The two halves of the union exclude each other through `linked`, so one of them supplies the
    // rows. The linked half takes bills with bInRoom = 1, while a single bill is taken whatever
    // its bInRoom; LoadLines filters on that itself. Both halves must list their columns in the
    // same order.
    const QString columns =
        QStringLiteral("b.bID, b.bInRoom, b.bUseUnite, b.bMDocNo, b.bDestID, b.bTableID, b.bTableName, "
                       "b.bForegift, b.bAgioMoney, b.bAgioMoneyUser, btrim(b.bAgioFoodID) as hallScheme, "
                       "b.bAgioFoodUser, ");
    return QStringLiteral(
               "b0 as (select bID, bMDocNo, upper(bUseUnite) in ('M', 'D') as linked from BillInfo where bID = :id), "
               "loaded as (select ")
           + columns
           + QStringLiteral("b.bRoomID as hallRoomID from b0 join BillInfo b on b.bID = b0.bID where not b0.linked "
                            "union all select ")
           + columns
           + QStringLiteral("t.tRoomID from b0 join BillInfo b on b.bMDocNo = b0.bMDocNo and b.bInRoom = 1 "
                            "left join TableInfo t on t.tID = b.bTableID where b0.linked)");
}

// The bills, and the settlement number to show (a guess: the settlement draws it again under
// its lock), in one statement.
void LoadBills(TCheckoutModel &model, const QSqlDatabase &db, const QString &billId, const QDate &day)
{
    // Adds the bills to a model that must be freshly reset, because deposits and fixed discounts
    // are summed onto what is there.
    TParameterMaps params{{QStringLiteral("id"), billId}};
    AddDocumentNumberParams(QStringLiteral("ReckonBF"), QStringLiteral("ZD"), gMachineNo, day, params);
    static const QString docNo = PeekDocumentNumberSql(QStringLiteral("bDocNo"), QStringLiteral("ReckonBF"));
    TQuery q = OpenSqlOn(
        db,
        QStringLiteral("with ") + LoadedBillsSql() + QStringLiteral(" select (") + docNo
            + QStringLiteral(
                ") as hallDocNo, b.bID, b.bUseUnite, b.bMDocNo, b.bDestID, b.bTableID, b.bTableName, b.bForegift, "
                "b.bAgioMoney, b.bAgioMoneyUser, b.hallScheme, "
                "coalesce((select s.sName from SetAgio s where s.sID = b.hallScheme), '') as hallSchemeName, "
                "case when b.bAgioFoodUser = '' then '' else concat('[', b.bAgioFoodUser, ']', (select p.pName "
                "from PersonnelInfo p where p.pID = b.bAgioFoodUser)) end as hallSchemeUser, "
                "coalesce(r.rID, '') as rID, coalesce(r.rName, '') as rName, "
                "coalesce(r.rLowConsume, 0) as rLowConsume, coalesce(r.rType, 0) as rType, "
                "coalesce((select sum(d.dGoodsPrice * d.dGoodsNum) from BillDetail d where d.dBillID = b.bID), 0) "
                "as bConsume from loaded b left join RoomInfo r on r.rID = b.hallRoomID order by b.bID"),
        params);
    // The number is a column of the bills' rows, so without a bill there is no row to carry it and
    // it is read by a statement of its own.
    if (q.IsEmpty()) {
        model.DocNo = PeekDocumentNumberOn(db, QStringLiteral("bDocNo"), QStringLiteral("ReckonBF"),
                                           QStringLiteral("ZD"), gMachineNo, day);
        return;
    }
    TColumns c(q);
    // The query stands on its first row here, and the number is the same on each row.
    model.DocNo = StemDocumentNumber(QStringLiteral("ZD"), gMachineNo, day, c["hallDocNo"].AsLargeInt());
    QStringList names;
    for (q.First(); !q.Eof(); q.Next()) {
        TOutTable bill;
        bill.bID = Text(c, "bID");
        // Room and table texts are upper-cased here but kept as stored on the lines, so a
        // comparison between a bill and a line must ignore case.
        bill.RoomID = Text(c, "rID").toUpper();
        bill.RoomName = Text(c, "rName").toUpper();
        bill.TableID = Text(c, "bTableID").toUpper();
        bill.TableName = Text(c, "bTableName").toUpper();
        bill.LowConsume = Amount(c, "rLowConsume");
        // The larger of the room's minimum and the undiscounted value of the stored lines: a
        // minimum of 100 against 88.50 ordered gives 100, against 130 gives 130. The bill's own
        // round-off below is worked out on this base.
        bill.LowBase = std::max(bill.LowConsume, Amount(c, "bConsume"));
        bill.Foregift = Amount(c, "bForegift");
        bill.RoundMode = Int(c, "rType");
        bill.RoundOff = RoundOffAmount(bill.RoundMode, bill.LowBase);
        bill.UseUnite = Text(c, "bUseUnite");
        bill.GroupNo = Text(c, "bMDocNo");
        bill.Master = bill.UseUnite.toUpper() == QLatin1String("M");
        bill.DestID = Text(c, "bDestID");
        bill.AgioMoney = Amount(c, "bAgioMoney");
        bill.AgioMoneyUser = Text(c, "bAgioMoneyUser");
        // One bill, one total: a round-off a terminal set on the bill, by whoever it named within
        // that person's limit, is the checkout's fixed discount until the cashier changes it here.
        model.FixedDiscount += bill.AgioMoney;
        // With several bills rounded off in a group, the first one with an amount gives the name,
        // while the amounts of all are added.
        if (model.FixedDiscountUser.isEmpty() && !bill.AgioMoney.IsZero())
            model.FixedDiscountUser = bill.AgioMoneyUser;
        // One bill, one total: the discount scheme a terminal gave the bill rates its lines (LoadLines).
        bill.AgioFoodID = Text(c, "hallScheme");
        bill.AgioFoodName = Text(c, "hallSchemeName").trimmed();
        bill.AgioFoodUser = Text(c, "hallSchemeUser");
        model.DepositTotal += bill.Foregift;
        names << bill.TableName;
        model.Bills.push_back(bill);
    }
    model.TableNames = names.join(QLatin1Char(','));
}

// The minimum-charge goods; false when a room of the group needs it and it is missing.
bool LoadLowMoney(TCheckoutModel &model, const QSqlDatabase &db, QString &error)
{
    // The names of the rooms with a minimum, each once and in brackets, both decide whether the
    // goods are needed and fill the message. Without such a room the method succeeds and leaves
    // LowMoney as it was.
    QStringList rooms;
    for (const TOutTable &bill : model.Bills)
        if (bill.LowConsume > Money() && !rooms.contains(QLatin1Char('[') + bill.RoomName + QLatin1Char(']')))
            rooms << QLatin1Char('[') + bill.RoomName + QLatin1Char(']');
    if (rooms.isEmpty())
        return true;
    // The goods are found by their exact name; when several share it, the lowest id is taken, so
    // that repeated loads agree.
    const TQuery q =
        OpenSqlOn(db,
                  QStringLiteral("select g.gTypeID, coalesce(t.tName, '') as tName, g.gID, g.gName, g.gJM, g.gUnit "
                                 "from GoodsInfo g left join GType t on t.tID = g.gTypeID "
                                 "where g.gName = :name order by g.gID limit 1"),
                  {{QStringLiteral("name"), kMinimumGoodsName}});
    if (q.IsEmpty()) {
        error = QStringLiteral("餐厅 ") + rooms.join(QLatin1Char(','))
                + QStringLiteral(" 设定了最低消费!请先在 [商品资料] 中添加名称为 [") + kMinimumGoodsName
                + QStringLiteral("] 的商品!");
        return false;
    }
    TColumns c(q);
    model.LowMoney = {Int(c, "gTypeID"), Text(c, "tName"), Text(c, "gID"),
                      Text(c, "gName"),  Text(c, "gJM"),   Text(c, "gUnit")};
    return true;
}

// The stored lines' key (StoredLinesKey) over the lines `from` names.
QString LinesKeySql(const QString &from)
{
    // The order by dID makes equal rows give equal text, and no rows give an empty text instead of
    // null. Two keys can be compared only when both come from this one expression, so a column
    // added here changes the loaded and the later key together.
    return QStringLiteral(
               "select coalesce(string_agg(concat_ws(':', dID, dGoodsID, dGoodsNum, dGoodsPrice, dRateAgio, dState, "
               "dIsTemp, dIsTimeGood, dBeginTime), ',' order by dID), '') from ")
           + from;
}

// The lines of the loaded bills (those of the checkout of `billId`), the columns the checkout
// uses, and the key of their stored lines read in the same statement (with the first line only:
// it is one text of every line).
void LoadLines(TCheckoutModel &model, const QSqlDatabase &db, const QString &billId, const QDateTime &now)
{
    // The time rules only where a timed line needs them.
    std::optional<TTimedRules> rules;
    // Lines of deleted goods are loaded too: the settlement closes every line of the bills.
    TQuery q = OpenSqlOn(
        db,
        QStringLiteral("with ") + LoadedBillsSql()
            + QStringLiteral(" select d.dID, d.dBillID, d.dGoodsID, d.dGoodsName, d.dGoodsUnit, d.dGoodsJM, "
                             "d.dGspec, d.dGoodsPrice, d.dGoodsNum, d.dCostPrice, d.dRateAgio, d.dState, "
                             "d.dMoveTable, d.dUser, d.dMemo, d.dAddMan, d.dBeginTime, d.dEndTime, d.dWaiter, "
                             "d.dWhys, d.dIsAttributeMeal, d.dIsSaleAgio, d.dAutoInsert, d.dIsTimeGood, d.dMealId, "
                             "d.dMealName, d.dSaleAgioBillID, d.dMealAutoID, d.dBellLength, "
                             "b.bTableID, b.bTableName, coalesce(g.gTypeID, 0) as gTypeID, "
                             "coalesce(t.tName, '') as tName, coalesce(t.tID, -1) as hallSchemeType, "
                             "case when row_number() over (order by b.bTableID, d.dID) = 1 then (")
            + LinesKeySql(QStringLiteral("BillDetail where dBillID in (select bID from loaded)"))
            + QStringLiteral(") end as hallLinesKey, case when row_number() over (order by b.bTableID, d.dID) = 1 "
                             "then cast(")
            + SchemeRatesJsonSql(
                QStringLiteral("cast((select array_agg(hallScheme) from loaded where hallScheme <> '') as varchar[])"))
            + QStringLiteral(" as text) end as hallRates from loaded b join BillDetail d on d.dBillID = b.bID "
                             "left join GoodsInfo g on g.gID = d.dGoodsID left join GType t on t.tID = g.gTypeID "
                             "where b.bInRoom = 1 order by b.bTableID, d.dID"),
        {{QStringLiteral("id"), billId}});
    // The key and the scheme rates sit on the row numbered 1, so the order inside row_number must
    // stay equal to the statement's final order; otherwise the first row read would carry nulls.
    TColumns c(q);
    // Without lines there is no first row to carry the key, so it is read separately over the ids
    // LoadBills put into the model; LoadBills must have run before.
    model.LoadedLinesKey = q.IsEmpty() ? StoredLinesKey(db, LoadedBillIds(model)) : Text(c, "hallLinesKey");
    // The discount schemes a terminal gave the bills, read with the first line.
    const TSchemeRates schemes =
        q.IsEmpty() ? TSchemeRates()
                    : SchemeRatesFromJson(QJsonDocument::fromJson(Text(c, "hallRates").toUtf8()).array());
    // Gives the scheme id of the line's own bill, since the bills of a linked group may stand at
    // different schemes.
    const auto schemeOf = [&model](const QString &billId) {
        for (const TOutTable &bill : model.Bills)
            if (bill.bID == billId)
                return bill.AgioFoodID;
        return QString();
    };
    for (q.First(); !q.Eof(); q.Next()) {
        TCheckoutLine l;
        l.dID = Int(c, "dID");
        l.dGoodsID = Text(c, "dGoodsID");
        l.dGoodsName = Text(c, "dGoodsName");
        l.dGoodsUnit = Text(c, "dGoodsUnit");
        l.dGoodsJM = Text(c, "dGoodsJM");
        l.dGspec = Text(c, "dGspec");
        l.dGoodsPrice = Amount(c, "dGoodsPrice");
        l.dGoodsNum = Amount(c, "dGoodsNum");
        l.dCostPrice = Amount(c, "dCostPrice");
        l.dState = Int(c, "dState");
        l.bTableID = Text(c, "bTableID");
        l.bTableName = Text(c, "bTableName");
        l.dBillID = Text(c, "dBillID");
        l.dMoveTable = Text(c, "dMoveTable");
        l.dUser = Text(c, "dUser");
        l.dMemo = Text(c, "dMemo");
        l.dAddMan = Text(c, "dAddMan");
        l.dBeginTime = Text(c, "dBeginTime");
        l.dEndTime = Text(c, "dEndTime");
        l.dWaiter = Text(c, "dWaiter");
        l.dWhys = Text(c, "dWhys");
        l.gTypeID = Int(c, "gTypeID");
        l.tName = Text(c, "tName");
        l.dIsAttributeMeal = Int(c, "dIsAttributeMeal") != 0;
        l.dIsSaleAgio = Int(c, "dIsSaleAgio") != 0;
        l.dAutoInsert = Int(c, "dAutoInsert") != 0;
        l.dIsTimeGood = Int(c, "dIsTimeGood") != 0;
        l.dMealId = Text(c, "dMealId");
        l.dMealName = Text(c, "dMealName");
        l.dSaleAgioBillID = Text(c, "dSaleAgioBillID");
        l.dMealAutoID = Int(c, "dMealAutoID");
        l.dBellLength = Int(c, "dBellLength");
        const Money rate = Amount(c, "dRateAgio");
        Money timed;
        if (l.dIsTimeGood) {
            // The stored quantity is kept aside, because dGoodsNum becomes the quantity that
            // corresponds to the time charged: an amount of 50 at a price of 30 shows about
            // 1.6667.
            l.dAddTimeGoodNum = l.dGoodsNum;
            if (!rules)
                rules = LoadTimedRules(db);
            timed = TimedGoodsAmount(*rules, l.dGoodsUnit, l.dBellLength, l.dBeginTime, l.dGoodsPrice, now);
            l.dGoodsNum = timed / l.dGoodsPrice;
        }
        // The amount before any discount, which UpdateTotals sets against dSum to find what the
        // discounts took off.
        l.dTotal = l.dGoodsPrice * l.dGoodsNum;
        l.dRateAgio = rate;
        if (l.dState != 4) {
            // A timed line takes its amount as calculated, so the rounding of the quantity derived
            // above does not reach dSum. In state 4 the price shown stays the undiscounted one.
            l.dAgioPrice = l.dGoodsPrice * rate;
            l.dSum = l.dIsTimeGood ? timed : l.dGoodsPrice * rate * l.dGoodsNum;
        } else {
            l.dAgioPrice = l.dGoodsPrice;
            l.dSum = l.dIsTimeGood ? timed : l.dGoodsPrice * rate * l.dGoodsNum;
        }
        // Comes after the line's own price, rate and amount are set, because the scheme multiplies
        // those three. A goods type that is gone arrives as -1.
        if (const QString scheme = schemeOf(l.dBillID); !scheme.isEmpty())
            RateAtBillScheme(l, SchemeRatesOf(schemes, scheme), Int(c, "hallSchemeType"));
        model.Lines.push_back(l);
    }
}

// An empty result reads as not set, without touching a field that has no row.
bool Flag(TColumns &q, const char *field)
{
    return !q.Query().IsEmpty() && Int(q, field) != 0;
}

} // namespace

QStringList IncludedBillIds(const TCheckoutModel &model)
{
    QStringList ids;
    for (const TOutTable &bill : model.Bills)
        if (bill.Include)
            ids << bill.bID;
    return ids;
}

QString StoredLinesKeySql(bool lockLines)
{
    // The caller binds the bill ids as one text array to :ids, so the statement's text is the same
    // for any number of bills.
    const QString lines = QStringLiteral("BillDetail where dBillID = any(cast(:ids as varchar[]))");
    // Locked, the key is of the rows as locked: a line another station changed meanwhile is
    // read as it was committed.
    return LinesKeySql(
        lockLines ? QStringLiteral("(select * from ") + lines + QStringLiteral(" order by dID for update) d") : lines);
}

QString StoredLinesKey(const QSqlDatabase &db, const QStringList &billIds, bool lockLines)
{
    // The aggregate yields one row even for no lines, so the first field can be read without a
    // check. With `lockLines` the locks last as long as the caller's transaction, so the key holds
    // only until that ends.
    return OpenSqlOn(db, StoredLinesKeySql(lockLines), {{QStringLiteral("ids"), TextArrayParam(billIds)}})
        .Fields(0)
        .AsString();
}

bool LoadCheckoutBill(TCheckoutModel &model, const QString &billId, QString &error, const QSqlDatabase &db,
                      const QDateTime &now)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    // One moment serves the whole load, so the document number's day and the charge of each timed
    // line cannot fall on different sides of midnight.
    const QDateTime moment = now.isValid() ? now : CurrentDateTime();
    // Drops everything of an earlier load, including the cashier's choices. A load that fails
    // leaves the model reset or partly filled, so it must not be used after false.
    model = TCheckoutModel();
    // One moment of the database: the settlement compares the rows with exactly what is shown.
    bool found = false, goods = false;
    RunBillSnapshot(con, [&] {
        LoadBills(model, con, billId, moment.date());
        found = !model.Bills.empty();
        // `goods` is assigned inside the condition and tells the two failures apart afterwards:
        // LoadLowMoney writes its own message, while a missing bill gets its text below.
        if (!found || !(goods = LoadLowMoney(model, con, error)))
            return;
        LoadLines(model, con, billId, moment);
    });
    // Marks the model when at least one loaded line is on its way to the kitchen; a line on its
    // way that was not loaded does not count.
    for (const TOutTable &bill : model.Bills) {
        const QList<int> printing = LinesOnTheirWay(bill.bID, con);
        for (const TCheckoutLine &l : model.Lines)
            model.LoadedWhilePrinting = model.LoadedWhilePrinting || printing.contains(l.dID);
    }
    if (!found)
        error = QStringLiteral("账单不存在！");
    if (!found || !goods)
        return false;
    // The shortfall lines must be in place before the totals are drawn, and the totals before the
    // full amount can be proposed as tendered. UpdateChange comes last and sets that proposal back
    // to zero when deposits already cover the bill.
    AddMinimumChargeLines(model);
    UpdateTotals(model);
    model.Tendered = model.StillToPay;
    UpdateChange(model);
    return true;
}

TTimedRules LoadTimedRules(const QSqlDatabase &db)
{
    // When the settings table has no row, each rule stays off and a timed line is charged for its
    // full units alone.
    const TQuery q = OpenSqlOn(db, QStringLiteral("select * from SystemSet limit 1"));
    TColumns c(q);
    TTimedRules r;
    r.HalfHourUp = Flag(c, "sHalfHourUp");
    r.HalfHourDown = Flag(c, "sHalfHourDown");
    r.WholeHour = Flag(c, "sWholeHour");
    r.HourExact = Flag(c, "sHourAccurateMinute");
    r.HalfBellUp = Flag(c, "sHalfBellUp");
    r.HalfBellDown = Flag(c, "sHalfBellDown");
    r.WholeBell = Flag(c, "sWholeBell");
    r.BellExact = Flag(c, "sBellAccurateMinute");
    return r;
}

Money TimedGoodsAmount(const TTimedRules &rules, const QString &unit, int length, const QString &begin, Money price,
                       const QDateTime &now)
{
    // The unit chooses which set of four rules applies, hours or bells. Another unit has no timed
    // price and gives zero, as do a length of zero or less and a begin time that cannot be read.
    bool up, down, whole, exact;
    if (unit == QStringLiteral("小时"))
        up = rules.HalfHourUp, down = rules.HalfHourDown, whole = rules.WholeHour, exact = rules.HourExact;
    else if (unit == QStringLiteral("钟"))
        up = rules.HalfBellUp, down = rules.HalfBellDown, whole = rules.WholeBell, exact = rules.BellExact;
    else
        return Money();
    // The first 16 characters reach to the minute, so stored seconds are cut off before the text
    // is matched with the format.
    const QDateTime start = QDateTime::fromString(begin.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (length <= 0 || !start.isValid())
        return Money();
    // Whole minutes, the started one dropped; a begin time in the future counts as zero rather
    // than as a negative charge.
    const qint64 minutes = std::max<qint64>(0, start.secsTo(now.isValid() ? now : CurrentDateTime()) / 60);
    // The exact rule charges the share of the length and ignores the other three: 100 minutes of a
    // 60 minute unit at 30 come to 50.0, rounded to one decimal.
    if (exact)
        return (Money::FromInt(minutes) / Money::FromInt(length) * price).Rounded(1);
    // Full units first, then the rest by the rules. With a length of 60, 100 minutes are 1 unit
    // and 40 left, making 2 by `up` or `whole` and 1.5 by `down`; 80 minutes leave 20, making 1.5
    // by `up`, 2 by `whole` and 1 by `down`.
    Money units = Money::FromInt(minutes / length);
    const qint64 rest = minutes % length;
    const Money half = Money::FromUnits(5000);
    if (rest > 30) {
        if (up)
            units += Money::FromInt(1);
        if (down)
            units += half;
        if (whole)
            units += Money::FromInt(1);
    } else if (rest > 0 && rest < 30) {
        if (up)
            units += half;
        if (whole)
            units += Money::FromInt(1);
    }
    return units * price;
}

void RemoveMinimumChargeLines(TCheckoutModel &model)
{
    // A line id of 0 tells the lines added in memory from stored lines in state 4, which stay.
    std::erase_if(model.Lines, [](const TCheckoutLine &l) { return l.dState == 4 && l.dID == 0; });
    model.MinimumSupplement = Money();
}

void AddMinimumChargeLines(TCheckoutModel &model)
{
    // Run RemoveMinimumChargeLines before calling this again. An added line has no table id and so
    // is not counted toward its table's sum, which means a second run would add the same shortfall
    // once more.
    model.MinimumSupplement = Money();
    for (const TOutTable &bill : model.Bills) {
        // Each table is held to its own room's minimum by its discounted amounts, so a high bill
        // in a linked group does not make up for a low one.
        Money sum;
        for (const TCheckoutLine &l : model.Lines)
            if (l.bTableID.compare(bill.TableID, Qt::CaseInsensitive) == 0)
                sum += l.dSum;
        if (bill.LowConsume <= sum)
            continue;
        // A minimum of 100 with lines of 72 gives one line of 28.
        const Money gap = bill.LowConsume - sum;
        model.MinimumSupplement += gap;
        TCheckoutLine l;
        l.dGoodsID = model.LowMoney.GoodsID;
        l.dGoodsName = model.LowMoney.GoodsName;
        l.dGoodsUnit = model.LowMoney.GoodsUnit;
        l.dGoodsJM = model.LowMoney.GoodsJM;
        l.gTypeID = model.LowMoney.TypeID;
        l.tName = model.LowMoney.TypeName;
        l.dGoodsNum = Money::FromInt(1);
        // The shortfall goes into the prices and dSum but not into dTotal; UpdateTotals relies on
        // this when it chooses which sum to show.
        l.dGoodsPrice = l.dAgioPrice = l.dSum = gap;
        l.dRateAgio = Money::FromInt(1);
        l.dState = 4;
        l.bTableName = bill.TableName;
        l.dUser = gOperator;
        l.dBeginTime = NowText(0);
        model.Lines.push_back(l);
    }
}

std::vector<TTypeSummaryRow> BuildTypeSummary(const TCheckoutModel &model)
{
    std::vector<TTypeSummaryRow> rows;
    for (const TCheckoutLine &l : model.Lines) {
        // Rows keep the order in which their types first appear, and the type's name comes from
        // that first line. Lines whose goods are gone share type 0.
        auto it =
            std::find_if(rows.begin(), rows.end(), [&](const TTypeSummaryRow &r) { return r.TypeNo == l.gTypeID; });
        if (it == rows.end()) {
            rows.push_back({l.gTypeID, l.tName, {}, {}, {}, {}});
            // Taken again from the end, because push_back may move the rows and leave the old
            // iterator invalid.
            it = rows.end() - 1;
        }
        it->Num += l.dGoodsNum;
        it->Old += l.dSum;
        it->Sum += l.dSum;
    }
    return rows;
}

void UpdateTotals(TCheckoutModel &model)
{
    Money sums, totals;
    for (const TCheckoutLine &l : model.Lines) {
        sums += l.dSum;
        totals += l.dTotal;
    }
    // With a shortfall the consumption is the sum of dSum, since dTotal lacks the added lines, and
    // line discounts are then already inside it. Without one, lines of 100 sold for 80 with a
    // fixed discount of 5 show 100 consumed, 25 off and 75 due.
    const bool supplemented = model.MinimumSupplement > Money();
    model.Consume = Shown(supplemented ? sums : totals);
    model.Discount = Shown(supplemented ? model.FixedDiscount + model.RoundOff
                                        : totals - sums + model.FixedDiscount + model.RoundOff);
    // Calculated from the figures already rounded to two decimals, so that the amounts on screen
    // add up to the cent.
    model.Due = Shown(model.Consume - model.Discount - Shown(model.AccountAmount));
    model.Received = Shown(model.DepositTotal);
    // Negative when the deposits exceed what is due; UpdateChange and CollectTenders treat that as
    // money to give back.
    model.StillToPay = model.Due - model.Received;
}

void UpdateChange(TCheckoutModel &model)
{
    // Deposits of 200 against 150 due leave -50 to pay: nothing is to be tendered, the amount
    // field is closed and 50 is change.
    if (model.StillToPay <= Money()) {
        model.Tendered = Money();
        model.AmountEnabled = false;
        model.Remaining = Money();
        // Deposits beyond what is due go back to the guest as change, so the money is neither
        // kept unrecorded nor lost from the drawer's count.
        model.Change = -model.StillToPay;
        return;
    }
    model.AmountEnabled = true;
    const Money paid = Shown(model.Tendered);
    // At most one of the two is above zero: 100 tendered for 80 leaves 0 remaining and 20 change,
    // 50 tendered leaves 30 remaining and no change.
    model.Remaining = std::max(model.StillToPay - paid, Money());
    model.Change = std::max(paid - model.StillToPay, Money());
}

Money RoundOffAmount(int mode, Money amount)
{
    // Money counts in ten-thousandths, so one yuan is 10000 units and ten yuan 100000. For 123.45
    // the modes return 0.45, 3.45, -0.55, -6.55 and 0.45 in turn: a positive result is taken off
    // the bill, a negative one raises it. Another mode returns zero.
    const std::int64_t yuan = 10000, tens = 100000;
    const auto truncated = [&](std::int64_t step) { return Money::FromUnits(amount.Units() / step * step); };
    Money rounded = amount;
    switch (mode) {
    case 1: rounded = truncated(yuan); break;
    case 2: rounded = truncated(tens); break;
    case 3:
        rounded = truncated(yuan);
        if (rounded != amount)
            rounded += Money::FromUnits(yuan);
        break;
    case 4:
        rounded = truncated(tens);
        if (rounded != amount)
            rounded += Money::FromUnits(tens);
        break;
    case 5: rounded = amount.Rounded(0); break;
    default: break;
    }
    return amount - rounded;
}

void ChooseRoundOff(TCheckoutModel &model, int mode)
{
    // Choosing the mode already in force switches it off, as mode 0 rounds nothing.
    const bool again = model.RoundOffMode == mode;
    // The old round-off has to leave the totals first, because the new one is worked out on Due;
    // otherwise one rounding would be applied on top of another. The second UpdateTotals brings
    // the new amount into Due.
    model.RoundOff = Money();
    UpdateTotals(model);
    model.RoundOffMode = again ? 0 : mode;
    model.RoundOff = RoundOffAmount(model.RoundOffMode, model.Due);
    UpdateTotals(model);
    UpdateChange(model);
}

void ChoosePaymentType(TCheckoutModel &model, int type, const QDateTime &now)
{
    model.PaymentType = type;
    model.CodeVisible = type == ptVoucher;
    model.PayMemo.clear();
    // Cash starts at zero for the cashier to type what was handed over; the other types start at
    // the full amount still to pay. UpdateChange at the end puts it to zero when nothing is left
    // to pay.
    model.Tendered = type == ptCash ? Money() : model.StillToPay;
    if (const TPaidOnline *paid = PaidOnlineOf(model, type)) {
        // Paid already: the settlement uses that payment, so nothing is scanned again.
        model.PayMemo = paid->OrderNo;
    } else if (OnlinePaymentOn(type)) {
        model.CodeVisible = true;
        model.PayMemo = OnlineOrderNumber(type == ptZfb ? QStringLiteral("ZFK") : QStringLiteral("WFK"), now);
    }
    UpdateChange(model);
}

const TPaidOnline *PaidOnlineOf(const TCheckoutModel &model, int type)
{
    // The first payment of the type wins. The pointer leads into the model's list and is valid
    // only while that list is unchanged.
    for (const TPaidOnline &p : model.PaidOnline)
        if (p.Type == type)
            return &p;
    return nullptr;
}

bool OnlinePaymentOn(int type)
{
    if (type != ptZfb && type != ptWx)
        return false;
    const TIniFile ini(SysSetupIniPath());
    const QString kind = type == ptZfb ? QStringLiteral("Zfb") : QStringLiteral("Wx");
    // Both switches must be set for scanning: the first defaults to off and the second, which must
    // be off, defaults to on. A file without these keys therefore leaves online payment off.
    return ini.ReadBool(QStringLiteral("TnPay"), kind, false)
           && !ini.ReadBool(QStringLiteral("TnPay"), kind + QStringLiteral("zf"), true);
}

QString OnlineOrderNumber(const QString &prefix, const QDateTime &now)
{
    // The prefix is followed by fourteen digits, the time down to the second.
    return prefix + (now.isValid() ? now : CurrentDateTime()).toString(QStringLiteral("yyyyMMddHHmmss"));
}

void CollectTenders(TCheckoutModel &model)
{
    TFkfs &t = model.Tenders;
    // Starts from empty tenders, so that an amount of a payment type chosen earlier cannot remain
    // beside the current one. Run after UpdateChange, whose change it copies.
    t = TFkfs();
    t.PayType = PaymentTypeNames().value(model.PaymentType);
    t.PayMemo = model.PayMemo;
    const Money amount = Shown(model.Tendered);
    // When a deposit is given back, the change belongs to the cash below; the voucher's own change
    // is then zero so that it is not counted twice.
    const bool depositBack = model.StillToPay < Money();
    switch (model.PaymentType) {
    case ptCash:
        t.Cash = amount;
        t.CashChange = model.Change;
        break;
    case ptCard: t.Card = amount; break;
    case ptBank: t.Bank = amount; break;
    case ptVoucher:
        t.Voucher = amount;
        t.VoucherNo = model.CodeText;
        t.VoucherChange = depositBack ? Money() : model.Change;
        break;
    case ptZfb:
        t.Zfb = amount;
        t.ZfbOrderNo = model.PayMemo;
        // A scan code is taken over only while its field is shown, so a payment already made
        // online carries its order number without a code.
        if (model.CodeVisible)
            t.ZfbPayCode = model.CodeText;
        break;
    case ptWx:
        t.Wx = amount;
        t.WxOrderNo = model.PayMemo;
        if (model.CodeVisible)
            t.WxPayCode = model.CodeText;
        break;
    default: t.Other = amount; break;
    }
    // The deposit returned leaves the drawer in cash, whatever tender was chosen.
    if (depositBack)
        t.CashChange = model.Change;
}

QString ValidateTender(const TCheckoutModel &model)
{
    // A typing guard: the deposit given back is not typed and may be any amount.
    if (model.StillToPay > Money() && model.Change >= Money::FromInt(100))
        return QStringLiteral("找零金额不能大于或等于100！");
    // Reads the collected tenders, so CollectTenders must have run on the current amounts; an
    // earlier card amount would be compared otherwise.
    if (model.PaymentType == ptCard && model.Tenders.Card > model.Member.Balance)
        return QStringLiteral("卡内余额不足，请选择其它付款方式！");
    // A payment already made online hides the code field and therefore needs no code here.
    if ((model.PaymentType == ptZfb || model.PaymentType == ptWx) && model.CodeVisible
        && model.CodeText.trimmed().isEmpty())
        return QStringLiteral("付款码不能为空！");
    return {};
}
