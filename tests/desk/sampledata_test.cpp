// The sample restaurant goes into the database a station is linked to, read from its own
// settings, and only into one that has no rooms or tables yet.
#include "desk/sampledata.h"
#include "core/dblink.h"
#include "core/globals.h"
#include "core/protectedsettings.h"
#include "core/sqlhelper.h"
#include "tests/support/testdatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SampleRestaurant : public ::testing::Test {
protected:
    SampleRestaurant()
    {
        SetProtectedSettingsKeyPath(folder.filePath("protected.key"));
        InitGlobals(folder.path());
        gDbName = database.name();
    }
    ~SampleRestaurant() override { gDbName = "Tavrin_Cy"; }

    void Link(const QString &password)
    {
        TDbLink link;
        link.sevIP = database.server().host + "," + QString::number(database.server().port);
        link.sevPort = QString::number(database.server().port);
        link.sevName = database.server().user;
        link.sevPwd = password;
        WriteDbLink(link);
    }

    int Count(const QString &table)
    {
        QSqlDatabase db = database.open();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("select count(*) from " + table));
        q.next();
        return q.value(0).toInt();
    }

    // The reason a load was refused.
    QString Refusal()
    {
        try {
            LoadSampleRestaurant(DESK_FIXTURE_SQL);
        } catch (const EHallError &e) {
            return e.Text();
        }
        return QString();
    }

    QTemporaryDir folder;
    TestDatabase database;
};

} // namespace

TEST_F(SampleRestaurant, GoesIntoTheLinkedDatabaseOnce)
{
    EXPECT_TRUE(Refusal().contains("is not linked to a database yet")) << Refusal().toStdString();

    Link("wrong");
    EXPECT_TRUE(Refusal().startsWith("cannot reach " + database.name().toLower())) << Refusal().toStdString();
    EXPECT_TRUE(Refusal().contains("password authentication failed"));
    EXPECT_EQ(Count("TableInfo"), 0);

    Link(database.server().password); // stored protected, as the link dialog stores it
    const QString where = LoadSampleRestaurant(DESK_FIXTURE_SQL);
    EXPECT_EQ(where, QStringLiteral("%1 on %2:%3")
                         .arg(database.name().toLower(), database.server().host)
                         .arg(database.server().port));
    EXPECT_EQ(Count("RoomInfo"), 2);
    EXPECT_EQ(Count("TableInfo"), 10);
    EXPECT_EQ(Count("BillInfo where bInRoom = 1"), 5);
    // A consistent restaurant: every closed bill settled with its lines, every line timed, every
    // deposit recorded, the settlements' tenders and lines adding up.
    EXPECT_EQ(Count("BillInfo b where bInRoom = 0 and not exists (select 1 from ReckonBF where bDocNo = b.bDocNo)"), 0);
    EXPECT_EQ(Count("ReckonBF r where not exists (select 1 from ReckonDT where dDocNo = r.bDocNo)"), 0);
    EXPECT_EQ(
        Count("ReckonBF r where bConsumeM <> (select sum(dGoodsNum * dAgioPrice) from ReckonDT where dDocNo = r.bDocNo)"
              " or bIncomeM <> bCash + bICCard + bTicket + bBankCard + bArrear + bOther + bZfb + bWx"),
        0);
    EXPECT_EQ(Count("BillDetail where dBeginTime = ''"), 0);
    EXPECT_EQ(Count("ReckonDT where dBeginTime = ''"), 0);
    EXPECT_EQ(
        Count("BillInfo b where bForegift <> (select coalesce(sum(FForegift), 0) from Foregift where FBID = b.bID)"),
        0);

    // A second run would collide with the first: refused before anything is written.
    EXPECT_TRUE(Refusal().contains("already has rooms or tables")) << Refusal().toStdString();
    EXPECT_EQ(Count("TableInfo"), 10);
}
