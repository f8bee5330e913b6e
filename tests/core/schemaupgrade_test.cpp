// The versioned upgrade: a database below the current version ends up exactly like a new one.
#include "core/schemaupgrade.h"
#include "core/cardpassword.h"
#include "core/rights.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList Rows(QSqlDatabase db, const QString &sql)
{
    QStringList rows;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString();
        return rows;
    }
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        rows << fields.join("|");
    }
    return rows;
}

// Every column with its type, size, nullability, default and identity, and every key.
QStringList Shape(QSqlDatabase db)
{
    return Rows(db, "select table_name, column_name, data_type, character_maximum_length, numeric_precision, "
                    "numeric_scale, is_nullable, column_default, is_identity from information_schema.columns "
                    "where table_schema = 'public' order by 1, 2")
           + Rows(db, "select tc.table_name, tc.constraint_name, tc.constraint_type, "
                      "string_agg(k.column_name, ',' order by k.ordinal_position) "
                      "from information_schema.table_constraints tc join information_schema.key_column_usage k "
                      "on k.constraint_schema = tc.constraint_schema and k.constraint_name = tc.constraint_name "
                      "where tc.table_schema = 'public' group by 1, 2, 3 order by 1, 2")
           + Rows(db, "select indexname, indexdef from pg_indexes where schemaname = 'public' order by 1")
           + Rows(db, "select proname, pg_get_function_arguments(oid), prosrc from pg_proc "
                      "where pronamespace = 'public'::regnamespace order by 1");
}

QStringList Missing(const QStringList &from, const QStringList &in)
{
    QStringList missing;
    for (const QString &row : from)
        if (!in.contains(row))
            missing << row;
    return missing;
}

// Takes away what the steps from version 3 on add, as an older installation lacks it.
const char kBackToVersion3[] =
    "alter table DestineInfo drop column dTableID;"
    "alter table GoodsInfo drop column gMobile, drop column gMobile_Sc, drop column gMobile_Wx, "
    "  drop column gMobile_Ld, drop column gMobile_Xxsm, drop column gTsGoods, drop column gTjGoods;"
    "alter table SetMeal drop column sMobile, drop column sMobile_Xxsm;"
    "drop table Mobile_Set; drop table GoodsImage; drop table MealImage;"
    "drop index billinfo_open_table; drop function p_BillSession; drop index destineinfo_lapse;"
    "drop index reckondt_gift_time;"
    "drop trigger reckonbf_mark_insert on ReckonBF; drop trigger reckonbf_mark_update on ReckonBF;"
    "drop trigger reckonbf_mark_delete on ReckonBF; drop trigger reckonbf_clear on ReckonBF;"
    "drop function p_MarkReportDays; drop function p_ClearReportDays;"
    "drop trigger reckondt_mark_insert on ReckonDT; drop trigger reckondt_mark_update on ReckonDT;"
    "drop trigger reckondt_mark_delete on ReckonDT; drop function p_MarkReportLineDays;"
    "drop trigger tableinfo_state_notice on TableInfo; drop function p_AnnounceTableState;"
    "drop table ReportDayMark, SumDayGoods, SumDayWaiter, SumDayTable, SumDayMinute, SumDayBill, SumDayGift, SumDayPos, SumDayUser;"
    "drop index reckondt_gift; drop index reckondt_goods; drop index billinfo_outtime; drop index appendminfo_date;"
    "drop table DocNumberSeq; drop table BillPayment;"
    "drop index stockup_goods; drop index reckondtdosage_dosage_date;"
    "drop index depotinto_day, deintocancel_day, depotout_day, deoutcancel_day, storagemove_day,"
    "  depotdetailinto_goods, deintoceldetail_goods, depotdetailout_goods, deoutceldetail_goods, storagedetail_goods;"
    "drop table StockLedger;"
    "alter table ReckonDT drop column dLineRate;"
    "alter table ReckonBF drop column bDayClose; alter table Foregift drop column FDayClose;"
    "alter table DestineInfo drop column dDayClose; alter table AppendMInfo drop column aDayClose;"
    "alter table SystemVer drop column DayClosingNo;"
    "alter table HandOver drop column bID, drop column bForegift, drop column bTopUp;"
    "alter table ReckonBF drop column bHandOver; alter table Foregift drop column FHandOver;"
    "alter table DestineInfo drop column dHandOver; alter table AppendMInfo drop column aHandOver;"
    "alter table Custom alter column cPassWord type varchar(10);"
    "alter table HandOver drop column bZt; alter table AppendMInfo drop column aTime, drop column aUser;"
    "alter table ReckonBF drop column bChange;"
    "drop table ReckonUndo; alter table HandOver drop column bUndoM;"
    "drop index billinfo_bid_draw, reckonbf_bdocno_draw, destineinfo_did_draw, appendminfo_id_draw,"
    "  changeinfo_cid_draw, goodsagiotimebill_id_draw, companyinfo_cid_draw, custom_cid_draw,"
    "  setdestinetime_sid_draw, depotinto_did_draw, deintocancel_did_draw, depotout_did_draw,"
    "  deoutcancel_did_draw, storagemove_sid_draw;"
    "alter table Foregift drop column FPosID; drop index foregift_date;"
    "alter table BillDetail drop column dKitchenPrintTime;"
    "alter table DestineInfo drop column dPosID; alter table BillDetail drop column dLinkedTo;"
    "alter table Custom drop column cKey; alter table ReckonBF drop column bMebKey, drop column bIntegral;"
    "delete from Data_Ver where Ver > 3;";

} // namespace

TEST(SchemaUpgrade, AnOlderDatabaseGetsTheShapeOfANewOne)
{
    TestDatabase fresh;
    const QStringList expected = Shape(fresh.open());
    const struct {
        const char *what;
        const char *setup;
        bool inTransaction;
        QStringList versions; // id|ver after the upgrade
    } cases[] = {
        {"at version 3",
         kBackToVersion3,
         false,
         {"1|0",   "2|1",   "3|2",   "4|3",   "44|4",  "45|5",  "46|6",  "47|7",  "48|8",  "49|9",  "50|10",
          "51|11", "52|12", "53|13", "54|14", "55|15", "56|16", "57|17", "58|18", "59|19", "60|20", "61|21",
          "62|22", "63|23", "64|24", "65|25", "66|26", "67|27", "68|28", "69|29", "70|30", "71|31", "72|32",
          "73|33", "74|34", "75|35", "76|36", "77|37", "78|38", "79|39", "80|40", "81|41", "82|42"}},
        {"at version 3, called inside a transaction",
         kBackToVersion3,
         true,
         {"1|0",   "2|1",   "3|2",   "4|3",   "44|4",  "45|5",  "46|6",  "47|7",  "48|8",  "49|9",  "50|10",
          "51|11", "52|12", "53|13", "54|14", "55|15", "56|16", "57|17", "58|18", "59|19", "60|20", "61|21",
          "62|22", "63|23", "64|24", "65|25", "66|26", "67|27", "68|28", "69|29", "70|30", "71|31", "72|32",
          "73|33", "74|34", "75|35", "76|36", "77|37", "78|38", "79|39", "80|40", "81|41", "82|42"}},
        {"without Data_Ver",
         "drop table Data_Ver; alter table DestineInfo drop column dTableID; drop table MealImage;",
         false,
         {"1|0",   "2|1",   "3|2",   "4|3",   "5|4",   "6|5",   "7|6",   "8|7",   "9|8",   "10|9",  "11|10",
          "12|11", "13|12", "14|13", "15|14", "16|15", "17|16", "18|17", "19|18", "20|19", "21|20", "22|21",
          "23|22", "24|23", "25|24", "26|25", "27|26", "28|27", "29|28", "30|29", "31|30", "32|31", "33|32",
          "34|33", "35|34", "36|35", "37|36", "38|37", "39|38", "40|39", "41|40", "42|41", "43|42"}},

    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GlobalDatabase db;
        QSqlDatabase con = db.dm.con_Global();
        execOrFail(con, "insert into GoodsInfo(gID, gName) values('0101', '宫保鸡丁')");
        execOrFail(con, c.setup);
        if (c.inTransaction)
            BeginTransaction(con);
        UpgradeSchema();
        if (c.inTransaction)
            CommitTransaction(con);
        const QStringList shape = Shape(con);
        EXPECT_EQ(Missing(expected, shape), QStringList());
        EXPECT_EQ(Missing(shape, expected), QStringList());
        EXPECT_EQ(Rows(con, "select id, Ver from Data_Ver order by id"), c.versions);
        EXPECT_EQ(Rows(con, "select count(*) from Mobile_Set"), QStringList{"1"});
        EXPECT_EQ(Rows(con, "select gMobile, gMobile_Ld, gTsGoods from GoodsInfo where gID = '0101'"),
                  QStringList{"0|0|0"});
    }
}

TEST(SchemaUpgrade, ACurrentDatabaseIsLeftAlone)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(con, "insert into GoodsInfo(gID, gName, gMobile) values('0101', '宫保鸡丁', 1)");
    UpgradeSchema();
    EXPECT_EQ(Rows(con, "select count(*), max(Ver) from Data_Ver"), QStringList{"43|42"});
    EXPECT_EQ(Rows(con, "select gMobile from GoodsInfo where gID = '0101'"), QStringList{"1"});
}

// The touch terminal's settlements stored the tendered total, change included, as the takings:
// the upgrade makes them the amount due less what went on an account or was signed for, once;
// the other programs' settlements are left as they are.
TEST(SchemaUpgrade, TheTerminalsTakingsBecomeTheAmountDue)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    // Back to the shape of version 17: the later steps' tables and columns gone.
    execOrFail(con, "drop table BillPayment; drop table StockLedger; alter table BillDetail drop column dKitchenPrint; "
                    "alter table ReckonDT drop column dLineRate; delete from Data_Ver where Ver > 17");
    execOrFail(con, "insert into ReckonBF (bDocNo, bConsumeM, bIncomeM, bCash, bArrear, bSignDoc, bZt) values "
                    "('ZD1', 150, 200, 150, 0, 0, 2), ('ZD2', 40, 40, 10, 0, 30, 2), ('ZD3', 100, 100, 0, 60, 0, 2), "
                    "('ZD4', 600, 597, 0, 2, 1, 0), ('ZD5', 12.35, 12, 12, 0, 0, 3)");
    UpgradeSchema();
    EXPECT_EQ(
        Rows(con, "select bDocNo || ' ' || trim_scale(bIncomeM) from ReckonBF where bDocNo like 'ZD_' order by 1"),
        (QStringList{"ZD1 150", "ZD2 10", "ZD3 40", "ZD4 597", "ZD5 12"}));
    EXPECT_EQ(Rows(con, "select count(*) from BillPayment"), QStringList{"0"});
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
}

// A cash-point summary stored without the deposits: the upgrade marks each day it holds (once)
// to be summed again, so its deposits come in.
TEST(SchemaUpgrade, TheCashPointSummaryIsSummedAgainWithItsDeposits)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(con, "alter table SumDayPos drop column sDeposit; delete from Data_Ver where Ver > 30");
    execOrFail(con, "insert into SumDayPos (sDay, sPosID, sConsumeM, sIncomeM, sCash, sICCard, sTicket, sSignDoc, "
                    "sArrear, sBankCard, sOther, sZfb, sWx, sTruncM, sDeductM) values "
                    "('2026-12-13', '01', 96, 96, -4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), "
                    "('2026-12-14', '01', 30, 30, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), "
                    "('2026-12-14', '07', 20, 20, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    UpgradeSchema();
    EXPECT_EQ(Rows(con, "select distinct mDay from ReportDayMark order by 1"),
              (QStringList{"2026-12-13", "2026-12-14"}));
    EXPECT_EQ(Rows(con, "select sDay || ' ' || trim_scale(sDeposit) from SumDayPos order by 1"),
              (QStringList{"2026-12-13 0", "2026-12-14 0", "2026-12-14 0"}));
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
}

// Table deposits stored without their station: the upgrade gives each the station its bill was
// opened at, a withdrawn bill's from its copy; one of no bill kept stays without.
TEST(SchemaUpgrade, ADepositStoredBeforeItsStationReadsAsItsBills)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(
        con, "alter table Foregift drop column FPosID; drop index foregift_date; delete from Data_Ver where Ver > 31");
    execOrFail(con, "insert into BillInfo (bID, bPosID) values ('B1', '01'), ('B2', '07');"
                    "insert into WithdrawTableMain (wID, wPosID) values ('W1', '03');"
                    "insert into Foregift (FBID, FForegift) values ('B1', 100), ('B2', 50), ('W1', 20), ('X1', 10)");
    UpgradeSchema();
    EXPECT_EQ(Rows(con, "select FBID || ' ' || FPosID from Foregift order by 1"),
              (QStringList{"B1 01", "B2 07", "W1 03", "X1 "}));
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
}

// Top-ups stored before they said where they were taken: one a hand-over counted stays the front
// desk's; one on no hand-over yet is the back office's when no front desk ever settled or handed
// over at its station, else the front desk's, as it read.
TEST(SchemaUpgrade, ATopUpStoredBeforeItsPlaceReadsAsItsStationsAndHandOvers)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(con, "alter table AppendMInfo drop column aOffice; delete from Data_Ver where Ver > 40");
    execOrFail(con, "insert into HandOver (bID, bUser, bPOSID, bZt) values (7, '0001', '01', 0), (8, '0003', '05', 2);"
                    "insert into ReckonBF (bDocNo, bPOSID, bZt) values ('ZD1', '02', 0), ('ZD2', '06', 3);"
                    "insert into AppendMInfo (id, aCompID, aUser, aHandOver) values "
                    "('AM1', '09', '0001', 7), ('AM2', '01', '0001', null), ('AM3', '02', '0002', null), "
                    "('AM4', '09', '0001', null), ('AM5', '05', '0003', null), ('AM6', '06', '0003', null)");
    UpgradeSchema();
    EXPECT_EQ(Rows(con, "select id || ' ' || aOffice from AppendMInfo order by id"),
              (QStringList{"AM1 0", "AM2 0", "AM3 0", "AM4 1", "AM5 1", "AM6 1"}));
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
}

// Card passwords stored as their bare ten-character key: the upgrade hashes each key as it
// stands, so every card takes the password it took, and nothing in the table gives a key or a
// password back; the key of the empty password becomes the empty column. A password set
// afterwards verifies beside them, and a second run leaves every hash as it is.
TEST(SchemaUpgrade, CardPasswordsAreHashedFromTheirStoredKeys)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(con, "alter table Custom alter column cPassWord type varchar(10); delete from Data_Ver where Ver > 24");
    const struct {
        const char *card, *before; // the key: characters 6 to 15 of the MD5 in hexadecimal
        bool empty;                // stored empty after the upgrade
        QStringList takes, refuses;
    } cases[] = {
        // 123456: e10adc3949ba59abbe56e057f20f883e
        {"C1", "c3949ba59a", false, {"123456", " 123456 "}, {"123457", "", "c3949ba59a"}},
        // the empty password: d41d8cd98f00b204e9800998ecf8427e
        {"C2", "cd98f00b20", true, {""}, {"cd98f00b20", "1"}},
        {"C3", "", true, {""}, {"1"}},
        // a password written in clear around the programs took no password and still takes none
        {"C4", "888888", false, {}, {"888888", ""}},
    };
    for (const auto &c : cases)
        execOrFail(
            con,
            QString("insert into Custom (cId, cName, cPassWord) values ('%1', '王五', '%2')").arg(c.card, c.before));
    UpgradeSchema();
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card);
        const QString stored = Rows(con, QString("select cPassWord from Custom where cId = '%1'").arg(c.card)).value(0);
        EXPECT_EQ(stored.isEmpty(), c.empty) << stored.toStdString();
        if (!c.empty) {
            EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
            EXPECT_FALSE(stored.contains(c.before)) << stored.toStdString();
        }
        for (const QString &typed : c.takes)
            EXPECT_TRUE(CardPasswordMatches(typed, stored)) << typed.toStdString();
        for (const QString &typed : c.refuses)
            EXPECT_FALSE(CardPasswordMatches(typed, stored)) << typed.toStdString();
    }

    QSqlQuery set(con);
    set.prepare("update Custom set cPassWord = ? where cId = 'C3'");
    set.addBindValue(CardPasswordHash("654321"));
    ASSERT_TRUE(set.exec());
    const QStringList hashed = Rows(con, "select cId, cPassWord from Custom order by cId");
    RerunSchemaUpgrade();
    EXPECT_EQ(Rows(con, "select cId, cPassWord from Custom order by cId"), hashed);
    EXPECT_TRUE(CardPasswordMatches("654321", Rows(con, "select cPassWord from Custom where cId = 'C3'").value(0)));
    EXPECT_TRUE(CardPasswordMatches("123456", Rows(con, "select cPassWord from Custom where cId = 'C1'").value(0)));
}

// Hand-overs written before they said their program: the terminal's were the ones with a
// station. The change given stays with the settlement: the terminal's bills held it (a linked
// group on its bills together), the other programs' settlements booked their cash net of it.
TEST(SchemaUpgrade, OldHandOversKnowTheirProgramAndSettlementsTheirChange)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(con,
               "alter table HandOver drop column bZt; alter table AppendMInfo drop column aTime, drop column aUser;"
               "alter table ReckonBF drop column bChange; delete from Data_Ver where Ver > 26");
    execOrFail(con, "insert into HandOver (bPOSID, bUser, bDate) values ('', '0000', '2026-12-14 08:00'), "
                    "('07', '0000', '2026-12-14 09:00');"
                    "insert into ReckonBF (bDocNo, bZt) values ('ZD1', 2), ('ZD2', 2), ('ZD3', 0);"
                    "insert into BillInfo (bID, bDocNo, BalanceMoney) values ('B1', 'ZD1', 20), ('B2', 'ZD2', 3.5), "
                    "('B3', 'ZD2', 1.5), ('B4', 'ZD3', 0), ('B5', '', 9)");
    UpgradeSchema();
    EXPECT_EQ(Rows(con, "select bPOSID || '/' || bZt from HandOver order by bDate"), (QStringList{"/0", "07/2"}));
    EXPECT_EQ(Rows(con, "select bDocNo || ' ' || trim_scale(bChange) from ReckonBF order by 1"),
              (QStringList{"ZD1 20", "ZD2 5", "ZD3 0"}));
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
}

// Rows stored before they named their hand-over are tied as their times read: to the operator's
// first hand-over at the same program at or after them (the front desk's for deposits, top-ups
// and reservation deposits), the later ones left to the open shift; the old hand-overs get the
// deposits and top-ups so tied, and new hand-over numbers follow the old ones.
TEST(SchemaUpgrade, OldRowsAreTiedToTheHandOverTheirTimesRead)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(con, "alter table HandOver drop column bID, drop column bForegift, drop column bTopUp;"
                    "alter table ReckonBF drop column bHandOver; alter table Foregift drop column FHandOver;"
                    "alter table DestineInfo drop column dHandOver; alter table AppendMInfo drop column aHandOver;"
                    "delete from Data_Ver where Ver > 27");
    execOrFail(
        con, "insert into HandOver (bPOSID, bUser, bDate, bZt) values ('01', '0001', '2026-12-14 08:00', 0), "
             "('07', '0001', '2026-12-14 08:00', 2), ('01', '0001', '2026-12-14 12:00', 0);"
             "insert into ReckonBF (bDocNo, bDate, bUser, bZt) values ('D1', '2026-12-14 07:30', '0001', 0), "
             "('D2', '2026-12-14 08:00', '0001', 0), ('D3', '2026-12-14 09:00', '0001', 0), "
             "('D4', '2026-12-14 13:00', '0001', 0), ('T1', '2026-12-14 07:00', '0001', 2), "
             "('T2', '2026-12-14 07:00', '0002', 2);"
             "insert into Foregift (FBID, FDate, FAdmin, FForegift) values ('B1', '2026-12-14 09:30', '0001', 100), "
             "('B2', '2026-12-14 13:00', '0001', 50);"
             "insert into AppendMInfo (id, aMoneyFact, aTime, aUser) values ('A1', 500, '2026-12-14 11:59', '0001'), "
             "('A2', 200, '', '');"
             "insert into DestineInfo (dID, dNowDate, dAdmin, dMoney2) values ('R1', '2026-12-14 07:00', '0001', 30)");
    UpgradeSchema();
    const QString tied =
        " || ' ' || coalesce(h.bDate || '/' || h.bZt, 'open') from %1 left join HandOver h on h.bID = %2 order by 1";
    EXPECT_EQ(Rows(con, "select bDocNo" + tied.arg("ReckonBF r", "r.bHandOver")),
              (QStringList{"D1 2026-12-14 08:00/0", "D2 2026-12-14 08:00/0", "D3 2026-12-14 12:00/0", "D4 open",
                           "T1 2026-12-14 08:00/2", "T2 open"}));
    EXPECT_EQ(Rows(con, "select FBID" + tied.arg("Foregift f", "f.FHandOver")),
              (QStringList{"B1 2026-12-14 12:00/0", "B2 open"}));
    EXPECT_EQ(Rows(con, "select id" + tied.arg("AppendMInfo a", "a.aHandOver")),
              (QStringList{"A1 2026-12-14 12:00/0", "A2 open"}));
    EXPECT_EQ(Rows(con, "select dID" + tied.arg("DestineInfo d", "d.dHandOver")), QStringList{"R1 2026-12-14 08:00/0"});
    EXPECT_EQ(Rows(con, "select bDate || '/' || bZt || ' ' || trim_scale(bForegift) || ' ' || trim_scale(bTopUp) "
                        "from HandOver order by bDate, bZt"),
              (QStringList{"2026-12-14 08:00/0 0 0", "2026-12-14 08:00/2 0 0", "2026-12-14 12:00/0 100 500"}));
    execOrFail(con, "insert into HandOver (bUser, bDate) values ('0001', '2026-12-14 18:00')");
    EXPECT_EQ(Rows(con, "select count(distinct bID) from HandOver"), QStringList{"4"});
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
}

// Rows stored before they named their day close are placed as the stamp of the last day close
// reads them: those at or before it closed (a row without a time was never in a day close's
// window either), the later ones left to the next day close.
TEST(SchemaUpgrade, OldRowsAreClosedAsTheLastDayCloseReadThem)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    const struct {
        const char *table, *key, *time, *tie;
    } tables[] = {{"ReckonBF", "bDocNo", "bDate", "bDayClose"},
                  {"Foregift", "FBID", "FDate", "FDayClose"},
                  {"DestineInfo", "dID", "dNowDate", "dDayClose"},
                  {"AppendMInfo", "id", "aTime", "aDayClose"}};
    // In every table: a row before the stamp, one of its minute, one after it and one without a time.
    const QStringList times{"2026-12-14 11:59", "2026-12-14 12:00", "2026-12-14 12:01", ""};
    execOrFail(con, "alter table SystemVer drop column DayClosingNo; delete from Data_Ver where Ver > 28;"
                    "update SystemVer set DayClosing = '2026-12-14 12:00'");
    for (const auto &t : tables) {
        execOrFail(con, QStringLiteral("alter table %1 drop column %2").arg(t.table, t.tie));
        for (int i = 0; i < times.size(); ++i)
            execOrFail(con, QStringLiteral("insert into %1 (%2, %3) values ('R%4', '%5')")
                                .arg(t.table, t.key, t.time, QString::number(i), times[i]));
    }
    UpgradeSchema();
    for (const auto &t : tables)
        EXPECT_EQ(
            Rows(con,
                 QStringLiteral("select coalesce(%1::text, 'open') from %2 order by %3").arg(t.tie, t.table, t.key)),
            (QStringList{"0", "0", "open", "0"}))
            << t.table;
    EXPECT_EQ(Rows(con, "select DayClosing || ' ' || DayClosingNo from SystemVer"), QStringList{"2026-12-14 12:00 0"});
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
}

// What the staff list let through before: a person deleted with rates left them under the freed
// number, and a second person was stored as "admin". The upgrade drops the rates no staff row
// holds (the every-waiter rule stays) and gives the second "admin" their number beside the name;
// the shipped administrator and everyone else keep theirs.
TEST(SchemaUpgrade, LeftoverRatesGoAndOnlyTheShippedAdministratorIsNamedAdmin)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(con, "delete from Data_Ver where Ver > 31");
    execOrFail(con, "insert into PersonnelInfo (pID, pName) values ('0003', '张三'), ('0005', 'admin'), "
                    "('0006', 'Admin')");
    execOrFail(con, "insert into SetDeduct (sGoodsID, sWaiterID, sDeduct) values ('G001', '0003', 1), "
                    "('G001', '0004', 5), ('G001', 'TC000', 2), ('G002', 'tc000', 3), ('G001', '0005', 4)");
    UpgradeSchema();
    EXPECT_EQ(Rows(con, "select sWaiterID || ' ' || sGoodsID from SetDeduct order by 1"),
              (QStringList{"0003 G001", "0005 G001", "TC000 G001", "tc000 G002"}));
    EXPECT_EQ(Rows(con, "select pID || ' ' || pName from PersonnelInfo order by 1"),
              (QStringList{"0000 admin", "0003 张三", "0005 admin(0005)", "0006 Admin"}));
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
}

// Every login reads a staff name trimmed, so a second person stored by an older program as
// "admin" with a tab, a full-width space or any other blank the login trims passed every rights
// test. The upgrade gives each of them their number beside the name, whichever blank it is (every
// character the programs trim, on either side), and leaves a name the login reads otherwise
// alone: afterwards only the shipped administrator's name passes the rights tests' comparison.
TEST(SchemaUpgrade, EveryNameTheLoginReadsAsAdminButTheShippedOnesIsRenamed)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(con, "delete from Data_Ver where Ver > 41");
    QStringList blanks;
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        if (QChar::isSpace(c))
            blanks << QString(QChar(c));
    ASSERT_GT(blanks.size(), 20);
    // Each blank before or after, and two of them on both sides; then names the login does not
    // trim to "admin" (a zero-width space, a byte-order mark, another case, letters around).
    QStringList named;
    for (int i = 0; i < blanks.size(); ++i)
        named << (i % 2 ? blanks[i] + "admin" : "admin" + blanks[i]);
    named << "\t admin\u3000\n";
    const QStringList kept{"admin\u200B", "admin\uFEFF", "Admin ", "admin2", "the admin", "admin(0003)"};
    QSqlQuery insert(con);
    insert.prepare("insert into PersonnelInfo (pID, pName) values (?, ?)");
    int number = 100;
    for (const QString &name : named + kept) {
        insert.addBindValue(QString::number(number++));
        insert.addBindValue(name);
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
    execOrFail(con, "update PersonnelInfo set pName = 'admin ' where pID = '0000'");
    UpgradeSchema();
    QStringList passing;
    QSqlQuery read(con);
    ASSERT_TRUE(read.exec("select pID, pName from PersonnelInfo order by pID"));
    while (read.next()) {
        const QString id = read.value(0).toString(), name = read.value(1).toString();
        const int at = id.toInt() - 100;
        if (IsAdministratorName(name))
            passing << id;
        if (id != "0000" && at < named.size())
            EXPECT_EQ(name, "admin(" + id + ")") << at;
        else if (id != "0000")
            EXPECT_EQ(name, kept[at - named.size()]);
    }
    EXPECT_EQ(passing, QStringList{"0000"});
    EXPECT_EQ(Rows(con, "select pName from PersonnelInfo where pID = '0000'"), QStringList{"admin "});
}

// Settlements stored before a settlement named its member by key: each gets the member who paid
// where its number still names that person, and the points the rule gives. 王五 paid Z1 as C1
// and had his card changed to C9 afterwards, the log says; C1 went to 赵六, who paid Z2 after.
// Z1's member is not known (the undo of its card money is refused rather than paying 赵六); Z2
// is 赵六's, Z3 李四's, Z4 names none.
TEST(SchemaUpgrade, OldSettlementsNameTheirMemberWhereTheNumberStillNamesThem)
{
    GlobalDatabase db;
    QSqlDatabase con = db.dm.con_Global();
    execOrFail(con, "alter table Custom drop column cKey; alter table ReckonBF drop column bMebKey, "
                    "drop column bIntegral; delete from Data_Ver where Ver > 37");
    execOrFail(con, "insert into Custom (cId, cName) values ('C9', '王五'), ('C1', '赵六'), ('M2', '李四');"
                    "insert into SysLog (sType, sContent, sDate) values "
                    "('修改', '会员换卡；由卡号：C1换成新卡号:C9', '2026-12-14 10:00:05'), "
                    "('修改', '会员换卡；由卡号：M3换成新卡号:M2', '2026-12-13 18:00:00');"
                    "update SystemSet set sUseIntegral = 1, sMIntegral = 10;"
                    "insert into ReckonBF (bDocNo, bDate, bMebID, bIncomeM) values "
                    "('Z1', '2026-12-14 09:30', 'C1', 95.5), ('Z2', '2026-12-14 11:00', 'C1', 40), "
                    "('Z3', '2026-12-14 09:00', 'M2', 30), ('Z4', '2026-12-14 09:00', '', 50)");
    UpgradeSchema();
    EXPECT_EQ(Rows(con, "select r.bDocNo || '/' || coalesce(c.cName, '?') || '/' || r.bIntegral from ReckonBF r "
                        "left join Custom c on c.cKey = r.bMebKey where r.bDocNo like 'Z_' order by 1"),
              (QStringList{"Z1/?/9", "Z2/赵六/4", "Z3/李四/3", "Z4/?/0"}));
    // Every member has a key of its own, and a member added afterwards gets the next.
    execOrFail(con, "insert into Custom (cId, cName) values ('N1', '新人')");
    EXPECT_EQ(Rows(con, "select count(distinct cKey) from Custom"), QStringList{"4"});
    EXPECT_EQ(Rows(con, "select max(Ver) from Data_Ver"), QStringList{QString::number(kSchemaVersion)});
}
