/*
 * Builds the text of report templates and keeps the list of the known ones. ReportTemplates builds
 * that list once; an entry holds a name, a maker, and the variables and fields that go with it,
 * and the text is made when the maker is called. The makers drive a TTemplateBuilder, which grows
 * a component tree inside a TReport and places each new band below the last, so the order of Band
 * calls is the order on the page. FindReportTemplate looks an entry up by name, and
 * WriteShippedTemplates runs the makers and writes one file for each.
 */
#include "reports/templates.h"

#include "reports/frxreport.h"

#include <QDir>
#include <QFile>

namespace {

// Positions and sizes inside a page are in units of 1/96 inch, paper and margins in millimetres.
// 10 mm are about 37.8 units.
constexpr double kUnitsPerMm = 96.0 / 25.4;

// QString::number writes a point as the decimal sign whatever the locale, so a template reads the
// same on each machine.
QString Num(double v)
{
    return QString::number(v, 'f', 2);
}

// Builds a template band by band, each band below the one before.
class TTemplateBuilder {
public:
    // m_width is the printable width in units, without the two margins: paper of 76 mm with
    // margins of 3 mm leaves 70 mm, about 264.57 units. The makers measure their columns against
    // it through Width().
    TTemplateBuilder(double widthMm, double heightMm, double marginMm) : m_width((widthMm - 2 * marginMm) * kUnitsPerMm)
    {
        TReportComponent &root = m_report.Root();
        // DoublePass is what [TotalPages#] in the page footer of MakeListTemplate needs: the
        // number of pages is known after a first pass over the report.
        root.Attributes = {{QStringLiteral("Version"), QStringLiteral("4.0")},
                           {QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript")},
                           {QStringLiteral("EngineOptions.DoublePass"), QStringLiteral("True")},
                           {QStringLiteral("PrintOptions.Printer"), QStringLiteral("Default")}};
        TReportComponent &datasets = root.Add(QStringLiteral("Datasets"));
        // The dataset name declared here is the one DataBand binds to and the field expressions of
        // the makers spell out, so a change of it has to reach all of them.
        datasets.Add(QStringLiteral("item")).Attributes = {
            {QStringLiteral("DataSet"), QStringLiteral("frxDBDataset1")},
            {QStringLiteral("DataSetName"), QStringLiteral("frxDBDataset1")}};
        root.Add(QStringLiteral("Variables"));
        // The page is kept as a pointer into the tree and used for each later band, so its
        // component must stay where it is while m_report lives.
        m_page = &root.Add(QStringLiteral("TfrxReportPage"));
        // These sizes stay in millimetres, unlike the band and memo positions, which are in units.
        m_page->Attributes = {
            {QStringLiteral("Name"), QStringLiteral("Page1")}, {QStringLiteral("PaperWidth"), Num(widthMm)},
            {QStringLiteral("PaperHeight"), Num(heightMm)},    {QStringLiteral("LeftMargin"), Num(marginMm)},
            {QStringLiteral("RightMargin"), Num(marginMm)},    {QStringLiteral("TopMargin"), Num(marginMm)},
            {QStringLiteral("BottomMargin"), Num(marginMm)}};
    }

    double Width() const { return m_width; }
    TReportComponent &Page() { return *m_page; }

    // Declares the variable with an empty value; the text of a memo refers to it as [name].
    void Variable(const QString &name) { m_report.SetVariable(name, QString()); }

    // Callers keep the returned reference while they add more bands (MakeListTemplate holds the
    // header, the data band and the footer at once), so this relies on Add leaving earlier
    // components in place.
    TReportComponent &Band(const QString &cls, const QString &name, double height)
    {
        TReportComponent &band = m_page->Add(cls);
        band.Attributes = {{QStringLiteral("Name"), name},
                           {QStringLiteral("Left"), QStringLiteral("0")},
                           {QStringLiteral("Top"), Num(m_top)},
                           {QStringLiteral("Width"), Num(m_width)},
                           {QStringLiteral("Height"), Num(height)}};
        // The next band starts 20 units below this one: after a first band 104 units high the
        // second has its top at 124.
        m_top += height + 20;
        return band;
    }

    // The band of the rows, one per record of the report's dataset.
    TReportComponent &DataBand(double height)
    {
        // The name is fixed because the SUM expressions in MakeReckonBill and MakeListTemplate
        // name MasterData1 as the band to sum over. A template can therefore have one such band.
        TReportComponent &band = Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), height);
        band.SetProperty(QStringLiteral("DataSet"), QStringLiteral("frxDBDataset1"));
        band.SetProperty(QStringLiteral("DataSetName"), QStringLiteral("frxDBDataset1"));
        return band;
    }

    // Positions are relative to the band. The memo starts with the common font, and callers change
    // single properties afterwards through the returned reference; they must do so after this
    // call, because the whole attribute list is assigned here. The font height of 12 pixels is
    // also what CaptionLines counts with, so the two have to change together.
    TReportComponent &Memo(TReportComponent &band, double left, double top, double width, double height,
                           const QString &text)
    {
        TReportComponent &memo = band.Add(QStringLiteral("TfrxMemoView"));
        memo.Attributes = {{QStringLiteral("Name"), QStringLiteral("Memo%1").arg(++m_memos)},
                           {QStringLiteral("Left"), Num(left)},
                           {QStringLiteral("Top"), Num(top)},
                           {QStringLiteral("Width"), Num(width)},
                           {QStringLiteral("Height"), Num(height)},
                           {QStringLiteral("Font.Charset"), QStringLiteral("134")},
                           {QStringLiteral("Font.Color"), QStringLiteral("0")},
                           {QStringLiteral("Font.Height"), QStringLiteral("-12")},
                           {QStringLiteral("Font.Name"), QStringLiteral("宋体")},
                           {QStringLiteral("Font.Style"), QStringLiteral("0")},
                           {QStringLiteral("ParentFont"), QStringLiteral("False")},
                           {QStringLiteral("Text"), text}};
        return memo;
    }

    // A rule across the printable width: a component without height, of which just the frame is
    // drawn. Lines have a counter of their own, so their names run Line1, Line2 beside Memo1,
    // Memo2.
    TReportComponent &Line(TReportComponent &band, double top)
    {
        TReportComponent &line = band.Add(QStringLiteral("TfrxLineView"));
        line.Attributes = {{QStringLiteral("Name"), QStringLiteral("Line%1").arg(++m_lines)},
                           {QStringLiteral("Left"), QStringLiteral("0")},
                           {QStringLiteral("Top"), Num(top)},
                           {QStringLiteral("Width"), Num(m_width)},
                           {QStringLiteral("Height"), QStringLiteral("0")},
                           {QStringLiteral("Frame.Typ"), QStringLiteral("4")}};
        return line;
    }

    // Writes out the tree as it stands, so a maker calls it last, when its bands and properties
    // are complete.
    QString Text() const { return m_report.SaveToText(); }

private:
    TReport m_report;
    // Points into m_report. A copied builder would still point at the page of the one it was
    // copied from.
    TReportComponent *m_page = nullptr;
    double m_width;
    // Top of the next band, in units from the top of the page's first band.
    double m_top = 0;
    // Both counters are raised before use, so the first names are Memo1 and Line1.
    int m_memos = 0;
    int m_lines = 0;
};

// Title memo: centred, bold, larger.
void Title(TTemplateBuilder &b, TReportComponent &band, double top, const QString &text, int height = -19)
{
    // The title takes 28 units. What the makers put under it starts lower: at 30 on the bill, at
    // 32 on a list, and the rule of a slip at 34. A greater font height needs these moved as well.
    TReportComponent &m = b.Memo(band, 0, top, b.Width(), 28, text);
    m.SetProperty(QStringLiteral("HAlign"), QStringLiteral("haCenter"));
    m.SetProperty(QStringLiteral("Font.Height"), QString::number(height));
    m.SetProperty(QStringLiteral("Font.Style"), QStringLiteral("1"));
}

// Height of one line of text in the 12-pixel font. The band heights and the steps between memos
// are both multiples of it, so a change keeps rows inside their bands.
const double kRow = 18;

// A number shown in `format`.
void NumberFormat(TReportComponent &memo, const QString &format)
{
    // fkNumeric is the kind under which TDisplayFormat applies a number pattern; the format string
    // is a FormatFloat pattern such as "0.00".
    memo.SetProperty(QStringLiteral("DisplayFormat.Kind"), QStringLiteral("fkNumeric"));
    memo.SetProperty(QStringLiteral("DisplayFormat.FormatStr"), format);
}

// A receipt-like printout: a title and one "caption value" line per variable.
QString MakeSlipTemplate(const QString &title, const QList<std::pair<QString, QString>> &lines)
{
    // The slip has no data band: everything sits in the title band, whose height follows the
    // number of lines. With ten lines it is 40 + 18 * 11 = 238 units high; the lines run from 38
    // to 218 and the closing rule lies at 220, inside the band.
    TTemplateBuilder b(76, 200, 3);
    TReportComponent &band =
        b.Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("ReportTitle1"), 40 + kRow * (lines.size() + 1));
    Title(b, band, 0, title);
    b.Line(band, 34);
    double y = 38;
    for (const auto &[caption, variable] : lines) {
        // Declaring and printing a variable happen in the same step, so a line of the slip cannot
        // name an undeclared one. The pair "起始时间: " and "qssj" becomes the memo "起始时间: [qssj]".
        b.Variable(variable);
        b.Memo(band, 0, y, b.Width(), kRow, caption + QStringLiteral("[") + variable + QStringLiteral("]"));
        y += kRow;
    }
    b.Line(band, y + 2);
    return b.Text();
}

// Used twice: MakeReckonBill declares these in the template, and BuildManifest gives the same list
// to the entry, so both agree on the names. The spelling must match the [name] references in the
// memos of the bill.
const QStringList kReckonBillVariables{QStringLiteral("HotelName"),
                                       QStringLiteral("ReckonBillId"),
                                       QStringLiteral("TableName"),
                                       QStringLiteral("rs"),
                                       QStringLiteral("fws"),
                                       QStringLiteral("ConsumeMoney"),
                                       QStringLiteral("PayableMoney"),
                                       QStringLiteral("Cash"),
                                       QStringLiteral("CustomPayment"),
                                       QStringLiteral("Deposit"),
                                       QStringLiteral("Change"),
                                       QStringLiteral("Operator"),
                                       QStringLiteral("JzDt"),
                                       QStringLiteral("PrintDatetime"),
                                       QStringLiteral("Jzzt"),
                                       QStringLiteral("Tag"),
                                       QStringLiteral("Rebate"),
                                       QStringLiteral("Agio"),
                                       QStringLiteral("MemAgio"),
                                       QStringLiteral("Trunc"),
                                       QStringLiteral("ICCard"),
                                       QStringLiteral("CashTicket"),
                                       QStringLiteral("BankCard"),
                                       QStringLiteral("Arrear"),
                                       QStringLiteral("Signatory"),
                                       QStringLiteral("Other"),
                                       QStringLiteral("autotrunc"),
                                       QStringLiteral("Zfb"),
                                       QStringLiteral("Wx"),
                                       QStringLiteral("hykh"),
                                       QStringLiteral("knje"),
                                       QStringLiteral("bz")};

QString MakeReckonBill()
{
    // A strip 76 mm wide with margins of 3 mm, like the slips, but 297 mm long, and with a data
    // band for the goods between title and summary.
    TTemplateBuilder b(76, 297, 3);
    for (const QString &v : kReckonBillVariables)
        b.Variable(v);
    const double w = b.Width();
    // Four text rows follow the title, at 30, 48, 66 and 84, the last ending at 102 of the band's
    // 104 units. Another row needs a greater factor here.
    TReportComponent &title = b.Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("ReportTitle1"), 32 + 4 * kRow);
    Title(b, title, 0, QStringLiteral("[HotelName]"));
    b.Memo(title, 0, 30, w, kRow, QStringLiteral("单据类型:[Jzzt]"));
    b.Memo(title, 0, 30 + kRow, w, kRow, QStringLiteral("账单号:[ReckonBillId]"));
    b.Memo(title, 0, 30 + 2 * kRow, w, kRow, QStringLiteral("餐台:[TableName]"));
    // The waiter and the number of guests share the fourth row, split 60 to 40.
    b.Memo(title, 0, 30 + 3 * kRow, w * 0.6, kRow, QStringLiteral("服务生:[fws]"));
    b.Memo(title, w * 0.6, 30 + 3 * kRow, w * 0.4, kRow, QStringLiteral("人数:[rs]"));

    // The last column takes what the others leave, so the four fill the width: of 264.57 units the
    // name gets about 105.83, the quantity 42.33, and price and amount 58.20 each. The header and
    // the data band use the same four values, which keeps the captions above their figures.
    const double cName = w * 0.40, cNum = w * 0.16, cPrice = w * 0.22, cMoney = w - cName - cNum - cPrice;
    // The band is 22 units high: a rule at 0, the captions from 2 to 20, and a second rule at 21.
    TReportComponent &header = b.Band(QStringLiteral("TfrxHeader"), QStringLiteral("Header1"), kRow + 4);
    b.Line(header, 0);
    b.Memo(header, 0, 2, cName, kRow, QStringLiteral("项目名称"));
    b.Memo(header, cName, 2, cNum, kRow, QStringLiteral("数量"))
        .SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    b.Memo(header, cName + cNum, 2, cPrice, kRow, QStringLiteral("单价"))
        .SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    b.Memo(header, cName + cNum + cPrice, 2, cMoney, kRow, QStringLiteral("金额"))
        .SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    b.Line(header, kRow + 3);

    TReportComponent &data = b.DataBand(kRow);
    // grouping by goods type leaves the name empty and the type name filled
    b.Memo(
        data, 0, 0, cName, kRow,
        QStringLiteral(
            "[IIF(<frxDBDataset1.\"dGoodsName\"> = '', <frxDBDataset1.\"tName\">, <frxDBDataset1.\"dGoodsName\">)]"));
    // Quantity and price are marked HideZeros. The amount below is not, so a line that costs
    // nothing still shows its 0.00.
    TReportComponent &num = b.Memo(data, cName, 0, cNum, kRow, QStringLiteral("[frxDBDataset1.\"aNum\"]"));
    num.SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    num.SetProperty(QStringLiteral("HideZeros"), QStringLiteral("True"));
    TReportComponent &price =
        b.Memo(data, cName + cNum, 0, cPrice, kRow, QStringLiteral("[frxDBDataset1.\"dAgioPrice\"]"));
    price.SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    NumberFormat(price, QStringLiteral("0.00"));
    price.SetProperty(QStringLiteral("HideZeros"), QStringLiteral("True"));
    TReportComponent &money =
        b.Memo(data, cName + cNum + cPrice, 0, cMoney, kRow, QStringLiteral("[frxDBDataset1.\"aMoney\"]"));
    money.SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    NumberFormat(money, QStringLiteral("0.00"));

    // One row of the summary for each pair, in this order. The height of the band is computed from
    // the size of the list, so a row is added by adding a pair. The cash row carries the change as
    // well, and the signature row has no value, which leaves room to sign by hand.
    const QList<std::pair<QString, QString>> totals{
        {QStringLiteral("消费总额:"), QStringLiteral("[ConsumeMoney]")},
        {QStringLiteral("应收金额:"), QStringLiteral("[PayableMoney]")},
        {QStringLiteral("优惠金额:"), QStringLiteral("[Rebate]")},
        {QStringLiteral("已收押金:"), QStringLiteral("[Deposit]")},
        {QStringLiteral("现金支付:"), QStringLiteral("[Cash]    找零:[Change]")},
        {QStringLiteral("储值卡付:"), QStringLiteral("[ICCard]")},
        {QStringLiteral("代金券付:"), QStringLiteral("[CashTicket]")},
        {QStringLiteral("银行卡付:"), QStringLiteral("[BankCard]")},
        {QStringLiteral("支付宝付:"), QStringLiteral("[Zfb]")},
        {QStringLiteral("微信支付:"), QStringLiteral("[Wx]")},
        {QStringLiteral("其它支付:"), QStringLiteral("[Other]")},
        {QStringLiteral("挂账金额:"), QStringLiteral("[Arrear]")},
        {QStringLiteral("签单人:"), QStringLiteral("[Signatory]")},
        {QStringLiteral("会员卡号:"), QStringLiteral("[hykh]")},
        {QStringLiteral("卡内余额:"), QStringLiteral("[knje]")},
        {QStringLiteral("结账时间:"), QStringLiteral("[JzDt]")},
        {QStringLiteral("打印时间:"), QStringLiteral("[PrintDatetime]")},
        {QStringLiteral("收银员:"), QStringLiteral("[Operator]")},
        {QStringLiteral("签字:"), QString()},
        {QStringLiteral("备注:"), QStringLiteral("[bz]")},
    };
    // Besides the totals there are two more rows, the summed quantity above and the [Tag] line
    // below. With 20 totals the band is 8 + 18 * 22 = 404 units high, and the last row ends at
    // 400.
    TReportComponent &summary =
        b.Band(QStringLiteral("TfrxReportSummary"), QStringLiteral("ReportSummary1"), 8 + kRow * (totals.size() + 2));
    b.Line(summary, 2);
    TReportComponent &count =
        b.Memo(summary, 0, 4, w, kRow, QStringLiteral("合计数量:[SUM(<frxDBDataset1.\"aNum\">,MasterData1)]"));
    count.SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    double y = 4 + kRow;
    for (const auto &[caption, value] : totals) {
        b.Memo(summary, 0, y, w, kRow, caption + value);
        y += kRow;
    }
    // The loop has left y just below the last total.
    TReportComponent &foot = b.Memo(summary, 0, y, w, kRow, QStringLiteral("[Tag]"));
    foot.SetProperty(QStringLiteral("HAlign"), QStringLiteral("haCenter"));
    return b.Text();
}

QString MakeLabel()
{
    // An A4 page with three labels side by side. The printable 194 mm are about 733.23 units, so a
    // column is 244.41 wide and w is 236.41. Memos start at 4 and end 4 units before the column
    // does, and the frame, w + 8 wide, fills the column.
    TTemplateBuilder b(210, 297, 8);
    b.Page().SetProperty(QStringLiteral("Name"), QStringLiteral("page1"));
    b.Page().SetProperty(QStringLiteral("Columns"), QStringLiteral("3"));
    const double w = b.Width() / 3 - 8;
    // Nine rows are 162 units. The memos need eight, since the goods name takes two, and run from
    // 4 to 148; the frame is 156 high, which leaves 6 units between labels standing one above the
    // other.
    TReportComponent &data = b.DataBand(9 * kRow);
    // memo1 .. memo7 are the names the label settings address; memo3 is the goods name
    const QList<std::pair<QString, QString>> memos{
        {QStringLiteral("memo1"), QStringLiteral("编号:[frxDBDataset1.\"gID\"]")},
        {QStringLiteral("memo2"), QStringLiteral("简码:[frxDBDataset1.\"gJM\"]")},
        {QStringLiteral("memo3"), QStringLiteral("[frxDBDataset1.\"gName\"]")},
        {QStringLiteral("memo4"), QStringLiteral("单位:[frxDBDataset1.\"gUnit\"]")},
        {QStringLiteral("memo5"), QStringLiteral("规格:[frxDBDataset1.\"gSpec\"]")},
        {QStringLiteral("memo6"), QStringLiteral("售价:[FormatFloat('0.00',<frxDBDataset1.\"gSellM\">)]")},
        {QStringLiteral("memo7"), QStringLiteral("打印:[FormatDateTime('yyyy-mm-dd',Date)]")},
    };
    double y = 4;
    for (const auto &[name, text] : memos) {
        const bool isName = name == QLatin1String("memo3");
        // The height chosen here and the step of y at the end of the loop must agree, or the memo
        // after the name overlaps it.
        TReportComponent &m = b.Memo(data, 4, y, w, isName ? 2 * kRow : kRow, text);
        // Replaces the automatic name, which would start with a capital letter (Memo1).
        m.SetProperty(QStringLiteral("Name"), name);
        if (isName) {
            m.SetProperty(QStringLiteral("Font.Size"), QStringLiteral("14"));
            m.SetProperty(QStringLiteral("Font.Style"), QStringLiteral("1"));
            m.SetProperty(QStringLiteral("HAlign"), QStringLiteral("haCenter"));
        } else {
            m.SetProperty(QStringLiteral("Font.Size"), QStringLiteral("9"));
        }
        y += isName ? 2 * kRow : kRow;
    }
    // The builder has no helper for shapes, so the frame is added to the band directly and gets
    // its attributes in full.
    TReportComponent &frame = data.Add(QStringLiteral("TfrxShapeView"));
    frame.Attributes = {{QStringLiteral("Name"), QStringLiteral("Shape1")},
                        {QStringLiteral("Left"), QStringLiteral("0")},
                        {QStringLiteral("Top"), QStringLiteral("0")},
                        {QStringLiteral("Width"), Num(w + 8)},
                        {QStringLiteral("Height"), Num(9 * kRow - 6)}};
    return b.Text();
}

// Pairs the two lists by position, so they need the same order, and `variables` must be at least
// as long as `captions`. The fourth caption of the shift slip, "实收总额: ", goes with the fourth
// variable, "ssje".
QList<std::pair<QString, QString>> Captioned(const QStringList &captions, const QStringList &variables)
{
    QList<std::pair<QString, QString>> lines;
    for (int k = 0; k < captions.size(); ++k)
        lines.append({captions[k], variables[k]});
    return lines;
}

// Matched by position with kChangeWorkCaptions, 23 names each. An entry put into one list needs
// its partner at the same place in the other, otherwise the later captions stand before the wrong
// values.
const QStringList kChangeWorkVariables{
    QStringLiteral("jb"),   QStringLiteral("qssj"), QStringLiteral("zzsj"), QStringLiteral("ssje"),
    QStringLiteral("xj"),   QStringLiteral("czk"),  QStringLiteral("xjq"),  QStringLiteral("yhk"),
    QStringLiteral("zfb"),  QStringLiteral("wx"),   QStringLiteral("gz"),   QStringLiteral("qd"),
    QStringLiteral("qtfs"), QStringLiteral("zl"),   QStringLiteral("mlje"), QStringLiteral("yyyj"),
    QStringLiteral("ydyj"), QStringLiteral("hycz"), QStringLiteral("fpze"), QStringLiteral("sczq"),
    QStringLiteral("fjcj"), QStringLiteral("dysj"), QStringLiteral("jbbz")};
const QStringList kChangeWorkCaptions{
    QStringLiteral("交 班 人: "), QStringLiteral("起始时间: "), QStringLiteral("终止时间: "),
    QStringLiteral("实收总额: "), QStringLiteral("现    金: "), QStringLiteral("储 值 卡: "),
    QStringLiteral("现 金 券: "), QStringLiteral("银 行 卡: "), QStringLiteral("支 付 宝: "),
    QStringLiteral("微    信: "), QStringLiteral("挂    账: "), QStringLiteral("签    单: "),
    QStringLiteral("其他方式: "), QStringLiteral("找    零: "), QStringLiteral("抹零金额: "),
    QStringLiteral("营业押金: "), QStringLiteral("预订押金: "), QStringLiteral("会员充值: "),
    QStringLiteral("发票总额: "), QStringLiteral("送出赠券: "), QStringLiteral("反结账冲减: "),
    QStringLiteral("打印时间: "), QStringLiteral("交班备注: ")};

// These names serve as captions too: the slip prints each through WithColons, so renaming a
// variable changes the printed text.
const QStringList kMemberMoneyVariables{
    QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("会员类型"), QStringLiteral("实收金额"),
    QStringLiteral("卡内存入"), QStringLiteral("当前余额"), QStringLiteral("付款方式"), QStringLiteral("充值日期"),
    QStringLiteral("打印日期"), QStringLiteral("操作员")};

const QStringList kChangeWorkPosVariables{
    QStringLiteral("开始时间"),   QStringLiteral("结束时间"),   QStringLiteral("操作员"),
    QStringLiteral("出货仓库"),   QStringLiteral("销售单数"),   QStringLiteral("销售数量"),
    QStringLiteral("销售总额"),   QStringLiteral("实收金额"),   QStringLiteral("现金合计"),
    QStringLiteral("储值卡合计"), QStringLiteral("其它合计"),   QStringLiteral("银行卡合计"),
    QStringLiteral("微信合计"),   QStringLiteral("支付宝合计"), QStringLiteral("代金券合计"),
    QStringLiteral("营业额合计")};

// Makes captions out of variable names: "操作员" becomes "操作员: ". Order and length stay as they were,
// which Captioned depends on.
QStringList WithColons(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << n + QStringLiteral(": ");
    return out;
}

// An entry with a name alone. Its maker is empty, so code that wants the text has to ask Shipped()
// before it calls make, as WriteShippedTemplates does.
TReportTemplate Pending(const char *name)
{
    return TReportTemplate{QString::fromUtf8(name), {}, {}, {}};
}

// The makers are stored here, not run, so building the list is cheap and no template text exists
// until someone asks for it. The entries with a maker come first, the entries with just a name
// after them.
QList<TReportTemplate> BuildManifest()
{
    QList<TReportTemplate> list;
    // Content fixed by the printouts that fill them.
    list << TReportTemplate{QStringLiteral("FrReckonBill"),
                            MakeReckonBill,
                            kReckonBillVariables,
                            {QStringLiteral("dGoodsName"), QStringLiteral("aNum"), QStringLiteral("aMoney"),
                             QStringLiteral("dAgioPrice"), QStringLiteral("tName"), QStringLiteral("dGoodsUnit"),
                             QStringLiteral("dRateAgio"), QStringLiteral("dGoodsPrice")}};
    // The slips list variables and no fields, because they have no rows. The variable list given
    // here is the one the maker prints from.
    list << TReportTemplate{QStringLiteral("MemberMoney"),
                            [] {
                                return MakeSlipTemplate(
                                    QStringLiteral("会员充值"),
                                    Captioned(WithColons(kMemberMoneyVariables), kMemberMoneyVariables));
                            },
                            kMemberMoneyVariables,
                            {}};
    list << TReportTemplate{QStringLiteral("ChangeWork"),
                            [] {
                                return MakeSlipTemplate(QStringLiteral("交班明细"),
                                                        Captioned(kChangeWorkCaptions, kChangeWorkVariables));
                            },
                            kChangeWorkVariables,
                            {}};
    list << TReportTemplate{QStringLiteral("ChangeWork_Pos"),
                            [] {
                                return MakeSlipTemplate(
                                    QStringLiteral("交班小票"),
                                    Captioned(WithColons(kChangeWorkPosVariables), kChangeWorkPosVariables));
                            },
                            kChangeWorkPosVariables,
                            {}};
    // The opposite of the slips: the label has no variables and takes everything but the date from
    // the fields of its record.
    list << TReportTemplate{QStringLiteral("Label"),
                            MakeLabel,
                            {},
                            {QStringLiteral("gID"), QStringLiteral("gJM"), QStringLiteral("gName"),
                             QStringLiteral("gUnit"), QStringLiteral("gSpec"), QStringLiteral("gSellM")}};

    // The column widths add up to 180 mm, so the list stays upright and unscaled. The field list
    // at the end repeats the fields of the columns and has to follow when a column is added or
    // renamed.
    list << TReportTemplate{
        QStringLiteral("FrPersonManage"),
        [] {
            return MakeListTemplate(QStringLiteral("员工信息"),
                                    {{QStringLiteral("编号"), QStringLiteral("pID"), 14, false, {}},
                                     {QStringLiteral("姓名"), QStringLiteral("pName"), 20, false, {}},
                                     {QStringLiteral("性别"), QStringLiteral("pSex"), 10, false, {}},
                                     {QStringLiteral("员工状态"), QStringLiteral("pStateName"), 16, false, {}},
                                     {QStringLiteral("所属部门"), QStringLiteral("DeptName"), 20, false, {}},
                                     {QStringLiteral("职务"), QStringLiteral("DutyName"), 18, false, {}},
                                     {QStringLiteral("所属权限组"), QStringLiteral("GroupName"), 22, false, {}},
                                     {QStringLiteral("联系电话"), QStringLiteral("pTel"), 26, false, {}},
                                     {QStringLiteral("备注"), QStringLiteral("pMemo"), 34, false, {}}});
        },
        {},
        {QStringLiteral("pID"), QStringLiteral("pName"), QStringLiteral("pSex"), QStringLiteral("pStateName"),
         QStringLiteral("DeptName"), QStringLiteral("DutyName"), QStringLiteral("GroupName"), QStringLiteral("pTel"),
         QStringLiteral("pMemo")}};

    // The widths come to 186 mm, close to the 190 mm of an upright page; a column wider by more
    // than 4 mm would turn the list to landscape.
    list << TReportTemplate{
        QStringLiteral("FrLogManage"),
        [] {
            return MakeListTemplate(QStringLiteral("日志管理"),
                                    {{QStringLiteral("日志类型"), QStringLiteral("sType"), 18, false, {}},
                                     {QStringLiteral("日志内容"), QStringLiteral("sContent"), 90, false, {}},
                                     {QStringLiteral("添加日期"), QStringLiteral("sDate"), 36, false, {}},
                                     {QStringLiteral("操作员"), QStringLiteral("sAdmin"), 26, false, {}},
                                     {QStringLiteral("机器名"), QStringLiteral("sHost"), 16, false, {}}});
        },
        {},
        {QStringLiteral("sType"), QStringLiteral("sContent"), QStringLiteral("sDate"), QStringLiteral("sAdmin"),
         QStringLiteral("sHost")}};

    // The stock documents, one each: the head as variables, the lines as rows.
    using THeads = QList<QPair<QString, QString>>;
    // Each pair is a printed caption and the variable behind it. MakeListTemplate sets them three
    // to a row in this order, so the ten pairs here take four rows.
    const THeads purchase{{"单号：", "ID"},           {"日期：", "BDate"},   {"仓库：", "Depot"},
                          {"仓管员：", "DepotAdmin"}, {"采购员：", "Buyer"}, {"操作员：", "BAdmin"},
                          {"供货商：", "Provide"},    {"联系人：", "Name"},  {"电话：", "Tel"},
                          {"备注：", "Memo"}};
    const THeads requisition{{"单号：", "ID"},      {"日期：", "BDate"},    {"仓管员：", "DepotAdmin"},
                             {"店长：", "ShopMan"}, {"操作员：", "BAdmin"}, {"打印日期：", "Date"},
                             {"备注：", "Memo"}};
    // With nine pairs the heads fill three rows: number, date and the source store first, then the
    // source keeper with the target store and its keeper.
    const THeads transfer{{"单号：", "ID"},           {"日期：", "BDate"},
                          {"调出仓库：", "DepotOut"}, {"调出仓管员：", "DepotAdminOut"},
                          {"调入仓库：", "DepotIn"},  {"调入仓管员：", "DepotAdminIn"},
                          {"操作员：", "BAdmin"},     {"打印日期：", "Date"},
                          {"备注：", "Memo"}};
    // The same five fields as the columns in the maker below; the two lists must be kept alike.
    const QStringList lineFields{QStringLiteral("GoodsID"), QStringLiteral("GoodsName"), QStringLiteral("GoodsPrice"),
                                 QStringLiteral("GoodsNum"), QStringLiteral("GoodsSumM")};
    const auto document = [&](const char *name, const char *title, const THeads &heads, const QStringList &more) {
        // Starts with the names in `more`, which have no head cell, and adds the variables of the
        // heads, leaving out those already there. A requisition has two and seven, so its entry
        // lists nine.
        QStringList variables = more;
        for (const auto &h : heads)
            if (!variables.contains(h.second))
                variables << h.second;
        // The maker is called long after BuildManifest has returned, so it captures the caption
        // and the heads by value. References to these locals, as the outer lambda takes them,
        // would be dangling by then.
        return TReportTemplate{
            QString::fromLatin1(name),
            [caption = QString::fromUtf8(title), heads] {
                // The widths add up to 176 mm, an upright page. Price has a format but no total,
                // so it is aligned right and its footer cell stays empty; "0.00##" shows 12.5 as
                // "12.50" and 12.3456 in full. Quantity and amount are summed.
                return MakeListTemplate(
                    caption,
                    {{QStringLiteral("商品编号"), QStringLiteral("GoodsID"), 28, false, {}},
                     {QStringLiteral("商品名称"), QStringLiteral("GoodsName"), 60, false, {}},
                     {QStringLiteral("单价"), QStringLiteral("GoodsPrice"), 28, false, QStringLiteral("0.00##")},
                     {QStringLiteral("数量"), QStringLiteral("GoodsNum"), 28, true, {}},
                     {QStringLiteral("金额"), QStringLiteral("GoodsSumM"), 32, true, QStringLiteral("0.00")}},
                    heads);
            },
            variables, lineFields};
    };
    const QStringList chef{QStringLiteral("Time"), QStringLiteral("Chef")};
    // A document and its return share the heads and differ in name and title alone.
    list << document("FrDepotInto", "采购入库单", purchase, {})
         << document("FrDeIntoCancel", "采购退货单", purchase, {})
         << document("FrDepotOut", "领料出库单", requisition, chef)
         << document("FrDeOutCancel", "领料退货单", requisition, chef)
         << document("FrStorageMove", "库存调拨单", transfer, {QStringLiteral("Time")});

    // Each form's own list template arrives with the form (MakeListTemplate).
    for (const char *name :
         {// members and accounts
          "FrMemInfo", "FrMemDeposit", "FrMemTypeInfo", "FrMemTransfer", "FrMemCheckAcc", "FrMemIntegral",
          "FrCompanyInfo", "FrTallyQuery",
          // reports and statistics
          "FrReckonBillQueryPrint", "FrOpenTableBillQueryPrint", "FrItemReverse", "FrItemReversePrint",
          "FrAddDishStati", "FrAddDishStatiPrint", "FrCancelBill", "FrWithDrawTableQueryPrint", "FrAverageConsume",
          "FrSellBillMain", "FrSellBillMainPrint", "FrSellBillDetail", "FrSellGoodGather", "FrSellGoodType",
          "FrRunningPeriodSellStandard", "FrPeriodStati", "FrClientConsumeGather", "FrRollbackTableDegree",
          "FrTableBusinessAnalysis", "FrRoomBusinessAnalysis", "FrCancelGoodstatiAccorToGood",
          "FrCancelGoodstatiAccorToType", "FrCancelGoodstatiAccorToReason", "FrPresentGoodstatiAccorToGood",
          "FrPresentGoodstatiAccorToType", "FrPresentGoodstatiAccorToReason", "FrMemAgioStati", "FrCompanyArrearStati",
          "FrConsumeDetailStatiAccorToGood", "FrConsumeDetailStatiAccorToType", "FrConsumeDetailStatiAccorToWaiter",
          "FrServeStatus", "FrServeStatusPrint", "FrCashierAsses", "FrSellerWorkStati", "FrEmployeeDeductList",
          "FrEmployeeDeductStatisort", "FrSellDeductStatiAccorToGoods", "FrSellDeductStatiAccorToGoodsType",
          "FrSellDeductStatiAccorToStaff", "FrGatherCash", "FrGatherCashPosStati", "FrGatherCashReceiStati",
          "FrGatherCashDateStati", "FrGatherCashBillStati", "FrGatherCashBillStatiPrint", "FrSignBill", "FrInvoice",
          "FrPresentTicket", "FrNextShiftStati",
          // back office
          "FrSellGoodsSort", "FrSellSinglelGoodClientSort",
          // stock
          "FrDepotIntoTsinv", "FrDepotIntoTsgat", "FrDepotIntoTspar", "FrDeIntoCancelTsinv", "FrDeIntoCancelTsgat",
          "FrDeIntoCancelTspar", "FrDepotOutTsinv", "FrDepotOutTsgat", "FrDepotOutTspar", "FrDeOutCancelTsinv",
          "FrDeOutCancelTsgat", "FrDeOutCancelTspar", "FrStorageMoveTsinv", "FrStorageMoveTsgat", "FrStorageMoveTspar",
          "FrProvideGoodsManageTsinv", "FrProvideGoodsManageTsgat", "FrProvideGoodsManageTspar", "frStockChange",
          "FrStkChangeDetail", "frStockAlarm"})
        list << Pending(name);
    return list;
}

} // namespace

namespace {

// How many lines `caption` takes, bold at the list's 12-pixel font, wrapped in a cell `width`
// pixels wide (its text 4 pixels narrower): a Chinese character is as wide as the font is high,
// any other at most three quarters of that. An estimate from above, so that no caption is cut: the
// template is also written where no font can be measured (the build's shipped templates).
int CaptionLines(const QString &caption, double width)
{
    // At least one pixel, so that a very narrow cell does not give a negative room.
    const double room = std::max(1.0, width - 4);
    int lines = 1;
    double used = 0;
    for (const QChar c : caption) {
        // From 0x2E80 on lie the East Asian scripts, whose characters are counted at the full
        // height of the font, 12 pixels.
        const double w = c.unicode() >= 0x2E80 ? 12 : 9;
        // A character that starts a line stays on it even when it is wider than the room;
        // otherwise an empty line would be counted before it. "所属权限组" in a cell of 40 has room for
        // 36 pixels, three characters, and so takes two lines.
        if (used > 0 && used + w > room) {
            ++lines;
            used = 0;
        }
        used += w;
    }
    return lines;
}

} // namespace

// Lays out a table from its columns: a title band with the period and the heads, a header with the
// captions, one data row per record, a footer for the totals and a page footer. The column widths
// are in millimetres. An entry of `heads` is a caption and a variable, which is declared here and
// printed above the table; with no heads the title band simply ends after the period line.
QString MakeListTemplate(const QString &title, const QList<TReportColumn> &columns,
                         const QList<QPair<QString, QString>> &heads)
{
    double totalMm = 0;
    for (const TReportColumn &c : columns)
        totalMm += c.widthMm;
    // An upright A4 page has 210 - 2 * 10 = 190 mm to print on. A wider list turns the page, which
    // gives 277 mm; at 300 mm in total it is then also scaled, by 277 / 300.
    const bool landscape = totalMm > 190;
    TTemplateBuilder b(landscape ? 297 : 210, landscape ? 210 : 297, 10);
    // Both stay empty until the program sets them. The memo under the title tests BeginDate and
    // prints nothing while it is empty, so a list without a period needs no template of its own.
    b.Variable(QStringLiteral("BeginDate"));
    b.Variable(QStringLiteral("EndDate"));
    const double w = b.Width();

    // Rounds up to whole rows of three: ten heads give 4, none give 0. A row takes 20 units, so
    // ten heads make the band 32 + 18 + 80 = 130 high.
    const int headRows = (int(heads.size()) + 2) / 3;
    TReportComponent &head =
        b.Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("ReportTitle1"), 32 + kRow + headRows * (kRow + 2));
    Title(b, head, 0, title, -21);
    b.Memo(head, 0, 32, w, kRow,
           QStringLiteral("[IIF(<BeginDate> = '', '', '统计时间:' + <BeginDate> + ' 至 ' + <EndDate>)]"));
    // Fills the rows from left to right: the fifth head, k = 4, stands in the middle third of the
    // second row, at 32 + 18 + 20 = 70.
    for (int k = 0; k < heads.size(); ++k) {
        b.Variable(heads[k].second);
        b.Memo(head, (k % 3) * w / 3, 32 + kRow + (k / 3) * (kRow + 2), w / 3, kRow,
               heads[k].first + QLatin1Char('[') + heads[k].second + QLatin1Char(']'));
    }

    // columns keep their widths; a list wider than the page is scaled to fit it
    const double scale = std::min(1.0, w / (totalMm * kUnitsPerMm));
    // Makes one framed cell at the top of a band. It returns the memo so that the caller can
    // adjust it, as the loop over the columns does for font, height and format.
    auto cell = [&](TReportComponent &band, double x, double width, const QString &text, bool right) {
        TReportComponent &m = b.Memo(band, x, 0, width, kRow + 2, text);
        m.SetProperty(QStringLiteral("Frame.Typ"), QStringLiteral("15"));
        m.SetProperty(QStringLiteral("VAlign"), QStringLiteral("vaCenter"));
        if (right)
            m.SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
        return &m;
    };
    // The column heads' row is as tall as its longest caption wrapped in its column: a list
    // scaled to the page has narrow columns, and a head cut to its first line names nothing.
    int headLines = 1;
    // Measures with the scaled width, the same one the cells get below; the unscaled width would
    // count too few lines on a list that was made narrower.
    for (const TReportColumn &c : columns)
        headLines = std::max(headLines, CaptionLines(c.caption, c.widthMm * kUnitsPerMm * scale));
    // One line gives 20 units, the height cell() uses, and two lines give 38.
    const double headHeight = headLines * kRow + 2;
    // The header, data and footer bands are created before any cell, because their order of
    // creation sets their place on the page. The loop below then fills all three, column by
    // column.
    TReportComponent &header = b.Band(QStringLiteral("TfrxHeader"), QStringLiteral("Header1"), headHeight);
    // Repeats the captions at the top of each further page of a long list.
    header.SetProperty(QStringLiteral("ReprintOnNewPage"), QStringLiteral("True"));
    TReportComponent &data = b.DataBand(kRow + 2);
    // A long value (a dish name) wraps onto more lines of its row instead of being cut off.
    data.SetProperty(QStringLiteral("Stretched"), QStringLiteral("True"));
    TReportComponent &footer = b.Band(QStringLiteral("TfrxFooter"), QStringLiteral("Footer1"), kRow + 2);

    // Left edge of the current column. The three bands share it, so caption, value and total stand
    // exactly below each other.
    double x = 0;
    bool anyTotal = false;
    for (int k = 0; k < columns.size(); ++k) {
        const TReportColumn &c = columns[k];
        const double width = c.widthMm * kUnitsPerMm * scale;
        // A column with a total or a number format is taken as numeric: its values and its total
        // go to the right. Captions stay on the left.
        const bool right = c.total || !c.format.isEmpty();
        TReportComponent *head = cell(header, x, width, c.caption, false);
        head->SetProperty(QStringLiteral("Font.Style"), QStringLiteral("1"));
        // cell() gives one row's height, so the caption's cell is made as high as its band.
        head->SetProperty(QStringLiteral("Height"), Num(headHeight));
        TReportComponent *value = cell(data, x, width, QStringLiteral("[frxDBDataset1.\"%1\"]").arg(c.field), right);
        // Lets a cell grow to the height of the tallest one in its row, so that the frames stay
        // level when a neighbour wraps.
        value->SetProperty(QStringLiteral("StretchMode"), QStringLiteral("smMaxHeight"));
        // The first footer cell carries the word for the total, unless that column is summed
        // itself; then the sum takes its place.
        QString total = k == 0 ? QStringLiteral("合计") : QString();
        if (c.total) {
            total = QStringLiteral("[SUM(<frxDBDataset1.\"%1\">,MasterData1)]").arg(c.field);
            anyTotal = true;
        }
        TReportComponent *sum = cell(footer, x, width, total, right);
        // The sum gets the format of its column, so an amount of 12.5 and its total both show two
        // decimals under "0.00".
        if (!c.format.isEmpty())
            for (TReportComponent *m : {value, sum})
                NumberFormat(*m, c.format);
        x += width;
    }
    // Without a summed column the footer would show the word for the total and no figure, so its
    // cells are dropped and the band stays empty. This comes after the loop, which still holds
    // pointers to those cells.
    if (!anyTotal)
        footer.Children.clear();

    TReportComponent &pageFooter = b.Band(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter1"), kRow + 4);
    b.Memo(pageFooter, 0, 4, w / 2, kRow, QStringLiteral("打印时间:[FormatDateTime('yyyy-mm-dd hh:nn',Now)]"));
    b.Memo(pageFooter, w / 2, 4, w / 2, kRow, QStringLiteral("第 [Page#] 页 共 [TotalPages#] 页"))
        .SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    return b.Text();
}

const QList<TReportTemplate> &ReportTemplates()
{
    // Built on the first call and kept until the program ends, so references to the list and
    // pointers to its entries stay valid. BuildManifest copies the name lists above, which are
    // constructed at start-up; a static object of another source file must not call this from its
    // constructor, since they may not exist yet.
    static const QList<TReportTemplate> list = BuildManifest();
    return list;
}

// Case does not matter, so "label" finds "Label" and "FrStockAlarm" finds "frStockAlarm". The
// first match wins, and an unknown name gives null. An entry that is found may still have no
// maker.
const TReportTemplate *FindReportTemplate(const QString &name)
{
    for (const TReportTemplate &t : ReportTemplates())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Writes the templates that have a maker and returns how many. A file of the same name is
// overwritten, including changes made to it in the designer. The first file that cannot be opened
// ends the run with EReportError; the files written before it remain.
int WriteShippedTemplates(const QString &folder)
{
    // Creates missing parent folders as well. If the folder cannot be made, opening the first file
    // fails and reports it.
    QDir().mkpath(folder);
    int written = 0;
    for (const TReportTemplate &t : ReportTemplates()) {
        if (!t.Shipped())
            continue;
        const QString path = QDir(folder).filePath(t.name + QStringLiteral(".fr3"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EReportError(path, QString(), QString(), file.errorString());
        file.write(t.make().toUtf8());
        ++written;
    }
    return written;
}
