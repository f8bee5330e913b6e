#pragma once

// What the dish ordering screen decides, without a window: the dishes of a goods type with
// their sold-out state, the cooking ways, tastes and requests, the list of picked dishes
// (merging, tastes with their surcharge, quantities) and the send that adds the picks to the
// bill through the order service, prints their kitchen tickets and makes the lines final.
// The bill's ordering session is held on the order service's connection while the list lives.

#include "core/money.h"
#include "touchcore/dish.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TOrderConfirmation;
class TOrderingSession;

// A dish tile's goods.
struct TMenuItem {
    QString GoodsID;
    QString Name;
    QString Unit;
    Money Price;
    bool QtyNotSure = false;
    bool ModPrice = false;
    bool Limited = false; // marked sold out, or under a quantity limit
    Money QtyLeft;        // 0 when marked; a limit's remainder, never below 0

    bool SoldOut() const { return Limited && QtyLeft <= Money(); }
};

// A taste tile: a cooking way of the dish (GoodsID set) or a taste or request (price 0).
struct TCookWay {
    QString GoodsID;
    QString WayID;
    QString WayName;
    Money AddPrice;
    int AddStyle = 0; // 0 quantity × price, 1 price, 2 guests × price, 3 quantity × price × guests
    QString GroupID;
};

// A picked dish; one found pending on the bill when the session was taken (left by a station
// that died while ordering) carries its line id and is already on the bill.
struct TPickedDish : TDish {
    int BillLineId = 0;
    int StoredKitchenState = 0;
    Money StoredQuantity; // a line weighed at the front desk keeps its decimals
    // On the bill but never taken by the kitchen's printer: found so, or its ticket failed at
    // this screen's send. It stays pending (unsent) until a send gets it to the printer.
    bool LeftUnsent = false;
    // Of those, one a printer was handed (unconfirmed): the kitchen may have it, and it stays on
    // the bill when the screen is left.
    bool MayBeInTheKitchen = false;
    QList<int> BillLines; // the bill lines the row became (two with a promotion's share)
    // Each chosen way or taste with what its tile charged; Surcharge is their sum, so taking
    // one off takes off only its own.
    QList<QPair<QString, Money>> TasteCharges;
};

// The goods on sale of the type, by id. Throws EDatabaseError.
QList<TMenuItem> LoadMenuItems(int typeId);
// The goods on sale whose id is `goodsId` exactly.
std::optional<TMenuItem> FindMenuItem(const QString &goodsId);
// The dish's own cooking ways, then those of its way types.
QList<TCookWay> LoadCookWays(const QString &goodsId);
// Tastes (kind 0) or requests (kind 1).
QList<TCookWay> LoadFoodMemos(int kind);

// The surcharge a taste tile sets on a dish of `quantity` for `guests`.
Money TasteSurcharge(const TCookWay &way, int quantity, int guests);
// The text of a quantity on the screen: a typed one whole, a stored one with its decimals.
QString PickedQuantityText(const TPickedDish &dish);
// Quantity × price + surcharge.
Money PickedAmount(const TPickedDish &dish);

class TDishOrder {
public:
    TDishOrder(const QString &billId, int guests);
    ~TDishOrder();
    TDishOrder(const TDishOrder &) = delete;
    TDishOrder &operator=(const TDishOrder &) = delete;

    // Takes the bill's ordering session and lists the lines left pending on the bill. False
    // with the refusal (naming the table) while another station orders on the bill.
    bool Open(QString &refusal);

    const QString &BillId() const { return m_billId; }
    int Guests() const { return m_guests; }
    int Count() const { return int(m_dishes.size()); }
    TPickedDish *Dish(int index) const { return m_dishes.at(size_t(index)).get(); }
    QList<TDish *> Dishes() const;
    // What the bill comes to with the rows of the screen: its goods as the order screen's totals
    // count them (every line on the bill, at its price; ReadBillGoods), with each row not yet on
    // the bill at quantity × price + surcharge. Before the bill's discount and round-off.
    Money RunningTotal() const;
    // Reads the bill's goods again: on opening and after a send. Throws EDatabaseError.
    void ReadBillGoods();
    // A pick not yet added, or a line found on the bill that the kitchen never got.
    bool HasUnsent() const { return UnsentCount() > 0; }
    // How many rows are such: what a send would take to the kitchen.
    int UnsentCount() const;
    // How many of them the kitchen may have (MayBeInTheKitchen).
    int UnconfirmedCount() const;

    // Adds a pick; with `unite` an unsent pick of the same goods at the same price without a
    // taste grows instead.
    // The row to select.
    int Add(const TMenuItem &goods, Money price, int quantity, bool unite, const QString &waiter);
    // Each answers false for a sent row (nothing changes).
    bool Increase(int index);
    // At quantity 1 the row goes.
    bool Decrease(int index);
    // The taste text and surcharge go; without a taste text the row goes.
    bool Clear(int index);
    bool SetQuantity(int index, int quantity);
    // Adds "[name]" with the tile's surcharge on top of those already chosen, or takes every
    // such tag off again with its own surcharge only.
    bool TouchTaste(int index, const TCookWay &way);
    // Any row, sent or not.
    void Remove(int index);

    // Adds every unsent row to the bill, then prints the tickets of the bill's pending lines
    // and makes final exactly those whose tickets reached their printers. A line whose ticket
    // failed stays pending and its row LeftUnsent (the ticket service has shown the failure):
    // false with an empty message, and a second send prints just those. False with the message
    // when an add or a write fails; rows added before it stay on the bill, pending.
    // Where the tickets print aside the send returns before the printers answer: `answered`
    // (OnAnswered) runs once they have, the rows of what they did not take LeftUnsent.
    bool Send(const QString &waiter, const std::function<void(int percent)> &progress, QString &error);
    void OnAnswered(const std::function<void()> &answered) { m_answered = answered; }
    // The close: lines still pending on the bill are deleted and their portions given back,
    // except those printed already (made final) and those whose ticket failed at this screen's
    // last send (they stay pending, unsent, for the next send or the cashier's question).
    // Throws EDatabaseError.
    void Close();

private:
    bool Editable(int index) const;
    // Marks the rows whose lines the last send left unsent, and of those the ones the kitchen may
    // have as their lines read now.
    void MarkUnsent();

    QString m_billId;
    int m_guests;
    std::unique_ptr<TOrderingSession> m_session;
    std::unique_ptr<TOrderConfirmation> m_confirmation;
    std::vector<std::unique_ptr<TPickedDish>> m_dishes;
    std::function<void()> m_answered;
    Money m_billGoods;
};
