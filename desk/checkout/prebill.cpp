/*
 * Turns an unsettled checkout into a printed bill, either as lines of text or through a report
 * template. Both ways take their item rows from PreBillItemRows, which copies the model's lines
 * and then sorts, merges or sums them by the grouping mode, and both ask for guests, waiters and
 * tables with the ids of the included bills. PrintPreBill picks the way from the station's print
 * style. The model is read and not changed; the report way also goes through the shared dataset
 * frxDBDataset1, which it must leave empty.
 */
#include "desk/checkout/prebill.h"

#include "devices/core/escpos.h"
#include "devices/receipts.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/textutil.h"
#include "reports/dmreports.h"
#include "reports/frxreport.h"
#include "reports/reportdata.h"

#include <algorithm>

namespace {

// Rows with the same name and discounted price (and goods type, when `byType`) as one.
QList<TReceiptItemRow> Merged(const QList<TReceiptItemRow> &rows, bool byType)
{
    // Rows keep the order in which their key first appears, and the first row of a key supplies
    // the unit, price and rate. Two rows of 2 and 1 at a discounted price of 10.00 become one with
    // quantity 3 and amount 30.00.
    QList<TReceiptItemRow> merged;
    for (const TReceiptItemRow &row : rows) {
        // The discounted price is part of the key, so the same dish sold at two prices stays on
        // two rows and quantity times price still explains the amount.
        auto same = std::find_if(merged.begin(), merged.end(), [&](const TReceiptItemRow &m) {
            return m.Name == row.Name && m.AgioPrice == row.AgioPrice && (!byType || m.TypeName == row.TypeName);
        });
        if (same == merged.end()) {
            merged << row;
        } else {
            same->Quantity += row.Quantity;
            same->Amount += row.Amount;
        }
    }
    return merged;
}

void SortByType(QList<TReceiptItemRow> &rows)
{
    // The stable sort keeps the rows of one type in the order they had before.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TReceiptItemRow &a, const TReceiptItemRow &b) { return a.TypeName < b.TypeName; });
}

// The report's item columns, as the settled receipt's query names them.
void FillItems(TMemTable &table, const QList<TReceiptItemRow> &rows)
{
    // These names are repeated in the SetValue calls below; a column renamed or added here has to
    // be changed there too.
    const struct {
        const char *name;
        TFieldKind kind;
    } fields[] = {{"dGoodsName", TFieldKind::Text}, {"aNum", TFieldKind::Money},
                  {"aMoney", TFieldKind::Money},    {"dAgioPrice", TFieldKind::Money},
                  {"tName", TFieldKind::Text},      {"dGoodsUnit", TFieldKind::Text},
                  {"dRateAgio", TFieldKind::Money}, {"dGoodsPrice", TFieldKind::Money}};
    for (const auto &f : fields)
        table.AddField(QLatin1String(f.name), f.kind);
    for (const TReceiptItemRow &row : rows) {
        table.Append();
        table.SetValue(QStringLiteral("dGoodsName"), row.Name);
        table.SetValue(QStringLiteral("aNum"), QVariant::fromValue(row.Quantity));
        table.SetValue(QStringLiteral("aMoney"), QVariant::fromValue(row.Amount));
        table.SetValue(QStringLiteral("dAgioPrice"), QVariant::fromValue(row.AgioPrice));
        table.SetValue(QStringLiteral("tName"), row.TypeName);
        table.SetValue(QStringLiteral("dGoodsUnit"), row.Unit);
        table.SetValue(QStringLiteral("dRateAgio"), QVariant::fromValue(row.Rate));
        table.SetValue(QStringLiteral("dGoodsPrice"), QVariant::fromValue(row.Price));
    }
}

void PrintReportPreBill(const TCheckoutModel &model)
{
    QString guests, waiters, tables;
    GetOpenBillsGuestsWaitersTables(IncludedBillIds(model), guests, waiters, tables);
    TMemTable items;
    FillItems(items, PreBillItemRows(model, StationReceiptGrouping()));
    // Bound before the report runs and cleared on both ways out below, so these rows are not left
    // in the shared dataset for the next report.
    frxDBDataset1().Bind(items);
    TReport &report = LoadReportTemplate(QStringLiteral("FrReckonBill.fr3"));
    // Every value goes to the report as a quoted string, amounts included, so the template
    // receives text already formatted by MoneyText.
    const auto text = [&](const char *name, const QString &value) {
        report.SetVariable(QLatin1String(name), QuotedStr(value));
    };
    const QString now = NowText(0);
    text("HotelName", gPosPrint.PosTitle);
    text("ReckonBillId", model.DocNo);
    text("TableName", tables);
    text("rs", guests);
    text("fws", waiters);
    text("ConsumeMoney", MoneyText(model.Consume));
    text("PayableMoney", MoneyText(model.Due));
    // Both variables carry the whole sum received; a template that added them would count it
    // twice. The same goes for the three discount variables below.
    for (const char *name : {"CustomPayment", "Deposit"})
        text(name, MoneyText(model.Received));
    for (const char *name : {"Rebate", "Agio", "MemAgio"})
        text(name, MoneyText(model.Discount));
    text("Operator", gOperator);
    text("JzDt", now);
    text("PrintDatetime", now);
    text("Jzzt", QStringLiteral("预结账单"));
    text("bz", QStringLiteral("预结账单"));
    text("Tag", gPosPrint.PosFoot);
    text("hykh", model.Member.CardNo);
    // The balance is looked up by card number at printing time, not taken from the model.
    text("knje", MoneyText(GetMemberBalance(model.Member.CardNo)));
    // Nothing is tendered on a pre-bill, so the variables for payment, change and rounding are
    // given zero amounts.
    for (const char *name : {"Cash", "Change", "Trunc", "ICCard", "CashTicket", "BankCard", "Arrear", "Signatory",
                             "Other", "autotrunc", "Zfb", "Wx"})
        text(name, QStringLiteral("0.00"));
    try {
        PreviewOrPrint(report, QString(), gPosPrint.Pt_Dyyl);
    } catch (...) {
        frxDBDataset1().Clear(); // the rows are this call's own
        throw;
    }
    frxDBDataset1().Clear();
}

} // namespace

QList<TReceiptItemRow> PreBillItemRows(const TCheckoutModel &model, int mode)
{
    QList<TReceiptItemRow> rows;
    // The initialiser is positional: name, unit, type, price, rate, discounted price, quantity,
    // amount. Reordering the fields of TReceiptItemRow would silently mix up values of the same
    // type.
    for (const TCheckoutLine &l : model.Lines)
        rows << TReceiptItemRow{l.dGoodsName, l.dGoodsUnit, l.tName,     l.dGoodsPrice,
                                l.dRateAgio,  l.dAgioPrice, l.dGoodsNum, l.dSum};
    // A mode without a case of its own leaves the rows as the lines stand in the model.
    switch (mode) {
    case rgByType: SortByType(rows); break;
    case rgMerged: rows = Merged(rows, false); break;
    case rgMergedByType:
        // Merging with the type in the key keeps equal names of different types apart, so that
        // each can be sorted under its own type.
        rows = Merged(rows, true);
        SortByType(rows);
        break;
    case rgTypesOnly: {
        // One row for each type, with only the amounts summed: rows of 30.00 and 12.00 of a type
        // give 42.00. Name and unit are empty, and the rate is 1 because no single discount
        // applies to the sum.
        QList<TReceiptItemRow> types;
        for (const TReceiptItemRow &row : rows) {
            auto type = std::find_if(types.begin(), types.end(),
                                     [&](const TReceiptItemRow &t) { return t.TypeName == row.TypeName; });
            if (type == types.end())
                types << TReceiptItemRow{QString(), QString(), row.TypeName, {}, Money::FromInt(1), {}, {}, row.Amount};
            else
                type->Amount += row.Amount;
        }
        SortByType(types);
        rows = types;
        break;
    }
    default: break;
    }
    return rows;
}

TReceiptText BuildPreBillText(const TCheckoutModel &model)
{
    TReceiptText receipt;
    // A reference into the receipt, so the helpers that take the receipt and those that take the
    // lines append to the same list; the order of the calls is the order on paper.
    QStringList &lines = receipt.Lines;
    AddReceiptHead(receipt);
    QString guests, waiters, tables;
    GetOpenBillsGuestsWaitersTables(IncludedBillIds(model), guests, waiters, tables);
    AddReceiptField(lines, "CheckBox_Pos_Djlx", QStringLiteral("单据类型:预结账单"));
    AddReceiptField(lines, "CheckBox_Pos_Zdh", QStringLiteral("账单号:"), model.DocNo);
    AddReceiptField(lines, "CheckBox_Pos_Ct", QStringLiteral("餐台:"), tables);
    AddReceiptField(lines, "CheckBox_Pos_Fws", QStringLiteral("服务生:"), waiters);
    AddReceiptField(lines, "CheckBox_Pos_Rs", QStringLiteral("人数:"), guests);
    AddReceiptRule(lines);
    lines << BuildReceiptColumnHeader();
    AddReceiptRule(lines);
    // The same mode shapes the rows and their layout, so both calls must get one value; 0 is used
    // when the station has no setting.
    const int mode = ReadSettingInt(PosLayoutKey(QStringLiteral("KWComboBox_Pos_Dyfz")), 0);
    AddReceiptItemLines(lines, PreBillItemRows(model, mode), mode);
    AddReceiptRule(lines);
    AddReceiptField(lines, "CheckBox_Pos_Xfje", QStringLiteral("消费总额:"), MoneyText(model.Consume));
    AddReceiptField(lines, "CheckBox_Pos_Ysje", QStringLiteral("应收金额:"), MoneyText(model.Due));
    AddReceiptField(lines, "CheckBox_Pos_Yhje", QStringLiteral("优惠金额:"), MoneyText(model.Discount));
    // Added directly rather than under a layout key, and left out when nothing has been received.
    if (!model.Received.IsZero())
        lines << QStringLiteral("已收押金:") + MoneyText(model.Received);
    AddReceiptRule(lines);
    AddReceiptField(lines, "CheckBox_Pos_Dyrq", QStringLiteral("打印时间:"), NowText(0));
    AddReceiptField(lines, "CheckBox_Pos_Syy", QStringLiteral("收银员:"), gOperator);
    AddReceiptField(lines, "CheckBox_Pos_Bz", QStringLiteral("备注:预结账小票"));
    AddReceiptRule(lines);
    AddReceiptFoot(receipt);
    return receipt;
}

void PrintPreBill(const TCheckoutModel &model)
{
    // Style 1 without a ready text printer prints nothing; it does not fall back to the report.
    if (gPosPrint.PosPrintStyle == 1 && TextReceiptPrinterReady())
        ShowTextReceipt(BuildPreBillText(model));
    else if (gPosPrint.PosPrintStyle == 2)
        PrintReportPreBill(model);
}
