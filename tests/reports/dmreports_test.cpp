// The data module's report calls as the forms make them: a query of the real server, the
// template path as the forms write it, the two dates, preview or designer.
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "reports/dmreports.h"
#include "reports/frxreport.h"
#include "reports/templates.h"
#include "tests/reports/reportfixture.h"
#include "tests/support/globaldatabase.h"

#include <gtest/gtest.h>

namespace {

// Runs the report calls from a template on disk to the recorded outcome. Every case starts with a
// temporary folder as the application path, one member template in it and an open query of three
// rows. TRecordedReportUi then notes which preview or designer call arrived, and the previews
// leave a PDF whose text the cases search. The application path, frxReport1() and frxDBDataset1()
// are reached globally, so TearDown has to put the path back and unbind the rows before the
// fixture's members are destroyed.
class DMReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        // The path ends in a separator because the cases append "report/..." straight to it.
        gAppPath = m_folder.path() + QLatin1Char('/');
        WriteTemplate(m_folder, QStringLiteral("report/FrMemInfo.fr3"),
                      MakeListTemplate(QStringLiteral("会员信息"),
                                       {{QStringLiteral("会员编号"), QStringLiteral("cId"), 30, false, QString()},
                                        {QStringLiteral("会员名称"), QStringLiteral("cName"), 40, false, QString()},
                                        {QStringLiteral("卡内余额"), QStringLiteral("cMoney"), 30, true, QString()}}));
        // names as the forms write them; the server folds them to lower case
        TSqlHelper helper;
        // The cast to numeric keeps the amounts exact, so their sum can be looked up as text; the
        // doubled quote is SQL escaping and the row holds O'Neil.
        helper.OpenQuery(m_members, QStringLiteral("select * from (values ('M001', '张三', 0.1::numeric(19,4)),"
                                                   " ('M002', 'O''Neil', 0.2::numeric(19,4)),"
                                                   " ('M003', '李四', 1234567.8::numeric(19,4)))"
                                                   " as t(cId, cName, cMoney)"));
    }
    void TearDown() override
    {
        gAppPath = m_savedAppPath;
        frxDBDataset1().Clear(); // the designer keeps the case's rows bound: they die with it
    }

    // Declared first, so it is constructed before the query m_members and destroyed after it.
    GlobalDatabase m_global;
    QTemporaryDir m_folder;
    QString m_savedAppPath;
    TQuery m_members;
};

TEST_F(DMReports, RunReportPreviewsTheQueryWithBothDatesQuoted)
{
    TRecordedReportUi ui(m_folder.filePath(QStringLiteral("shown.pdf")));
    // The path mixes separators and doubles one, "/\report\", and must still lead to
    // report/FrMemInfo.fr3.
    RunReport(gAppPath + QStringLiteral("\\report\\FrMemInfo.fr3"), QStringLiteral("2024-05-01 00:00"),
              QStringLiteral("2024-05-31 23:59"), m_members, true);
    EXPECT_EQ(ui.calls, QStringList{QStringLiteral("preview FrMemInfo.fr3")});
    // The quotes are part of the variable's value, while the printed period line below shows the
    // dates without them.
    EXPECT_EQ(frxReport1().Variable(QStringLiteral("BeginDate")), QStringLiteral("'2024-05-01 00:00'"));
    const QString text = PdfText(ui.pdf);
    // 1234568.1 is in no row: it is 0.1 + 0.2 + 1234567.8, so finding it proves the money column
    // was totalled.
    for (const char *expected :
         {"统计时间:2024-05-01 00:00 至 2024-05-31 23:59", "M001", "张三", "O'Neil", "1234567.8", "1234568.1"})
        EXPECT_TRUE(HasGlyphs(text, QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(DMReports, DesignFlagOpensTheDesignerWithoutShowingDates)
{
    TRecordedReportUi ui(m_folder.filePath(QStringLiteral("shown.pdf")));
    RunReport(gAppPath + QStringLiteral("report\\FrMemInfo.fr3"), QStringLiteral("2024-05-01 00:00"),
              QStringLiteral("2024-05-31 23:59"), m_members, false);
    EXPECT_EQ(ui.calls, QStringList{QStringLiteral("design FrMemInfo.fr3")});
    // Both dates were passed, yet the designer path leaves the variable unset.
    EXPECT_TRUE(frxReport1().Variable(QStringLiteral("BeginDate")).isEmpty());
    EXPECT_EQ(frxDBDataset1().DataSet()->RecordCount(), 3); // the designer keeps the rows bound
}

TEST_F(DMReports, MemReportShowReportAndPreviewReportFindTheTemplate)
{
    TRecordedReportUi ui(m_folder.filePath(QStringLiteral("shown.pdf")));
    TMemTable periods;
    periods.AddField(QStringLiteral("cId"), TFieldKind::Text);
    periods.AddField(QStringLiteral("cName"), TFieldKind::Text);
    periods.AddField(QStringLiteral("cMoney"), TFieldKind::Money);
    // The row's cName is never set, so the report also has to cope with a field left without a
    // value.
    periods.Append();
    periods.SetValue(QStringLiteral("cId"), QStringLiteral("午市"));
    periods.SetValue(QStringLiteral("cMoney"), QStringLiteral("88.5"));
    RunMemReport(gAppPath + QStringLiteral("Report\\frmeminfo.fr3"), QString(), QString(), periods, true);
    const QString text = PdfText(ui.pdf);
    EXPECT_TRUE(HasGlyphs(text, QStringLiteral("午市")));
    EXPECT_FALSE(HasGlyphs(text, QStringLiteral("统计时间"))); // empty dates print no period line

    TQueryDataset members(m_members);
    // Only the file name is given here, so ShowReport itself has to look in the report folder
    // under the application path.
    ShowReport(QStringLiteral("FrMemInfo.fr3"), members, true);
    // This name is in the query's last row, so the preview ran through to the end of the data.
    EXPECT_TRUE(HasGlyphs(PdfText(ui.pdf), QStringLiteral("李四")));
    ShowReport(QStringLiteral("FrMemInfo.fr3"), members, false);
    PreviewReport(gAppPath + QStringLiteral("report/FrMemInfo.fr3"), m_members);
    // the file on disk, whatever case the caller wrote
    EXPECT_EQ(ui.calls, (QStringList{QStringLiteral("preview FrMemInfo.fr3"), QStringLiteral("preview FrMemInfo.fr3"),
                                     QStringLiteral("design FrMemInfo.fr3"), QStringLiteral("preview FrMemInfo.fr3")}));
}

// A receipt after its settlement committed: the station's preview setting decides between the
// preview (print dialog on) and printing at once on the named printer (no dialog).
TEST_F(DMReports, ReceiptPreviewsWithDialogOrPrintsOnTheNamedPrinter)
{
    WriteTemplate(m_folder, QStringLiteral("report/MemberMoney.fr3"),
                  FindReportTemplate(QStringLiteral("MemberMoney"))->make());
    TRecordedReportUi ui(m_folder.filePath(QStringLiteral("shown.pdf")));
    TReport &report = LoadReportTemplate(QStringLiteral("MemberMoney.fr3"));
    // The value is handed over as a quoted literal, and the apostrophe inside the name must come
    // out once in the printed text.
    report.SetVariable(QStringLiteral("会员姓名"), QuotedStr(QStringLiteral("O'Neil")));
    PreviewOrPrint(report, QStringLiteral("PosQueue"), true);
    EXPECT_EQ(ui.calls, QStringList{QStringLiteral("preview MemberMoney.fr3")});
    EXPECT_TRUE(ui.dialogOnPreview);
    EXPECT_TRUE(HasGlyphs(PdfText(ui.pdf), QStringLiteral("会员姓名: O'Neil")));
    try {
        // No such queue is installed, so the call must throw an error naming it; returning
        // normally is reported as a failure.
        PreviewOrPrint(report, QStringLiteral("PosQueue"), false);
        ADD_FAILURE() << "printed on a queue that is not installed";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Text().contains(QStringLiteral("PosQueue"))) << e.what();
    }
    // The same report was previewed with the dialog on, so this shows that printing switched it
    // off even though the print failed.
    EXPECT_FALSE(report.PrintOptions.ShowDialog);
    // Still only the first preview: a failed print does not fall back to showing one.
    EXPECT_EQ(ui.calls.size(), 1);
}

} // namespace
