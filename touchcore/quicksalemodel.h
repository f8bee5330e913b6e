#pragma once

// The fast-food sale as the cashier builds it and pays it. The sale screen changes its lines and
// shows its total; the checkout shows its receivable, takes its tenders, shows its change and
// commits what it holds. Every figure either screen shows is read here, never from a widget.

#include "touchcore/quicksale.h"

#include <functional>

class TQuickSaleModel {
public:
    TQuickSaleModel() = default;
    explicit TQuickSaleModel(const QList<TSaleLine> &lines);

    const QList<TSaleLine> &Lines() const { return m_sale.Lines; }
    int Count() const { return int(m_sale.Lines.size()); }
    const TSaleLine &Line(int index) const { return m_sale.Lines.at(index); }

    // Each change that could take a line or the total past its bound (a quantity of 99999 either
    // way, a price of 999999, a total of 99999999) returns the refusal ("数量不能大于99999!",
    // "合计金额不能大于99999999！") and leaves the sale as it was; "" when it was made.
    // `goods` as a new last line, at quantity 1 and rate 1.
    QString Add(TSaleLine goods);
    QString AddOne(int index); // "数量+1"
    // "数量-1": one less, or the line removed when its quantity is exactly 1. True when removed;
    // a refusal (a returned line at its bound) in `refusal`.
    bool TakeOne(int index, QString *refusal = nullptr);
    QString Return(int index);                            // "退货": the quantity's sign turned
    void Remove(int index);                               // the lines after it move up
    QString Edit(int index, Money quantity, Money price); // "修改"
    void Clear();                                         // lines and tenders

    // Σ price × quantity × rate (each product to four decimals), to the two decimals shown.
    Money Total() const;

    // "结账保留到": the places the receivable keeps (0 until set).
    void SetReceivableDecimals(int decimals) { m_decimals = decimals; }
    Money Receivable() const;

    // The three tenders as typed on the checkout's pad (an empty box counts 0). One beyond the
    // bounds of an amount, however many digits it has, or no number at all counts nothing
    // (summed with the others it could exceed what an amount holds) and its refusal holds the
    // confirm key.
    void TypeTenders(const QString &cash, const QString &bankCard, const QString &other);
    TTenderSet &Tenders() { return m_sale.Tenders; }
    const TTenderSet &Tenders() const { return m_sale.Tenders; }
    // A scan tender's amount and trade number (both cleared by an empty result).
    void SetScan(bool alipay, Money amount, const QString &tradeNo);
    // The receivable less every tender but `own` (which a tender's dialog is about to set); 0
    // when the others cover it.
    Money RestDue(Money own) const;

    TQuickDue Due() const;
    // The change as shown, to two decimals; what the sale books and the receipt prints.
    Money Change() const;
    // Why the sale may not be committed yet; "" when it may.
    QString Refusal() const;

    // The sale as the commit writes it.
    TQuickSale Sale() const;

private:
    // Applies `change` to a copy of the lines; they replace the sale's only when they stand.
    QString Change(const std::function<void(QList<TSaleLine> &)> &change);

    TQuickSale m_sale;
    int m_decimals = 0;
    QString m_typedRefusal;
};
