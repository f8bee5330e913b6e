#pragma once

// The bounds of what a person enters: quantities, prices, amounts, guests and texts. A window
// tests them where they are typed, and the routine that stores them tests them again, so that
// no amount wraps, no bad value is stored and no text reaches the server unfit for it.

#include "core/money.h"

#include <QString>

#include <initializer_list>

// The largest quantity of one order line, unit price, amount of money (a top-up, a deposit, a
// payment) and number of guests of one bill.
inline constexpr Money kMaxQuantity = Money::FromInt(99999);
inline constexpr Money kMaxPrice = Money::FromInt(999999);
inline constexpr Money kMaxAmount = Money::FromInt(99999999);
inline constexpr int kMaxGuests = 9999;

// Reads a figure as typed into a box: true for a plain decimal number ("12.5", "-3"). One too
// large for any amount reads as the largest (of its sign), so that each bound refuses it in its
// own words, instead of the figure counting 0 or being lost. False for text that is no number.
bool ReadTypedFigure(const QString &text, Money &out);

// Each gives the message for the person, or an empty text when the value may be stored.
// A quantity to order: above 0 and at most kMaxQuantity.
QString QuantityRefusal(Money quantity);
// A unit price: 0 to kMaxPrice.
QString PriceRefusal(Money price);
// An amount named `caption` ("充值金额"): 0 to kMaxAmount (above 0 with `positive`).
QString AmountRefusal(Money amount, const QString &caption, bool positive);
// Guests of a bill: 0 to kMaxGuests.
QString GuestsRefusal(int guests);
// A text named `caption` ("客户姓名") for a column of `maxLength` characters (0: no limit):
// no control character the server refuses (NUL), not longer than the column.
QString TextRefusal(const QString &text, const QString &caption, int maxLength);

// One text to test: its value, its caption and its column's length (0: no limit).
struct TTextField {
    QString Text;
    QString Caption;
    int MaxLength = 0;
};
// The first field's TextRefusal that is not empty; empty when every field may be stored.
QString TextRefusal(std::initializer_list<TTextField> fields);
