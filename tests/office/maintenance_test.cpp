// The clean-up "数据清理" and the log "日志管理", opened from the settings frame and worked with
// the mouse and keys: all or nothing, a range of one day, "清空所有数据" followed by a new start,
// and the log's deletions.
#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/quickrangebutton.h"
#include "core/backup.h"
#include "core/dblink.h"
#include "foundation/restoreform.h"
#include "foundation/housegrid.h"
#include "core/inifile.h"
#include "core/schemaupgrade.h"
#include "office/datacleanupform.h"
#include "office/logform.h"
#include "office/parametersform.h"
#include "tests/office/officeshell.h"
#include "tests/support/pointer.h"
#include "tests/support/transactionprompts.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QHeaderView>
#include <QMenu>
#include <QTimeEdit>

#include <atomic>
#include <thread>

namespace {

// Types a time as hours, minutes and seconds.
void ClickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// The fourteen tables the range clean-up empties, each with the column that names the bill
// ("B") or the settlement ("S") of a row.
struct TRangeTable {
    const char *table;
    const char *column;
    char keyKind;
};
const TRangeTable kRangeTables[] = {
    {"BillDetail", "dBillID", 'B'},     {"BillCancel", "cDocNo", 'B'},   {"BillFree", "fDocNo", 'B'},
    {"ReckonDTDosage", "BBillID", 'B'}, {"BillInfo", "bID", 'B'},        {"ReckonDT", "dDocNo", 'S'},
    {"ReckonDM", "mDocNo", 'S'},        {"ReckonIC", "iDocNo", 'S'},     {"ReckonSign", "sDocNo", 'S'},
    {"ReckonArrear", "oDocNo", 'S'},    {"ReckonTicket", "tDocNo", 'S'}, {"ReckonPM", "pDocNo", 'S'},
    {"ReckonBF", "bDocNo", 'S'},        {"HandOver", "bDate", 'D'}};

class OfficeMaintenance : public OfficeShell {
protected:
    // Two days of business: day 1 settled bill B1 (ZD1), day 2 settled bill B2 (ZD2), open bill B3.
    void LoadTwoDays()
    {
        db->Exec(
            "insert into ReckonBF (bDocNo, bDate) values ('ZD1', '2024-05-01 12:00:00'), ('ZD2', '2024-05-02 12:00:00')");
        db->Exec(
            "insert into BillInfo (bID, bDocNo, bInRoom, bTableID) values ('B1', 'ZD1', 0, 'A1'), ('B2', 'ZD2', 0, 'A1'),"
            " ('B3', '', 1, 'A2')");
        for (const TRangeTable &t : kRangeTables) {
            const QString table = t.table;
            if (table == "BillInfo" || table == "ReckonBF")
                continue;
            if (t.keyKind == 'B')
                db->Exec(QString("insert into %1 (%2) values ('B1'), ('B2'), ('B3')").arg(table, t.column));
            else if (t.keyKind == 'S')
                db->Exec(QString("insert into %1 (%2) values ('ZD1'), ('ZD2')").arg(table, t.column));
            else
                db->Exec(
                    "insert into HandOver (bUser, bDate) values ('0000', '2024-05-01 20:00:00'), ('0000', '2024-05-02 20:00:00')");
        }
    }

    // Rows of every range table, "table:count" each.
    QStringList RangeCounts()
    {
        QStringList counts;
        for (const TRangeTable &t : kRangeTables)
            counts << QString("%1:%2").arg(t.table).arg(Count(t.table));
        return counts;
    }

    // Chooses the range 2024-05-01 00:00 .. 2024-05-01 23:59 on the form; the range's box is
    // ticked by a click on its caption's last part, after the times.
    static void ChooseDayOne(TDataCleanupForm &form)
    {
        QTest::mouseClick(form.lblRangeEnd, Qt::LeftButton, {}, QPoint(20, form.lblRangeEnd->height() / 2));
        EXPECT_TRUE(form.KWCheckBox8->isChecked());
        TypeDate(form.KWDateEdit1, QDate(2024, 5, 1));
        TypeDate(form.KWDateEdit2, QDate(2024, 5, 1));
        TypeTime(form.DateTimePicker1, "000000");
        TypeTime(form.DateTimePicker2, "235900");
    }
};

} // namespace

TEST_F(OfficeMaintenance, ARangeOfOneDayRemovesThatDaysSettlementsAndKeepsOpenBills)
{
    LoadTwoDays();
    db->prompts.QueueResult(prOK);
    WithModal<TDataCleanupForm>("AdvShapeButton10", [&](TDataCleanupForm &form) {
        // The dates show whole beside their buttons: the squeezed row once showed "026-12-16".
        for (TKWDateEdit *date : {form.KWDateEdit1, form.KWDateEdit2}) {
            const QMargins margins = date->textMargins();
            EXPECT_GE(date->width() - margins.left() - margins.right() - 6,
                      date->fontMetrics().horizontalAdvance(date->text()))
                << date->text().toStdString() << " in " << date->width();
        }
        // Each part of the caption ticks and unticks the box.
        for (QLabel *part : {form.lblRangeTo, form.lblRangeEnd, form.lblRangeTo, form.lblRangeEnd}) {
            const bool was = form.KWCheckBox8->isChecked();
            QTest::mouseClick(part, Qt::LeftButton, {}, QPoint(5, part->height() / 2));
            EXPECT_NE(form.KWCheckBox8->isChecked(), was);
        }
        // So does a click where the pointer lands on the box's mark or on its "删除".
        QStyleOptionButton option;
        option.initFrom(form.KWCheckBox8);
        const QStyle *style = form.KWCheckBox8->style();
        for (QStyle::SubElement part : {QStyle::SE_CheckBoxIndicator, QStyle::SE_CheckBoxContents}) {
            const QPoint at = style->subElementRect(part, &option, form.KWCheckBox8).center();
            for (bool ticked : {true, false}) {
                ClickAtPointer(form.KWCheckBox8, at);
                EXPECT_EQ(form.KWCheckBox8->isChecked(), ticked) << part;
            }
        }
        ChooseDayOne(form);
        EXPECT_EQ(form.DateTimePicker2->time().toString("HH:mm"), "23:59");
        Click(form.KWButton1);
    });
    EXPECT_EQ(db->prompts.Texts(), (QStringList{"您确定要<RED>删除</C>您所选的所有数据吗？", "清除完成！"}));
    for (const TRangeTable &t : kRangeTables) {
        SCOPED_TRACE(t.table);
        const QString day1 = t.keyKind == 'B' ? "'B1'" : t.keyKind == 'S' ? "'ZD1'" : "'2024-05-01 20:00:00'";
        const QString day2 = t.keyKind == 'B' ? "'B2'" : t.keyKind == 'S' ? "'ZD2'" : "'2024-05-02 20:00:00'";
        EXPECT_EQ(Count(t.table, QString("%1 = %2").arg(t.column, day1)), 0);
        EXPECT_EQ(Count(t.table, QString("%1 = %2").arg(t.column, day2)), 1);
        if (t.keyKind == 'B') {
            EXPECT_EQ(Count(t.table, QString("%1 = 'B3'").arg(t.column)), 1); // the open bill stays
        }
    }
    EXPECT_EQ(Text("select sContent from SysLog where sType = '删除'"),
              "删除2024-05-01 00:00:00至2024-05-01 23:59:00之间的所有营业数据");
}

TEST_F(OfficeMaintenance, ABackendKilledOrATableHeldElsewhereChangesNothing)
{
    LoadTwoDays();
    const QStringList before = RangeCounts();
    const int goods = Count("GoodsInfo");
    for (const bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "killed" : "held");
        // Another station holds the hand-overs, so the clean-up waits there with the goods
        // and the settlements already deleted in its transaction.
        QSqlDatabase holder = db->database.open();
        QSqlQuery hold(holder);
        ASSERT_TRUE(hold.exec("begin"));
        ASSERT_TRUE(hold.exec("lock table HandOver in share mode"));
        std::atomic<bool> done{false};
        std::thread killer;
        if (kill) {
            const TestServer server = db->database.server();
            const QString name = db->database.name();
            killer = std::thread([server, name, &done] {
                {
                    QSqlDatabase watcher = server.open(name);
                    QSqlQuery q(watcher);
                    while (!done) {
                        q.exec(
                            "select pg_terminate_backend(pid) from pg_stat_activity where datname = current_database()"
                            " and wait_event_type = 'Lock' and pid <> pg_backend_pid()");
                        if (q.next() && q.value(0).toBool())
                            break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                }
            });
        }
        db->prompts.Clear();
        db->prompts.QueueResult(prOK);
        WithModal<TDataCleanupForm>("AdvShapeButton10", [&](TDataCleanupForm &form) {
            ClickBox(form.KWCheckBox4);
            ChooseDayOne(form);
            Click(form.KWButton1);
        });
        done = true;
        if (killer.joinable())
            killer.join();
        hold.exec("rollback");
        ASSERT_EQ(db->prompts.Texts().size(), 2);
        EXPECT_TRUE(db->prompts.Texts()[1].startsWith("清除失败！")) << db->prompts.Texts()[1].toStdString();
        if (!kill) {
            // The lock timeout in the program's words; the server's text is in the log.
            EXPECT_TRUE(db->prompts.Texts()[1].contains("等待超时")) << db->prompts.Texts()[1].toStdString();
        }
        EXPECT_EQ(RangeCounts(), before);
        EXPECT_EQ(Count("GoodsInfo"), goods);
        EXPECT_EQ(Count("SysLog", "sType = '删除'"), 0);
        if (kill)
            db->dm.ConnectGlobal(db->Settings()); // the station connects again
    }
}

// The log row is written in the clean-up's own transaction: when it fails, nothing is deleted,
// and the failure is shown after the rollback, not while the emptied tables are locked.
TEST_F(OfficeMaintenance, ALogRowThatFailsUndoesTheCleanUpAndIsShownAfterTheRollback)
{
    db->Exec("create function refuse_log() returns trigger language plpgsql as"
             " $$ begin raise exception 'log refused'; end $$");
    db->Exec("create trigger refuse_log before insert on SysLog for each row execute function refuse_log()");
    LoadTwoDays();
    const QStringList before = RangeCounts();
    const int goods = Count("GoodsInfo");
    TTransactionPrompts prompts;
    prompts.QueueResult(prOK);
    WithModal<TDataCleanupForm>("AdvShapeButton10", [&](TDataCleanupForm &form) {
        ClickBox(form.KWCheckBox4);
        ChooseDayOne(form);
        Click(form.KWButton1);
    });
    EXPECT_EQ(prompts.ShownInTransaction, QStringList());
    ASSERT_EQ(prompts.Texts().size(), 2);
    EXPECT_TRUE(prompts.Texts()[1].startsWith("清除失败！")) << prompts.Texts()[1].toStdString();
    EXPECT_TRUE(prompts.Texts()[1].contains("log refused")) << prompts.Texts()[1].toStdString();
    EXPECT_EQ(RangeCounts(), before);
    EXPECT_EQ(Count("GoodsInfo"), goods);
}

// With open bills present, deleting the tables asks first, before the clean-up's transaction
// begins: the person decides with nothing held. "取消" changes nothing; "确定" deletes the
// tables with the open bills and their lines.
TEST_F(OfficeMaintenance, TheOpenBillsQuestionIsAskedWithNothingHeld)
{
    LoadTwoDays();
    const int open = Count("BillInfo", "bInRoom = 1");
    ASSERT_GT(open, 0);
    const int tables = Count("TableInfo");
    const int bills = Count("BillInfo");
    for (const int answer : {prCancel, prOK}) {
        SCOPED_TRACE(answer == prOK ? "确定" : "取消");
        TTransactionPrompts prompts;
        prompts.QueueResult(prOK); // the clean-up itself
        prompts.QueueResult(answer);
        WithModal<TDataCleanupForm>("AdvShapeButton10", [&](TDataCleanupForm &form) {
            ClickBox(form.KWCheckBox5);
            Click(form.KWButton1);
        });
        EXPECT_EQ(prompts.ShownInTransaction, QStringList());
        ASSERT_GE(prompts.Texts().size(), 2);
        EXPECT_TRUE(prompts.Texts()[1].startsWith("当前餐厅内还有未结账的餐台")) << prompts.Texts()[1].toStdString();
        EXPECT_EQ(Count("TableInfo"), answer == prOK ? 0 : tables);
        EXPECT_EQ(Count("BillInfo"), answer == prOK ? bills - open : bills);
        EXPECT_EQ(Count("BillInfo", "bInRoom = 1"), answer == prOK ? 0 : open);
    }
}

TEST_F(OfficeMaintenance, EverythingClearedThenTheNextStartUpgradesAndSavesParameters)
{
    LoadTwoDays();
    db->Exec("insert into TableInfo (tID, tName) values ('A1', '一号桌')");
    db->prompts.QueueResult(prOK);
    WithModal<TDataCleanupForm>("AdvShapeButton10", [&](TDataCleanupForm &form) {
        ClickBox(form.KWCheckBox9);
        Click(form.KWButton1);
    });
    EXPECT_EQ(db->prompts.Texts().value(1), "清除完成！");
    EXPECT_EQ(Count("TableInfo"), 0);
    EXPECT_EQ(Count("ReckonBF"), 0);
    EXPECT_EQ(Count("Data_Ver"), 0);
    EXPECT_EQ(Count("GoodsInfo", "gName = '最低消费补差'"), 1);
    EXPECT_EQ(Count("SystemSet"), 1);
    EXPECT_EQ(Count("PrintSet"), 1);
    EXPECT_EQ(Count("Mobile_Set"), 1);
    // The clean-up's own row is written after the emptying.
    EXPECT_EQ(Text("select string_agg(sContent, ';') from SysLog"), "清空所有数据");
    window.reset();

    // HallOffice starts again on this database: connect, upgrade, settings.
    gDbName = db->database.name();
    TDbLink link;
    link.sevIP = QString("%1,%2").arg(db->database.server().host).arg(db->database.server().port);
    link.sevName = db->database.server().user;
    link.sevPwd = db->database.server().password;
    link.SoftVer = 1;
    WriteDbLink(link);
    window = std::make_unique<TOfficeMainWindow>();
    ASSERT_TRUE(window->RunWelcome(0));
    EXPECT_EQ(Text("select max(ver) from Data_Ver").toInt(), kSchemaVersion);
    TOperatorLoginForm login(BackOfficeLogin());
    ASSERT_TRUE(TypeLogin(login, "0000", ""));
    window->FinishCreation();
    window->show();
    db->prompts.Clear();
    auto *parameters = OpenHosted<TParametersForm>("AdvShapeButton3", "F_Parameter");
    ASSERT_NE(parameters, nullptr);
    Click(parameters->btnSave);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"保存成功！"});
}

// Nothing the clean-up keeps points at what it deleted, and a company's balance stays what its
// remaining repayments say. Each step through the form; each check a query that must be 0.
TEST_F(OfficeMaintenance, TheCleanUpLeavesNoReferenceDanglingAndNoBalanceUnexplained)
{
    LoadTwoDays();
    db->Exec("insert into SetAgio (sid, sName) values ('01', '会员折扣');"
             "insert into SetAgioDetail (did, dtypeid, dagio) values ('01', 1, 0.9);"
             "insert into ClientLevel (id, slevel, sagio) values ('001', '金卡', '01');"
             "insert into Custom (cId, cName, cLevel) values ('M1', '张三', '001');"
             "insert into AppendMInfo (id, aMebID, aMoneyFact) values ('AM1', 'M1', 100);"
             "insert into GoodsInfo (gID, gTypeID, gName) values ('G1', 1, '在桌上'), ('G2', 1, '没人点');"
             "insert into BillDetail (dBillID, dGoodsID, dGoodsName) values ('B3', 'G1', '在桌上');"
             "insert into SetMeal (sMealID, sMealName) values ('01', '双人餐');"
             "insert into SetMealDetail (DMealID, dGoodsID) values ('01', 'G2');"
             "insert into TableGoods (TableTypeID, GoodsID) values ('01', 'G2');"
             "insert into SetDeduct (sGoodsID, sWaiterID, sDeduct) values ('G2', 'TC000', 1);"
             // Company 甲 repaid 200 on day 1 and 50 on day 2: its balance is -250.
             "insert into CompanyInfo (cID, cName, cSumMoney) values ('CP1', '甲', -250);"
             "update ReckonArrear set oClientID = 'CP1', oIsBack = 1,"
             " oMoney = case oDocNo when 'ZD1' then 200 else 50 end");
    const QString unexplained = "select count(*) from CompanyInfo c where c.cSumMoney <> -coalesce((select sum(oMoney)"
                                " from ReckonArrear where trim(oClientID) = c.cID and oIsBack = 1), 0)";
    const QStringList dangling{
        "select count(*) from ClientLevel l where not exists (select 1 from SetAgio s where s.sid = l.sagio)",
        "select count(*) from Custom m where not exists (select 1 from ClientLevel l where l.id = m.cLevel)",
        "select count(*) from AppendMInfo a where not exists (select 1 from Custom m where m.cId = a.aMebID)",
        "select count(*) from BillDetail d where d.dGoodsID <> '' and not exists (select 1 from GoodsInfo g where g.gID = d.dGoodsID)",
        "select count(*) from SetMealDetail d where not exists (select 1 from GoodsInfo g where g.gID = d.dGoodsID)",
        "select count(*) from TableGoods t where not exists (select 1 from GoodsInfo g where g.gID = t.GoodsID)",
        "select count(*) from SetDeduct t where not exists (select 1 from GoodsInfo g where g.gID = t.sGoodsID)",
        unexplained};
    const auto runCleanUp = [&](const std::function<void(TDataCleanupForm &)> &choose) {
        db->prompts.Clear();
        db->prompts.QueueResult(prOK);
        WithModal<TDataCleanupForm>("AdvShapeButton10", [&](TDataCleanupForm &form) {
            choose(form);
            Click(form.KWButton1);
        });
        EXPECT_EQ(db->prompts.Texts().value(1), "清除完成！");
        for (const QString &check : dangling)
            EXPECT_EQ(Text(check), "0") << check.toStdString();
    };
    runCleanUp([](TDataCleanupForm &form) { ChooseDayOne(form); });
    EXPECT_EQ(Text("select cSumMoney::float8 from CompanyInfo"), "-50"); // day 2's repayment remains
    runCleanUp([](TDataCleanupForm &form) {
        ClickBox(form.KWCheckBox4);
        ClickBox(form.KWCheckBox6);
    });
    // The goods on the open bill stays; the other goes with its set-meal item, room goods and commission.
    EXPECT_EQ(Text("select string_agg(gID, ',' order by gID) from GoodsInfo"), "99999,G1");
    EXPECT_EQ(Count("AppendMInfo"), 0);
    db->Exec("insert into Custom (cId, cName, cLevel) values ('M2', '李四', '001')");
    runCleanUp([](TDataCleanupForm &form) { ClickBox(form.KWCheckBox9); });
    // The scheme that level 金卡 names stays; the company lost its credit history and its balance with it.
    EXPECT_EQ(Count("SetAgioDetail"), 1);
    EXPECT_EQ(Text("select cSumMoney::float8 from CompanyInfo"), "0");
}

// The restore run in HallOffice gives the back office's login slot back to this program,
// leaving the front desk's free for the front desk.
TEST_F(OfficeMaintenance, ARestoreTakesBackTheBackOfficesOwnLoginSlot)
{
    gDbName = db->database.name();
    const QString file = db->folder.filePath("office.Dat");
    ASSERT_TRUE(BackupDatabaseTo(file));
    WithModal<TRestoreForm>("AdvShapeButton11", [&](TRestoreForm &form) {
        db->prompts.QueueFileName(file);
        Click(form.btn_Choose);
        db->prompts.QueueResult(prYes);
        Click(form.btn_Restore);
    });
    EXPECT_EQ(db->prompts.Texts().last(), "恢复完成！");
    // Another station's view: 1 = the slot is held by a live session.
    QSqlDatabase other = db->database.open();
    const auto held = [&](const QString &slot) {
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(QString("select LineData from p_LineData('%1%2')").arg(gDbName, slot)));
        return q.next() && q.value(0).toInt() == 1;
    };
    EXPECT_TRUE(held("Back0000"));
    EXPECT_FALSE(held("Frnt0000"));
}

TEST_F(OfficeMaintenance, TheLogDeletesTheListedRowsOrTheWholeLog)
{
    db->Exec("delete from SysLog");
    db->Exec("insert into SysLog (sType, sContent, sDate, sAdmin, sHost) values"
             " ('添加', '第一天早', '2024-05-01 00:00:00', '[0000] admin', '01'),"
             " ('修改', '第一天晚', '2024-05-01 23:59:00', '[0000] admin', '01'),"
             " ('删除', '第二天', '2024-05-02 10:00:00', '[0001] 张三', '02')");
    // Another form's grid of the same name has stored its layout: the log's id stays hidden.
    {
        TIniFile grids(gAppPath + "Grid.ini");
        grids.WriteString("cxGrid1", "Order", "sType,sContent");
        grids.WriteString("cxGrid1", "Hidden", "");
    }
    auto *log = OpenHosted<TLogForm>("AdvShapeButton7", "F_LogManage");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->cxGrid1->View()->horizontalHeader()->isSectionHidden(5));
    // The quick range "所有" from the button's menu: since 2000, queried at once.
    const auto pick = [](QMenu *menu, QAction *item) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QApplication::processEvents();
    };
    Click(log->SpeedButton1);
    pick(log->SpeedButton1->Menu, log->SpeedButton1->Menu->actions().value(7));
    EXPECT_EQ(log->KWDtBegin->Date().date(), QDate(2000, 1, 1));
    EXPECT_EQ(log->cxGrid1->Model()->rowCount(), 3);
    TypeDate(log->KWDtBegin, QDate(2024, 5, 1));
    TypeDate(log->KWDtEnd, QDate(2024, 5, 1));
    Click(log->BitBtn1);
    EXPECT_EQ(log->cxGrid1->Model()->rowCount(), 2);

    const auto deleteBy = [&](int item) {
        db->prompts.QueueResult(prOK);
        Click(log->KWPNGButton1);
        pick(log->DeleteMenu, log->DeleteMenu->actions().value(item));
    };
    deleteBy(1); // 删除显示
    EXPECT_EQ(Text("select string_agg(sContent, ';') from SysLog"), "第二天");
    EXPECT_EQ(log->cxGrid1->Model()->rowCount(), 0);

    // One row shown by the filter; "删除全部" takes the whole log.
    db->Exec("insert into SysLog (sType, sContent, sDate) values ('添加', '又一条', '2024-05-01 08:00:00')");
    Type(log->KWEdtOperator, "又一");
    PressKey(log->KWEdtOperator, Qt::Key_Return);
    EXPECT_EQ(log->cxGrid1->Model()->rowCount(), 1);
    deleteBy(2);
    EXPECT_EQ(Count("SysLog"), 0);
    EXPECT_EQ(db->prompts.Texts(), (QStringList{"确定要删除吗?", "确定要删除吗?"}));
}
