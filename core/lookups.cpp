#include "core/lookups.h"
#include "core/searchtext.h"

#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QThread>

namespace {

// The first column of the first row of a query with one parameter; null without a row.
QVariant FirstValue(const QString &sql, const QString &name, const QVariant &value)
{
    TSqlHelper helper;
    TQuery query;
    helper.OpenQueryParams(query, sql, {TParameterMap(name, value)});
    return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
}

} // namespace

QString GetGoodsTypeName(const QString &typeId)
{
    // Type ids are integers; a typed text is compared with the id as text.
    return FirstValue("select tName from GType where tID::text = :id", "id", typeId).toString();
}

QString GetGoodsTypeId(const QString &goodsId)
{
    return FirstValue("select gTypeID from GoodsInfo where gID = :id", "id", goodsId).toString();
}

QString GetWaiterId(const QString &key)
{
    const QVariant waiter =
        FirstValue("select tPersonnelID from TableInfo where tID = :id", "id", key);
    if (!waiter.isNull())
        return waiter.toString();
    const QVariant bill = FirstValue(
        "select bWaiter from BillInfo where bID = :id order by bInTime desc limit 1", "id", key);
    return TextInBrackets(bill.toString());
}

Money GetMemberBalance(const QString &cardNo)
{
    if (cardNo.isEmpty())
        return Money();
    return Money::FromVariant(FirstValue("select cMoney from Custom where cId = :id", "id", cardNo));
}

void SearchCustomers(TQuery &query, const QString &text)
{
    TBusySign wait;
    TParameterMaps params;
    const QString match = SearchCondition({{QStringLiteral("cId"), QStringLiteral("cName")}, {QStringLiteral("cjm")}}, text, params);
    TSqlHelper().OpenQueryParams(query,
                                 QStringLiteral("select * from Custom"
                                                " left outer join ClientLevel on Custom.cLevel = ClientLevel.id"
                                                " left outer join ClientType on Custom.cType = ClientType.id where ")
                                     + match,
                                 params);
}

TField OpenSystemSetField(TQuery &query, const QString &column)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(column).hasMatch())
        throw EDatabaseError(QStringLiteral("不是字段名: ") + column);
    TSqlHelper().OpenQuery(query, QStringLiteral("select ") + column + QStringLiteral(" from SystemSet"));
    return query.Fields(0);
}

TVoucherRule LoadVoucherRule(const QSqlDatabase &db)
{
    TQuery query;
    TSqlHelper(db).OpenQuery(query,
                             "select sGiftUse, sGiftPrice, sGiftMoney, sRateUse, sRate from SystemSet");
    TVoucherRule rule;
    if (query.IsEmpty())
        return rule;
    rule.GiftUse = query.FieldByName("sGiftUse").AsBoolean();
    rule.GiftPrice = query.FieldByName("sGiftPrice").AsMoney();
    rule.GiftMoney = query.FieldByName("sGiftMoney").AsMoney();
    rule.RateUse = query.FieldByName("sRateUse").AsBoolean();
    rule.Rate = query.FieldByName("sRate").AsMoney();
    return rule;
}

Money ReturnVoucherFor(Money amount, const TVoucherRule &rule)
{
    Money result;
    if (rule.GiftUse) {
        // The price counts in whole yuan; only whole multiples of it earn a voucher.
        const std::int64_t price = rule.GiftPrice.Units() / 10000;
        if (price == 0)
            return Money();
        result = rule.GiftMoney * (amount.Units() / (price * 10000));
    }
    if (rule.RateUse)
        result = amount * rule.Rate / Money::FromInt(100);
    return result;
}

Money CalcReturnVoucher(Money amount)
{
    return ReturnVoucherFor(amount, LoadVoucherRule());
}

Money GetRechargeBonus(Money amount)
{
    TBusySign wait;
    return Money::FromVariant(FirstValue("select Money_Je from Member_CdsSds"
                                         " where Money_Sx <= :a and :a <= Money_Xx"
                                         " order by ID limit 1",
                                         "a", QVariant::fromValue(amount)));
}

bool IsLoginSlotFree(const QString &key)
{
    return IsLoginSlotFreeOn(QSqlDatabase(), gDbName + key);
}

bool IsLoginSlotFreeOn(const QSqlDatabase &db, const QString &slot)
{
    TSqlHelper helper(db);
    TQuery query;
    helper.OpenQueryParams(query, "select LineData from p_LineData(:key)",
                           {TParameterMap("key", slot)});
    return query.IsEmpty() || query.FieldByName("LineData").AsInteger() != 1;
}

namespace {

const QString kTablesChannel = QStringLiteral("hall_tables");
// A notice's text stays under the server's limit (8000 bytes): longer lists go as several.
constexpr int kNoticeBytes = 7000;

// The notice to the other programs; a failure (no connection) leaves them to their own refreshes.
void NotifyOtherPrograms(const QString &tables)
{
    const QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName, false);
    if (!db.isOpen())
        return;
    QStringList chunks{QString()};
    for (const QString &id : tables.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (chunks.last().toUtf8().size() + id.toUtf8().size() + 1 > kNoticeBytes)
            chunks << QString();
        chunks.last() += id + QLatin1Char(',');
    }
    try {
        for (const QString &chunk : std::as_const(chunks))
            if (!chunk.isEmpty()) {
                TSqlHelper helper(db);
                TQuery sent;
                helper.OpenQueryParams(sent, QStringLiteral("select pg_notify(:channel, :tables)"),
                                       {TParameterMap(QStringLiteral("channel"), kTablesChannel),
                                        TParameterMap(QStringLiteral("tables"), chunk)});
            }
    } catch (const EDatabaseError &) {
    }
}

} // namespace

TTablesListener::TTablesListener()
{
    const QSqlDatabase global = QSqlDatabase::database(kGlobalConnectionName, false);
    if (!global.isOpen())
        return;
    static int listeners = 0;
    m_connection = QStringLiteral("con_TableNotices%1").arg(++listeners);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(global, m_connection);
    if (!db.open())
        return;
    QSqlDriver *driver = db.driver();
    QObject::connect(driver, &QSqlDriver::notification, driver,
                     [](const QString &channel, QSqlDriver::NotificationSource, const QVariant &payload) {
                         if (channel != kTablesChannel || !gMainWindow)
                             return;
                         // This program's own notices come back too: its map is drawn already,
                         // and drawing the tables again does no harm.
                         gPendingTables += payload.toString();
                         QCoreApplication::postEvent(gMainWindow, new QEvent(WM_REFRESHTABLE));
                     });
    m_listening = driver->subscribeToNotification(kTablesChannel);
}

TTablesListener::~TTablesListener()
{
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void NotifyTablesChanged(const QString &tables)
{
    NotifyOtherPrograms(tables);
    if (!gMainWindow)
        return;
    Q_ASSERT(QThread::currentThread() == gMainWindow->thread());
    gPendingTables += tables;
    QEvent refresh(WM_REFRESHTABLE);
    QCoreApplication::sendEvent(gMainWindow, &refresh);
}

std::optional<std::pair<QDate, QDate>> DatePresetRange(int preset, const QDate &today)
{
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (preset) {
    case 0: return std::pair(today, today);
    case 1: return std::pair(today.addDays(-1), today.addDays(-1));
    case 2: return std::pair(today.addDays(-2), today.addDays(-2));
    case 3: return std::pair(monday, today);
    case 4: return std::pair(monday.addDays(-7), monday.addDays(-1));
    case 5: return std::pair(firstOfMonth, today);
    case 6: return std::pair(firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1));
    case 7: return std::pair(QDate(2000, 1, 1), today);
    default: return std::nullopt;
    }
}

QString GetTableStateName(int state)
{
    static const QStringList names{QStringLiteral("空闲"), QStringLiteral("占用"), QStringLiteral("预订"),
                                   QStringLiteral("脏台"), QStringLiteral("停用")};
    return state >= 0 && state < names.size() ? names[state] : QString();
}
