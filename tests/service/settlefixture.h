#pragma once

// The checkout model and the settlement over the sample restaurant with stock, a recipe, a
// commission, a member and the loss of a returned dish: the bills, a checkout's load, a cash
// payment of what is still to pay, and a fingerprint of every table a settlement may write.

#include "core/inifile.h"
#include "core/textutil.h"
#include "service/billguard.h"
#include "service/checkout.h"
#include "service/orderlines.h"
#include "service/settle.h"
#include "service/settlementbooks.h"
#include "service/tnpay.h"
#include "tests/desk/tableservice.h"

class Settle : public TableService {
protected:
    static inline const QString kA2 = QStringLiteral("BI01261214001");
    static inline const QString kS1 = QStringLiteral("BI01261214002");
    static inline const QString kB1 = QStringLiteral("BI01261214004");
    static inline const QString kB2 = QStringLiteral("BI01261214005");

    static Money M(const char *text) { return Money::FromString(QString::fromLatin1(text)); }

    // What a settlement may write, as one text per table.
    static constexpr const char *kTouched[] = {"ReckonBF",       "ReckonDT",  "ReckonIC", "ReckonDM",
                                               "ReckonDTDosage", "StockInfo", "Custom",   "BillInfo",
                                               "BillDetail",     "TableInfo", "Foregift", "SysLog"};

    void SetUp() override
    {
        TableService::SetUp();
        gDepotId = QStringLiteral("01");
        gDepotName = QStringLiteral("总仓");
        Exec("insert into SetDepot (sID, sName) values ('01', '总仓'), ('02', '冷库') on conflict do nothing");
        // Kept in stock and with a recipe; the ingredient priced in two depots.
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSpec) values ('M01', 2, '鸡肉', '克', '500g')");
        Exec("update GoodsInfo set gUseStock = 1, gUseDeduct = 1 where gID = 'G001'");
        Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('G001', 'M01', 200)");
        Exec(
            "insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('01', 'M01', 10000, 0.02), ('02', 'M01', 5, 0.5)");
        Exec("insert into SetDeduct (sGoodsID, sWaiterID, sDeduct) values ('G001', 'TC000', 2)");
        Exec("insert into BillCancel (cDocNo, cTableID, cGoodsID, cGoodsName, cGoodsNum, cLoss) values "
             "('"
             + kA2 + "', 'A2', 'G001', '宫保鸡丁', 1, 1)");
        Exec("insert into Custom (cId, cName, cMoney) values ('C1', '王五', 100)");
        Exec("update SystemSet set sUseIntegral = 1, sMIntegral = 10");
    }

    TCheckoutModel Load(const QString &bill, const QSqlDatabase &con = QSqlDatabase())
    {
        TCheckoutModel model;
        QString error;
        EXPECT_TRUE(LoadCheckoutBill(model, bill, error, con)) << error.toStdString();
        return model;
    }
    // Cash that covers what is still to pay.
    static void PayCash(TCheckoutModel &model)
    {
        ChoosePaymentType(model, ptCash);
        model.Tendered = std::max(model.StillToPay, Money());
        UpdateChange(model);
        CollectTenders(model);
    }
    QString Snapshot() const
    {
        QString all;
        for (const char *table : kTouched)
            all += Text(QStringLiteral("select coalesce(md5(string_agg(t::text, ',' order by t::text)), '') from %1 t")
                            .arg(QLatin1String(table)));
        return all;
    }
};
