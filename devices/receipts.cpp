/*
 * Prints the receipts for a checkout, a member top-up and a shift hand-over, in one of two ways
 * chosen by gPosPrint.PosPrintStyle. Style 1 builds the receipt as text lines from the database or
 * the values handed in and passes them to the preview form, which shows or directly prints them.
 * Style 2 fills the variables of a report template and previews or prints that. For a checkout
 * both ways read the same settlement, item and bill queries, and the grouping mode that orders the
 * item query must also be the one that formats its rows.
 */
#include "devices/receipts.h"

#include "controls/kwcheckbox.h"
#include "devices/core/escpos.h"
#include "devices/receiptpreviewform.h"
#include "devices/core/rawprinter.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "reports/dmreports.h"
#include "reports/frxreport.h"

#include <QApplication>

namespace {

// Settled amounts print with two decimals.
QString FieldText(const TQuery &query, const char *name)
{
    return MoneyText(query.FieldByName(QLatin1String(name)).AsMoney());
}

// The cash the guest handed over and the change given. The settlement keeps cash less change,
// negative when a deposit beyond the bill went back; a reprint is not told the change, but a
// negative cash is change given back out of nothing handed over.
struct TCashLine {
    Money Received;
    Money Change;
};
// Works back from the cash kept to the cash handed over. Kept 80 with change 20 gives 100 received
// and 20 change; kept -30 with no change told gives 0 received and 30 change. A change that was
// told is used as it is, also when the kept cash is negative: kept -30 with change 50 gives 20
// received.
TCashLine CashLine(Money keptCash, const QString &changeText)
{
    Money change = Money::FromString(changeText);
    if (change.IsZero() && keptCash < Money())
        change = -keptCash;
    return {keptCash + change, change};
}

// The left joins keep an item whose goods or type record no longer exists; its type name is then
// null, which the typed queries turn into an empty text.
const char kItemsFrom[] = " from ReckonDT d left join GoodsInfo g on g.gID = d.dGoodsID"
                          " left join GType t on t.tID = g.gTypeID where d.dDocNo = :doc";

// Every variant returns the same column names, so ReceiptItemRows can read any of them. The
// variants by type sort by type name first, because AddReceiptItemLines closes a subtotal whenever
// the name changes from one row to the next.
QString ItemsSql(int mode)
{
    const QString from = QLatin1String(kItemsFrom);
    switch (mode) {
    case rgByType:
        return "select d.dGoodsName, d.dGoodsNum as aNum, d.dGoodsNum * d.dAgioPrice as aMoney,"
               " d.dAgioPrice, coalesce(t.tName, '') as tName, d.dGoodsUnit, d.dRateAgio,"
               " d.dGoodsPrice"
               + from + " order by coalesce(t.tName, ''), d.dID";
    // Lines merge only when name, unit, price, rate and discounted price all agree: 2 and 1 of a
    // dish at 18 become one line of 3 for 54, while the same dish at another price keeps its own
    // line. min(d.dID) puts the merged line where its first item was entered.
    case rgMerged:
        return "select d.dGoodsName, sum(d.dGoodsNum) as aNum, sum(d.dGoodsNum) * d.dAgioPrice as aMoney,"
               " d.dAgioPrice, '' as tName, d.dGoodsUnit, d.dRateAgio, d.dGoodsPrice"
               + from
               + " group by d.dGoodsName, d.dAgioPrice, d.dGoodsUnit, d.dRateAgio, d.dGoodsPrice"
                 " order by min(d.dID)";
    case rgMergedByType:
        return "select d.dGoodsName, sum(d.dGoodsNum) as aNum, sum(d.dGoodsNum) * d.dAgioPrice as aMoney,"
               " d.dAgioPrice, coalesce(t.tName, '') as tName, d.dGoodsUnit, d.dRateAgio,"
               " d.dGoodsPrice"
               + from
               + " group by coalesce(t.tName, ''), d.dGoodsName, d.dAgioPrice, d.dGoodsUnit,"
                 " d.dRateAgio, d.dGoodsPrice order by coalesce(t.tName, ''), min(d.dID)";
    // Only the type name and the sum carry data; the other columns are fixed fillers that keep the
    // row shape the same.
    case rgTypesOnly:
        return "select '' as dGoodsName, 0 as aNum, sum(d.dGoodsNum * d.dAgioPrice) as aMoney,"
               " 0 as dAgioPrice, coalesce(t.tName, '') as tName, '' as dGoodsUnit,"
               " 1 as dRateAgio, 0 as dGoodsPrice"
               + from + " group by coalesce(t.tName, '') order by coalesce(t.tName, '')";
    // Also takes any stored mode value that matches none of the cases, so an unknown setting still
    // prints all items, in the order they were entered.
    default:
        return "select d.dGoodsName, d.dGoodsNum as aNum, d.dGoodsNum * d.dAgioPrice as aMoney,"
               " d.dAgioPrice, '' as tName, d.dGoodsUnit, d.dRateAgio, d.dGoodsPrice"
               + from + " order by d.dID";
    }
}

// The settlement's own row: its amounts, remark, member and time.
void OpenSettlement(TQuery &bill, const QString &docNo)
{
    // The cashier as the bills store it: "[number] name".
    TSqlHelper().OpenQueryParams(
        bill,
        "select ReckonBF.*, trim(concat('[', ReckonBF.bUser, '] ', PersonnelInfo.pName)) as bCashier"
        " from ReckonBF left join PersonnelInfo on PersonnelInfo.pID = ReckonBF.bUser"
        " where bDocNo = :doc",
        {TParameterMap("doc", docNo)});
}

} // namespace

bool TextReceiptPrinterReady()
{
    // An empty name and the choice "无" both mean that no printer is selected; only a real name is
    // looked up among the installed printers.
    const QString &printer = gPosPrint.PosPrint;
    return !printer.isEmpty() && printer != QStringLiteral("无") && AnyPrinterInstalled({printer});
}

namespace {

// The guests summed, the waiters and tables joined, of the bills the query `where` selects.
void GuestsWaitersTables(const QString &where, const TParameterMaps &params, QString &guests, QString &waiters,
                         QString &tables)
{
    // The condition becomes part of the SQL text, so callers pass fixed wording with placeholders
    // and send the values through params.
    TQuery query;
    TSqlHelper().OpenQueryParams(
        query, "select bManNum, bWaiter, bTableID from BillInfo where " + where + " order by bID", params);
    QStringList waiterList, tableList;
    long long sum = 0;
    // Two bills with 4 and 2 guests at tables A1 and A2 give "6" and "A1;A2". Waiters and tables
    // are joined in bill order without removing duplicates, so one waiter serving both bills is
    // named twice.
    for (query.First(); !query.Eof(); query.Next()) {
        sum += query.FieldByName("bManNum").AsLargeInt();
        waiterList << query.FieldByName("bWaiter").AsString();
        tableList << query.FieldByName("bTableID").AsString();
    }
    // No bill found gives an empty text rather than "0", so that it differs from a bill with zero
    // guests.
    guests = query.IsEmpty() ? QString() : QString::number(sum);
    waiters = waiterList.join(QLatin1Char(';'));
    tables = tableList.join(QLatin1Char(';'));
}

} // namespace

void GetBillGuestsWaitersTables(const QString &docNo, QString &guests, QString &waiters, QString &tables)
{
    // One settlement can cover several bills; all those carrying its number are counted together.
    GuestsWaitersTables("bDocNo = :doc", {TParameterMap("doc", docNo)}, guests, waiters, tables);
}

void GetOpenBillsGuestsWaitersTables(const QStringList &billIds, QString &guests, QString &waiters, QString &tables)
{
    // The ids travel as one comma-separated parameter; bill ids hold no commas.
    GuestsWaitersTables("bID = any(string_to_array(:ids, ','))", {TParameterMap("ids", billIds.join(QLatin1Char(',')))},
                        guests, waiters, tables);
}

void OpenReceiptItems(TQuery &query, const QString &docNo, int mode)
{
    // The same mode has to go to AddReceiptItemLines with these rows: subtotals rely on the
    // sorting chosen here, and the types-only layout on the summed amounts.
    TSqlHelper().OpenQueryParams(query, ItemsSql(mode), {TParameterMap("doc", docNo)});
}

// The two printing styles keep separate grouping settings: the text receipt in the station's
// layout settings, the report in gPosPrint. Any other style lists the items as entered.
int StationReceiptGrouping()
{
    if (gPosPrint.PosPrintStyle == 1)
        return ReadSettingInt(PosLayoutKey("KWComboBox_Pos_Dyfz"), 0);
    if (gPosPrint.PosPrintStyle == 2)
        return gPosPrint.Pt_dyfz;
    return rgOrdered;
}

void OpenReceiptItems(TQuery &query, const QString &docNo)
{
    OpenReceiptItems(query, docNo, StationReceiptGrouping());
}

QList<TReceiptItemRow> ReceiptItemRows(const TQuery &query)
{
    QList<TReceiptItemRow> rows;
    // Rows are read by number and not by stepping through the query, so its current position plays
    // no part.
    for (int r = 0; r < query.RecordCount(); ++r) {
        const auto money = [&](const char *name) {
            return Money::FromVariant(query.Value(r, query.FieldIndex(QLatin1String(name))));
        };
        TReceiptItemRow row;
        row.Name = query.Value(r, query.FieldIndex("dGoodsName")).toString();
        row.Unit = query.Value(r, query.FieldIndex("dGoodsUnit")).toString();
        row.TypeName = query.Value(r, query.FieldIndex("tName")).toString();
        row.Price = money("dGoodsPrice");
        row.Rate = money("dRateAgio");
        row.AgioPrice = money("dAgioPrice");
        row.Quantity = money("aNum");
        row.Amount = money("aMoney");
        rows << row;
    }
    return rows;
}

// Puts the receipt together from top to bottom: head, document details, items, amounts, payments,
// member, times and signature, foot. Only the payment kinds actually used get a line, and the
// member block appears only when the settlement names a member.
TReceiptText BuildCheckoutTextReceipt(const QString &docNo, const QString &change, const QString &kind)
{
    TReceiptText receipt;
    // Refers to the receipt's own list, so lines added here and those added by the head and foot
    // helpers land in one sequence and the recorded indexes fit it.
    QStringList &lines = receipt.Lines;
    AddReceiptHead(receipt);

    QString guests, waiters, tables;
    GetBillGuestsWaitersTables(docNo, guests, waiters, tables);
    AddReceiptField(lines, "CheckBox_Pos_Djlx", "单据类型:", kind);
    AddReceiptField(lines, "CheckBox_Pos_Zdh", "账单号:", docNo);
    // A fast-food sale is settled without a bill: it has no table, waiter or guests to name.
    if (!tables.isEmpty()) {
        AddReceiptField(lines, "CheckBox_Pos_Ct", "餐台:", tables);
        AddReceiptField(lines, "CheckBox_Pos_Fws", "服务生:", waiters);
        AddReceiptField(lines, "CheckBox_Pos_Rs", "人数:", guests);
    }
    AddReceiptRule(lines);
    lines << BuildReceiptColumnHeader();
    AddReceiptRule(lines);

    TQuery items;
    // Read once and used for both the query and the layout, so sorting and subtotals cannot
    // disagree.
    const int mode = ReadSettingInt(PosLayoutKey("KWComboBox_Pos_Dyfz"), 0);
    OpenReceiptItems(items, docNo, mode);
    AddReceiptItemLines(lines, ReceiptItemRows(items), mode);

    TQuery bill;
    OpenSettlement(bill, docNo);
    AddReceiptRule(lines);
    AddReceiptField(lines, "CheckBox_Pos_Xfje", "消费总额:", FieldText(bill, "bConsumeM"));
    AddReceiptField(lines, "CheckBox_Pos_Ysje", "应收金额:", FieldText(bill, "bIncomeM"));
    AddReceiptField(lines, "CheckBox_Pos_Yhje", "优惠金额:", FieldText(bill, "bDeductM"));
    AddReceiptField(lines, "CheckBox_Pos_Ysyj", "已收押金:", FieldText(bill, "bDeposit"));
    AddReceiptRule(lines);

    const struct {
        const char *field;
        const char *caption;
    } tenders[] = {{"bCash", "现金支付:"},     {"bICCard", "储值卡付:"}, {"bTicket", "代金券付:"},
                   {"bBankCard", "银行卡付:"}, {"bZfb", "支付宝付:"},    {"bWx", "微信支付:"},
                   {"bOther", "其它支付:"},    {"bArrear", "挂账金额:"}};
    for (const auto &tender : tenders) {
        // Tests for zero, not for a positive amount, so negative cash, where more was given back
        // than taken, still prints.
        if (bill.FieldByName(QLatin1String(tender.field)).AsMoney().IsZero())
            continue;
        // Cash is the one tender with a second figure on its line: the amount shown is what the
        // guest handed over, followed by the change, not the net cash that is stored.
        if (QLatin1String(tender.field) == QLatin1String("bCash")) {
            const TCashLine cash = CashLine(bill.FieldByName("bCash").AsMoney(), change);
            lines << CaptionedText(QString::fromUtf8(tender.caption),
                                   MoneyText(cash.Received) + "    找零:" + MoneyText(cash.Change),
                                   ReceiptCharsPerLine());
            continue;
        }
        lines << QString::fromUtf8(tender.caption) + FieldText(bill, tender.field);
    }
    AddReceiptRule(lines);

    const QString member = bill.FieldByName("bMebID").AsString();
    if (!member.isEmpty()) {
        // The balance is looked up while the receipt is built and does not come from the
        // settlement row, so a later reprint can show a different figure.
        lines << CaptionedText("会员卡号:", member, ReceiptCharsPerLine())
              << "卡内余额:" + MoneyText(GetMemberBalance(member));
        AddReceiptRule(lines);
    }

    AddReceiptField(lines, "CheckBox_Pos_Jzrq", "结账时间:", bill.FieldByName("bDate").AsString());
    AddReceiptField(lines, "CheckBox_Pos_Dyrq", "打印时间:", NowText(0));
    AddReceiptField(lines, "CheckBox_Pos_Syy", "收银员:", bill.FieldByName("bCashier").AsString());
    AddReceiptField(lines, "CheckBox_Pos_Qz", "签字:");
    AddReceiptField(lines, "CheckBox_Pos_Bz", "备注:", bill.FieldByName("bMemo").AsString());
    AddReceiptRule(lines);

    // Comes last because it records the logo position from the number of lines so far; a line
    // inserted above it afterwards would shift the logo.
    AddReceiptFoot(receipt);
    receipt.PrintCount = ReadSettingInt(PosLayoutKey("ed_PrintCount"), 1);
    return receipt;
}

// Everything comes from topUp, with no query. Unlike the checkout's details, the body lines have
// no switches; only head and foot follow the layout settings.
TReceiptText BuildTopUpTextReceipt(const TMemberMoney_Print &topUp)
{
    TReceiptText receipt;
    QStringList &lines = receipt.Lines;
    AddReceiptHead(receipt);
    const int width = ReceiptCharsPerLine();
    lines << "会员充值" << CaptionedText("会员卡号: ", topUp.CardNo, width)
          << CaptionedText("会员姓名: ", topUp.MemberName, width)
          << CaptionedText("会员类型: ", topUp.MemberType, width);
    AddReceiptRule(lines);
    lines << "实收金额: " + MoneyText(topUp.Received) + "元"
          << "卡内存入: " + MoneyText(topUp.Stored) + "元"
          << "当前余额: " + MoneyText(topUp.Balance) + "元";
    AddReceiptRule(lines);
    lines << "充值日期: " + topUp.Date << "打印日期: " + NowText(0) << CaptionedText("操作员: ", topUp.Operator, width)
          << "签    字:";
    AddReceiptRule(lines);
    AddReceiptFoot(receipt);
    receipt.PrintCount = 1; // one copy, whatever the checkout's copies say
    return receipt;
}

// Printing goes through the preview form even when the preview is switched off, so both cases use
// the same lines, indexes, copies and choice of print route.
void ShowTextReceipt(const TReceiptText &receipt)
{
    // Over the window that prints (a cashier's screen, a checkout form), which the window
    // manager keeps it above; the main window when none is active.
    QWidget *asker = QApplication::activeModalWidget();
    if (!asker)
        asker = QApplication::activeWindow();
    TReceiptPreviewForm form(asker ? asker->window() : MainWindowWidget());
    if (asker) {
        // The form has not been shown yet, so its size may still be below what its layout needs;
        // growing it first keeps the centring right.
        QRect place(QPoint(), form.size().expandedTo(form.minimumSizeHint()));
        place.moveCenter(asker->window()->frameGeometry().center());
        form.move(place.topLeft());
    }
    // All values must be in place before exec or Button1Click below, as the form prints with
    // whatever it holds at that moment.
    form.SetLines(receipt.Lines);
    form.PrintCount = receipt.PrintCount;
    form.TitleLineIndex = receipt.TitleLineIndex;
    form.LogoLineIndex = receipt.LogoLineIndex;
    form.StoredNote = receipt.StoredNote;
    // The constructor has loaded this box from the setting. When it is off the form never appears
    // and its print button is triggered directly.
    if (form.KWCheckBox_Pos_Show->Checked())
        form.exec();
    else
        form.Button1Click();
}

// Fills the checkout template: the item rows reach it through the shared dataset, everything else
// as named variables. All payment kinds are set, zero or not, because the template decides what it
// shows.
void PrintCheckoutReportReceipt(const QString &docNo, const QString &change, const QString &kind)
{
    TQuery items;
    OpenReceiptItems(items, docNo);
    TQuery bill;
    OpenSettlement(bill, docNo);
    QString guests, waiters, tables;
    GetBillGuestsWaitersTables(docNo, guests, waiters, tables);

    // The dataset is shared with other reports and the query is local to this call, so the binding
    // has to be undone once printing ends.
    frxDBDataset1().Bind(items);
    TReport &report = LoadReportTemplate(QStringLiteral("FrReckonBill.fr3"));
    // Every value is a quoted text: a quote in a remark or a name prints as typed.
    const auto text = [&](const char *name, const QString &value) {
        report.SetVariable(QLatin1String(name), QuotedStr(value));
    };
    const auto money = [&](const char *name, const char *field) {
        text(name, MoneyText(bill.FieldByName(QLatin1String(field)).AsMoney()));
    };
    text("HotelName", gPosPrint.PosTitle);
    text("ReckonBillId", docNo);
    text("TableName", tables);
    text("rs", guests);
    text("fws", waiters);
    money("ConsumeMoney", "bConsumeM");
    money("PayableMoney", "bIncomeM");
    // The same split as on the text receipt, so both styles show equal figures for cash received
    // and change.
    const TCashLine cash = CashLine(bill.FieldByName("bCash").AsMoney(), change);
    text("Cash", MoneyText(cash.Received));
    money("CustomPayment", "bDeposit");
    text("Change", MoneyText(cash.Change));
    text("Operator", bill.FieldByName("bUser").AsString());
    text("JzDt", bill.FieldByName("bDate").AsString());
    text("PrintDatetime", NowText(0));
    text("Jzzt", kind);
    text("Tag", gPosPrint.PosFoot);
    money("Deposit", "bDeposit");
    for (const char *name : {"Rebate", "Agio", "MemAgio", "Trunc"})
        money(name, "bDeductM");
    money("ICCard", "bICCard");
    money("CashTicket", "bTicket");
    money("BankCard", "bBankCard");
    money("Arrear", "bArrear");
    money("Signatory", "bSignDoc");
    money("Other", "bOther");
    text("autotrunc", QStringLiteral("0.00"));
    money("Zfb", "bZfb");
    money("Wx", "bWx");
    const QString member = bill.FieldByName("bMebID").AsString();
    text("hykh", member);
    text("knje", MoneyText(GetMemberBalance(member)));
    text("bz", bill.FieldByName("bMemo").AsString());
    // An exception from printing must not leave the shared dataset bound to the local query, so it
    // is cleared here before the exception goes on to the caller.
    try {
        PreviewOrPrint(report, QString(), gPosPrint.Pt_Dyyl);
    } catch (...) {
        frxDBDataset1().Clear(); // the rows go with this call
        throw;
    }
    frxDBDataset1().Clear();
}

// The template reads its values by these Chinese variable names, so a name changed here must
// change in the template as well. No item rows are bound.
void PrintTopUpReportReceipt(const TMemberMoney_Print &topUp)
{
    TReport &report = LoadReportTemplate(QStringLiteral("MemberMoney.fr3"));
    const struct {
        const char *name;
        QString value;
    } variables[] = {
        {"会员卡号", topUp.CardNo},
        {"会员姓名", topUp.MemberName},
        {"会员类型", topUp.MemberType},
        {"实收金额", MoneyText(topUp.Received)},
        {"卡内存入", MoneyText(topUp.Stored)},
        {"当前余额", MoneyText(topUp.Balance)},
        {"充值日期", topUp.Date},
        {"打印日期", NowText(0)},
        {"操作员", topUp.Operator},
        {"付款方式", topUp.PayType},
    };
    // Quoted as in the checkout report, so that a quote inside a name does not end the text early.
    for (const auto &v : variables)
        report.SetVariable(QString::fromUtf8(v.name), QuotedStr(v.value));
    PreviewOrPrint(report, gPosPrint.PosPrint, gPosPrint.Pt_Dyyl);
}

// An empty result means PrintCheckoutReceipt would print; otherwise it is the reason to show the
// user. The conditions repeat the branches of that method, which itself returns silently when
// neither applies, so both must be changed together.
QString CheckoutReceiptRefusal()
{
    if (gPosPrint.PosPrintStyle == 2 || (gPosPrint.PosPrintStyle == 1 && TextReceiptPrinterReady()))
        return QString();
    if (gPosPrint.PosPrintStyle == 1)
        return QStringLiteral("没有打印：没有选择小票打印机，或它没有安装。");
    return QStringLiteral("没有打印：本机的打印方式是“不启用打印功能”，请在前台设置中选择打印方式。");
}

// The note is used only by the text receipt; the report style ignores it.
void PrintCheckoutReceipt(const QString &docNo, const QString &change, const QString &kind, const QString &storedNote)
{
    if (gPosPrint.PosPrintStyle == 1 && TextReceiptPrinterReady()) {
        TReceiptText receipt = BuildCheckoutTextReceipt(docNo, change, kind);
        // Set before the receipt is shown, because a note that is not empty makes the form take
        // the aside print route.
        receipt.StoredNote = storedNote;
        ShowTextReceipt(receipt);
    } else if (gPosPrint.PosPrintStyle == 2)
        PrintCheckoutReportReceipt(docNo, change, kind);
}

void PrintTopUpReceipt(const TMemberMoney_Print &topUp)
{
    // No note is set for a top-up, so the form uses its plain print call.
    if (gPosPrint.PosPrintStyle == 1 && TextReceiptPrinterReady())
        ShowTextReceipt(BuildTopUpTextReceipt(topUp));
    else if (gPosPrint.PosPrintStyle == 2)
        PrintTopUpReportReceipt(topUp);
}

// Lays out the shift totals under a fixed title, without the station's head and foot texts. The
// values arrive as finished texts under short names; a name missing from the map prints its
// caption with an empty value.
TReceiptText BuildHandOverTextReceipt(const QMap<QString, QString> &values)
{
    TReceiptText receipt;
    QStringList &lines = receipt.Lines;
    const int width = ReceiptCharsPerLine();
    const auto line = [&](const char *caption, const char *variable) {
        lines << CaptionedText(QString::fromUtf8(caption) + QStringLiteral(": "),
                               values.value(QString::fromUtf8(variable)), width);
    };
    if (gPosPrint.PosBeginLine > 0)
        lines << QString(gPosPrint.PosBeginLine, QLatin1Char('\n'));
    // With opening feeds set, entry 0 holds all of them, however many, and the title has index 1;
    // without them it has index 0.
    receipt.TitleLineIndex = int(lines.size());
    // Names no line, so this receipt has no place for a logo.
    receipt.LogoLineIndex = -1;
    lines << QStringLiteral("交班明细");
    line("交 班 人", "jb");
    line("起始时间", "qssj");
    line("终止时间", "zzsj");
    AddReceiptRule(lines);
    line("实收总额", "ssje");
    AddReceiptRule(lines);
    line("现    金", "xj");
    line("储 值 卡", "czk");
    line("现 金 券", "xjq");
    line("银 行 卡", "yhk");
    line("支 付 宝", "zfb");
    line("微    信", "wx");
    line("挂    账", "gz");
    line("签    单", "qd");
    line("其他方式", "qtfs");
    AddReceiptRule(lines);
    line("营业押金", "yyyj");
    line("会员充值", "hycz");
    line("发票总额", "fpze");
    line("送出赠券", "sczq");
    line("反结账冲减", "fjcj");
    AddReceiptRule(lines);
    // The print time comes from the values and not from the clock here, so it is the one the
    // caller chose.
    lines << QStringLiteral("打印时间:") + values.value(QStringLiteral("dysj"))
          << CaptionedText(QStringLiteral("交班备注:"), values.value(QStringLiteral("jbbz")), width)
          << QStringLiteral("签    字:");
    if (gPosPrint.PosEndLine > 0)
        lines << QString(gPosPrint.PosEndLine, QLatin1Char('\n'));
    receipt.PrintCount = 1;
    return receipt;
}

void PrintHandOverReceipt(const QMap<QString, QString> &values)
{
    if (gPosPrint.PosPrintStyle == 1 && TextReceiptPrinterReady()) {
        ShowTextReceipt(BuildHandOverTextReceipt(values));
    } else if (gPosPrint.PosPrintStyle == 2) {
        TReport &report = LoadReportTemplate(QStringLiteral("ChangeWork.fr3"));
        // The map's keys serve directly as the template's variable names, so one map feeds both
        // printing styles.
        for (auto v = values.begin(); v != values.end(); ++v)
            report.SetVariable(v.key(), QuotedStr(v.value()));
        PreviewOrPrint(report, gPosPrint.PosPrint, gPosPrint.Pt_Dyyl);
    }
}
