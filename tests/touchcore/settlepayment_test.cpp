// The front desk's online payment is taken before the settlement's transaction: while the
// payment provider is slow to answer, another station settles a bill of the same goods and a
// stock document of those goods is saved; a payment taken for a settlement that then fails is
// kept with the bill, the cashier is told so, and the next settlement does not charge again.
#include "core/datamodule.h"
#include "core/inifile.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "tests/desk/tableservice.h"

#include "service/checkout.h"
#include "service/settle.h"
#include "service/tnpay.h"
#include "service/tnpaysim.h"
#include "stock/core/stockdocs.h"

#include <QSqlQuery>

#include <future>
#include <mutex>

namespace {

const QString kA2 = QStringLiteral("BI01261214001");
const QString kS1 = QStringLiteral("BI01261214002");
const QString kWxCode = QStringLiteral("134567890123456789");

// The simulator that answers a payment only once the test lets it.
class TLatePay : public TSimTnPay {
public:
    TLatePay(std::shared_ptr<std::promise<void>> asked, std::shared_future<void> answer)
        : m_asked(std::move(asked)), m_answer(std::move(answer))
    {}
    int Wx_Pay(const QByteArray &payCode, const QByteArray &orderNo, const QByteArray &operatorName, double amount,
               qint32 *slot) override
    {
        m_asked->set_value();
        m_answer.wait();
        return TSimTnPay::Wx_Pay(payCode, orderNo, operatorName, amount, slot);
    }

private:
    std::shared_ptr<std::promise<void>> m_asked;
    std::shared_future<void> m_answer;
};

} // namespace

class SettlePayment : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        gDepotId = QStringLiteral("01");
        gDepotName = QStringLiteral("总仓");
        Exec("insert into SetDepot (sID, sName) values ('01', '总仓') on conflict do nothing");
        // G001 kept in stock and made with M01: both settlements and the document touch its rows.
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit) values ('M01', 2, '鸡肉', '克')");
        Exec("update GoodsInfo set gUseStock = 1 where gID = 'G001'");
        Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('G001', 'M01', 200)");
        Exec(
            "insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('01', 'G001', 50, 20), ('01', 'M01', 10000, 0.02)");
        Exec("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
        // WeChat Pay on line, its merchant settings in the library's scramble.
        TIniFile ini(SysSetupIniPath());
        ini.WriteBool("TnPay", "Wx", true);
        ini.WriteBool("TnPay", "Wxzf", false);
        for (const char *key : {"Wx_APP_ID", "Wx_MCH_ID", "Wx_KEYID"})
            ini.WriteString("TnPay", key, ScramblePayText("wx-test-1"));
    }
    void TearDown() override
    {
        SetTnPay(std::make_unique<TSimTnPay>());
        TableService::TearDown();
    }

    TCheckoutModel Load(const QString &bill, const QSqlDatabase &con = QSqlDatabase())
    {
        TCheckoutModel model;
        QString error;
        EXPECT_TRUE(LoadCheckoutBill(model, bill, error, con)) << error.toStdString();
        return model;
    }
    static void PayWx(TCheckoutModel &model)
    {
        ChoosePaymentType(model, ptWx);
        model.CodeText = kWxCode;
        CollectTenders(model);
    }
    static void PayCash(TCheckoutModel &model)
    {
        ChoosePaymentType(model, ptCash);
        model.Tendered = std::max(model.StillToPay, Money());
        UpdateChange(model);
        CollectTenders(model);
    }
};

TEST_F(SettlePayment, ASlowProviderKeepsNoOtherStationWaiting)
{
    auto asked = std::make_shared<std::promise<void>>();
    std::promise<void> answer;
    SetTnPay(std::make_unique<TLatePay>(asked, answer.get_future().share()));
    std::mutex m;
    QStringList events;
    const auto event = [&](const QString &what) {
        std::lock_guard<std::mutex> lock(m);
        events << what;
    };
    TSettleResult online;
    QString onlineDoc, onlineOrder;
    TwoStations([&](int station, QSqlDatabase &con) {
        if (station == 0) {
            TCheckoutModel model = Load(kS1, con);
            PayWx(model);
            online = SettleBillsOn(model, con);
            onlineDoc = model.DocNo;
            onlineOrder = model.Tenders.WxOrderNo;
            event("online settled");
            return;
        }
        asked->get_future().wait();
        event("payment asked");
        // A lock the slow settlement held would end this station's wait in an error, not hang.
        QSqlQuery(con).exec("set lock_timeout = '20s'");
        TCheckoutModel cash = Load(kA2, con);
        PayCash(cash);
        const TSettleResult other = SettleBillsOn(cash, con);
        event(other.Outcome.IsDone() ? "other station settled"
                                     : "other station refused: " + other.Outcome.Texts.join('|'));
        TStockDocHead head;
        head.Date = CurrentDateTime().date();
        head.DepotId = "01";
        head.DepotName = "总仓";
        head.Keeper = head.Buyer = head.ShopManager = head.Operator = "0000";
        head.SupplierId = "Y01";
        head.SupplierText = "粮油公司";
        head.MachineNo = "01";
        TStockDocLine in;
        in.GoodsId = "G001";
        in.Name = "宫保鸡丁";
        in.Price = Money::FromInt(20);
        in.Num = Money::FromInt(10);
        in.Amount = Money::FromInt(200);
        event(SaveStockDocumentOn(TStockDocKind::PurchaseIn, head, {in}, con).Outcome.IsDone() ? "document saved"
                                                                                               : "document refused");
        event("payment answered");
        answer.set_value();
    });
    EXPECT_EQ(events, (QStringList{"payment asked", "other station settled", "document saved", "payment answered",
                                   "online settled"}));
    ASSERT_TRUE(online.Outcome.IsDone()) << online.Outcome.Texts.join('|').toStdString();
    EXPECT_EQ(
        Text("select concat_ws('/', trim_scale(bWx), btrim(bZfID)) from ReckonBF where bDocNo = '" + onlineDoc + "'"),
        "50/" + onlineOrder);
    EXPECT_EQ(Text("select concat_ws('/', pBillID, pKind, trim_scale(pMoney), pDocNo) from BillPayment"),
              kS1 + "/微信/50/" + onlineDoc);
    // Both settlements and the document on G001: 50 − 2 − 1 + 10.
    EXPECT_EQ(Text("select trim_scale(sNum) from StockInfo where sID = '01' and sGoodsID = 'G001'"), "57");
}

TEST_F(SettlePayment, APaymentTakenForASettlementThatFailsIsNotTakenAgain)
{
    SetTnPay(std::make_unique<TSimTnPay>());
    const auto payments = TnPaySimPayments().size();
    TCheckoutModel model = Load(kS1);
    PayWx(model);
    // A dish ordered elsewhere after the checkout was loaded: the settlement is refused after
    // the guest has paid.
    Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsPrice, dAgioPrice, dRateAgio, dGoodsNum) "
         "values ('"
         + kS1 + "', 'G003', '米饭', 2, 2, 1, 1)");
    const TSettleResult refused = SettleBillsOn(model);
    EXPECT_FALSE(refused.Outcome.IsDone());
    EXPECT_TRUE(refused.Outcome.Reload);
    const QString orderNo = model.Tenders.WxOrderNo;
    EXPECT_EQ(refused.Outcome.Texts,
              (QStringList{"账单已被其他操作员修改，请重新结账",
                           "微信已收款[50.00]（订单号 " + orderNo + "），已记在本账单上，再次结账不会重复收款。"}));
    EXPECT_EQ(TnPaySimPayments().size(), payments + 1);
    EXPECT_EQ(Text("select concat_ws('/', pOrderNo, trim_scale(pMoney), pDocNo) from BillPayment"), orderNo + "/50/");

    // Loaded again, the dish costs 2 more: the guest's payment stands for what it paid, and the
    // cashier takes the rest another way.
    model = Load(kS1);
    PayWx(model);
    EXPECT_FALSE(SettleBillsOn(model).Outcome.IsDone());
    EXPECT_EQ(TnPaySimPayments().size(), payments + 1);
    // The dish taken off again: the same amount settles with the payment on record, not charged again.
    Exec("delete from BillDetail where dBillID = '" + kS1 + "' and dGoodsNum = 1 and dGoodsID = 'G003'");
    model = Load(kS1);
    PayWx(model);
    const TSettleResult settled = SettleBillsOn(model);
    ASSERT_TRUE(settled.Outcome.IsDone()) << settled.Outcome.Texts.join('|').toStdString();
    EXPECT_EQ(TnPaySimPayments().size(), payments + 1);
    EXPECT_EQ(Text("select btrim(bZfID) from ReckonBF where bDocNo = '" + model.DocNo + "'"), orderNo);
    EXPECT_EQ(Text("select pDocNo from BillPayment"), model.DocNo);
}
