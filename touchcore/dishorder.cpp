/*
 * Keeps the picks of one bill from the menu to the kitchen: it reads dishes and tastes from the
 * database, holds the picked rows in memory, and writes them to the bill when they are sent. Open
 * has to succeed before Send, because it takes the ordering session and creates the confirmation
 * object that Send uses. Rows already pending on the bill join the new picks in one list, where
 * Sent tells which rows can still be edited. Send adds the new rows as bill lines, writes changed
 * kitchen marks, then sends through the confirmation; MarkUnsent afterwards matches its answer to
 * the rows by their bill line numbers.
 */
#include "touchcore/dishorder.h"

#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "touchcore/postext.h"
#include "service/billguard.h"
#include "service/orderlines.h"
#include "service/unconfirmedlines.h"
#include "touchcore/order.h"
#include "touchcore/resstr.h"

#include <QTime>

#include <algorithm>

namespace {

// The filter is pasted into the SQL as it stands and has to name its parameter :key; only the
// value is bound. A dish is limited when it is marked sold out or has a SaleOut row. What is left
// never goes below zero: 10 planned and 12 sold gives 0. An unlimited dish also gets 0, so QtyLeft
// means something only together with Limited.
QList<TMenuItem> LoadMenuItemsWhere(const QString &filter, const QVariant &value)
{
    TSqlHelper helper;
    TQuery rows;
    helper.OpenQueryParams(
        rows,
        QStringLiteral("select gID, gName, gUnit, gModPrice, gSellM, gQtyNotSure, "
                       "gSaleOut = 1 or GoodsID is not null as limited, "
                       "case when gSaleOut = 1 then 0 else greatest(coalesce(GoodsQty - SaleQty, 0), 0) end as qtyLeft "
                       "from GoodsInfo left join SaleOut on gID = GoodsID where gIsSell = 1 and ")
            + filter + QStringLiteral(" order by gID"),
        {TParameterMap(QStringLiteral("key"), value)});
    QList<TMenuItem> items;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TMenuItem item;
        item.GoodsID = rows.Fields(0).AsString().trimmed();
        item.Name = rows.Fields(1).AsString().trimmed();
        item.Unit = rows.Fields(2).AsString().trimmed();
        item.ModPrice = rows.Fields(3).AsBoolean();
        item.Price = rows.Fields(4).AsMoney();
        item.QtyNotSure = rows.Fields(5).AsBoolean();
        item.Limited = rows.Fields(6).AsBoolean();
        item.QtyLeft = rows.Fields(7).AsMoney();
        items << item;
    }
    return items;
}

// The query has to return way number, name, added price, charge style and group in this order,
// since the fields are read by position. Each way is stamped with the dish asked for, even when
// its row in CookWay belongs to a shared type.
QList<TCookWay> LoadWays(const QString &sql, const QString &goodsId)
{
    TSqlHelper helper;
    TQuery rows;
    helper.OpenQueryParams(rows, sql, {TParameterMap(QStringLiteral("key"), goodsId)});
    QList<TCookWay> ways;
    for (rows.First(); !rows.Eof(); rows.Next())
        ways << TCookWay{goodsId,
                         rows.Fields(0).AsString().trimmed(),
                         rows.Fields(1).AsString().trimmed(),
                         rows.Fields(2).AsMoney(),
                         rows.Fields(3).AsInteger(),
                         rows.Fields(4).AsString().trimmed()};
    return ways;
}

} // namespace

QList<TMenuItem> LoadMenuItems(int typeId)
{
    return LoadMenuItemsWhere(QStringLiteral("gTypeID = :key"), typeId);
}

std::optional<TMenuItem> FindMenuItem(const QString &goodsId)
{
    const QList<TMenuItem> found = LoadMenuItemsWhere(QStringLiteral("gID = :key"), goodsId);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// Joins two sources: the dish's own ways (part 0) and the ways of the types linked to it in
// GoodsCookWay (part 1). Sorting by part first puts the dish's own ways ahead of the shared ones,
// whatever their numbers.
QList<TCookWay> LoadCookWays(const QString &goodsId)
{
    return LoadWays(QStringLiteral("select CookWayID, CookWayName, AddPrice, AddStyle, GroupID from ("
                                   "select 0 as part, * from CookWay where TypeID = :key and CookWayStyle = 2 "
                                   "union all select 1, * from CookWay where CookWayStyle = 0 and TypeID in "
                                   "(select CookWayTypeID from GoodsCookWay where GoodsID = :key)) as ways "
                                   "order by part, CookWayID"),
                    goodsId);
}

// Memos are returned as ways so that they can go through the same taste handling, but only the
// number and the name are filled in; the other fields keep their defaults.
QList<TCookWay> LoadFoodMemos(int kind)
{
    TSqlHelper helper;
    TQuery rows;
    helper.OpenQueryParams(rows, QStringLiteral("select mID, mMemo from FoodMemo where mType = :kind order by mID"),
                           {TParameterMap(QStringLiteral("kind"), kind)});
    QList<TCookWay> memos;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCookWay memo;
        memo.WayID = rows.Fields(0).AsString().trimmed();
        memo.WayName = rows.Fields(1).AsString().trimmed();
        memos << memo;
    }
    return memos;
}

// The charge for the whole line, not for one portion. With an added price of 2, 3 portions and 4
// guests, styles 0 to 3 give 6, 2, 8 and 24; an unknown style charges nothing.
Money TasteSurcharge(const TCookWay &way, int quantity, int guests)
{
    switch (way.AddStyle) {
    case 0: return way.AddPrice * quantity;
    case 1: return way.AddPrice;
    case 2: return way.AddPrice * guests;
    case 3: return way.AddPrice * quantity * guests;
    default: return Money();
    }
}

// A row read from the bill can hold a fractional quantity, which its whole-number Quantity has
// lost: 1.5 is stored there as 1. So such a row shows StoredQuantity.
QString PickedQuantityText(const TPickedDish &dish)
{
    return dish.BillLineId > 0 ? PlainNumberText(dish.StoredQuantity) : QString::number(dish.Quantity);
}

// The surcharge already covers the whole line and is added once, after the multiplication: 3
// portions at 10 with a surcharge of 6 come to 36.
Money PickedAmount(const TPickedDish &dish)
{
    const Money quantity = dish.BillLineId > 0 ? dish.StoredQuantity : Money::FromInt(dish.Quantity);
    return dish.Price * quantity + dish.Surcharge;
}

TDishOrder::TDishOrder(const QString &billId, int guests) : m_billId(billId), m_guests(guests) {}

TDishOrder::~TDishOrder() = default;

bool TDishOrder::Open(QString &refusal)
{
    const QSqlDatabase db = OrderService().Connection();
    m_session = std::make_unique<TOrderingSession>(db, m_billId);
    if (!m_session->Held()) {
        // A refused order keeps no session and gets no confirmation object, which is why Close
        // tests for one.
        m_session.reset();
        refusal = BillBusyText(db, m_billId);
        return false;
    }
    m_confirmation = std::make_unique<TOrderConfirmation>(m_billId, db);
    m_confirmation->OnAnswered([this] {
        // The rows are marked first, so that the listener called next already reads the new flags.
        MarkUnsent();
        if (m_answered)
            m_answered();
    });
    // Every writer of pending lines holds the session: what is pending now was left by a
    // station that stopped while ordering, or is on its way to the kitchen from an earlier send.
    // An unsent one goes with this screen's send (or its close); one on its way is the kitchen's.
    const TQuery lines =
        OpenSqlOn(db,
                  QStringLiteral("select dID, dGoodsID, dGoodsName, dGoodsUnit, dAgioPrice, dMemo, "
                                 "dGoodsNum, dWaiter, dGoodsState, dBeginTime, ")
                      + UnsentLineCondition() + QStringLiteral(" as unsent, ") + UnconfirmedLineCondition()
                      + QStringLiteral(" as unconfirmed from BillDetail where dBillID = :bill and dIsTemp = 1 "
                                       "order by dID"),
                  {{QStringLiteral("bill"), m_billId}});
    for (int r = 0; r < lines.RecordCount(); ++r) {
        auto dish = std::make_unique<TPickedDish>();
        dish->BillLineId = lines.Value(r, 0).toInt();
        dish->LineNo = int(m_dishes.size());
        dish->GoodsID = lines.Value(r, 1).toString().trimmed();
        dish->GoodsName = lines.Value(r, 2).toString().trimmed();
        dish->Unit = lines.Value(r, 3).toString().trimmed();
        dish->Price = Money::FromVariant(lines.Value(r, 4));
        dish->Taste = lines.Value(r, 5).toString();
        dish->StoredQuantity = Money::FromVariant(lines.Value(r, 6));
        dish->Quantity = int(dish->StoredQuantity.ToDouble());
        dish->WaiterID = lines.Value(r, 7).toString().trimmed();
        // Both copies start equal; Send writes the mark back only when they have come to differ.
        dish->KitchenState = dish->StoredKitchenState = lines.Value(r, 8).toInt();
        dish->Time = lines.Value(r, 9).toString().right(5);
        // The line is already on the bill, so it must not be added again, edited or counted twice
        // in RunningTotal. Whether the kitchen still lacks it is kept apart, in LeftUnsent.
        dish->Sent = true;
        dish->LeftUnsent = lines.Value(r, 10).toBool();
        dish->MayBeInTheKitchen = lines.Value(r, 11).toBool();
        dish->BillLines = {dish->BillLineId};
        m_dishes.push_back(std::move(dish));
    }
    return true;
}

// The pointers stay owned by this order and come in row order. Adding a dish leaves them valid,
// but removing a row destroys its dish.
QList<TDish *> TDishOrder::Dishes() const
{
    QList<TDish *> dishes;
    for (const auto &dish : m_dishes)
        dishes << dish.get();
    return dishes;
}

// Counts rows, not portions: those not yet on the bill and those on it that were left unsent.
int TDishOrder::UnsentCount() const
{
    return int(std::count_if(m_dishes.begin(), m_dishes.end(),
                             [](const auto &dish) { return !dish->Sent || dish->LeftUnsent; }));
}

int TDishOrder::UnconfirmedCount() const
{
    return int(std::count_if(m_dishes.begin(), m_dishes.end(),
                             [](const auto &dish) { return dish->LeftUnsent && dish->MayBeInTheKitchen; }));
}

// Returns the row that took the portions, either an existing one or a new one at the end. With
// unite set, the first matching unsent row is used.
int TDishOrder::Add(const TMenuItem &goods, Money price, int quantity, bool unite, const QString &waiter)
{
    if (unite) {
        for (int i = 0; i < Count(); ++i) {
            TPickedDish *dish = Dish(i);
            // A pick is added without a taste: a row given one is cooked that way, and the new
            // portion goes on a row of its own. So does one at another price (typed at the pick
            // for a dish sold at the day's price): the row has one price for all its portions.
            if (!dish->Sent && dish->GoodsID == goods.GoodsID && dish->Taste.isEmpty() && dish->Price == price) {
                dish->Quantity += quantity;
                return i;
            }
        }
    }
    auto dish = std::make_unique<TPickedDish>();
    dish->LineNo = Count();
    dish->GoodsID = goods.GoodsID;
    dish->GoodsName = goods.Name;
    dish->Unit = goods.Unit;
    dish->Price = price;
    dish->Quantity = quantity;
    dish->WaiterID = waiter;
    dish->QtyNotSure = goods.QtyNotSure;
    dish->ModPrice = goods.ModPrice;
    dish->Time = FormatResTime(1, QTime::currentTime());
    m_dishes.push_back(std::move(dish));
    return Count() - 1;
}

// The range is tested first, so the editing methods can pass any index, such as -1 for no
// selection, and get false.
bool TDishOrder::Editable(int index) const
{
    return index >= 0 && index < Count() && !Dish(index)->Sent;
}

bool TDishOrder::Increase(int index)
{
    if (!Editable(index))
        return false;
    ++Dish(index)->Quantity;
    return true;
}

// Taking the last portion removes the row, after which the following rows move up by one and the
// same index names another dish.
bool TDishOrder::Decrease(int index)
{
    if (!Editable(index))
        return false;
    if (Dish(index)->Quantity <= 1)
        Remove(index);
    else
        --Dish(index)->Quantity;
    return true;
}

// Works in two steps: a row with tastes loses them and their charges but stays, and a row without
// tastes is removed.
bool TDishOrder::Clear(int index)
{
    if (!Editable(index))
        return false;
    TPickedDish *dish = Dish(index);
    if (dish->Taste.isEmpty()) {
        Remove(index);
    } else {
        dish->Taste.clear();
        dish->Surcharge = Money();
        dish->TasteCharges.clear();
    }
    return true;
}

bool TDishOrder::SetQuantity(int index, int quantity)
{
    // "0" or "00" typed on the keypad would leave a line of nothing.
    if (!Editable(index) || quantity < 1)
        return false;
    Dish(index)->Quantity = quantity;
    return true;
}

// A second touch of the same taste takes it off again. The brackets belong to the tag, so "[Hot]"
// is not found inside "[Hot Sour]".
bool TDishOrder::TouchTaste(int index, const TCookWay &way)
{
    if (!Editable(index))
        return false;
    TPickedDish *dish = Dish(index);
    const QString tag = QLatin1Char('[') + way.WayName + QLatin1Char(']');
    if (dish->Taste.contains(tag)) {
        dish->Taste.remove(tag);
        // A taste taken off is not charged; the others keep theirs.
        for (int i = int(dish->TasteCharges.size()) - 1; i >= 0; --i)
            if (dish->TasteCharges[i].first == tag) {
                dish->Surcharge -= dish->TasteCharges[i].second;
                // Walking from the end keeps the indexes still to be visited valid after a
                // removal.
                dish->TasteCharges.removeAt(i);
            }
    } else {
        dish->Taste += tag;
        const Money charge = TasteSurcharge(way, dish->Quantity, m_guests);
        // The charge is stored with its tag because the quantity may change later. A charge of 6,
        // made for 3 portions at 2, is taken off as 6 even if the row has 5 portions by then.
        dish->TasteCharges.append({tag, charge});
        dish->Surcharge += charge;
    }
    return true;
}

// Takes the row off this list only and writes nothing to the bill. LineNo is renumbered to stay
// equal to the row index.
void TDishOrder::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_dishes.erase(m_dishes.begin() + index);
    for (int i = 0; i < Count(); ++i)
        Dish(i)->LineNo = i;
}

bool TDishOrder::Send(const QString &waiter, const std::function<void(int)> &progress, QString &error)
{
    TOrder &order = OrderService();
    // Rounded up so that the last row reaches 100: 3 rows give a step of 34 and show 34, 68 and
    // 100. The lower bound of 1 avoids dividing by zero on an empty list.
    const int step = 100 / std::max(Count(), 1) + 1;
    int percent = 0;
    progress(0);
    for (const auto &dish : m_dishes) {
        if (!dish->Sent) {
            if (!order.AddDish(m_billId, dish->GoodsID, dish->GoodsName, dish->Unit, Money::FromInt(dish->Quantity),
                               dish->UnitPrice(), waiter, false, dish->Taste, dish->KitchenState, &dish->BillLines)) {
                error = ResText(QStringLiteral("AddDishError")) + QStringLiteral("<br>") + order.GetLastError();
                return false;
            }
            // Set row by row, so that a retry after a failure skips the dishes that already
            // reached the bill.
            dish->Sent = true;
        }
        percent = std::min(percent + step, 100);
        progress(percent);
    }
    // The marks set in the pending view on lines that were already on the bill.
    for (const auto &dish : m_dishes) {
        // Rows picked here have no BillLineId; their mark went along with AddDish.
        if (dish->BillLineId == 0 || dish->KitchenState == dish->StoredKitchenState)
            continue;
        if (!order.EditDishState(m_billId, QString::number(dish->BillLineId), dish->KitchenState)) {
            error = order.GetLastError();
            return false;
        }
        // Updated only after the write succeeded, so a failed mark is tried again at the next
        // send.
        dish->StoredKitchenState = dish->KitchenState;
    }
    try {
        m_confirmation->Send();
    } catch (const EHallError &e) {
        error = e.Text();
        return false;
    }
    MarkUnsent();
    // False is also returned when lines remain unsent without an exception; error is then left
    // untouched, and the flags set by MarkUnsent tell which rows are concerned.
    return m_confirmation->Unsent().isEmpty();
}

void TDishOrder::MarkUnsent()
{
    // A dish the kitchen never got is not final: the bill would charge it. It stays pending,
    // marked, for a second send here, the next ordering or the cashier's question.
    const QList<int> unsent = m_confirmation->Unsent();
    // Of those, the lines a printer may have taken, as their printers' answers left them.
    QList<int> unconfirmed;
    try {
        TQuery q =
            OpenSqlOn(OrderService().Connection(),
                      QStringLiteral("select dID from BillDetail where dBillID = :bill and ")
                          + UnconfirmedLineCondition() + QStringLiteral(" and dID = any(cast(:ids as integer[]))"),
                      {{QStringLiteral("bill"), m_billId}, {QStringLiteral("ids"), IdArrayParam(unsent)}});
        for (q.First(); !q.Eof(); q.Next())
            unconfirmed << q.Fields(0).AsInteger();
    } catch (const EHallError &e) {
        // The rows read as unsent alone; their lines' states show at the next reading.
        qWarning("The kitchen states of bill %s were not read: %s", qPrintable(m_billId), qPrintable(e.Text()));
    }
    for (const auto &dish : m_dishes) {
        // Flags are rebuilt from nothing each time, so a line answered since then loses its mark.
        // A row not yet added has no bill lines and stays unflagged, but UnsentCount still counts
        // it through Sent.
        dish->LeftUnsent = false;
        dish->MayBeInTheKitchen = false;
        for (int line : std::as_const(dish->BillLines)) {
            dish->LeftUnsent = dish->LeftUnsent || unsent.contains(line);
            dish->MayBeInTheKitchen = dish->MayBeInTheKitchen || unconfirmed.contains(line);
        }
    }
}

void TDishOrder::Close()
{
    if (m_confirmation)
        m_confirmation->Discard();
}

// The sum is kept in a member, so RunningTotal needs no query and shows the bill as of the last
// call here.
void TDishOrder::ReadBillGoods()
{
    m_billGoods = BillGoodsAtScheme(OrderService().Connection(), m_billId, QString());
}

// Rows already sent are skipped because their amounts belong to the bill's own sum. With 100 on
// the bill and one new row of 36, the total is 136.
Money TDishOrder::RunningTotal() const
{
    Money total = m_billGoods;
    for (const auto &dish : m_dishes)
        if (!dish->Sent)
            total += PickedAmount(*dish);
    return total;
}
