#pragma once

// The order service over the sample restaurant (tests/desk/fixture.sql, with the room
// defaults and sold-out limits of the table service tests): site "01" named "一号机",
// operator 0001 张三. The kitchen tickets are the program's own: none printed in a program of the
// core (tests/service/nokitchenprinting.cpp), to a printer on the loopback in the windows' one
// (tests/devices/kitchenprinter.h).

#include "core/datamodule.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/textutil.h"
#include "service/billguard.h"
#include "tests/desk/tableservice.h"
#include "touchcore/order.h"

class OrderTest : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        // Saturday 2026-12-12, 12:00: inside the sample promotions' hours.
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
        order = NewStation(QStringLiteral("act_Order"));
    }
    void TearDown() override
    {
        order.reset();
        SetCurrentDateTimeForTests(QDateTime());
        TableService::TearDown();
    }

    static std::unique_ptr<TOrder> NewStation(const QString &connection)
    {
        auto o = std::make_unique<TOrder>(connection);
        o->SetSession(QStringLiteral("触摸屏"), QStringLiteral("01"), QStringLiteral("一号机"), QStringLiteral("0001"),
                      QStringLiteral("张三"));
        return o;
    }

public:
    using TableService::Exec;

    // A promotion running every day at noon with the goods' row.
    void Promotion(const QString &id, int level, const QString &room, int total, int perBill, int sold = 0,
                   const char *goods = "G001")
    {
        TableService::Promotion(id, level, room, QStringLiteral("1234567"), total, perBill, sold, goods);
    }

protected:
    // goods/name/quantity/price after rate/promotion/dish index of the bill's lines, by id.
    QString Lines(const QString &bill) const
    {
        return Text(
            "select coalesce(string_agg(dGoodsID || '/' || dGoodsName || '/' || trim_scale(dGoodsNum) || '/' || "
            "trim_scale(dAgioPrice) || '/' || dIsSaleAgio || '/' || dDishIdx, ' ' order by dID), 'none') "
            "from BillDetail where dBillID = '"
            + bill + "'");
    }
    QString Logs() const
    {
        return Text(
            "select coalesce(string_agg(sType || '|' || sAdmin || '|' || sHost || '|' || sContent, ' ; ' order by id), "
            "'none') from SysLog");
    }

    std::unique_ptr<TOrder> order;
};
