#pragma once

// The terminal over the sample restaurant for the dish and sold-out screens: the order service
// connected as the program connects it, operator 0001 logged in, kitchen tickets of mode 1 to a
// printer on the loopback, and a hot-dish menu of five with cooking ways, tastes and requests.

#include "core/gbk.h"
#include "devices/kitchentickets.h"
#include "devices/printqueue.h"
#include "order/tableactions.h"
#include "tests/desk/tableservice.h"
#include "tests/devices/printerlistener.h"
#include "touch/touchlogin.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"
#include "touchcore/touchoperator.h"

#include <QGuiApplication>
#include <QScreen>

inline const QString kA2Bill = QStringLiteral("BI01261214001");

// Saves a picture of the screen into $DESK_PICTURES as `name`-<screen width>.png (the docs'
// pictures, taken under Xvfb at 1024 × 768 and 1920 × 1080).
inline void KeepScreenPicture(QWidget &screen, const QString &name)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    QApplication::processEvents();
    if (!folder.isEmpty())
        screen.grab().save(
            QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(QGuiApplication::primaryScreen()->size().width()));
}

class DishScreen : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        InstallKitchenTickets();
        ResetPosOptions(std::make_unique<TPosOptions>(db->folder.path() + "/"));
        ConnectOrderService();
        // The front desk's group holds every right of the terminal.
        Exec("update SetPowerGroup set sPower6 = repeat('1', 20) where sID = '002'");
        CurrentOperator().OnLogin = [] { return CheckTouchLogin(QStringLiteral("0001"), QStringLiteral("123")).Login; };
        ASSERT_TRUE(CurrentOperator().EnsureLogin());
        WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
        WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer->Name());
        Exec("update GoodsInfo set gUseCookRoom = 1");
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gUseCookRoom) values "
             "('101', 2, '清蒸鲈鱼', 'QZLY', '条', 68, 1, 1), ('G004', 2, '麻婆豆腐', 'MPDF', '份', 18, 1, 1), "
             "('G005', 2, '水煮鱼', 'SZY', '份', 58, 1, 1), ('G006', 2, '回锅肉', 'HGR', '份', 32, 1, 1)");
        // G001's own way, and a way of the type T1 that G001 belongs to.
        Exec(
            "insert into CookWay (CookWayID, CookWayName, AddPrice, AddStyle, GroupID, TypeID, CookWayStyle) values "
            "('W1', '加辣', 2, 0, '', 'G001', 2), ('W2', '少盐', 3, 1, '', 'T1', 0), ('W3', '走油', 1, 0, '', 'T2', 0)");
        Exec("insert into GoodsCookWay (CookWayTypeID, GoodsID) values ('T1', 'G001')");
        Exec(
            "insert into FoodMemo (mID, mType, mMemo, mPY) values ('01', 0, '少辣', 'SL'), ('02', 0, '不要葱', 'BYC'), "
            "('01', 1, '先上', 'XS')");
    }
    void TearDown() override
    {
        CurrentOperator().Logout();
        CurrentOperator().OnLogin = nullptr;
        ResetOrderService();
        ResetPosOptions(nullptr);
        TableService::TearDown();
    }

    // The bill's lines as goods:quantity:unit price:note:kitchen state, by id, pending or final.
    QString Lines(bool pending) const
    {
        return Text(
            QStringLiteral("select coalesce(string_agg(dGoodsID || ':' || trim_scale(dGoodsNum) || ':' || "
                           "trim_scale(dGoodsPrice) || ':' || dMemo || ':' || dGoodsState, ' ' order by dID), '') "
                           "from BillDetail where dBillID = '%1' and dIsTemp = %2 and dID > %3")
                .arg(kA2Bill)
                .arg(pending ? 1 : 0)
                .arg(m_lastLine));
    }
    QString Sold(const char *goods) const
    {
        return Text(QStringLiteral("select trim_scale(SaleQty) from SaleOut where GoodsID = '%1'").arg(goods));
    }
    // Lines written from here on are the test's.
    void MarkLines() { m_lastLine = Int("select coalesce(max(dID), 0) from BillDetail"); }

    // The kitchen's jobs once the marker job "END" has arrived after them.
    QList<QByteArray> KitchenJobs()
    {
        EXPECT_TRUE(SendRawJob(printer->Name(), "END"));
        QList<QByteArray> all = printer->Jobs();
        while (!all.contains("END"))
            all = printer->Jobs(int(all.size()) + 1);
        QList<QByteArray> jobs;
        for (const QByteArray &job : all)
            if (job != "END")
                jobs << job;
        return jobs;
    }

    std::unique_ptr<TPrinterListener> printer = std::make_unique<TPrinterListener>();
    int m_lastLine = 0;
};
