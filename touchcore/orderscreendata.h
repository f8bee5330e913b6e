#pragma once

// What the table order screen reads and prints, without a window: the bill's head and lines,
// the entries of its choice list in pages of nine, and the text of the temporary bill.

#include "core/money.h"
#include "touchcore/dish.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TOrderBillHead {
    bool Found = false;
    QString RoomID, RoomName, TableID, TableName;
    int Guests = 0;
    Money ServiceRate; // the room's, a percentage
    bool ServiceFee = false;
    int RoomType = 0; // the room's round-off mode
    bool HasLines = false;
    bool Open = false;    // still at its table (bInRoom)
    bool Settled = false; // a settlement number given (bDocNo)
};
TOrderBillHead LoadOrderBillHead(const QString &billId);

// A line of the bill as the screen lists it; the dish record is what the row keeps.
struct TScreenLine {
    TDish Dish;
    Money Qty; // as stored: a line weighed at the front desk has decimals
    QString Memo;
    QString BeginTime;
    QString WaiterName;
    bool Unsent = false;      // never taken by the kitchen's printer (its ticket failed, or its station stopped)
    bool Unconfirmed = false; // of those, one a printer was handed: the kitchen may have it
};
// In line order when `naturalOrder`, else by goods type and goods id.
QList<TScreenLine> LoadOrderLines(const QString &billId, bool naturalOrder);

// What the order screen says when the line the waiter chose has left the bill at another
// station (returned or moved) while the screen followed the bill.
QString ChosenLineGoneText(const QString &goodsName);

// An entry of the choice list.
struct TChoiceEntry {
    QString ID, Name;
};
enum TChoiceKind { ckReasons = 0, ckSchemes = 1, ckGoodsTypes = 2 };
// Reasons of `memoType` (4 returns, 5 gifts), the discount schemes, or the goods types of the
// bill's lines.
QList<TChoiceEntry> LoadChoiceEntries(int kind, int memoType, const QString &billId);

// Nine entries make a page.
inline constexpr int kChoicePageSize = 9;
int ChoicePageCount(int entries);
QList<TChoiceEntry> ChoicePage(const QList<TChoiceEntry> &entries, int page);

// The receipt settings of the one PrintSet row.
struct TReceiptSettings {
    QString Title, Foot;
    int Copies = 1;
    int BeginLines = 0, EndLines = 0;
    bool Cut = false;
};
TReceiptSettings LoadReceiptSettings();

// Lines of equal goods, name, price and promotion flag, summed.
struct TTempBillGroup {
    QString Name;
    Money Qty;
    Money Price;
};
QList<TTempBillGroup> LoadTempBillGroups(const QString &billId);

// Everything the temporary bill prints, already as texts where the totals panel shows them.
struct TTempBill {
    TReceiptSettings Receipt;
    int Width = 32;
    QString RoomID, RoomName, TableID, TableName;
    QList<TTempBillGroup> Groups;
    QString GoodsText, SchemeText, ReductionText, RoundText, DueText;
    QString OperatorID, OperatorName, Now;
};
QStringList TempBillLines(const TTempBill &bill);

// What a row of a dish the kitchen never got carries after its name: " 【未送单】".
QString UnsentRowMark();
// What a row of an unsent line carries after its name: UnconfirmedRowMark for one the kitchen
// may have, else UnsentRowMark; nothing for a line not unsent.
QString UnsentRowMark(bool unsent, bool unconfirmed);
