// The master data of the back office against the real database: staff and their passwords,
// commission rates saved by two stations, tables guarded against the front desk opening them,
// batches of tables, and the small lists' numbering.
#include "core/hallerror.h"
#include "core/operatorpassword.h"
#include "office/core/floordata.h"
#include "office/core/goodsnamelists.h"
#include "office/core/settingsdata.h"
#include "core/officesql.h"
#include "office/core/smalllists.h"
#include "office/core/staffdata.h"
#include "tests/office/core/officedatabase.h"
#include "tests/support/heldtable.h"
#include "tests/support/threads.h"

#include <QElapsedTimer>

namespace {

// All but the cancel reason test need a live OfficeRulesDatabase, since it sets up the globals and
// the database the data functions work on. A test seeds rows, calls the functions as a back office
// station would, and then reads the tables with plain SQL, so a return value is checked against
// what was stored. Text and Count read through a default-made handle, while db.Exec opens a
// connection of its own, so its changes arrive as another station's would. Where two stations
// compete, a second connection, a held lock or two threads play the other one.
QString Text(const QString &sql)
{
    return ScalarParams(QSqlDatabase(), sql).toString();
}

// A null or non-numeric result also comes out as 0, so this suits count(*) queries, which return a
// number even for an empty table.
int Count(const QString &sql)
{
    return ScalarParams(QSqlDatabase(), sql).toInt();
}

// Everything but the number and password is fixed, so an update built from the same helper changes
// only the fields a test sets afterwards. The password is handed on as given: clear text, or
// kUnchangedPassword for an update that must leave it alone.
TStaff Waiter(const QString &id, const QString &password)
{
    TStaff s;
    s.Id = id;
    s.Name = QStringLiteral("张三");
    s.Password = password;
    s.Dept = QStringLiteral("001");
    s.Duty = QStringLiteral("002");
    s.Group = QStringLiteral("001");
    s.Sex = QStringLiteral("男");
    return s;
}

} // namespace

TEST(StaffData, PasswordKeptUnlessBothFieldsTakeANewOne)
{
    OfficeRulesDatabase db;
    // The password goes in with blanks around it, yet "old" has to match the stored hash below.
    ASSERT_TRUE(AddStaff(Waiter(QStringLiteral("0001"), QStringLiteral(" old "))));
    const QString stored = Text(QStringLiteral("select pPassWord from PersonnelInfo where pID = '0001'"));
    EXPECT_TRUE(IsOperatorPasswordHash(stored));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("old"), stored));

    // With this marker as the password, the update must store the new name and still leave the old
    // hash in place.
    TStaff edited = Waiter(QStringLiteral("0001"), kUnchangedPassword);
    edited.Name = QStringLiteral("李四");
    ASSERT_TRUE(UpdateStaff(edited));
    EXPECT_TRUE(OperatorPasswordMatches(
        QStringLiteral("old"), Text(QStringLiteral("select pPassWord from PersonnelInfo where pID = '0001'"))));
    // The test sets no quick code: the save derives it from the new name, 李四 giving LS.
    EXPECT_EQ(Text(QStringLiteral("select pJM from PersonnelInfo where pID = '0001'")), QStringLiteral("LS"));

    // Anything other than the marker replaces the hash, after which the old password must stop
    // matching.
    edited.Password = QStringLiteral("new");
    ASSERT_TRUE(UpdateStaff(edited));
    const QString changed = Text(QStringLiteral("select pPassWord from PersonnelInfo where pID = '0001'"));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("new"), changed));
    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("old"), changed));

    // Nobody has 0099, so the update has no row to change and must say so instead of reporting
    // success.
    EXPECT_FALSE(UpdateStaff(Waiter(QStringLiteral("0099"), kUnchangedPassword)));
    EXPECT_TRUE(StaffNumberUsed(QStringLiteral("0001")));
    // tc000 was not added by this test but has to count as used all the same.
    EXPECT_TRUE(StaffNumberUsed(QStringLiteral("tc000")));
    EXPECT_FALSE(StaffNumberUsed(QStringLiteral("0002")));
}

TEST(StaffData, RenameAndDeleteFollowTheTables)
{
    OfficeRulesDatabase db;
    ASSERT_TRUE(AddStaff(Waiter(QStringLiteral("0012"), QStringLiteral("1"))));
    // A3 to A5 name numbers that contain 0012 or are contained in it: other staff.
    db.Exec(QStringLiteral(
        "insert into TableInfo (tID, tName, tWaiter, tPersonnelID, tPersonnelName) values"
        " ('A1', 'A1', '0012', '0012', '张三'), ('A2', 'A2', '0011,0012,0013', '', ''),"
        " ('A3', 'A3', '0013', '0013', '王五'), ('A4', 'A4', '00123,10012', '', ''),"
        " ('A5', 'A5', '001', '', ''), ('A6', 'A6', '[0012]张三', '', ''), ('A7', 'A7', '0011 0012', '', '')"));
    TStaff renamed = Waiter(QStringLiteral("0012"), kUnchangedPassword);
    renamed.Name = QStringLiteral("赵六");
    ASSERT_TRUE(UpdateStaff(renamed));
    // TableInfo holds its own copy of the waiter's name, so a rename must be written there too.
    EXPECT_EQ(Text(QStringLiteral("select tPersonnelName from TableInfo where tID = 'A1'")), QStringLiteral("赵六"));

    DeleteStaff(QStringLiteral("0012"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from PersonnelInfo where pID = '0012'")), 0);
    // A list in tWaiter is emptied whole once 0012 stands in it as a complete number, whether
    // split by commas, blanks or brackets: A2 loses 0011 and 0013 as well. A4 keeps 00123,10012,
    // where 0012 is only part of a longer number. The cleared columns must be empty strings,
    // because a null would turn the row's whole text null and string_agg would drop it.
    EXPECT_EQ(Text(QStringLiteral("select string_agg(tID || ':' || tWaiter || ':' || tPersonnelID || ':' ||"
                                  " tPersonnelName, ' ' order by tID) from TableInfo")),
              QStringLiteral("A1::: A2::: A3:0013:0013:王五 A4:00123,10012:: A5:001:: A6::: A7:::"));
}

TEST(StaffData, TwoStationsSavingOneRateLeaveOneRowWithTheLaterAmount)
{
    OfficeRulesDatabase db;
    // SaveDeducts refuses a number that has no staff row, so both people must exist first.
    db.Exec(QStringLiteral("insert into PersonnelInfo (pID, pName, pState) values ('0003', '服务甲', 1),"
                           " ('0004', '服务乙', 1)"));
    QSqlDatabase other = db.database.open();
    SaveDeducts(QStringLiteral("0003"), {{QStringLiteral("G1"), Money::FromString(QStringLiteral("1.5"))}});
    SaveDeducts(QStringLiteral("0003"), {{QStringLiteral("G1"), Money::FromString(QStringLiteral("2.25"))}}, other);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from SetDeduct")), 1);
    // The second amount replaces the first instead of adding to it, which would give 3.75. The
    // column keeps four decimals, hence 2.2500.
    EXPECT_EQ(Text(QStringLiteral("select sDeduct::text from SetDeduct")), QStringLiteral("2.2500"));

    // At the same moment: neither station fails on the key.
    const TConnectionSettings settings = db.Settings();
    // Each thread writes only the slot of its own index, so the array needs no lock.
    QString failures[2];
    RunOnThreads(2, [&](int index) {
        // Qt lets a connection be used only in the thread that opened it, so each thread opens one
        // under its own name.
        const QString name = QStringLiteral("deduct_%1").arg(index);
        try {
            // The handle lives inside the try block so that it is gone before CloseConnection; Qt
            // expects no handle to be left when a connection is removed.
            QSqlDatabase station = OpenConnection(settings, name);
            // i % 5 runs through G0 to G4 six times on both threads, so the two stations keep
            // meeting on the same five keys.
            for (int i = 0; i < 30; ++i)
                SaveDeducts(QStringLiteral("0004"), {{QStringLiteral("G%1").arg(i % 5), Money::FromInt(index + 1)}},
                            station);
        } catch (const std::exception &e) {
            failures[index] = QString::fromStdString(e.what());
        }
        CloseConnection(name);
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // Sixty saves leave one row for each of the five goods. It also shows that saving one rate
    // leaves the person's other rates alone.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from SetDeduct where sWaiterID = '0004'")), 5);
}

// Another station works on the person while their rates are saved. A delete holds the row until
// it commits, with the rates it took: the save waits for it, finds no one and saves nothing, so
// no rate is left under the freed number for whoever is given it next. An edit of the person
// does not hold the save up.
TEST(StaffData, RatesOfAPersonDeletedMeanwhileAreRefused)
{
    OfficeRulesDatabase db;
    const QString refused = QStringLiteral("员工[%1]已被删除，提成没有保存！");
    const struct {
        const char *what;
        const char *held; // by the other station for up to three seconds
        const char *person;
        // True if the save must sit out the hold. In PostgreSQL a key share lock on the person
        // fits both held cases: it conflicts with a delete, but not with an update that leaves the
        // key columns alone. A stronger row lock in the save would make the edited case wait too.
        bool waits;
        bool saved;
        const char *rates; // afterwards
    } cases[] = {
        {"deleted while the save waits",
         "delete from PersonnelInfo where pID = '0003'; delete from SetDeduct where sWaiterID = '0003'", "0003", true,
         false, ""},
        {"never there", "select 1", "0009", false, false, ""},
        {"edited meanwhile", "update PersonnelInfo set pName = '李四' where pID = '0003'", "0003", false, true,
         "0003 G1 1.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The first case deletes 0003 for good, so each round rebuilds the person and starts
        // without rates.
        db.Exec(QStringLiteral("delete from SetDeduct"));
        db.Exec(QStringLiteral("delete from PersonnelInfo where pID = '0003'"));
        db.Exec(QStringLiteral("insert into PersonnelInfo (pID, pName, pState) values ('0003', '服务甲', 1)"));
        const QString person = QString::fromLatin1(c.person);
        QString refusal;
        qint64 waited = 0;
        {
            THeldLock held(QString::fromUtf8(c.held), 3000);
            QElapsedTimer clock;
            // Started once the other station has its lock, so only the save is timed.
            clock.start();
            try {
                SaveDeducts(person, {{QStringLiteral("G1"), Money::FromString(QStringLiteral("1.5"))}});
            } catch (const ERefused &e) {
                refusal = e.Text();
            }
            // Read before LetGo, so that releasing the lock is not counted as waiting.
            waited = clock.elapsed();
            held.LetGo();
        }
        // A refusal names the number that was asked for, so the "never there" case expects 0009 in
        // the text.
        EXPECT_EQ(refusal, c.saved ? QString() : refused.arg(person));
        // The limit is below the 3000 ms hold because part of that time may have passed before the
        // clock started. The cases that must not wait have to stay under it.
        EXPECT_EQ(waited >= 2500, c.waits) << waited;
        // trim_scale turns 1.5000 into 1.5, and coalesce gives an empty string where no rate is
        // left, since string_agg over no rows is null.
        EXPECT_EQ(Text(QStringLiteral("select coalesce(string_agg(sWaiterID || ' ' || sGoodsID || ' ' ||"
                                      " trim_scale(sDeduct), ', '), '') from SetDeduct")),
                  QString::fromUtf8(c.rates));
    }
}

TEST(FloorData, TableTakenByTheFrontDeskBetweenGuardAndDeleteIsKept)
{
    OfficeRulesDatabase db;
    db.Exec(QStringLiteral("insert into TableInfo (tID, tName, tState) values ('T1', 'T1', 0), ('T2', 'T2', 0)"));
    // The guard a form would ask first says the table is free; the front desk then opens it, so
    // DeleteTable and UpdateTable must check the state again themselves.
    ASSERT_FALSE(TableInUse(QStringLiteral("T1")));
    db.Exec(QStringLiteral("update TableInfo set tState = 1 where tID = 'T1'"));
    EXPECT_EQ(DeleteTable(QStringLiteral("T1")), TTableSave::InUse);
    TTable edit{QStringLiteral("T1"), QStringLiteral("新名"), QStringLiteral("001"), {}, {}, 4, true};
    EXPECT_EQ(UpdateTable(edit), TTableSave::InUse);
    // The refused update must not have written the new name.
    EXPECT_EQ(Text(QStringLiteral("select tName from TableInfo where tID = 'T1'")), QStringLiteral("T1"));
    EXPECT_EQ(DeleteTable(QStringLiteral("T2")), TTableSave::Saved);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from TableInfo")), 1);
}

TEST(FloorData, RoomWithATableTakenMeanwhileIsKept)
{
    OfficeRulesDatabase db;
    TRoom room{QStringLiteral("001"),
               QStringLiteral("大厅"),
               Money::FromInt(100),
               1,
               {{QStringLiteral("G1"), QStringLiteral("茶位"), QStringLiteral("其他"), Money::FromInt(2), Money()}}};
    ASSERT_EQ(AddRoom(room), TRoomSave::Saved);
    EXPECT_EQ(AddRoom(room), TRoomSave::NumberUsed);
    EXPECT_EQ(AddTable({QStringLiteral("T1"), QStringLiteral("T1"), QStringLiteral("001"), {}, {}, 4, false}),
              TTableSave::Saved);
    // State 2 blocks the room just as state 1 blocked the table above.
    db.Exec(QStringLiteral("update TableInfo set tState = 2 where tID = 'T1'"));
    EXPECT_EQ(DeleteRoom(QStringLiteral("001")), TRoomSave::TablesInUse);
    EXPECT_EQ(UpdateRoom(room), TRoomSave::TablesInUse);
    // The goods row must survive both refusals: 0 here would mean the room's goods were cleared
    // before its tables were checked.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from TableGoods")), 1);

    // The room's tables are locked by the change: the front desk's opening waits for it.
    db.Exec(QStringLiteral("update TableInfo set tState = 0 where tID = 'T1'"));
    room.Name = QStringLiteral("二楼");
    room.Goods << TRoomGoods{QStringLiteral("G2"), QStringLiteral("纸巾"), QStringLiteral("其他"), Money::FromInt(1),
                             Money::FromInt(3)};
    EXPECT_EQ(UpdateRoom(room), TRoomSave::Saved);
    const TRoom stored = LoadRoom(QStringLiteral("001"));
    EXPECT_EQ(stored.Name, QStringLiteral("二楼"));
    ASSERT_EQ(stored.Goods.size(), 2);
    // The goods come back in the order they were saved, so the added G2 is second.
    EXPECT_EQ(stored.Goods[1].Quantity, Money::FromInt(3));
    EXPECT_EQ(DeleteRoom(QStringLiteral("001")), TRoomSave::Saved);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from TableGoods")), 0);
    // Deleting the room takes its goods but not its table: T1 is still there.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from TableInfo")), 1);
}

TEST(FloorData, BatchSkipsNumbersUsedInAnyCase)
{
    struct Case {
        QString prefix;
        int first, last;
        QStringList expected;
    };
    // " A " shows that the prefix is trimmed and numbers are padded to two digits; A02 and a03 are
    // taken, which leaves A01. The range 5 to 4 is empty and adds nothing.
    const QList<Case> cases{
        {QStringLiteral(" A "), 1, 3, {QStringLiteral("A01")}},
        {QStringLiteral("B"), 8, 12, {"B08", "B09", "B10", "B11", "B12"}},
        {QStringLiteral("C"), 5, 4, {}},
    };
    for (const Case &c : cases) {
        OfficeRulesDatabase db;
        db.Exec(
            QStringLiteral("insert into TableInfo (tID, tName) values ('A02', 'A02'), ('a03', 'a03'), ('B10', 'x')"));
        QStringList expected = c.expected;
        // The B case lists the full run from 8 to 12, but B10 is already seeded. Its name there is
        // 'x', so it is the number that makes the batch skip it.
        expected.removeAll(QStringLiteral("B10"));
        EXPECT_EQ(AddTableBatch(QStringLiteral("001"), c.prefix, c.first, c.last, 6, true), expected)
            << c.prefix.toStdString();
        // The three seeded rows stay and only the returned numbers are added: 4 rows for A, 7 for
        // B, 3 for C.
        EXPECT_EQ(Count(QStringLiteral("select count(*) from TableInfo")), 3 + expected.size());
    }
    OfficeRulesDatabase db;
    db.Exec(QStringLiteral("insert into TableInfo (tID, tName) values ('a03', 'a03')"));
    // Adding a single table ignores case as well: A03 collides with a03.
    EXPECT_EQ(AddTable({QStringLiteral("A03"), QStringLiteral("x"), QStringLiteral("001"), {}, {}, 1, false}),
              TTableSave::NumberUsed);
}

TEST(FloorData, StationsNumberFrom01)
{
    OfficeRulesDatabase db;
    // The first field, the number, is left empty: AddStation picks it and returns it.
    EXPECT_EQ(AddStation({{}, QStringLiteral("收银"), QStringLiteral("10.0.0.2"), 1}), QStringLiteral("01"));
    EXPECT_EQ(AddStation({{}, QStringLiteral("厨房"), QStringLiteral("10.0.0.3"), 0}), QStringLiteral("02"));
    EXPECT_TRUE(DeleteStation(QStringLiteral("01")));
    // The row is already gone, so a second delete reports false.
    EXPECT_FALSE(DeleteStation(QStringLiteral("01")));
}

TEST(SmallLists, CancelReasonCountsCodePageBytes)
{
    // The limit is 8 bytes, with a Chinese character counting 2 and an ASCII one 1: 客人离开 makes 8
    // and fits, 客人要离开 makes 10 and does not, 点错a makes 5. An empty reason fits.
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("客人离开"), true},   {QStringLiteral("客人要离开"), false}, {QStringLiteral("12345678"), true},
        {QStringLiteral("123456789"), false}, {QStringLiteral("点错a"), true},       {QString(), true},
    };
    for (const auto &[text, fits] : cases)
        EXPECT_EQ(CancelReasonFits(text), fits) << text.toStdString();
}

TEST(SmallLists, FoodMemoNumbersPerKind)
{
    OfficeRulesDatabase db;
    EXPECT_EQ(NextFoodMemoId(2), QStringLiteral("01"));
    // Fills 01 to 09, so that the next number has to grow a digit to 10.
    for (int i = 1; i <= 9; ++i)
        AddFoodMemo(2, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("原因%1").arg(i),
                    QStringLiteral("YY"));
    EXPECT_EQ(NextFoodMemoId(2), QStringLiteral("10"));
    // Kind 3 still starts at 01, however many numbers kind 2 has used.
    EXPECT_EQ(NextFoodMemoId(3), QStringLiteral("01"));
    AddFoodMemo(3, QStringLiteral("01"), QStringLiteral("原因1"), QStringLiteral("YY"));
    EXPECT_TRUE(FoodMemoTextUsed(3, QStringLiteral("原因1")));
    // 原因1 is stored under kinds 2 and 3, which must not make it count as used in kind 4.
    EXPECT_FALSE(FoodMemoTextUsed(4, QStringLiteral("原因1")));
    EXPECT_TRUE(DeleteFoodMemo(3, QStringLiteral("01")));
    // Kind 2 has its own 01, which the delete in kind 3 must not touch.
    EXPECT_TRUE(FoodMemoIdUsed(2, QStringLiteral("01")));
}

// The size and unit lists: a name is stored cut to 50 characters and never twice in its list
// (cut first, so a longer text that shares the 50 is the same name); a row keeps its own name.
TEST(GoodsNameLists, NamesAreCutToFiftyAndNeverTwiceInAList)
{
    OfficeRulesDatabase db;
    const QString fifty(50, QChar(u'规'));
    for (const TNameListKind *kind : {&SpecListKind(), &UnitListKind()}) {
        SCOPED_TRACE(kind->Table.toStdString());
        // Empties the list first, so the expected text holds only the names added here.
        db.Exec(QStringLiteral("delete from %1").arg(kind->Table));
        const QString names = QStringLiteral("select string_agg(%1 || ':' || %2, ',' order by id) from %3")
                                  .arg(kind->NameField, kind->CountField, kind->Table);
        // The last argument of AddListName receives the new row's id, or on refusal the id of the
        // row that already has the name.
        int first = -1, second = -1, existing = -1;
        ASSERT_TRUE(AddListName(*kind, fifty + QStringLiteral("多余的字"), first));
        ASSERT_TRUE(AddListName(*kind, QStringLiteral("小"), second));
        EXPECT_EQ(Text(names), fifty + QStringLiteral(":0,小:0"));
        // This text differs from the first only after character 50, so once cut it is the same
        // name and the first row's id comes back.
        EXPECT_FALSE(AddListName(*kind, fifty + QStringLiteral("又一个"), existing));
        EXPECT_EQ(existing, first);
        // The row's own name is no duplicate, so a rename that changes nothing succeeds.
        EXPECT_TRUE(RenameListName(*kind, second, QStringLiteral("小"), existing));
        EXPECT_FALSE(RenameListName(*kind, second, fifty, existing));
        EXPECT_EQ(existing, first);
        EXPECT_TRUE(RenameListName(*kind, first, QStringLiteral("大"), existing));
        DeleteListName(*kind, second);
        EXPECT_EQ(Text(names), QStringLiteral("大:0"));
    }
}

// The time charging keeps one rule of each group and clears the rest; the labels' four
// settings are read back as saved, and without the settings row nothing is saved.
TEST(SettingsRows, TimeChargingAndLabels)
{
    OfficeRulesDatabase db;
    // The first four flags belong to the bell, the last four to the hour. concat skips nulls, so a
    // flag left null would shorten the text and fail the comparison.
    const QString flags = QStringLiteral("select concat(sHalfBellUp, sHalfBellDown, sWholeBell, sBellAccurateMinute, "
                                         "sHalfHourUp, sHalfHourDown, sWholeHour, sHourAccurateMinute) from SystemSet");
    // Each number is the position of the one flag set in its group: bell 2 and hour 1 give 0010
    // and 0100. With -1 the whole group is cleared, which the last case shows because the round
    // before had set bell 0.
    const struct {
        int bell, hour;
        const char *flags;
    } cases[] = {{2, 1, "00100100"}, {0, 3, "10000001"}, {-1, 0, "00001000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        SaveTimeCharging(c.bell, c.hour);
        EXPECT_EQ(Text(flags), QString::fromLatin1(c.flags));
    }

    EXPECT_TRUE(SaveLabelSettings({3, 2, 14, 8}));
    const TLabelSettings read = LoadLabelSettings();
    EXPECT_EQ(QList<int>({read.Col, read.NameStyle, read.NameSize, read.OtherSize}), QList<int>({3, 2, 14, 8}));
    db.Exec(QStringLiteral("delete from SystemSet"));
    EXPECT_FALSE(SaveLabelSettings({2, 1, 10, 10}));
    // Without a settings row the load falls back to 1, 0, 12 and 9, not to the values just
    // refused.
    const TLabelSettings none = LoadLabelSettings();
    EXPECT_EQ(QList<int>({none.Col, none.NameStyle, none.NameSize, none.OtherSize}), QList<int>({1, 0, 12, 9}));
}
