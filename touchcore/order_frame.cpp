// The order service's frame: its connection, session, log rows, operator checks and the
// lookups its screens make.
#include "touchcore/order.h"

#include "core/datamodule.h"
#include "core/operatorpassword.h"
#include "service/billguard.h"
#include "service/tabletransfer.h"
#include "touchcore/posoptions.h"
#include "touchcore/resstr.h"
#include "touchcore/touchoperator.h"

namespace {

// Holds the process's single order service. The pointer starts out null and is filled by
// OrderService, emptied again by ResetOrderService.
std::unique_ptr<TOrder> &Instance()
{
    static std::unique_ptr<TOrder> order;
    return order;
}

} // namespace

// Opens a connection of its own under the given name. The name is kept because the destructor
// needs it to take the connection out of Qt's registry.
TDM_Order::TDM_Order(const QString &connectionName)
    : act_Order(DM->OpenWorkerConnection(connectionName)), m_name(connectionName)
{}

TDM_Order::~TDM_Order()
{
    act_Order.close();
    // Qt wants no QSqlDatabase object left on a connection when removeDatabase is called.
    // Assigning an empty one drops this member's hold first; closing alone would not do that.
    act_Order = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

TOrder::TOrder(const QString &connectionName)
    : LogType(QStringLiteral("触摸屏")), DataModule(std::make_unique<TDM_Order>(connectionName))
{}

TOrder::~TOrder() = default;

// Replaces the whole session at once. OperatorID and SiteName go into the station part of each row
// WriteSysLog writes, so a change here shows from the next row on.
void TOrder::SetSession(const QString &logType, const QString &siteId, const QString &siteName,
                        const QString &operatorId, const QString &operatorName)
{
    LogType = logType;
    SiteID = siteId;
    SiteName = siteName;
    OperatorID = operatorId;
    OperatorName = operatorName;
}

// Gives the id in brackets followed by the name: id 01 and name Li give [01]Li.
QString TOrder::OperatorTag() const
{
    return QLatin1Char('[') + OperatorID + QLatin1Char(']') + OperatorName;
}

void TOrder::WriteSysLog(const QString &text)
{
    WriteLogOn(Connection(), LogType, text, TLogStation{OperatorID, SiteName});
}

void TOrder::LogMessage(const QString &key, const QVariantList &args)
{
    WriteSysLog(ResFormat(key, args));
}

// Accepts a list built with a comma after each entry: 'A1','A2', is passed on as 'A1','A2'. One
// trailing comma is removed, no more. Without a listener in OnTablesChanged the call does nothing.
void TOrder::NotifyTableChange(const QString &list)
{
    QString tables = list;
    if (tables.endsWith(QLatin1Char(',')))
        tables.chop(1);
    if (OnTablesChanged)
        OnTablesChanged(tables);
}

// Runs the work and turns an EHallError into false plus LastError; other exception types pass
// through to the caller. With a key, the error's text becomes the argument of that resource
// message; without one it is stored as it is. LastError is not cleared on success, so it means
// something only after a failure or where the caller cleared it first.
bool TOrder::Try(const std::function<void()> &work, const QString &key)
{
    try {
        work();
        return true;
    } catch (const EHallError &e) {
        LastError = key.isEmpty() ? e.Text() : ResFormat(key, {e.Text()});
        return false;
    }
}

// True only when the row was read and each test passed; otherwise LastError holds the reason. The
// inner join means that an operator whose power group has no row is reported as not existing. The
// active flag is tested before the password, so an inactive operator gets that message whatever
// was typed.
bool TOrder::CheckLogin(const QString &operatorId, const QString &password)
{
    bool ok = false;
    const bool read = Try([&] {
        const TQuery q = OpenSqlOn(Connection(),
                                   QStringLiteral("select pPassWord, pState from PersonnelInfo p "
                                                  "join SetPowerGroup g on g.sID = p.pPowerGroupID where p.pID = :id"),
                                   {{QStringLiteral("id"), operatorId}});
        if (q.IsEmpty())
            LastError = ResText(QStringLiteral("UserNotExist"));
        else if (!q.FieldByName(QStringLiteral("pState")).AsBoolean())
            LastError = ResText(QStringLiteral("UserNotActive"));
        else if (!OperatorPasswordMatches(password, q.FieldByName(QStringLiteral("pPassWord")).AsString()))
            LastError = ResText(QStringLiteral("PassWordError"));
        else
            ok = true;
    });
    // Both flags are needed: read tells that no error was thrown, ok that the last branch was
    // reached.
    return read && ok;
}

// With no matching row the function returns false and leaves the caller's four output values as
// they were. LastError is set only when the read itself fails.
bool TOrder::GetUserInfo(const QString &operatorId, QString &name, QString &rights, int &maxAgio, Money &maxRound)
{
    bool found = false;
    Try([&] {
        const TQuery q = OpenSqlOn(Connection(),
                                   QStringLiteral("select pName, sPower6, sMaxAgio, sMaxRound from PersonnelInfo p "
                                                  "join SetPowerGroup g on g.sID = p.pPowerGroupID where p.pID = :id"),
                                   {{QStringLiteral("id"), operatorId}});
        if (q.IsEmpty())
            return;
        found = true;
        name = q.FieldByName(QStringLiteral("pName")).AsString();
        rights = q.FieldByName(QStringLiteral("sPower6")).AsString();
        maxAgio = q.FieldByName(QStringLiteral("sMaxAgio")).AsInteger();
        maxRound = q.FieldByName(QStringLiteral("sMaxRound")).AsMoney();
    });
    return found;
}

// Tests existence and the active flag only. No password is asked for, and the power group is not
// joined, so a waiter without one can still pass.
bool TOrder::CheckWaiter(const QString &waiterId)
{
    bool ok = false;
    const bool read = Try([&] {
        const TQuery q = OpenSqlOn(Connection(), QStringLiteral("select pState from PersonnelInfo where pID = :id"),
                                   {{QStringLiteral("id"), waiterId}});
        if (q.IsEmpty())
            LastError = ResText(QStringLiteral("UserNotExist"));
        else if (!q.Fields(0).AsBoolean())
            LastError = ResText(QStringLiteral("UserNotActive"));
        else
            ok = true;
    });
    return read && ok;
}

QString TOrder::GetUserName(const QString &operatorId)
{
    QString name;
    Try([&] {
        name = OpenSqlOn(Connection(), QStringLiteral("select pName from PersonnelInfo where pID = :id"),
                         {{QStringLiteral("id"), operatorId}})
                   .Fields(0)
                   .AsString();
    });
    return name;
}

// Returns -1 both for a table that is not there and for a failed read. LastError is cleared first
// so that the caller can tell them apart: still empty means no such table. ChangeTable depends on
// this.
int TOrder::GetTableState(const QString &tableId)
{
    int state = -1;
    LastError.clear();
    Try([&] {
        const TQuery q = OpenSqlOn(Connection(), QStringLiteral("select tState from TableInfo where tID = :id"),
                                   {{QStringLiteral("id"), tableId}});
        if (q.RecordCount() == 1)
            state = q.Fields(0).AsInteger();
    });
    return state;
}

QString TOrder::GetTableStateName(int state)
{
    // "TableState0" to "TableState5"; the keys of other states hold nothing.
    static const QString prefix = QStringLiteral("TableState");
    return state >= 0 && state <= 5 ? ResText(prefix + QString::number(state)) : QString();
}

// The query belongs to the caller and stays open on the table's row after a true result, joined
// with its room. False means a failed read or no such table; the emptiness test is skipped when
// opening failed.
bool TOrder::GetTableInfo(TQuery &query, const QString &tableId)
{
    return Try([&] {
               query.SetConnection(Connection());
               query.SQL = QStringList{QStringLiteral(
                   "select rID as RoomID, rName as RoomName, rLowConsume, rServiceRate, tID as TableID, "
                   "tName as TableName, tSeatQty, tState, tWaiter, tCanJoin, tLockTag, tLockUser, tLockTime, tClearTag "
                   "from RoomInfo join TableInfo on tRoomID = rID where tID = :id")};
               query.Parameters().ParamByName(QStringLiteral("id")).Value = tableId;
               query.Open();
           })
           && !query.IsEmpty();
}

// Zero stands for a table without open bills and also for a failed read, which leaves its text in
// LastError.
int TOrder::GetOpenBillCount(const QString &tableId)
{
    int count = 0;
    Try([&] { count = OpenBillsOnTable(Connection(), tableId); });
    return count;
}

// The index counts from 0: with two open bills 0 and 1 are valid, while 2 returns false, leaves
// billId alone and sets no message. Only a table without open bills gives NotFindBillID.
bool TOrder::GetOpenBillID(const QString &tableId, QString &billId, int index)
{
    bool found = false;
    Try([&] {
        TQuery q =
            OpenSqlOn(Connection(), QStringLiteral("select bID from BillInfo where bTableID = :id and bInRoom = 1"),
                      {{QStringLiteral("id"), tableId}});
        if (q.IsEmpty()) {
            LastError = ResText(QStringLiteral("NotFindBillID"));
            return;
        }
        if (index < 0 || index >= q.RecordCount())
            return;
        q.SetRecNo(index);
        billId = q.Fields(0).AsString();
        found = true;
    });
    return found;
}

QString TOrder::GetBillTableID(const QString &billId)
{
    QString table;
    Try([&] {
        table = OpenSqlOn(Connection(), QStringLiteral("select bTableID from BillInfo where bID = :id"),
                          {{QStringLiteral("id"), billId}})
                    .Fields(0)
                    .AsString();
    });
    return table;
}

// Unknown goods return false with both flags untouched and no message; a failed read returns false
// with its error wrapped in GetDishInfoError.
bool TOrder::GetDishInfo(const QString &goodsId, bool &qtyNotSure, bool &modPrice)
{
    bool found = false;
    const bool read = Try(
        [&] {
            const TQuery q =
                OpenSqlOn(Connection(), QStringLiteral("select gQtyNotSure, gModPrice from GoodsInfo where gID = :id"),
                          {{QStringLiteral("id"), goodsId}});
            if (q.IsEmpty())
                return;
            found = true;
            qtyNotSure = q.Fields(0).AsBoolean();
            modPrice = q.Fields(1).AsBoolean();
        },
        QStringLiteral("GetDishInfoError"));
    return read && found;
}

bool TOrder::GetMenuTypeName(const QString &typeId, QString &name)
{
    bool found = false;
    const bool read = Try([&] {
        // The column is cast to text so that an id which is no number simply finds no row instead
        // of failing the query. The match is therefore by spelling: 07 does not find type 7.
        const TQuery q =
            OpenSqlOn(Connection(), QStringLiteral("select tName from GType where cast(tID as text) = :id"),
                      {{QStringLiteral("id"), typeId}});
        if (q.IsEmpty()) {
            LastError = ResFormat(QStringLiteral("Err_MenuTypeID"), {typeId});
            return;
        }
        name = q.Fields(0).AsString();
        found = true;
    });
    return read && found;
}

TOrder &OrderService()
{
    std::unique_ptr<TOrder> &order = Instance();
    if (!order) {
        order = std::make_unique<TOrder>();
        // Every row the service writes carries the operator of the moment and this station.
        const auto follow = [](const QString &id, const QString &name) {
            // The service is looked up at each call rather than captured, so the handler left in
            // CurrentOperator does nothing after ResetOrderService instead of reaching a destroyed
            // object.
            if (TOrder *o = Instance().get())
                o->SetSession(QStringLiteral("触摸屏"), PosOptions().SiteID, PosOptions().SiteName, id, name);
        };
        CurrentOperator().OnSession = follow;
        // An operator may have logged in before the service was first asked for, so the present
        // one is taken over by hand. The instance must already be stored, or the handler would
        // find none.
        follow(CurrentOperator().ID, CurrentOperator().Name);
    }
    return *order;
}

// Destroys the service and with it its connection. References obtained from OrderService earlier
// are invalid afterwards; the next call to OrderService builds a new one.
void ResetOrderService()
{
    Instance().reset();
}
