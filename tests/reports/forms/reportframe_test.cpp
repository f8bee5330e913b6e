// The query frame through a form built on it: range texts, quick ranges, filters as
// parameters, rows read as the grid scrolls with the footers of every row, sorting by the
// database, export, and one snapshot per query.
#include "tests/reports/forms/settlementfixture.h"

#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "core/datamodule.h"
#include "core/linktexts.h"
#include "core/reconnect.h"
#include "core/xlsxreader.h"
#include "reports/forms/settledbillquery.h"
#include "reports/forms/reporttemplates.h"
#include "reports/dmreports.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSortFilterProxyModel>
#include <QTimeEdit>

namespace {

class ReportFrame : public ::testing::Test {
protected:
    void Show()
    {
        form = std::make_unique<TSettledBillQuery>();
        form->show();
        QApplication::processEvents();
    }
    QStringList Column(TReportGrid *grid, const QString &field) const { return GridValues(grid, field); }
    // Picks the quick-range item `text`.
    void QuickRange(const QString &text)
    {
        for (QAction *a : form->QuickMenu->actions())
            if (a->text() == text)
                a->trigger();
        QApplication::processEvents();
    }
    // Types into the focused control as a person does.
    void TypeText(QWidget *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    SettlementDatabase db;
    std::unique_ptr<TSettledBillQuery> form;
};

TEST_F(ReportFrame, ShowsTheMonthSoFarAndQuickRangesKeepTheTimes)
{
    struct Case {
        QDate today;
        QString item;
        QString begin;
        QString end;
    };
    const QList<Case> cases{
        {QDate(2024, 5, 12), "上周", "2024-04-29 08:30", "2024-05-05 22:00"}, // a Sunday
        {QDate(2024, 5, 13), "本周", "2024-05-13 08:30", "2024-05-13 22:00"}, // a Monday
        {QDate(2024, 3, 31), "上月", "2024-02-01 08:30", "2024-02-29 22:00"},
        {QDate(2024, 5, 15), "昨天", "2024-05-14 08:30", "2024-05-14 22:00"},
        {QDate(2024, 5, 15), "所有", "2000-01-01 08:30", "2024-05-15 22:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        SetCurrentDateTimeForTests(QDateTime(c.today, QTime(10, 0)));
        Show();
        EXPECT_EQ(form->BeginText(), c.today.toString("yyyy-MM-") + "01 00:00");
        EXPECT_EQ(form->EndText(), c.today.toString("yyyy-MM-dd") + " 23:59");
        form->dtpBeginTime->setFocus();
        QTest::keyClicks(form->dtpBeginTime, "0830");
        form->dtpEndTime->setFocus();
        QTest::keyClicks(form->dtpEndTime, "2200");
        QuickRange(c.item);
        EXPECT_EQ(form->BeginText(), c.begin);
        EXPECT_EQ(form->EndText(), c.end);
        EXPECT_TRUE(form->cxGrid1->ReportModel()->Active()); // the item ran the query
    }
}

TEST_F(ReportFrame, TheBoundsAreMinutesComparedWithStoredSeconds)
{
    db.Settle(Row("ZD01", "2024-05-01 00:00:00")); // the begin minute: listed
    db.Settle(Row("ZD02", "2024-05-15 23:58:59")); // the minute before the end: listed
    db.Settle(Row("ZD03", "2024-05-15 23:59:30")); // within the end minute: not
    db.Settle(Row("ZD04", "2024-04-30 23:59:59"));
    Show();
    Click(form->BitBtn1);
    EXPECT_EQ(Column(form->cxGrid1, "bDocNo"), (QStringList{"ZD01", "ZD02"}));
    // Begin after end: an empty list, no error.
    QuickRange("今天");
    form->dtpBeginTime->setFocus();
    QTest::keyClicks(form->dtpBeginTime, "2359");
    form->dtpEndTime->setFocus();
    QTest::keyClicks(form->dtpEndTime, "0000");
    Click(form->BitBtn1);
    EXPECT_TRUE(Column(form->cxGrid1, "bDocNo").isEmpty());
    EXPECT_EQ(form->cxGrid1->FooterText(4), "0.00");
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(ReportFrame, FilterValuesAreParameters)
{
    const QStringList memos{"O'Neil's party", "plain", "100%"};
    for (int i = 0; i < memos.size(); ++i) {
        TSettlementRow s = Row(QStringLiteral("ZD0%1").arg(i + 1), QStringLiteral("2024-05-02 1%1:00:00").arg(i));
        s.Memo = memos[i];
        if (i == 2)
            s.Bills << Bill("K3", "02", "B1");
        db.Settle(s);
    }
    Show();
    TypeText(form->TextFilter("edtBillNo"), "'");
    Click(form->BitBtn1);
    EXPECT_EQ(Column(form->cxGrid1, "bDocNo"), QStringList{"ZD01"});
    TypeText(form->TextFilter("edtBillNo"), "' or ''='");
    Click(form->BitBtn1);
    EXPECT_TRUE(Column(form->cxGrid1, "bDocNo").isEmpty());
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
    // A room: its key is a parameter too, and the table combo holds that room's tables.
    form->TextFilter("edtBillNo")->clear();
    TKWComboBox *room = form->Combo("KWCmbRoomInfo");
    ASSERT_EQ(room->Items(), (QStringList{"全部", "大厅", "包间"}));
    Choose(room, 2);
    EXPECT_EQ(form->Combo("KWCmbTableInfo")->Items(), (QStringList{"全部", "B1台"}));
    Click(form->BitBtn1);
    EXPECT_EQ(Column(form->cxGrid1, "bDocNo"), QStringList{"ZD03"});
    Choose(room, 0);
    QStringList tables = form->Combo("KWCmbTableInfo")->Items();
    ASSERT_EQ(tables.value(0), "全部");
    tables.sort();
    EXPECT_EQ(tables, (QStringList{"A1台", "A2台", "B1台", "全部"}));
}

// The server ends every session of the test's database, as a restart or a restore elsewhere does.
void EndSessions(SettlementDatabase &db)
{
    QSqlDatabase admin = db.database.server().open("postgres");
    QSqlQuery q(admin);
    ASSERT_TRUE(q.exec(QString("select count(pg_terminate_backend(pid, 5000)) from pg_stat_activity"
                               " where datname = '%1'")
                           .arg(db.database.name())));
}

// Settlements ZD0001 .. ZD0250 of 1.00 .. 250.00 on one day, a bill each.
void SettleMany(SettlementDatabase &db)
{
    QStringList values;
    for (int i = 1; i <= 250; ++i)
        values << QStringLiteral("('ZD%1', '2024-05-02 12:%2:00', '0001', %3, %3, %3)")
                      .arg(i, 4, 10, QLatin1Char('0'))
                      .arg(i % 60, 2, 10, QLatin1Char('0'))
                      .arg(i);
    db.Exec("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash) values " + values.join(","));
    db.Exec("insert into BillInfo (bID, bRoomID, bRoomName, bTableID, bTableName, bDocNo)"
            " select 'K' || bDocNo, '01', '大厅', 'A1', 'A1台', bDocNo from ReckonBF");
}

TEST_F(ReportFrame, RowsComeAsTheGridScrollsWithFootersOfAllRows)
{
    SettleMany(db);
    Show();
    form->resize(900, 500);
    Click(form->BitBtn1);
    TReportGrid *grid = form->cxGrid1;
    EXPECT_EQ(grid->Model()->rowCount(), 100); // the first rows only
    EXPECT_EQ(grid->Model()->TotalCount(), 250);
    EXPECT_EQ(Column(grid, "bDocNo").mid(0, 3), (QStringList{"ZD0001", "ZD0002", "ZD0003"})); // number order
    EXPECT_EQ(grid->FooterText(5), "31375.00");                                               // 1 + ... + 250
    // Scrolling to the end reads the rest.
    for (int i = 0; i < 5 && grid->Model()->rowCount() < 250; ++i) {
        grid->View()->scrollToBottom();
        QApplication::processEvents();
    }
    EXPECT_EQ(grid->Model()->rowCount(), 250);

    // A header click sorts in the database: the first rows are the smallest amounts of all.
    QHeaderView *header = grid->View()->horizontalHeader();
    const int amount = 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(amount) + 5, header->height() / 2));
    QApplication::processEvents();
    const Qt::SortOrder first = grid->SortOrder();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(amount) + 5, header->height() / 2));
    QApplication::processEvents();
    EXPECT_NE(grid->SortOrder(), first);
    if (grid->SortOrder() == Qt::AscendingOrder)
        EXPECT_EQ(Column(grid, "bIncomeM").mid(0, 3), (QStringList{"1.00", "2.00", "3.00"}));
    else
        EXPECT_EQ(Column(grid, "bIncomeM").mid(0, 3), (QStringList{"250.00", "249.00", "248.00"}));
    EXPECT_EQ(grid->Model()->rowCount(), 100);
    EXPECT_EQ(grid->FooterText(5), "31375.00");
    // Read to the end a batch at a time, the rows keep the sorted order: none twice, none left out.
    const QString path = db.folder.filePath("rows.xlsx");
    db.prompts.QueueFileName(path);
    Click(form->btnExport);
    for (int i = 0; i < 5 && grid->Model()->rowCount() < 250; ++i) {
        grid->View()->scrollToBottom();
        QApplication::processEvents();
    }
    QStringList sorted;
    for (int i = 1; i <= 250; ++i)
        sorted << QStringLiteral("%1.00").arg(grid->SortOrder() == Qt::AscendingOrder ? i : 251 - i);
    EXPECT_EQ(Column(grid, "bIncomeM"), sorted);

    // The export, made while only the first rows were read, wrote every row in the order shown.
    const QList<QStringList> sheet = ReadXlsxFirstSheet(path).ToList();
    ASSERT_EQ(sheet.size(), 251);
    EXPECT_EQ(sheet[0].value(0), "单据编号");
    for (int r = 0; r < 250; ++r)
        ASSERT_EQ(sheet[r + 1].value(0), grid->Proxy()->index(r, 0).data().toString()) << r;
}

// The server ends the report's session while rows are still to come: scrolling says they are
// lost, keeps the rows read, and the next query reads them all again.
TEST_F(ReportFrame, RowsStillToComeWhenTheServerEndsTheSessionAreSaidToBeLost)
{
    SettleMany(db);
    Show();
    Click(form->BitBtn1);
    TReportGrid *grid = form->cxGrid1;
    ASSERT_EQ(grid->Model()->rowCount(), 100);
    EndSessions(db);
    grid->View()->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(db.prompts.Texts(), QStringList{"与数据库服务器的连接已断开，其余的行没有读到，请重新查询。"});
    EXPECT_EQ(grid->Model()->rowCount(), 100);
    EXPECT_FALSE(grid->Model()->canFetchMore(QModelIndex()));
    db.prompts.Clear();
    Click(form->BitBtn1);
    EXPECT_EQ(grid->Model()->TotalCount(), 250);
    for (int i = 0; i < 5 && grid->Model()->rowCount() < 250; ++i) {
        grid->View()->scrollToBottom();
        QApplication::processEvents();
    }
    EXPECT_EQ(grid->Model()->rowCount(), 250);
    EXPECT_EQ(db.prompts.Texts(), QStringList());
}

// Sessions of this database that sit inside a transaction while nothing runs.
int IdleInTransaction(SettlementDatabase &db)
{
    QSqlDatabase other = db.database.open();
    QSqlQuery q(other);
    EXPECT_TRUE(q.exec("select count(*) from pg_stat_activity where datname = current_database()"
                       " and state like 'idle in transaction%'"));
    return q.next() ? q.value(0).toInt() : -1;
}

// A query reads its count, sums and first rows in one snapshot and ends it: while the person
// looks at the rows no transaction is open, so another station can take any table at once, and
// the rows still to come are read from the held cursor.
TEST_F(ReportFrame, AQueryHoldsNoTransactionWhileItsRowsAreShown)
{
    TSettlementRow settled = Row("ZD01", "2024-05-02 12:00:00");
    settled.Lines = {Line("G01"), Line("G02")};
    db.Settle(settled);
    Show();
    Click(form->BitBtn1);
    ASSERT_EQ(form->cxGrid1->Model()->TotalCount(), 1);
    EXPECT_EQ(form->cxGrid2->Model()->TotalCount(), 2);
    EXPECT_EQ(IdleInTransaction(db), 0);
    {
        QSqlDatabase other = db.database.open();
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("begin"));
        ASSERT_TRUE(q.exec("set local lock_timeout = '1s'"));
        EXPECT_TRUE(q.exec("lock table ReckonBF, ReckonDT, BillInfo in access exclusive mode"))
            << q.lastError().text().toStdString();
        q.exec("rollback");
    }
    // Another station settles and undoes meanwhile: a re-sort, like the next query, reads what
    // is there now, and again leaves nothing open.
    db.Settle(Row("ZD02", "2024-05-02 13:00:00"));
    db.Exec("delete from ReckonDT where dDocNo = 'ZD01' and dGoodsID = 'G02'");
    QHeaderView *header = form->cxGrid1->View()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(form->cxGrid1->Model()->TotalCount(), 2);
    EXPECT_EQ(IdleInTransaction(db), 0);
    Click(form->BitBtn1);
    EXPECT_EQ(form->cxGrid1->Model()->TotalCount(), 2);
    EXPECT_EQ(IdleInTransaction(db), 0);
    // con_Global stayed free: no transaction of the report's is open on it.
    EXPECT_FALSE(InTransaction(DM->con_Global()));
}

// The server ends every session (a restore elsewhere, a restart): the next query opens the
// report's connection again and reads; when the server refuses, one sentence says so.
TEST_F(ReportFrame, AConnectionTheServerClosedIsOpenedAgainBeforeTheNextQuery)
{
    db.Settle(Row("ZD01", "2024-05-02 12:00:00"));
    Show();
    Click(form->BitBtn1);
    ASSERT_EQ(form->cxGrid1->Model()->TotalCount(), 1);
    EndSessions(db);
    db.Settle(Row("ZD02", "2024-05-02 13:00:00"));
    Click(form->BitBtn1);
    EXPECT_EQ(db.prompts.Texts(), QStringList());
    EXPECT_EQ(form->cxGrid1->Model()->TotalCount(), 2);
    // The program's own connection is opened again by the next statement too.
    TQuery settlements;
    TSqlHelper().OpenQuery(settlements, "select count(*) from ReckonBF");
    EXPECT_EQ(settlements.Fields(0).AsInteger(), 2);

    QSqlDatabase admin = db.database.server().open("postgres");
    execOrFail(admin, QString("alter database %1 allow_connections false").arg(db.database.name()));
    EndSessions(db);
    Click(form->BitBtn1);
    EXPECT_EQ(db.prompts.Texts(),
              QStringList{QStringLiteral(
                              "与数据库服务器%1:%2的连接已断开，重新连接没有成功，请确认数据库服务器正在运行后再试。")
                              .arg(DM->GlobalSettings().host)
                              .arg(DM->GlobalSettings().port)});
    EXPECT_EQ(form->cxGrid1->Model()->TotalCount(), 0);
    execOrFail(admin, QString("alter database %1 allow_connections true").arg(db.database.name()));
    db.prompts.Clear();
    Click(form->BitBtn1);
    EXPECT_EQ(db.prompts.Texts(), QStringList());
    EXPECT_EQ(form->cxGrid1->Model()->TotalCount(), 2);
}

} // namespace

namespace {

// A template a form prints with is written from the form's declaration when it is missing,
// and then loads; one that is there is left as it is.
TEST(ReportFormTemplates, AMissingTemplateIsWrittenFromTheFormsDeclaration)
{
    SettlementDatabase db;
    const QStringList names{"FrReckonBillQueryPrint",     "FrGatherCash",         "FrGatherCashPosStati",
                            "FrGatherCashReceiStati",     "FrSignBill",           "FrGatherCashBillStati",
                            "FrGatherCashBillStatiPrint", "FrGatherCashDateStati"};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(QFile::exists(ReportTemplatePath(name)));
        EnsureReportFormTemplate(name);
        ASSERT_TRUE(QFile::exists(ReportTemplatePath(name)));
        EXPECT_NO_THROW(LoadReportTemplate(name + ".fr3"));
    }
    QFile kept(ReportTemplatePath("FrSignBill"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
    kept.write("mine");
    kept.close();
    EnsureReportFormTemplate("FrSignBill");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "mine");
}

} // namespace
