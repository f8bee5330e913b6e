#include "reports/forms/takingsviews.h"

#include "core/settlementfigures.h"
#include "core/settlementjoins.h"

namespace {

// The tenders of a settlement: field and caption. The deposit a settlement used ("押金抵扣") stands
// beside the cash that moved (negative when the deposit's rest went back), so the tenders of a
// row, and of a sum of rows, add up to its takings; the money of that deposit entered a drawer
// when it was taken (DepositsTakenColumn).
struct TTender {
    const char *Field;
    const char *Caption;
};
const TTender kTenders[] = {{"bConsumeM", "应收金额"}, {"bIncomeM", "实收金额"}, {"bDeposit", "押金抵扣"},
                            {"bCash", "现金"},         {"bICCard", "储值卡"},    {"bTicket", "代金券"},
                            {"bSignDoc", "经理签单"},  {"bArrear", "挂账"},      {"bBankCard", "银行卡"},
                            {"bOther", "其它付款"},    {"bZfb", "支付宝"},       {"bWx", "微信"},
                            {"bTruncM", "抹零金额"},   {"bDeductM", "优惠金额"}};

// A tender column of the settlement row ReckonBF: as stored, but the consumption and the
// reductions, which mean the same whichever program settled (settlementfigures.h).
QString SettlementColumn(const QString &field)
{
    if (field == QLatin1String("bConsumeM"))
        return SettlementConsumeSql();
    if (field == QLatin1String("bDeductM"))
        return SettlementDeductSql();
    return QStringLiteral("ReckonBF.") + field;
}

// The summed field of a tender: "bCashSum"; the two mobile payments keep their names.
QString SumField(const QString &field)
{
    return field == QLatin1String("bZfb") || field == QLatin1String("bWx") ? field : field + QStringLiteral("Sum");
}

} // namespace

QList<TGridColumn> TenderColumns(bool summed, const QString &arrear, bool ticket)
{
    QList<TGridColumn> columns;
    for (const TTender &t : kTenders) {
        const QString field = QString::fromLatin1(t.Field);
        if (field == QLatin1String("bTicket") && !ticket)
            continue;
        const QString caption = field == QLatin1String("bArrear") ? arrear : QString::fromUtf8(t.Caption);
        columns << MoneyColumn(summed ? SumField(field) : field, caption);
    }
    return columns;
}

QString TenderSums(const QString &format)
{
    QStringList sums;
    for (const TTender &t : kTenders) {
        const QString field = QString::fromLatin1(t.Field);
        sums << (format.isEmpty() ? QStringLiteral("sum(%1)").arg(SettlementColumn(field)) : format.arg(field.mid(1)))
                    + QStringLiteral(" as ") + SumField(field);
    }
    return sums.join(QStringLiteral(", "));
}

QString TenderFields()
{
    QStringList fields;
    for (const TTender &t : kTenders) {
        const QString field = QString::fromLatin1(t.Field);
        fields << SettlementColumn(field) + QStringLiteral(" as ") + field;
    }
    return fields.join(QStringLiteral(", "));
}

QString NoTenderFields()
{
    QStringList fields;
    for (const TTender &t : kTenders)
        fields << QStringLiteral("0 as ") + QString::fromLatin1(t.Field);
    return fields.join(QStringLiteral(", "));
}

TGridColumn DepositsTakenColumn(const QString &field)
{
    return MoneyColumn(field, QStringLiteral("收取押金"));
}

TGridColumn BookingDepositsTakenColumn(const QString &field)
{
    return MoneyColumn(field, QStringLiteral("收取订金"));
}

QString FirstBillTenderFields()
{
    QStringList fields;
    for (const TTender &t : kTenders)
        fields << OnFirstBill(SettlementColumn(QString::fromLatin1(t.Field))) + QStringLiteral(" as ")
                      + QString::fromLatin1(t.Field);
    return fields.join(QStringLiteral(", "));
}

TReportView TakingsView(const QString &name, const QString &select, const QString &groupBy, QList<TGridColumn> columns,
                        const QString &templ, const QString &title)
{
    TReportView v;
    v.Name = name;
    v.Select = select;
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.GroupBy = groupBy;
    v.Few = !groupBy.isEmpty();
    v.Columns = std::move(columns);
    v.Template = templ;
    v.Title = title;
    return v;
}
