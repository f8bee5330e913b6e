#pragma once

// The sample restaurant with room defaults, sold-out limits and two stations: the program's
// con_Global and helpers that run work on further connections of their own threads.

#include "core/sqlhelper.h" // kGlobalConnectionName
#include "tests/desk/deskfixture.h"
#include "tests/support/stations.h"
#include "tests/support/threads.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <barrier>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

class TableService : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<DeskDatabase>();
        gMachineNo = QStringLiteral("01");
        gOperatorId = QStringLiteral("0000");
        Exec("insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY) values "
             "('002', 'G003', 2, 0), ('002', 'G002', 8, 3)");
        Exec(
            "insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G001', 5000, 0), ('G002', 100, 0), ('G003', 100, 0)");
    }
    void TearDown() override
    {
        stations.reset();
        db.reset();
    }

    QSqlDatabase Global() const { return QSqlDatabase::database(kGlobalConnectionName); }

    void Exec(const QString &sql)
    {
        QSqlDatabase g = Global();
        execOrFail(g, sql);
    }
    QVariant Value(const QString &sql) const
    {
        QSqlQuery q(Global());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString();
            return {};
        }
        return q.value(0);
    }
    QString Text(const QString &sql) const { return Value(sql).toString(); }
    int Int(const QString &sql) const { return Value(sql).toInt(); }

    // Runs body(i, connection) for i = 0 and 1 on two threads that pass a barrier together,
    // each on a connection of its own kept from round to round.
    void TwoStations(const std::function<void(int, QSqlDatabase &)> &body) { Stations(2).Run(body); }

    // count stations, each with its connection, made at the first round and kept until the test ends.
    TStations &Stations(int count)
    {
        if (!stations || stations->count() != count) {
            stations.reset();
            stations = std::make_unique<TStations>(
                count, [this](int i) { return db->database.open(QStringLiteral("station%1").arg(i)); });
        }
        return *stations;
    }

    std::unique_ptr<DeskDatabase> db;
    std::unique_ptr<TStations> stations;

public:
    // A timed promotion of one goods from 11:00 to 14:00 through December on the week days
    // `week` ("1234567": every day), for room type `room` ("0": every room).
    void Promotion(const QString &id, int level, const QString &room, const QString &week, int total, int perBill,
                   int sold = 0, const char *goods = "G001")
    {
        Exec(
            QString(
                "insert into GoodsAgioTimeBill (id, GDateB, GDateE, GTimeB, GTimeE, GUseRule, GWeek, GTypeTableID, "
                "GLevel, GCheckBs, GState) values ('%1', '2026-12-01', '2026-12-31', '11:00', '14:00', 0, '%2', '%3', %4, 1, 1)")
                .arg(id, week, room)
                .arg(level));
        Exec(QString("insert into GoodsAgioTimeBillInfo (BillID, Gid, GPrice, GNum, GNumOnlyBill, GSaleNum) "
                     "values ('%1', '%2', 0.5, %3, %4, %5)")
                 .arg(id, goods)
                 .arg(total)
                 .arg(perBill)
                 .arg(sold));
    }
};
