#pragma once

// The sample restaurant with room defaults, sold-out limits and two stations: the program's
// con_Global and helpers that run work on further connections of their own threads.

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
        Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G001', 5000, 0), ('G002', 100, 0), ('G003', 100, 0)");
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
};
