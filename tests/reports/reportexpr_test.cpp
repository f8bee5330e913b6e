// Template texts as the engine fills them: fields, variables, sums, formats, groups, errors.
#include "reports/frxreport.h"
#include "reports/reportdata.h"
#include "tests/reports/reportfixture.h"

#include <gtest/gtest.h>

namespace {

const QString kData = QStringLiteral("DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\"");

// Names as PostgreSQL returns them: folded to lower case.
void FillGoods(TMemTable &t)
{
    t.AddField(QStringLiteral("dgoodsname"), TFieldKind::Text);
    t.AddField(QStringLiteral("tname"), TFieldKind::Text);
    t.AddField(QStringLiteral("amoney"), TFieldKind::Money);
    t.AddField(QStringLiteral("bdate"), TFieldKind::Text);
    // The rows are ordered by type, so a group on tName breaks once: two rows of 热菜, then one of
    // 主食. 0.1 + 0.2 has no exact result in binary floating point, which makes these amounts a test
    // of whether the sums stay exact.
    const struct {
        const char *name, *type, *money, *date;
    } rows[] = {
        {"鱼香肉丝", "热菜", "0.1", "2024-05-01 12:30"},
        {"宫保鸡丁", "热菜", "0.2", "2024-05-02 08:05"},
        {"米饭", "主食", "1234567.8", "2024-05-03 23:59"},
    };
    for (const auto &r : rows) {
        t.Append();
        // The columns were added in lower case and are written here in mixed case, so SetValue has
        // to match names without regard to case.
        t.SetValue(QStringLiteral("dGoodsName"), QString::fromUtf8(r.name));
        t.SetValue(QStringLiteral("tName"), QString::fromUtf8(r.type));
        t.SetValue(QStringLiteral("aMoney"), QString::fromLatin1(r.money));
        t.SetValue(QStringLiteral("bDate"), QString::fromLatin1(r.date));
    }
}

// A report over the goods rows, or over no rows at all.
struct GoodsReport {
    explicit GoodsReport(bool bindData)
    {
        FillGoods(goods);
        if (bindData)
            source.Bind(goods);
        // The report is handed a pointer, so goods and source are declared before it and outlive
        // it on destruction. Without bindData the source is still listed here, only with no table
        // behind it.
        report.DataSets = {&source};
    }
    TMemTable goods;
    TReportDataSource source;
    TReport report;
};

// expected lists the memo texts of all pages in placing order, so it checks the number and order
// of rows as well as the wording. A small paperHeightMm forces page breaks.
struct TextCase {
    const char *name;
    QList<TBandSpec> bands;
    QList<std::pair<QString, QString>> variables; // name, plain text (quoted by QuotedStr)
    QStringList expected;
    bool bindData = true;
    double paperHeightMm = 297;
};

TEST(ReportTexts, FieldsVariablesSumsAndFormats)
{
    const QString moneyFormat = QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"#,##0.00\"");
    // Worked values: 0.125 under 0.00 prints 0.12, as halves go to the even digit, and -0.004
    // loses its minus sign. A footer reads a plain field from the last row, hence 1,234,567.80.
    // Line# runs on over a group break (3. 米饭), while SUM in the group footer starts again: 0.3,
    // 1234567.8, then 1234568.1 in the summary. A 38 mm page less two 10 mm margins leaves 18 mm,
    // about 68 units at 96 to the inch; the page footer takes 20, so two rows of 20 fit and a
    // third does not.
    const QList<TextCase> cases{
        {"a field named in another case than the column",
         {{"TfrxMasterData",
           "MasterData1",
           kData,
           {"[frxDBDataset1.\"dGoodsName\"]", "<[<frxDBDataset1.\"TNAME\">]>"}}},
         {},
         {"鱼香肉丝", "<热菜>", "宫保鸡丁", "<热菜>", "米饭", "<主食>"}},
        {"a variable holding quotes",
         {{"TfrxReportTitle", "ReportTitle1", "", {"备注:[bz]", "[Operator]"}}},
         {{"bz", "It's 'ok'"}, {"Operator", "[01]张三"}},
         {"备注:It's 'ok'", "[01]张三"}},
        {"a sum over the data band, exact",
         {{"TfrxMasterData", "MasterData1", kData, {"[frxDBDataset1.\"aMoney\"]"}},
          {"TfrxFooter",
           "Footer1",
           "",
           {"合计 [SUM(<frxDBDataset1.\"aMoney\">,MasterData1)]", "[COUNT(MasterData1)]行"}}},
         {},
         {"0.1", "0.2", "1234567.8", "合计 1234568.1", "3行"}},
        {"money display formats",
         {{"TfrxMasterData", "MasterData1", kData, {"[frxDBDataset1.\"aMoney\"]"}, moneyFormat},
          {"TfrxFooter",
           "Footer1",
           "",
           {"[FormatFloat('0.00', 0.125)]", "[Format('%2.2f', 3)]", "[<frxDBDataset1.\"aMoney\"> #n%2.2n]",
            "[-0.004 #n0.00]"}}},
         {},
         {"0.10", "0.20", "1,234,567.80", "0.12", "3.00", "1,234,567.80", "0.00"}},
        {"date formats of the stored texts",
         {{"TfrxMasterData",
           "MasterData1",
           kData,
           {"[FormatDateTime('yyyy\"年\"mm\"月\"dd\"日\" hh:nn', <frxDBDataset1.\"bDate\">)]",
            "[frxDBDataset1.\"bDate\"]"},
           "DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"mm-dd\""}},
         {},
         {"2024年05月01日 12:30", "05-01", "2024年05月02日 08:05", "05-02", "2024年05月03日 23:59", "05-03"}},
        {"no dataset: variables only",
         {{"TfrxReportTitle", "ReportTitle1", "", {"[BeginDate] 至 [EndDate]", "[IIF(<BeginDate> = '', '无', '有')]"}}},
         {{"BeginDate", "2024-05-01 00:00"}, {"EndDate", "2024-05-31 23:59"}},
         {"2024-05-01 00:00 至 2024-05-31 23:59", "有"},
         false},
        {"groups with their own sums",
         {{"TfrxGroupHeader",
           "GroupHeader1",
           "Condition=\"frxDBDataset1.&quot;tName&quot;\"",
           {"[frxDBDataset1.\"tName\"]"}},
          {"TfrxMasterData", "MasterData1", kData, {"[Line#]. [frxDBDataset1.\"dGoodsName\"]"}},
          {"TfrxGroupFooter", "GroupFooter1", "", {"小计 [SUM(<frxDBDataset1.\"aMoney\">,MasterData1)]"}},
          {"TfrxReportSummary", "ReportSummary1", "", {"总计 [SUM(<frxDBDataset1.\"aMoney\">,MasterData1)]"}}},
         {},
         {"热菜", "1. 鱼香肉丝", "2. 宫保鸡丁", "小计 0.3", "主食", "3. 米饭", "小计 1234567.8", "总计 1234568.1"}},
        {"page sums and page numbers, two rows a page",
         {{"TfrxMasterData", "MasterData1", kData, {"[frxDBDataset1.\"aMoney\"]"}},
          {"TfrxPageFooter",
           "PageFooter1",
           "",
           {"本页 [SUM(<frxDBDataset1.\"aMoney\">,MasterData1)]", "[Page#]/[TotalPages#]"}}},
         {},
         {"0.1", "0.2", "本页 0.3", "1/2", "1234567.8", "本页 1234567.8", "2/2"},
         true,
         38},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new table, source and report for each case, so variables and bands cannot carry over
        // from one case to the next.
        GoodsReport goods(c.bindData);
        TReport &report = goods.report;
        report.LoadFromText(TemplateXml(c.bands, QString(), c.paperHeightMm), QStringLiteral("case.fr3"));
        // The value goes in as a quoted literal: It's 'ok' becomes 'It''s ''ok''' and must print
        // as typed, and the brackets in [01]张三 must not be evaluated.
        for (const auto &[name, value] : c.variables)
            report.SetVariable(name, QuotedStr(value));
        // Caught here so that the failure shows the engine's own message. FAIL returns from the
        // test, so the cases after a throwing one do not run.
        try {
            report.PrepareReport();
        } catch (const EReportError &e) {
            FAIL() << e.what();
        }
        EXPECT_EQ(PreparedTexts(report), c.expected);
        // the same pages filled one at a time, as the preview asks for them
        const int pages = static_cast<int>(report.PreparedPages().pages.size());
        // The second pass must agree with the first on the page count and, once each page has been
        // asked for, on the texts, page sums and TotalPages# included.
        report.StartReport();
        EXPECT_EQ(report.PageCount(), pages);
        for (int k = 0; k < pages; ++k)
            EXPECT_FALSE(report.PreparedPage(k).sizeMm.isEmpty());
        EXPECT_EQ(PreparedTexts(report), c.expected);
    }
}

TEST(ReportTexts, QuotedStrDoublesEveryQuote)
{
    EXPECT_EQ(QuotedStr(QStringLiteral("")), QStringLiteral("''"));
    // One quote becomes two and two become four, inside the added outer pair.
    EXPECT_EQ(QuotedStr(QStringLiteral("a'b''c")), QStringLiteral("'a''b''''c'"));
}

// A template's script and its event names are kept as written, not run.
TEST(ReportTexts, ScriptAndUnknownSettingsSurviveSaving)
{
    QString xml =
        TemplateXml({{"TfrxReportTitle", "ReportTitle1", "OnBeforePrint=\"ReportTitle1OnBeforePrint\"", {"[Date]"}}});
    // The line breaks are written as character references because an XML reader turns a raw line
    // break in an attribute into a space. The replacement depends on the exact root tag that
    // TemplateXml writes; if that text changes, no script gets in and the ScriptText check fails.
    xml.replace(
        QStringLiteral("<TfrxReport Version=\"4.0\">"),
        QStringLiteral(
            "<TfrxReport Version=\"4.0\" ScriptText.Text=\"begin&#13;&#10;  ShowMessage('x');&#13;&#10;end.\">"));
    TReport report;
    report.LoadFromText(xml, QStringLiteral("script.fr3"));
    EXPECT_EQ(report.ScriptText(), QStringLiteral("begin\r\n  ShowMessage('x');\r\nend."));
    // Prepared before saving, so the round trip also shows that a run leaves the script and the
    // event name as they were.
    report.PrepareReport();
    TReport again;
    again.LoadFromText(report.SaveToText(), QStringLiteral("script.fr3"));
    EXPECT_EQ(again.ScriptText(), report.ScriptText());
    EXPECT_EQ(again.FindObject(QStringLiteral("ReportTitle1")).Property(QStringLiteral("OnBeforePrint")),
              QStringLiteral("ReportTitle1OnBeforePrint"));
}

struct ErrorCase {
    const char *name;
    QString xml;
    QStringList mentions; // the error names each of these
    bool bindData = true;
};

TEST(ReportErrors, NameFileObjectAndExpression)
{
    // TemplateXml numbers memos from 1, so the single memo is Memo1, the name several cases look
    // for in the error.
    auto memo = [](const char *text) {
        return TemplateXml({{"TfrxMasterData", "MasterData1", kData, {QString::fromUtf8(text)}}});
    };
    // Puts an object of an unknown class in front of the memo, inside the same band; the error has
    // to name Chart1 and its class.
    QString unknownClass = memo("x");
    unknownClass.replace(QStringLiteral("<TfrxMemoView"),
                         QStringLiteral("<TfrxChartView Name=\"Chart1\"/><TfrxMemoView"));
    // In the broken XML the page is still open when TfrxReport closes on the third line, hence
    // 第3行. With no rows bound the error must name the band that needs them.
    const QList<ErrorCase> cases{
        {"unknown field",
         memo("[frxDBDataset1.\"nosuch\"]"),
         {"bad.fr3", "Memo1", "frxDBDataset1.\"nosuch\"", "nosuch"}},
        {"unknown function", memo("[Frobnicate(1)]"), {"bad.fr3", "Memo1", "Frobnicate(1)", "Frobnicate"}},
        {"unknown name", memo("合计:[NoSuchVar]"), {"bad.fr3", "Memo1", "NoSuchVar"}},
        {"sum over an unknown band", memo("[SUM(<frxDBDataset1.\"aMoney\">,MasterData9)]"), {"bad.fr3", "MasterData9"}},
        {"a field with no rows bound",
         memo("[frxDBDataset1.\"aMoney\"]"),
         {"bad.fr3", "MasterData1", "frxDBDataset1"},
         false},
        {"unbalanced bracket", memo("[frxDBDataset1.\"aMoney\""), {"bad.fr3", "Memo1"}},
        {"unknown object class", unknownClass, {"bad.fr3", "Chart1", "TfrxChartView"}},
        {"broken XML",
         QStringLiteral("<TfrxReport>\n<TfrxReportPage Name=\"Page1\">\n</TfrxReport>"),
         {"bad.fr3", "第3行"}},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsReport goods(c.bindData);
        TReport &report = goods.report;
        // Loading and preparing share one try, as a case passes whichever of the two throws;
        // reaching ADD_FAILURE means neither did.
        try {
            report.LoadFromText(c.xml, QStringLiteral("bad.fr3"));
            report.PrepareReport();
            ADD_FAILURE() << "no error";
        } catch (const EReportError &e) {
            for (const QString &m : c.mentions)
                EXPECT_TRUE(e.Text().contains(m)) << e.what() << " lacks " << m.toStdString();
        }
    }
}

TEST(ReportErrors, MissingFileAndUnknownObjectNameThePath)
{
    TReport report;
    try {
        report.LoadFromFile(QStringLiteral("/nonexistent/report/FrNone.fr3"));
        ADD_FAILURE() << "no error";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Text().contains(QStringLiteral("/nonexistent/report/FrNone.fr3"))) << e.what();
    }
    report.LoadFromText(TemplateXml({{"TfrxReportTitle", "ReportTitle1", "", {"x"}}}), QStringLiteral("t.fr3"));
    try {
        report.FindObject(QStringLiteral("memo9"));
        ADD_FAILURE() << "no error";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Text().contains(QStringLiteral("t.fr3")) && e.Text().contains(QStringLiteral("memo9")))
            << e.what();
    }
}

} // namespace
