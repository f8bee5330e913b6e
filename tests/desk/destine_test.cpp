// Reservations: the expiry pass on a worker connection, two stations booking one table, and
// the list, the booking dialog and the chooser driven through launcher 33 and the map.
#include "controls/kwcheckbox.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "desk/checkout/checkoutcommand.h"
#include "desk/checkout/checkoutform.h"
#include "desk/handoverform.h"
#include "desk/shiftservices.h"
#include "reports/forms/cashiertakingsquery.h"
#include "service/billguard.h"
#include "desk/tables/opentableform.h"
#include "desk/reservations/reservationdialog.h"
#include "desk/reservations/reservationsform.h"
#include "desk/reservations/reservationslotsform.h"
#include "desk/reservations/destinegrid.h"
#include "service/destineops.h"
#include "service/handover.h"
#include "foundation/housegrid.h"
#include "core/textutil.h"
#include "controls/kwtimeedit.h"
#include "devices/printqueue.h"
#include "devices/core/rawprinter.h"
#include "core/gbk.h"
#include "tests/desk/deskwindow.h"
#include "tests/desk/tonightsbooking.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/firstlines.h"
#include "tests/support/formkeys.h"
#include "tests/support/gridtexts.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QDateEdit>
#include <QTimeEdit>
#include <QSpinBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <barrier>
#include <functional>
#include <thread>

namespace {

QString Text(const QString &sql, const QSqlDatabase &db = QSqlDatabase::database(kGlobalConnectionName))
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

void Exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
}

// A reservation row and its table rows, all in the given states.
void Reserve(const QString &id, const QString &arrive, const QString &cancel, const QStringList &tables, int state = 0,
             const QString &extra = QString())
{
    Exec(QStringLiteral(
             "insert into DestineInfo (dID, dName, dTel, dPeriodTimeID, dArriveTime, dCancelTime, dState, dDate, "
             "dTime, dMoney, dMoney2) values ('%1', '王%1', '138', 'DT1', '%2', '%3', %4, '%5', '%6', 0, 0)")
             .arg(id, arrive, cancel)
             .arg(state)
             .arg(arrive.left(10), arrive.mid(11)));
    for (const QString &t : tables)
        Exec(
            QStringLiteral(
                "insert into DestineTable (tID, tBillID, tTabelID, tRoomID, tState) values ('%1%2', '%1', '%2', '001', %3)")
                .arg(id, t)
                .arg(state));
    if (!extra.isEmpty())
        Exec(extra);
}

QString States(const QString &tables)
{
    return Text(
        QStringLiteral("select string_agg(tID || '=' || tState, ' ' order by tID) from TableInfo where tID in (%1)")
            .arg(tables));
}

// Runs `step` on the modal dialog of type T once it shows.
template <typename T>
void OnDialog(const std::function<void(T &)> &step)
{
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

void Picture(QWidget &w, const QString &name)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    if (!folder.isEmpty())
        w.grab().save(QDir(folder).filePath(name));
}

} // namespace

class Destine : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterTableServiceCommands();
        RegisterReservations();
        Exec("insert into SetDestineTime (sID, sName, sBeginTime, sEndTime) values ('DT1', '午餐', '11:00', '14:00'), "
             "('DT2', '晚餐', '17:00', '21:00')");
        today = QDate::currentDate().toString("yyyy-MM-dd");
        // Noon today: tonight's bookings are ahead whenever the tests run, and a save refuses
        // a hold already past.
        SetCurrentDateTimeForTests(QDateTime(QDate::currentDate(), QTime(12, 0)));
    }
    void TearDown() override
    {
        SetCurrentDateTimeForTests(QDateTime());
        DeskWindow::TearDown();
    }

    // A double-click on the reserved table `id`: the chooser of its reservations opens with
    // `reservations` rows, where `chosen` runs after a click on the first one.
    void OpenReservedTile(const QString &id, int reservations,
                          const std::function<void(TReservationOpenForm &)> &chosen)
    {
        OnDialog<TReservationOpenForm>([reservations, chosen](TReservationOpenForm &c) {
            ASSERT_EQ(c.lv_Guests->topLevelItemCount(), reservations);
            const QRect r = c.lv_Guests->visualItemRect(c.lv_Guests->topLevelItem(0));
            QTest::mouseClick(c.lv_Guests->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(r.left() + 60, r.center().y()));
            chosen(c);
        });
        window->SelectTableTile(id);
        QTest::mouseDClick(window->imgView, Qt::LeftButton, Qt::NoModifier, Tile(id).Rect.ToQRect().center());
    }

    // 修改预订 of the reservation numbered `id`, found in the list by its number: `step` runs on
    // the booking dialog.
    void ModifyInTheList(const QString &id, const std::function<void(TReservationDialog &)> &step)
    {
        OnDialog<TReservationsForm>([&](TReservationsForm &d) {
            Type(d.ed_Find, id);
            PressKey(d.ed_Find, Qt::Key_Return);
            ASSERT_EQ(d.grid_Destine->Model()->rowCount(), 1);
            OnDialog<TReservationDialog>(step);
            QTest::mouseClick(d.KWPNGButton2, Qt::LeftButton);
            d.reject();
        });
        window->RunFunction(33); // the launcher of "宴席预订"
    }

    // 修改预订 of reservation `id` with `deposit` typed into "预订押金" and the change confirmed:
    // answers what the field showed when the dialog opened and what the save told ('' when it
    // stored the booking and closed; a refused dialog stays open and is then cancelled).
    QStringList ChangeDeposit(const QString &id, const char *deposit)
    {
        QString shown, told;
        ModifyInTheList(id, [&](TReservationDialog &a) {
            shown = a.ed_Money->text();
            a.ed_Money->setFocus();
            a.ed_Money->selectAll();
            QTest::keyClicks(a.ed_Money, deposit);
            db->prompts.Clear();
            db->prompts.QueueResult(prOK);
            PressKey(&a, Qt::Key_PageDown);
            QStringList texts = db->prompts.Texts();
            EXPECT_EQ(texts.value(0), "您确认要修改您此预订单吗？");
            told = texts.mid(1).join('|');
            EXPECT_EQ(a.isVisible(), !told.isEmpty());
            if (a.isVisible())
                PressKey(&a, Qt::Key_PageUp);
        });
        return {shown, told};
    }

    // The hand-over through the toolbar: `shown` is what the form shows (实收总额/现    金/营业押金/
    // 预订押金), PgDn stores it and `next` logs in.
    void HandOverAtTheToolbar(const char *shown, const QString &next, const QString &password)
    {
        const auto opened = WhenModalOpens<THandOverForm>([&](THandOverForm &f) {
            EXPECT_EQ(
                QStringList({f.lb_SumMoney->text(), f.lb_Type1->text(), f.lb_Foregift->text(), f.lb_DestMoney->text()})
                    .join('/'),
                shown);
            OnModal<TOperatorLoginForm>([&](TOperatorLoginForm &l) { EXPECT_TRUE(TypeLogin(l, next, password)); });
            PressKey(&f, Qt::Key_PageDown);
        });
        QTest::mouseClick(window->AdvShapeButtons[5], Qt::LeftButton);
        EXPECT_TRUE(opened->Ran);
    }
    QString today;
};

TEST_F(Destine, TheExpiryPassChangesOnlyWhatItShouldAndNothingTheSecondTime)
{
    const QString day = "2026-05-10";
    struct Case {
        const char *id, *table;
        int tableState;
        const char *arrive, *cancel;
        const char *expectTables; // table states after the pass
        int expectState;          // reservation state after
    } cases[] = {
        {"R1", "A3", 2, "2026-05-10 11:00", "2026-05-10 11:30", "A3=0", 2},   // lapsed: freed, expired
        {"R2", "A2", 1, "2026-05-10 11:00", "2026-05-10 11:30", "A2=1", 2},   // lapsed, table opened: untouched
        {"R3", "A1", 0, "2026-05-10 18:00", "2026-05-10 18:30", "A1=2", 0},   // today, free: reserved
        {"R4", "A4", 3, "2026-05-10 18:00", "2026-05-10 18:30", "A4=3", 0},   // today, dirty: left dirty
        {"R5", "A10", 0, "2026-05-11 18:00", "2026-05-11 18:30", "A10=0", 0}, // tomorrow
        {"R6", "B3", 0, "2026-05-10 00:00", "2026-05-10 12:30", "B3=0", 0},   // exactly 00:00 is not today
    };
    for (const Case &c : cases) {
        Exec(QStringLiteral("update TableInfo set tState = %1 where tID = '%2'").arg(c.tableState).arg(c.table));
        Reserve(c.id, c.arrive, c.cancel, {c.table});
    }
    const QDateTime now(QDate::fromString(day, "yyyy-MM-dd"), QTime(12, 0));
    QString afterFirst;
    for (int pass = 0; pass < 2; ++pass) {
        std::thread worker([&] {
            {
                QSqlDatabase w = db->dm.OpenWorkerConnection("pass");
                RunReservationExpiry(w, now);
            }
            QSqlDatabase::removeDatabase("pass");
        });
        worker.join();
        const QString snapshot =
            Text("select string_agg(t.tID || '=' || t.tState, ' ' order by t.tID) from TableInfo t")
            + Text("select string_agg(dID || d.dState || dt.tState, ' ' order by dID) from DestineInfo d "
                   "join DestineTable dt on dt.tBillID = d.dID");
        if (pass == 1) {
            EXPECT_EQ(snapshot, afterFirst) << "the second pass changed something";
        }
        afterFirst = snapshot;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(States(QStringLiteral("'%1'").arg(c.table)), c.expectTables);
        EXPECT_EQ(Text(QStringLiteral("select dState from DestineInfo where dID = '%1'").arg(c.id)),
                  QString::number(c.expectState));
        EXPECT_EQ(Text(QStringLiteral("select tState from DestineTable where tBillID = '%1'").arg(c.id)),
                  QString::number(c.expectState));
    }
}

TEST_F(Destine, ATableOpenedWhileThePassRunsIsNeverTouched)
{
    Reserve("R1", "2026-05-10 11:00", "2026-05-10 11:30", {"A3"});
    // Another station opens the reserved table and has not committed yet.
    QSqlDatabase other = db->database.open("other");
    other.transaction();
    QSqlQuery open(other);
    ASSERT_TRUE(open.exec("update TableInfo set tState = 1 where tID = 'A3'"));
    std::thread worker([&] {
        {
            QSqlDatabase w = db->dm.OpenWorkerConnection("pass");
            RunReservationExpiry(w, QDateTime(QDate(2026, 5, 10), QTime(12, 0)));
        }
        QSqlDatabase::removeDatabase("pass");
    });
    QThread::msleep(200); // the pass waits on the table's row
    other.commit();
    worker.join();
    EXPECT_EQ(States("'A3'"), "A3=1");
    EXPECT_EQ(Text("select dState from DestineInfo where dID = 'R1'"), "2");
}

TEST_F(Destine, TwoStationsBookingOneTableForOneSlotAndDayGetOneBooking)
{
    std::barrier sync(2);
    int booked = 0, refused = 0;
    QStringList refusals;
    std::mutex m;
    auto station = [&](const QString &name) {
        {
            QSqlDatabase conn = db->dm.OpenWorkerConnection(name);
            for (int round = 0; round < 200; ++round) {
                TReservation r;
                r.Id = QStringLiteral("DC%1%2").arg(name).arg(round);
                r.Name = "客" + name;
                r.Tel = "138";
                r.SlotId = "DT1";
                r.Date = QDate::currentDate().addDays(1 + round);
                r.Time = QTime(12, 0);
                r.Tables = {TChosenTable{"001", "大厅", "A1", "一号桌"}};
                sync.arrive_and_wait();
                try {
                    SaveReservation(r, false, conn);
                    std::lock_guard lock(m);
                    ++booked;
                } catch (const EBillRefused &e) {
                    std::lock_guard lock(m);
                    ++refused;
                    refusals << e.Text();
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::thread a(station, "a"), b(station, "b");
    a.join();
    b.join();
    EXPECT_EQ(booked, 200);
    EXPECT_EQ(refused, 200);
    EXPECT_TRUE(refusals.value(0).contains("一号桌")) << refusals.value(0).toStdString();
    EXPECT_EQ(Text("select count(*) from (select dDate from DestineInfo group by dDate having count(*) > 1) x"), "0");
}

TEST_F(Destine, ABadReservationIsRefusedByTheRoutineAndNothingIsStored)
{
    TReservation good;
    good.Id = "DC1";
    good.Name = "王五";
    good.Tel = "138";
    good.SlotId = "DT1";
    good.Date = QDate::currentDate().addDays(1);
    good.Time = QTime(12, 0);
    good.Tables = {TChosenTable{"001", "大厅", "A1", "一号桌"}};
    const struct {
        const char *what;
        std::function<void(TReservation &)> spoil;
        const char *refusal;
    } cases[] = {
        {"invalid date", [](TReservation &r) { r.Date = QDate(2026, 2, 30); }, "预订日期无效，请重新录入！"},
        {"no time", [](TReservation &r) { r.Time = QTime(); }, "预订时间无效，请重新录入！"},
        {"long name", [](TReservation &r) { r.Name = QString(10000, QChar(u'王')); },
         "客户姓名不能超过50个字符，请重新录入！"},
        {"NUL in memo", [](TReservation &r) { r.Memo = QStringLiteral("靠窗") + QChar(0); },
         "备注不能含有空字符，请重新录入！"},
        {"negative deposit", [](TReservation &r) { r.Deposit = Money::FromInt(-100); }, "预订押金不能小于0！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TReservation r = good;
        c.spoil(r);
        try {
            SaveReservation(r, false);
            ADD_FAILURE() << "stored";
        } catch (const EBillRefused &e) {
            EXPECT_EQ(e.Text(), c.refusal);
        }
    }
    EXPECT_EQ(Text("select count(*) from DestineInfo"), "0");
    EXPECT_EQ(Text("select count(*) from DestineTable"), "0");
    SaveReservation(good, false);
    EXPECT_EQ(Text("select dDate || ' ' || dName from DestineInfo"),
              QDate::currentDate().addDays(1).toString("yyyy-MM-dd") + " 王五");
}

TEST_F(Destine, CancelFreesOnlyReservedTablesAndRestoreMarksFreeAndDirtyOnes)
{
    Reserve("R1", today + " 18:00", today + " 18:30", {"A2", "A3", "A4"}); // occupied, reserved, dirty
    OnDialog<TReservationsForm>([&](TReservationsForm &d) {
        EXPECT_EQ(d.grid_Destine->Model()->rowCount(), 0) << "empty until the first query";
        QTest::mouseClick(d.KWPNGButton1, Qt::LeftButton);
        ASSERT_EQ(d.grid_Destine->Model()->rowCount(), 1);
        EXPECT_EQ(d.grid_Tables->Model()->rowCount(), 3);
        Picture(d, "destine-manage.png");
        db->prompts.QueueResult(prOK);
        QTest::mouseClick(d.KWPNGButton3, Qt::LeftButton);
        EXPECT_EQ(States("'A2','A3','A4'"), "A2=1 A3=0 A4=3");
        EXPECT_EQ(
            Text(
                "select dState || string_agg(tState::text, '') from DestineInfo join DestineTable on tBillID = dID group by dState"),
            "1111");
        EXPECT_EQ(Tile("A3").State, tsFree);
        EXPECT_EQ(d.grid_Destine->Model()->rowCount(), 0) << "only valid ones shown";
        QTest::mouseClick(d.cb_Valid, Qt::LeftButton);
        ASSERT_EQ(d.grid_Destine->Model()->rowCount(), 1);
        db->prompts.QueueResult(prOK);
        QTest::mouseClick(d.KWPNGButton4, Qt::LeftButton);
        EXPECT_EQ(States("'A2','A3','A4'"), "A2=1 A3=2 A4=2");
        EXPECT_EQ(
            Text(
                "select dState || string_agg(tState::text, '') from DestineInfo join DestineTable on tBillID = dID group by dState"),
            "0000");
        EXPECT_EQ(Tile("A4").State, tsReserved);
        OnDialog<TReservationSlotsForm>([](TReservationSlotsForm &list) {
            ASSERT_EQ(list.grid->Model()->rowCount(), 2);
            EXPECT_EQ(GridText(list.grid, "sName"), "午餐") << "the first slot is current";
            Picture(list, "destine-slots.png");
            PressKey(&list, Qt::Key_Escape);
        });
        QTest::mouseClick(d.KWPNGButton8, Qt::LeftButton);
        QTest::mouseClick(d.KWPNGButton5, Qt::LeftButton);
    });
    window->RunFunction(33); // the launcher of "宴席预订"
}

// Each write of the reservation windows, broken at the server (a trigger that raises), tells what
// did not happen and why (the first line of the server's text checked) and leaves the rows and the
// window as stored; unbroken, it is done.
TEST_F(Destine, AWriteTheServerFailsIsToldAndLeavesWhatIsStored)
{
    Reserve("R1", today + " 18:00", today + " 18:30", {"A3"});    // A3 is reserved (2)
    Reserve("R2", today + " 19:00", today + " 19:30", {"B3"}, 1); // cancelled, B3 free
    Exec(
        "create function fail_write() returns trigger language plpgsql as $$ begin raise exception 'disk full'; end $$");

    TReservationSlotDialog slot;
    slot.show();
    TypeInto(slot.ed_Name, "夜宵");
    TReservationsForm list;
    list.show();
    QTest::mouseClick(list.cb_Valid, Qt::LeftButton); // every state: R1 booked, R2 cancelled
    auto select = [&list](const QString &id) {        // a click on its row
        QTableView *view = list.grid_Destine->View();
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString().trimmed() == id)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(view->model()->index(r, 0)).center());
        ASSERT_EQ(GridText(list.grid_Destine, "dID"), id);
    };
    auto listedState = [&list](const QString &id) { // the state shown on its row
        QTableView *view = list.grid_Destine->View();
        const QList<TGridColumn> columns = list.grid_Destine->Model()->Columns();
        int state = 0;
        while (state < columns.size() && columns[state].FieldName != "dState")
            ++state;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString().trimmed() == id)
                return view->model()->index(r, state).data().toString();
        return QStringLiteral("<not listed>");
    };
    TReservationDialog booking;
    booking.show();
    const QString bookingId = booking.ed_DestID->text();
    QTest::keyClicks(booking.ed_Tel, "13800000001");
    TypeInto(booking.ed_Name, "李雷");
    // A booking on its tables' page with 一号桌 chosen and a dish booked on it.
    TReservationDialog tables;
    tables.show();
    tables.ed_DestID->selectAll(); // the number the other booking is offered too
    QTest::keyClicks(tables.ed_DestID, "DC9");
    const QString tablesId = tables.ed_DestID->text();
    ASSERT_EQ(tablesId, "DC9");
    QTest::keyClicks(tables.ed_Tel, "13800000002");
    TypeInto(tables.ed_Name, "韩梅梅");
    tables.NextPage();
    ASSERT_EQ(tables.lv_Tables->item(0)->text(), "一号桌");
    const QRect first = tables.lv_Tables->visualItemRect(tables.lv_Tables->item(0));
    QTest::mouseClick(tables.lv_Tables->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(first.left() + 10, first.center().y()));
    ASSERT_EQ(tables.lv_Chosen->topLevelItemCount(), 1);
    AddDishToWorkingCopy(tablesId, "A1", "G001");
    QPushButton *removeTable = nullptr;
    for (QPushButton *b : tables.findChildren<QPushButton *>())
        if (b->text() == "删除")
            removeTable = b;
    ASSERT_NE(removeTable, nullptr);

    struct Case {
        const char *what;
        const char *table; // its writes broken
        std::function<void()> act;
        QStringList asked;     // the questions before the write
        QString told;          // when broken
        QString stored;        // a query over what is stored
        QString before, after; // its value broken (as it was) and done
        std::function<QString()> shown;
        QString shownBefore, shownAfter;
    };
    const auto open = [](const QWidget &w) { return QString(w.isVisible() ? "open" : "closed"); };
    const Case cases[] = {
        {"预订时段 确定 of a new slot",
         "SetDestineTime",
         [&] { PressKey(&slot, Qt::Key_PageDown); },
         {},
         "添加预订时段时发生错误!原因:ERROR: disk full",
         "select string_agg(sName, ',' order by sName = '夜宵', sID) from SetDestineTime",
         "午餐,晚餐",
         "午餐,晚餐,夜宵",
         [&] { return open(slot); },
         "open",
         "closed"},
        {"取消预订",
         "DestineInfo",
         [&] {
             select("R1");
             db->prompts.QueueResult(prOK);
             QTest::mouseClick(list.KWPNGButton3, Qt::LeftButton);
         },
         {"您确认要取消您所选的预订吗？"},
         "取消预订单 R1 时发生错误!原因:ERROR: disk full",
         "select dState || ' ' || (select tState from TableInfo where tID = 'A3') from DestineInfo where dID = 'R1'",
         "0 2",
         "1 0",
         [&] { return listedState("R1"); },
         "已订",
         "取消"},
        {"恢复预订",
         "DestineTable",
         [&] {
             select("R2");
             db->prompts.QueueResult(prOK);
             QTest::mouseClick(list.KWPNGButton4, Qt::LeftButton);
         },
         {"您确认要恢复您所选的预订吗？"},
         "恢复预订单 R2 时发生错误!原因:ERROR: disk full",
         "select dState || ' ' || (select tState from TableInfo where tID = 'B3') from DestineInfo where dID = 'R2'",
         "1 0",
         "0 2",
         [&] { return listedState("R2"); },
         "取消",
         "已订"},
        {"saving a booking",
         "DestineInfo",
         [&] { PressKey(&booking, Qt::Key_PageDown); },
         {},
         "添加预订单 " + bookingId + " 时发生错误!原因:ERROR: disk full",
         "select count(*) from DestineInfo where dID = '" + bookingId + "'",
         "0",
         "1",
         [&] { return open(booking); },
         "open",
         "closed"},
        {"removing a chosen table with its dishes",
         "DestineGoodsTemp",
         [&] {
             tables.lv_Chosen->setCurrentItem(tables.lv_Chosen->topLevelItem(0));
             db->prompts.QueueResult(prOK);
             QTest::mouseClick(removeTable, Qt::LeftButton);
         },
         {"您确认要删除您所选的餐台及相关信息吗？"},
         "删除预订单 " + tablesId + " 的预订菜品时发生错误!原因:ERROR: disk full",
         "select count(*) from DestineGoodsTemp where gBillID = '" + tablesId + "'",
         "1",
         "0",
         [&] { return QString::number(tables.lv_Chosen->topLevelItemCount()); },
         "1",
         "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool broken : {true, false}) {
            SCOPED_TRACE(broken ? "broken" : "unbroken");
            if (broken)
                Exec(QStringLiteral("create trigger fail_write before insert or update or delete on %1 "
                                    "for each row execute function fail_write()")
                         .arg(c.table));
            db->prompts.Clear();
            c.act();
            const QStringList told = FirstLines(db->prompts.Texts());
            EXPECT_EQ(told, broken ? c.asked + QStringList{c.told} : c.asked);
            EXPECT_EQ(Text(c.stored), broken ? c.before : c.after);
            EXPECT_EQ(c.shown(), broken ? c.shownBefore : c.shownAfter);
            if (broken)
                Exec(QStringLiteral("drop trigger fail_write on %1").arg(c.table));
        }
    }
}

// 修改预订 of an opened or a cancelled reservation is refused before its dialog opens: stored as
// booked again it would hold its tables and lapse with its money once more. One cancelled at
// another station while its dialog is open is refused at the save. Each keeps its state.
TEST_F(Destine, AModifyOfAnOpenedOrCancelledReservationIsRefusedAndItKeepsItsState)
{
    Reserve("R1", today + " 18:00", today + " 18:30", {"B3"}, 3,
            "update DestineInfo set dMoney = 100, dMoney2 = 0 where dID = 'R1'");
    Reserve("R2", today + " 18:00", today + " 18:30", {"A10"}, 1,
            "update DestineInfo set dMoney = 100, dMoney2 = 100 where dID = 'R2'");
    const struct {
        const char *id, *told;
    } refused[] = {{"R1", "该预订已开单，不能修改！"}, {"R2", "该预订已取消，不能修改！请先恢复预订。"}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.id);
        db->prompts.Clear();
        bool listed = false;
        OnDialog<TReservationsForm>([&](TReservationsForm &d) {
            QTest::mouseClick(d.cb_Valid, Qt::LeftButton); // every state
            Type(d.ed_Find, c.id);
            PressKey(d.ed_Find, Qt::Key_Return);
            listed = d.grid_Destine->Model()->rowCount() == 1;
            QTest::mouseClick(d.KWPNGButton2, Qt::LeftButton);
            d.reject();
        });
        window->RunFunction(33); // the launcher of "宴席预订"
        EXPECT_TRUE(listed);
        EXPECT_EQ(db->prompts.Texts(), QStringList{c.told});
    }

    Reserve("R3", today + " 18:00", today + " 18:30", {"A3"});
    QStringList told;
    ModifyInTheList("R3", [&](TReservationDialog &a) {
        CancelReservation("R3", "王R3"); // at another station
        db->prompts.Clear();
        db->prompts.QueueResult(prOK);
        PressKey(&a, Qt::Key_PageDown);
        told = db->prompts.Texts();
        if (a.isVisible())
            PressKey(&a, Qt::Key_PageUp);
    });
    EXPECT_EQ(told, QStringList({"您确认要修改您此预订单吗？", "该预订已取消，不能修改！请先恢复预订。"}));
    EXPECT_EQ(Text("select string_agg(dID || '=' || dState, ' ' order by dID) from DestineInfo"), "R1=3 R2=1 R3=1");
}

const QString kBelowCarried = "该预订已有押金100.00元转入开台的账单，预订押金不能少于100.00元！";

// A booking of 一号桌 and 四号桌 with 100.00, 一号桌 opened from it (the deposit all in its bill):
// 修改预订 keeps 一号桌 opened and the 100.00 carried. 150.00 takes the 50.00 still to carry; 50.00,
// below what the bill holds, is refused, and the booking stays at 150.00.
TEST_F(Destine, AModifyKeepsTheOpenedTableAndTheDepositCarriedIntoItsBill)
{
    Reserve("R1", today + " 18:00", today + " 18:30", {"A1", "A4"}, 0,
            "update DestineInfo set dMoney = 100, dMoney2 = 0 where dID = 'R1';"
            "update DestineTable set tState = 3 where tID = 'R1A1'");
    const struct {
        const char *deposit;
        QString told;
        const char *after; // dMoney|dMoney2|dState, the tables
    } cases[] = {{"100", "", "100|0|0 A1=3 A4=0"},
                 {"150", "", "150|50|0 A1=3 A4=0"},
                 {"50", kBelowCarried, "150|50|0 A1=3 A4=0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deposit);
        EXPECT_EQ(ChangeDeposit("R1", c.deposit).value(1), c.told);
        EXPECT_EQ(Text("select concat_ws('|', trim_scale(dMoney), trim_scale(dMoney2), dState) || ' ' || "
                       "(select string_agg(tTabelID || '=' || tState, ' ' order by tTabelID) from DestineTable "
                       "where tBillID = dID) from DestineInfo where dID = 'R1'"),
                  c.after);
    }
}

// Two routes to a deposit of 150.00 for a booking of two tables, the first opened from the
// chooser between the changes: 100 → 150, and 100 → 50 → 150, whose 50 is refused (the first
// table's bill holds 100.00). Each carries 150.00 into its two bills, and admin's drawer holds
// 300.00 of them beside the sample's A2 deposit of 100.00; none is left to carry.
TEST_F(Destine, RoutesThatEndOnOneDepositCarryItOnce)
{
    const struct {
        const char *id, *room, *first, *second;
        QStringList deposits, told; // typed in 修改预订 in turn, and what each save told
    } routes[] = {{"YD1", "001", "A1", "A3", {"150"}, {""}},
                  {"YD2", "002", "B3", "A10", {"50", "150"}, {kBelowCarried, ""}}};
    for (const auto &route : routes) {
        SCOPED_TRACE(route.id);
        TReservation r = TonightsBooking(route.id, "DT2", route.room, route.first);
        r.Tables << TChosenTable{"001", QString(), route.second, QString()};
        SaveReservation(r, false);
        MarkTodaysReservedTables();
        const auto open = [&](const char *table) {
            window->RedrawTableMap();
            OpenReservedTile(table, 1, [&](TReservationOpenForm &c) {
                OnDialog<TOpenTableForm>([&](TOpenTableForm &o) {
                    Click(o.cb_AddFood); // no dishes to add now
                    PressKey(&o, Qt::Key_PageDown);
                });
                PressKey(&c, Qt::Key_PageDown);
            });
        };
        open(route.first);
        for (int i = 0; i < route.deposits.size(); ++i)
            EXPECT_EQ(ChangeDeposit(route.id, route.deposits[i].toLatin1().constData()).value(1), route.told[i]);
        open(route.second);
        EXPECT_EQ(Text(QStringLiteral("select count(*) || ' ' || trim_scale(sum(bForegift)) from BillInfo "
                                      "where bDestID = '%1' and bInRoom = 1")
                           .arg(route.id)),
                  "2 150");
    }
    const THandOverSums shift = ReadHandOverSums("0000", THandOverRows::Open());
    EXPECT_EQ(MoneyText(shift.Foregift) + '/' + MoneyText(shift.DestMoney), "400.00/0.00");
}

// A time slot picked after its time: 午餐 (11:00-14:00) at noon sets the arrival to 11:00, whose
// hold of 30 minutes is past. The save refuses it, nothing stored; held 90 minutes it is stored.
TEST_F(Destine, ABookingWhoseHoldIsPastAlreadyIsRefusedAtTheSave)
{
    OnDialog<TReservationsForm>([&](TReservationsForm &d) {
        OnDialog<TReservationDialog>([&](TReservationDialog &a) {
            QTest::keyClicks(a.ed_Tel, "13800000001");
            PressKey(a.ed_Tel, Qt::Key_Return);
            PressKey(a.focusWidget(), Qt::Key_unknown, Qt::NoModifier, "李雷");
            Choose(a.cb_Slot, 0); // 午餐
            ASSERT_EQ(a.te_Time->time(), QTime(11, 0));
            db->prompts.Clear();
            PressKey(&a, Qt::Key_PageDown);
            EXPECT_EQ(db->prompts.Texts(), QStringList{"预抵时间已过, 请您重新选择! "});
            EXPECT_TRUE(a.isVisible());
            EXPECT_EQ(Text("select count(*) from DestineInfo"), "0");
            a.sp_SaveTimes->setFocus();
            a.sp_SaveTimes->selectAll();
            QTest::keyClicks(a.sp_SaveTimes, "90");
            PressKey(&a, Qt::Key_PageDown);
            EXPECT_FALSE(a.isVisible());
        });
        QTest::mouseClick(d.KWPNGButton7, Qt::LeftButton);
        d.reject();
    });
    window->RunFunction(33); // the launcher of "宴席预订"
    EXPECT_EQ(Text("select concat_ws('|', dName, dArriveTime, dCancelTime, dState) from DestineInfo"),
              "李雷|" + today + " 11:00|" + today + " 12:30|0");
}

// admin books 三号桌 at desk 01 with 100.00 and hands his shift over: the hand-over holds it as
// 预订押金. The booking is cancelled; the guest comes back to desk 02, where 张三 gives the 100.00
// back through the list's "退押金". 张三's drawer paid it out: his hand-over holds −100.00 of
// 营业押金, and 按收银点汇总 lists it under 02. admin's stored hand-over, read again from its rows,
// holds the 100.00 as 营业押金 instead, the sum unchanged. The booking holds nothing any more: a
// second refund finds none, a restore is refused; a booked reservation's deposit is not given
// back (its table may still open). The day close counts the 100.00 taken and given back.
TEST_F(Destine, ACancelledBookingsDepositIsGivenBackOutOfTheRefundingDrawer)
{
    RegisterShiftServices();
    gMachineNo = QStringLiteral("01");
    SaveReservation(TonightsBooking("YD1", "DT2", "001", "A3"), false);
    SaveReservation(TonightsBooking("YD2", "DT2", "001", "A10"), false);
    HandOverAtTheToolbar("42.00/42.00/100.00/200.00", "0001", "123");
    ASSERT_EQ(gOperatorId, "0001");
    const int handOver = Text("select bID from HandOver where bUser = '0000'").toInt();
    CancelReservation("YD1", "韩梅梅");

    gMachineNo = QStringLiteral("02");
    // Through the list, every state shown: the button, or the grid's pop-up.
    const auto refund = [&](const QString &id, bool popUp) {
        db->prompts.Clear();
        OnDialog<TReservationsForm>([&](TReservationsForm &d) {
            QTest::mouseClick(d.cb_Valid, Qt::LeftButton);
            Type(d.ed_Find, id);
            PressKey(d.ed_Find, Qt::Key_Return);
            ASSERT_EQ(d.grid_Destine->Model()->rowCount(), 1);
            if (popUp) {
                EXPECT_EQ(ChooseFromPopUp(d.grid_Destine->View(), "退还押金"), d.pm_Destine);
            } else {
                QTest::mouseClick(d.KWPNGButton9, Qt::LeftButton);
            }
            d.reject();
        });
        window->RunFunction(33); // the launcher of "宴席预订"
        return db->prompts.Texts();
    };
    EXPECT_EQ(refund("YD1", false),
              QStringList{"确定退还预订单[YD1]（客户韩梅梅）的押金 100.00 元吗？退还的押金从本班次的营业押金中扣除。"});
    EXPECT_EQ(Text("select string_agg(concat_ws('/', FAdmin, FPosID, trim_scale(FForegift), coalesce(FHandOver, 0)), "
                   "' ' order by FForegift desc) from Foregift where FBID = 'YD1'"),
              QStringLiteral("0000/01/100/%1 0001/02/-100/0").arg(handOver));
    EXPECT_EQ(Text("select concat_ws('|', trim_scale(dMoney), trim_scale(dMoney2), dState) from DestineInfo "
                   "where dID = 'YD1'"),
              "100|0|1");

    EXPECT_EQ(refund("YD1", true), QStringList{"该预订没有需要退还的押金！"});
    EXPECT_EQ(refund("YD2", true), QStringList{"只能退还已取消预订的押金，请先取消该预订！"});
    EXPECT_THROW(RestoreReservation("YD1", "韩梅梅", today + " 18:00"), EBillRefused);
    EXPECT_EQ(Text("select dState from DestineInfo where dID = 'YD1'"), "1");

    const THandOverSums stored = ReadHandOverSums("0000", THandOverRows::Of(handOver));
    EXPECT_EQ(MoneyText(stored.Foregift) + '/' + MoneyText(stored.DestMoney), "200.00/100.00");
    EXPECT_EQ(MoneyText(ReadAllTakings(THandOverRows::Day()).Foregift), "100.00");

    TCashierTakingsQuery takings;
    takings.show();
    QTabBar *bar = takings.cxPageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    Click(takings.BitBtn1);
    const auto *points = static_cast<THouseGrid *>(takings.cxPageControl1->widget(1));
    const QStringList stations = GridValues(points, "bPosID");
    EXPECT_EQ(GridValues(points, "bForegiftSum").value(stations.indexOf("02")), "-100.00");

    HandOverAtTheToolbar("0.00/0.00/-100.00/0.00", "0000", "");
}

TEST_F(Destine, ABookingMadeWithKeysStoresItsTablesAndDishes)
{
    OnDialog<TReservationsForm>([&](TReservationsForm &d) {
        OnDialog<TReservationDialog>([&](TReservationDialog &a) {
            const QString id = a.ed_DestID->text();
            EXPECT_TRUE(id.startsWith("DC"));
            QTest::keyClicks(a.ed_Tel, "13800000001");
            PressKey(a.ed_Tel, Qt::Key_Return);
            PressKey(a.focusWidget(), Qt::Key_unknown, Qt::NoModifier, "李雷");
            a.sp_SaveTimes->setFocus();
            a.sp_SaveTimes->selectAll();
            QTest::keyClicks(a.sp_SaveTimes, "45");
            Picture(a, "destine-add-1.png");
            PressKey(&a, Qt::Key_Minus, Qt::KeypadModifier);
            ASSERT_EQ(a.pages->currentIndex(), 1);
            // A3 and B3 are free for the slot; tick 一号桌.
            QListWidgetItem *first = a.lv_Tables->item(0);
            ASSERT_EQ(first->text(), "一号桌");
            const QRect r = a.lv_Tables->visualItemRect(first);
            QTest::mouseClick(a.lv_Tables->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(r.left() + 10, r.center().y()));
            ASSERT_EQ(a.lv_Chosen->topLevelItemCount(), 1);
            Picture(a, "destine-add-2.png");
            PressKey(&a, Qt::Key_Minus, Qt::KeypadModifier);
            ASSERT_EQ(a.pages->currentIndex(), 2);
            a.grid_Goods->View()->setFocus();
            PressKey(a.grid_Goods->View(), Qt::Key_Return);
            PressKey(a.grid_Goods->View(), Qt::Key_Return);
            EXPECT_EQ(a.grid_Dishes->Model()->rowCount(), 1);
            PressKey(a.grid_Goods->View(), Qt::Key_Left); // the booked dishes' pane
            EXPECT_EQ(a.focusWidget(), a.grid_Dishes->View());
            EXPECT_EQ(a.grid_Dishes->View()->currentIndex().row(), 0);
            PressKey(a.grid_Dishes->View(), Qt::Key_Right);
            EXPECT_EQ(a.focusWidget(), a.grid_Goods->View());
            a.ed_FindGoods->setFocus();
            PressKey(a.ed_FindGoods, Qt::Key_Left); // moves the cursor, not the focus
            EXPECT_EQ(a.focusWidget(), a.ed_FindGoods);
            // Quick codes and numbers in either case.
            for (const char *typed : {"gbjd", "GBJD", "g001"}) {
                Type(a.ed_FindGoods, typed);
                EXPECT_EQ(GridValues(a.grid_Goods, "gID"), QStringList{"G001"}) << typed;
            }
            Type(a.ed_FindGoods, "");
            a.grid_Goods->View()->setFocus();
            Picture(a, "destine-add-3.png");
            PressKey(&a, Qt::Key_PageDown);
            EXPECT_EQ(
                Text(
                    "select concat_ws('|', dName, dTel, dTableID, dSaveTimes, dCriterion, dState) from DestineInfo where dID = '"
                    + id + "'"),
                "李雷|13800000001|A1|45|0|0");
            EXPECT_EQ(
                Text(
                    "select concat_ws('|', gBillTableID, gGoodsID, gGoodsNum, gGoodsMoney) from DestineGoods where gBillID = '"
                    + id + "'"),
                id + "A1|G001|2.0000|76.0000");
            EXPECT_EQ(Text("select count(*) from DestineGoodsTemp"), "0");
        });
        QTest::mouseClick(d.KWPNGButton7, Qt::LeftButton);
        d.reject();
    });
    window->RunFunction(33); // the launcher of "宴席预订"
}

TEST_F(Destine, AnUnsavedBookingLeavesNoDishesBehind)
{
    QString id;
    {
        TReservationDialog a;
        id = a.ed_DestID->text();
        AddDishToWorkingCopy(id, "A1", "G001");
        AddDishToWorkingCopy(id, "A1", "G001");
        EXPECT_EQ(Text("select concat_ws('|', gGoodsNum, gGoodsMoney) from DestineGoodsTemp"), "2.0000|76.0000");
        a.show();
        PressKey(&a, Qt::Key_PageUp);
        EXPECT_FALSE(a.isVisible());
    }
    EXPECT_EQ(Text("select count(*) from DestineGoodsTemp"), "0");
    TReservationDialog next;
    EXPECT_EQ(next.ed_DestID->text(), id) << "the same number is offered again, without the old dishes";
}

TEST_F(Destine, AReservedTableOpenedThroughTheChooserTakesItsDishesAndDepositOnce)
{
    Reserve("R1", today + " 18:00", today + " 18:30", {"A3"}, 0,
            "update DestineInfo set dMoney = 100, dMoney2 = 100, dPersonNum = '4' where dID = 'R1'");
    Reserve("R2", today + " 19:00", today + " 19:30", {"A3"});
    Exec(
        "insert into DestineGoods (gBillTableID, gGoodsID, gGoodsPrice, gGoodsNum, gGoodsMoney, gBillID, gGoodsName) values "
        "('R1A3', 'G001', 38, 2, 76, 'R1', '宫保鸡丁'), ('R2A3', 'G002', 10, 5, 50, 'R2', '啤酒')");
    TPrinterListener kitchen;
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", kitchen.Name());
    bool chooserShown = false, checkInShown = false;
    OpenReservedTile("A3", 2, [&](TReservationOpenForm &c) {
        chooserShown = true;
        Picture(c, "destine-open.png");
        OnDialog<TOpenTableForm>([&](TOpenTableForm &d) {
            checkInShown = true;
            PressKey(&d, Qt::Key_PageDown);
        });
        PressKey(&c, Qt::Key_PageDown);
    });
    EXPECT_TRUE(chooserShown);
    EXPECT_TRUE(checkInShown);
    const QString bill = Text("select bID from BillInfo where bTableID = 'A3' and bInRoom = 1");
    ASSERT_NE(bill, "<none>") << db->prompts.Texts().join("|").toStdString();
    // The booked dishes reach the kitchen as the table opens, and are sent lines of the bill.
    AwaitPrintingAside();
    EXPECT_EQ(Text("select string_agg(dGoodsID || 'x' || dGoodsNum::int || ':' || dIsTemp, ',' order by dGoodsID) "
                   "from BillDetail where dBillID = '"
                   + bill + "'"),
              "G001x2:0");
    ASSERT_TRUE(SendRawJob(kitchen.Name(), "END"));
    const QList<QByteArray> jobs = kitchen.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁"))) << jobs[0].toStdString();
    EXPECT_EQ(Text("select bForegift from BillInfo where bID = '" + bill + "'"), "100.0000");
    EXPECT_EQ(Text("select concat_ws('|', dMoney2, dState) from DestineInfo where dID = 'R1'"), "0.0000|3");
}

// Desk 01: admin books 一号桌 for 李雷 with a deposit of 50.00 and two 宫保鸡丁 (76.00), and hands
// over the sample's A1 (42.00 in cash), A2's deposit (100.00) and the booking's 50.00: 192.00 in
// his drawer. 张三 logs in, and at desk 02 opens 一号桌 from the reservation and settles it, 50.00
// from the deposit and 26.00 in cash; his hand-over holds the 26.00. admin's next hand-over at 01
// holds nothing: the deposit was in his first. The stored hand-overs hold 192 + 26 = 218.00, what
// the two drawers took. 按收银点汇总 lists the deposit where it was taken: 01 took 42.00 in cash
// and 150.00 of deposits, 02 took 76.00, 50.00 of it from the deposit and 26.00 in cash.
TEST_F(Destine, AReservationsDepositIsHandedOverOnceByTheDrawerThatTookIt)
{
    RegisterCheckout();
    RegisterShiftServices();
    gMachineNo = QStringLiteral("01");
    OnDialog<TReservationsForm>([&](TReservationsForm &d) {
        OnDialog<TReservationDialog>([&](TReservationDialog &a) {
            QTest::keyClicks(a.ed_Tel, "13800000001");
            PressKey(a.ed_Tel, Qt::Key_Return);
            PressKey(a.focusWidget(), Qt::Key_unknown, Qt::NoModifier, "李雷");
            a.ed_Money->setFocus();
            a.ed_Money->selectAll();
            QTest::keyClicks(a.ed_Money, "50");
            PressKey(&a, Qt::Key_Minus, Qt::KeypadModifier);
            const QRect r = a.lv_Tables->visualItemRect(a.lv_Tables->item(0)); // 一号桌
            QTest::mouseClick(a.lv_Tables->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(r.left() + 10, r.center().y()));
            PressKey(&a, Qt::Key_Minus, Qt::KeypadModifier);
            a.grid_Goods->View()->setFocus();
            PressKey(a.grid_Goods->View(), Qt::Key_Return);
            PressKey(a.grid_Goods->View(), Qt::Key_Return);
            PressKey(&a, Qt::Key_PageDown);
        });
        QTest::mouseClick(d.KWPNGButton7, Qt::LeftButton);
        d.reject();
    });
    window->RunFunction(33); // the launcher of "宴席预订"
    ASSERT_EQ(Text("select concat_ws('|', dTableID, dMoney2) from DestineInfo"), "A1|50.0000");

    HandOverAtTheToolbar("42.00/42.00/100.00/50.00", "0001", "123");
    ASSERT_EQ(gOperatorId, "0001");

    gMachineNo = QStringLiteral("02");
    OpenReservedTile("A1", 1, [&](TReservationOpenForm &c) {
        OnDialog<TOpenTableForm>([&](TOpenTableForm &o) {
            Click(o.cb_AddFood); // no dishes to add now
            PressKey(&o, Qt::Key_PageDown);
        });
        PressKey(&c, Qt::Key_PageDown);
    });
    const QString bill = Text("select bID from BillInfo where bTableID = 'A1' and bInRoom = 1");
    ASSERT_NE(bill, "<none>") << db->prompts.Texts().join("|").toStdString();
    window->RedrawTableMap();
    ASSERT_TRUE(window->SelectTableTile("A1"));
    const auto paid = WhenModalOpens<TCheckoutForm>([](TCheckoutForm &f) {
        EXPECT_EQ(QStringList({f.lb_DueMoney->text(), f.lb_Foregift->text(), f.TenderedEdit->text()}).join('/'),
                  "76.00/50.00/26.00");
        PressKey(f.TenderedEdit, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        EXPECT_FALSE(f.isVisible());
    });
    PressKey(window.get(), Qt::Key_F6);
    EXPECT_TRUE(paid->Ran);
    EXPECT_EQ(Text("select concat_ws('/', bPOSID, bUser, bIncomeM, bDeposit, bCash) from ReckonBF where bDocNo = "
                   "(select bDocNo from BillInfo where bID = '"
                   + bill + "')"),
              "02/0001/76.0000/50.0000/26.0000");
    HandOverAtTheToolbar("76.00/26.00/0.00/0.00", "0000", "");

    gMachineNo = QStringLiteral("01");
    HandOverAtTheToolbar("0.00/0.00/0.00/0.00", "0000", "");
    EXPECT_EQ(Text("select string_agg(concat_ws('/', bUser, bPOSID, trim_scale(bIncomeM), trim_scale(bCash), "
                   "trim_scale(bForegift), trim_scale(bDestMoney)), ' ' order by bID) from HandOver"),
              "0000/01/42/42/100/50 0001/02/76/26/0/0 0000/01/0/0/0/0");
    EXPECT_EQ(Text("select trim_scale(sum(bCash + bForegift + bDestMoney)) from HandOver"), "218");

    TCashierTakingsQuery takings;
    takings.show();
    QTabBar *bar = takings.cxPageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    Click(takings.BitBtn1);
    const auto *points = static_cast<THouseGrid *>(takings.cxPageControl1->widget(1));
    QStringList stations;
    for (const char *field : {"bPosID", "bIncomeMSum", "bDepositSum", "bCashSum", "bForegiftSum"})
        stations << GridValues(points, field).join(',');
    EXPECT_EQ(stations, QStringList({"01,02", "42.00,76.00", "0.00,50.00", "42.00,26.00", "150.00,0.00"}));
}

// admin books a table at desk 01 with a deposit of 100.00, which his drawer holds; 张三 at desk 02
// then changes the booking's remark in the list's 修改预订, the deposit as it was. The money is
// still the one admin took: it stays on his shift (or on the hand-over that counted it), at
// desk 01, and 张三's shift has none of it.
TEST_F(Destine, AModifyThatKeepsTheDepositKeepsWhoTookIt)
{
    const struct {
        const char *id, *table;
        bool handedOver;
        const char *shifts; // 预订押金 on admin's and on 张三's open shift after the modify
    } cases[] = {{"YD1", "A3", false, "100.00/0.00"}, {"YD2", "A10", true, "0.00/0.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gOperatorId = QStringLiteral("0000");
        gMachineNo = QStringLiteral("01");
        const TReservation r = TonightsBooking(QString::fromLatin1(c.id), QStringLiteral("DT2"), QStringLiteral("001"),
                                               QString::fromLatin1(c.table));
        SaveReservation(r, false);
        QString end;
        if (c.handedOver)
            ConfirmHandOver({TSettlementSource::Desk, QStringLiteral("0000"), QStringLiteral("01")}, QString(), end);
        const QString before = Text("select concat_ws('|', dNowDate, coalesce(dHandOver, 0)) from DestineInfo "
                                    "where dID = '"
                                    + r.Id + "'");

        gOperatorId = QStringLiteral("0001");
        gMachineNo = QStringLiteral("02");
        ModifyInTheList(r.Id, [&](TReservationDialog &a) {
            a.me_Memo->setFocus();
            PressKey(a.me_Memo, Qt::Key_unknown, Qt::NoModifier, "靠窗");
            db->prompts.QueueResult(prOK);
            PressKey(&a, Qt::Key_PageDown);
        });
        EXPECT_EQ(Text("select concat_ws('|', dMemo, dAdmin, dPosID, dMoney2, dNowDate, coalesce(dHandOver, 0)) "
                       "from DestineInfo where dID = '"
                       + r.Id + "'"),
                  "靠窗|0000|01|100.0000|" + before);
        EXPECT_EQ(MoneyText(ReadHandOverSums("0000", THandOverRows::Open()).DestMoney) + '/'
                      + MoneyText(ReadHandOverSums("0001", THandOverRows::Open()).DestMoney),
                  c.shifts);
    }
}

const QString kOtherDrawersDeposit =
    "该预订的押金由操作员[0000]在收银点[01]收取，只能由其在交班前修改押金金额！补交的押金请开台后续交押金，"
    "多收的押金结账时找零退还。";
const QString kCountedDeposit =
    "该预订的押金已交班或日结，不能修改押金金额！补交的押金请开台后续交押金，多收的押金结账时找零退还。";

// admin books a table at desk 01 with a deposit of 100.00, which his drawer holds. 张三, at desk
// 02 while admin's shift is open, cannot make it 150.00: his drawer would take 50.00 and hand
// over 150.00, admin's would hand over none of its 100.00. admin, at his desk in his shift,
// makes it 80.00 (20.00 given back): his drawer holds 80.00, and his hand-over shows it beside
// the sample's A1 (42.00 in cash) and A2's deposit (100.00). Once it is handed over 张三 cannot
// change it either, and his hand-over at 02 holds none. The stored hand-overs hold 80.00 + 0.00
// of reservation deposits: the 80.00 the booking stands at, by the drawer that holds it.
TEST_F(Destine, OnlyTheDrawerThatTookADepositChangesItsAmountAndOnlyUntilItIsHandedOver)
{
    RegisterShiftServices();
    const QString row = "select concat_ws('|', trim_scale(dMoney), trim_scale(dMoney2), dAdmin, dPosID, "
                        "coalesce(dHandOver, 0)) from DestineInfo where dID = 'YD1'";
    gMachineNo = QStringLiteral("01");
    SaveReservation(TonightsBooking("YD1", "DT2", "001", "A3"), false);

    gOperatorId = QStringLiteral("0001");
    gMachineNo = QStringLiteral("02");
    EXPECT_EQ(ChangeDeposit("YD1", "150"), QStringList({"100.00", kOtherDrawersDeposit}));
    EXPECT_EQ(Text(row), "100|100|0000|01|0");

    gOperatorId = QStringLiteral("0000");
    gMachineNo = QStringLiteral("01");
    EXPECT_EQ(ChangeDeposit("YD1", "80"), QStringList({"100.00", ""}));
    EXPECT_EQ(Text(row), "80|80|0000|01|0");
    HandOverAtTheToolbar("42.00/42.00/100.00/80.00", "0001", "123");
    ASSERT_EQ(gOperatorId, "0001");
    const QString handOver = Text("select bID from HandOver where bUser = '0000'");

    gMachineNo = QStringLiteral("02");
    EXPECT_EQ(ChangeDeposit("YD1", "150"), QStringList({"80.00", kCountedDeposit}));
    EXPECT_EQ(Text(row), "80|80|0000|01|" + handOver);
    HandOverAtTheToolbar("0.00/0.00/0.00/0.00", "0000", "");
    EXPECT_EQ(Text("select string_agg(concat_ws('/', bUser, bPOSID, trim_scale(bDestMoney)), ' ' order by bID) "
                   "from HandOver"),
              "0000/01/80 0001/02/0");
}

// admin books with 100.00 at desk 01; who else may change the amount in 修改预订. A reservation
// stored before it named its desk names none: its operator may change it at any desk (the
// desk is then recorded), another operator may not. No other operator, no other desk, nothing a
// day close counted: a refused booking keeps its amount, its taking and its ties.
TEST_F(Destine, ADepositsAmountChangesOnlyInTheOpenShiftOfItsOwnDrawer)
{
    const struct {
        const char *id, *table;
        bool deskUnknown, dayClosed;
        const char *op, *desk; // who changes it to 120.00, where
        QString told;
        const char *after; // dMoney|dMoney2|dAdmin|dPosID|dDayClose
    } cases[] = {
        {"YD1", "A1", true, false, "0000", "02", "", "120|120|0000|02|0"},
        {"YD2", "A3", true, false, "0001", "01",
         "该预订的押金由操作员[0000]收取，只能由其在交班前修改押金金额！补交的押金请开台后续交押金，多收的押金结账时找零退还。",
         "100|100|0000||0"},
        {"YD3", "A4", false, false, "0001", "01", kOtherDrawersDeposit, "100|100|0000|01|0"},
        {"YD4", "A5", false, false, "0000", "02", kOtherDrawersDeposit, "100|100|0000|01|0"},
        {"YD5", "A10", false, true, "0000", "01", kCountedDeposit, "100|100|0000|01|1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gOperatorId = QStringLiteral("0000");
        gMachineNo = QStringLiteral("01");
        SaveReservation(TonightsBooking(c.id, "DT2", "001", c.table), false);
        if (c.deskUnknown)
            Exec(QStringLiteral("update DestineInfo set dPosID = '' where dID = '%1'").arg(c.id));
        if (c.dayClosed)
            ClaimDayRows(1);
        gOperatorId = QString::fromLatin1(c.op);
        gMachineNo = QString::fromLatin1(c.desk);
        EXPECT_EQ(ChangeDeposit(c.id, "120"), QStringList({"100.00", c.told}));
        EXPECT_EQ(Text(QStringLiteral("select concat_ws('|', trim_scale(dMoney), trim_scale(dMoney2), dAdmin, dPosID, "
                                      "coalesce(dDayClose, 0)) from DestineInfo where dID = '%1'")
                           .arg(c.id)),
                  c.after);
    }
}

// The reservation follows the bill in the opening's own transaction: when its part fails, the
// table is not opened either, the check-in stays open with the opening's failure, and the
// table, the reservation, its deposit and its dishes are as they were.
TEST_F(Destine, AReservedTableWhoseReservationCannotFollowStaysReserved)
{
    Reserve("R1", today + " 18:00", today + " 18:30", {"A3"}, 0,
            "update DestineInfo set dMoney = 100, dMoney2 = 100, dPersonNum = '4' where dID = 'R1'");
    Exec(
        "insert into DestineGoods (gBillTableID, gGoodsID, gGoodsPrice, gGoodsNum, gGoodsMoney, gBillID, gGoodsName) values "
        "('R1A3', 'G001', 38, 2, 76, 'R1', '宫保鸡丁')");
    Exec("update TableInfo set tState = 2 where tID = 'A3'");
    Exec("create function cut_here() returns trigger language plpgsql as $$ begin raise exception 'cut here'; end $$");
    Exec(
        "create trigger cut before update on DestineInfo for each row when (new.dState = 3) execute function cut_here()");
    const QString linesAndDeposits =
        "select concat_ws('|', (select count(*) from BillDetail), (select count(*) from Foregift))";
    const QString before = Text(linesAndDeposits);
    bool stayedOpen = false;
    OpenReservedTile("A3", 1, [&](TReservationOpenForm &c) {
        OnDialog<TOpenTableForm>([&](TOpenTableForm &d) {
            PressKey(&d, Qt::Key_PageDown);
            stayedOpen = d.isVisible();
            PressKey(&d, Qt::Key_Escape);
        });
        PressKey(&c, Qt::Key_PageDown);
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(db->prompts.Texts().size(), 1) << db->prompts.Texts().join("|").toStdString();
    EXPECT_TRUE(db->prompts.Texts()[0].contains("开单失败!原因:")) << db->prompts.Texts()[0].toStdString();
    EXPECT_EQ(Text("select count(*) from BillInfo where bTableID = 'A3'"), "0");
    EXPECT_EQ(Text(linesAndDeposits), before);
    EXPECT_EQ(States("'A3'"), "A3=2");
    EXPECT_EQ(
        Text(
            "select concat_ws('|', d.dState, d.dMoney2, t.tState) from DestineInfo d join DestineTable t on t.tBillID = d.dID "
            "where d.dID = 'R1'"),
        "0|100.0000|0");
}

TEST_F(Destine, LeavingTheArrivalTimeWarnsOfAPastArrivalAndTheHoldCarriesOverMidnight)
{
    EXPECT_EQ(ReservationCancelTime(QDate(2026, 5, 10), QTime(23, 40), 30), "2026-05-11 00:10");
    struct Case {
        int days;
        const char *expect;
    } cases[] = {{-1, "预抵时间不在预订时间段内!"}, {1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.days);
        TReservationDialog a;
        a.show();
        a.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
        TypeTime(a.de_Date, QDate::currentDate().addDays(c.days).toString("yyyyMMdd"));
        ASSERT_EQ(a.de_Date->date(), QDate::currentDate().addDays(c.days));
        a.te_Time->setFocus();
        db->prompts.Clear();
        PressKey(a.te_Time, Qt::Key_Return);
        EXPECT_EQ(db->prompts.Texts().join("|"), c.expect);
        if (*c.expect) {
            EXPECT_EQ(a.focusWidget(), a.de_Date);
        }
    }
}

// Clicks a time field where a person would, on its text: the cursor lands in that section.
static void ClickInto(QTimeEdit *edit, int x)
{
    QApplication::setActiveWindow(edit->window());
    const QPoint at(x, edit->height() / 2);
    QWidget *text = edit->childAt(at);
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton, {}, text->mapFrom(edit, at));
}

// Typed digits fill a time from the hours wherever the click left the cursor, Up and Down step;
// a time left half-typed is what the field shows (the rest 0), and each time left is checked once.
TEST_F(Destine, TheArrivalTimeTakesTypedDigitsAndIsCheckedOnceWhenLeftWhole)
{
    SetCurrentDateTimeForTests(QDateTime(QDate::currentDate(), QTime(23, 0)));
    TReservationDialog a;
    a.show();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    Choose(a.cb_Slot, 1); // 晚餐 17:00-21:00
    ASSERT_EQ(a.te_Time->time(), QTime(17, 0));
    db->prompts.Clear();
    ClickInto(a.te_Time, a.te_Time->width() / 2); // on the minutes
    TypeInto(a.te_Time, "1930");
    EXPECT_EQ(a.te_Time->time(), QTime(19, 30));
    PressKey(a.te_Time, Qt::Key_Up);
    EXPECT_EQ(a.te_Time->time(), QTime(19, 31));
    PressKey(a.te_Time, Qt::Key_Down);
    EXPECT_EQ(a.te_Time->time(), QTime(19, 30));
    Picture(a, "destine-add-1.png");
    EXPECT_EQ(db->prompts.Texts(), QStringList()) << "nothing is checked while typing";

    ClickInto(a.te_Time, 4);
    TypeInto(a.te_Time, "1945");
    PressKey(a.te_Time, Qt::Key_Tab);
    EXPECT_EQ(a.te_Time->time(), QTime(19, 45));
    EXPECT_EQ(db->prompts.Texts(), QStringList{"预抵时间已过, 请您重新选择! "});
    // Back into the field and out again with the same arrival: no second warning.
    ClickInto(a.te_Time, 4);
    PressKey(a.te_Time, Qt::Key_Tab);
    EXPECT_EQ(db->prompts.Texts().size(), 1);

    const struct {
        const char *typed;
        QTime kept;
        const char *warning; // at 23:00 today, in the 17:00-21:00 slot
    } halfTyped[] = {{"19", QTime(19, 0), "预抵时间已过, 请您重新选择! "},
                     {"193", QTime(19, 3), "预抵时间已过, 请您重新选择! "},
                     {"8", QTime(8, 0), "预抵时间不在预订时间段内!"}};
    for (const auto &c : halfTyped) {
        db->prompts.Clear();
        ClickInto(a.te_Time, a.te_Time->width() / 2);
        TypeInto(a.te_Time, c.typed);
        EXPECT_EQ(db->prompts.Texts(), QStringList()) << c.typed;
        PressKey(a.te_Time, Qt::Key_Tab);
        EXPECT_EQ(a.te_Time->time(), c.kept) << c.typed;
        EXPECT_EQ(db->prompts.Texts(), QStringList{c.warning}) << c.typed;
    }
    SetCurrentDateTimeForTests(QDateTime());
}

// The slot dialog's times and the list's filter take typed digits the same way.
TEST_F(Destine, SlotAndFilterTimesTakeTypedDigits)
{
    TReservationSlotDialog slot;
    slot.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&slot));
    ClickInto(slot.te_Begin, slot.te_Begin->width() / 2);
    TypeInto(slot.te_Begin, "1730");
    ClickInto(slot.te_End, slot.te_End->width() / 2);
    TypeInto(slot.te_End, "2100");
    EXPECT_EQ(slot.te_Begin->time(), QTime(17, 30));
    EXPECT_EQ(slot.te_End->time(), QTime(21, 0));
    TReservationsForm list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    ClickInto(list.te_To, list.te_To->width() / 2);
    TypeInto(list.te_To, "183000");
    EXPECT_EQ(list.te_To->time(), QTime(18, 30, 0));
}

// The reservation grid's pop-up through a right-click: the column chooser hides a column, and
// "取消预订" cancels (a restore would leave the booking as it was). The hidden column and the
// sorting chosen by a header click come back at the next opening of the list.
TEST_F(Destine, TheListsPopUpCancelsAndChoosesColumnsAndItsLayoutOutlivesTheForm)
{
    // Grid.ini of a program folder of this test's own.
    QTemporaryDir folder;
    const std::unique_ptr<QString, void (*)(QString *)> savedPath(new QString(gAppPath), [](QString *saved) {
        gAppPath = *saved;
        delete saved;
    });
    gAppPath = folder.path() + u'/';
    Reserve("R1", today + " 18:00", today + " 18:30", {"A3"});
    Reserve("R2", today + " 19:00", today + " 19:30", {"B3"});
    Exec("update TableInfo set tState = 2 where tID in ('A3', 'B3')");
    auto popUp = [](TReservationsForm &d, const QString &item) {
        EXPECT_EQ(ChooseFromPopUp(d.grid_Destine->View(), item), d.pm_Destine);
    };
    auto column = [](THouseGrid *grid, const QString &field) {
        for (int c = 0; c < grid->Model()->columnCount(); ++c)
            if (grid->Model()->Columns()[c].FieldName == field)
                return c;
        return -1;
    };
    OnDialog<TReservationsForm>([&](TReservationsForm &d) {
        QTest::mouseClick(d.KWPNGButton1, Qt::LeftButton);
        ASSERT_EQ(d.grid_Destine->Model()->rowCount(), 2);
        QStringList items;
        for (QAction *a : d.pm_Destine->actions())
            if (!a->isSeparator())
                items << a->text();
        EXPECT_EQ(items.join('|'), "添加预订|修改预订|取消预订|恢复预订|退还押金|预订设置|设置显示列");
        // The newest arrival first: a click on the caption "预抵时间" twice sorts descending.
        QHeaderView *header = d.grid_Destine->View()->horizontalHeader();
        const int arrive = column(d.grid_Destine, "dArriveTime");
        const QPoint caption(header->sectionViewportPosition(arrive) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
        EXPECT_EQ(GridText(d.grid_Destine, "dID"), "R2");
        EXPECT_EQ(GridText(d.grid_Tables, "tTabelID"), "B3") << "the tables follow the reservation";
        OnDialog<TColumnChooser>([](TColumnChooser &chooser) {
            QListWidget *list = chooser.lstColumns;
            const QList<QListWidgetItem *> tel = list->findItems("联系手机", Qt::MatchExactly);
            ASSERT_EQ(tel.size(), 1);
            list->setFocus();
            list->setCurrentItem(tel[0]);
            QTest::keyClick(list, Qt::Key_Space);
            EXPECT_EQ(tel[0]->checkState(), Qt::Unchecked);
            QTest::mouseClick(chooser.btnSave, Qt::LeftButton);
        });
        popUp(d, "设置显示列");
        EXPECT_TRUE(d.grid_Destine->View()->isColumnHidden(column(d.grid_Destine, "dTel")));
        db->prompts.QueueResult(prOK);
        popUp(d, "取消预订");
        EXPECT_EQ(db->prompts.Texts().join('|'), "您确认要取消您所选的预订吗？");
        EXPECT_EQ(Text("select string_agg(dID || '=' || dState, ' ' order by dID) from DestineInfo"), "R1=0 R2=1");
        EXPECT_EQ(States("'A3','B3'"), "A3=2 B3=0");
        db->prompts.Clear();
        popUp(d, "恢复预订"); // present, with no action
        EXPECT_TRUE(db->prompts.Texts().isEmpty());
        QTest::mouseClick(d.KWPNGButton5, Qt::LeftButton);
    });
    window->RunFunction(33);
    OnDialog<TReservationsForm>([&](TReservationsForm &d) {
        EXPECT_TRUE(d.grid_Destine->View()->isColumnHidden(column(d.grid_Destine, "dTel")));
        EXPECT_FALSE(d.grid_Destine->View()->isColumnHidden(column(d.grid_Destine, "dName")));
        EXPECT_EQ(d.grid_Destine->View()->horizontalHeader()->sortIndicatorSection(),
                  column(d.grid_Destine, "dArriveTime"));
        QTest::mouseClick(d.cb_Valid, Qt::LeftButton); // all states, newest arrival first
        EXPECT_EQ(GridText(d.grid_Destine, "dID"), "R2");
        const QModelIndex current = d.grid_Destine->View()->currentIndex();
        EXPECT_EQ(current.siblingAtColumn(column(d.grid_Destine, "dState")).data().toString(), "取消");
        EXPECT_EQ(
            d.grid_Tables->View()->currentIndex().siblingAtColumn(column(d.grid_Tables, "tState")).data().toString(),
            "取消");
        QTest::mouseClick(d.KWPNGButton5, Qt::LeftButton);
    });
    window->RunFunction(33);
}
