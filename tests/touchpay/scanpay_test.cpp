// The scan-code payment forms against the payment library's simulator, set up in SysSetup.ini
// as the settings forms write it: what is charged, what is logged, what the caller books.
#include "touchpay/scanpayform.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/textutil.h"
#include "service/tnpay.h"
#include "service/tnpaysim.h"
#include "tests/touchpay/payfixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kAlipayCode = "284563201987456321";
const QString kWeChatCode = "134526987412563254";

class ScanPay : public PayDialogTest {
protected:
    void SetUp() override
    {
        saved = gAppPath;
        gAppPath = folder.path() + "/";
        SetTnPay(std::make_unique<TSimTnPay>());
        // Both kinds on with their merchant settings: the simulator takes a code of the kind's form.
        TIniFile ini(SysSetupIniPath());
        ini.WriteBool("TnPay", "Zfb", true);
        ini.WriteString("TnPay", "Zfb_Appid", ScramblePayText("2021000118"));
        ini.WriteBool("TnPay", "Wx", true);
        ini.WriteString("TnPay", "Wx_APP_ID", ScramblePayText("wx8888"));
        ini.WriteString("TnPay", "Wx_MCH_ID", ScramblePayText("1900000109"));
        ini.WriteString("TnPay", "Wx_KEYID", ScramblePayText("key"));
        QFile key(PayKeyFilePath());
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n");
    }
    void TearDown() override
    {
        gAppPath = saved;
        PayDialogTest::TearDown();
    }

    static void RecordOnly(bool alipay, bool on)
    {
        TIniFile(SysSetupIniPath()).WriteBool("TnPay", alipay ? "Zfbzf" : "Wxzf", on);
    }

    // The SysLog rows of payments.
    static QString PaymentLog()
    {
        return GlobalText(
            "select coalesce(string_agg(sContent, ' | ' order by id), '') from SysLog where sType = 'PAY'");
    }

    QTemporaryDir folder;
    QString saved;
};

} // namespace

TEST_F(ScanPay, ConfirmingChargesChecksOrRecords)
{
    const struct {
        TTouchFace face;
        bool alipay;
        bool recordOnly;
        const char *receivable, *amount; // the amount typed over the one proposed (the receivable)
        QString code;                    // scanned (typed, then Enter)
        QStringList shown;
        bool ok;
        const char *booked;
        const char *charged; // the simulator's record: call, amount, paid
        const char *stayed;  // the edit focused when the form stayed
    } cases[] = {
        {TTouchFace::Order, true, false, "88", "50", kAlipayCode, {"i:支付成功！"}, true, "50", "Zfb_Pay 50.00 1", ""},
        {TTouchFace::Order,
         false,
         false,
         "88",
         "30.5",
         kWeChatCode,
         {"i:支付成功！"},
         true,
         "30.5",
         "Wx_Pay 30.50 1",
         ""},
        {TTouchFace::Order,
         true,
         false,
         "88",
         "100",
         kAlipayCode,
         {"i:付款金额不能大于应收金额！"},
         false,
         "0",
         "",
         "Edit1"},
        // Refused by the payment service (a WeChat code at the Alipay form): the form stays.
        {TTouchFace::Order,
         true,
         false,
         "88",
         "50",
         kWeChatCode,
         {"i:支付失败！"},
         false,
         "0",
         "Zfb_Pay 50.00 0",
         "Edit3"},
        {TTouchFace::Order, true, false, "88", "50", "", {"i:付款码不能为空！"}, false, "0", "", "Edit3"},
        {TTouchFace::Order, false, false, "88", "0", kWeChatCode, {}, true, "0", "", ""}, // nothing to charge
        // HallOrder takes an empty amount as 0; HallQuick cannot read it.
        {TTouchFace::Order, true, false, "88", "", kAlipayCode, {}, true, "0", "", ""},
        {TTouchFace::Quick, true, false, "88", "", kAlipayCode, {"e:''不是有效的数字"}, false, "0", "", "Edit1"},
        {TTouchFace::Order,
         false,
         false,
         "88",
         "1.2.3",
         kWeChatCode,
         {"e:'1.2.3'不是有效的数字"},
         false,
         "0",
         "",
         "Edit1"},
        // A negative rest to pay is a receivable of 0.
        {TTouchFace::Quick,
         false,
         false,
         "-5",
         "1",
         kWeChatCode,
         {"i:付款金额不能大于应收金额！"},
         false,
         "0",
         "",
         "Edit1"},
        // Record-only: booked at once, nothing charged, whatever the code edit held.
        {TTouchFace::Order, true, true, "88", "88", "", {}, true, "88", "", ""},
        {TTouchFace::Quick, false, true, "88", "20", "", {}, true, "20", "", ""},
        {TTouchFace::Order, false, true, "88", "100", "", {"i:付款金额不能大于应收金额！"}, false, "0", "", "Edit1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.alipay ? "Alipay " : "WeChat ") + c.amount + " " + c.code.toStdString()
                     + (c.recordOnly ? " record-only" : ""));
        SetTouchFace(c.face);
        RecordOnly(c.alipay, c.recordOnly);
        prompts.Clear();
        QFile::remove(TnPaySimLogPath());
        GlobalExec("delete from SysLog where sType = 'PAY'");
        TScanPayRequest request;
        request.Kind = c.alipay ? TScanPayKind::Alipay : TScanPayKind::WeChat;
        request.Proposed = request.Receivable = Money::FromString(c.receivable);
        request.BillID = "B0001";
        TScanPayResult result;
        QString tradeNo, stayedAt;
        const bool ok = Work<TScanPayForm>(
            [&] { return ShowScanPay(request, result); },
            [&](TScanPayForm &f) {
                tradeNo = f.TradeNo();
                EXPECT_EQ(f.Edit1->text(), request.Receivable < Money() ? "0.00" : MoneyText(request.Receivable));
                EXPECT_EQ(f.Edit3->isEnabled(), !c.recordOnly);
                EXPECT_EQ(f.Edit3->text(), c.recordOnly ? "未启用" : "");
                Tap(f.bt_Select1);
                Tap(f.bt_Clear);
                TapDigits(f, c.amount);
                if (c.recordOnly) {
                    Tap(f.bt_OK);
                } else {
                    Tap(f.bt_Select3);
                    TypeInto(f.Edit3, c.code); // as a code scanner types
                    PressKey(f.Edit3, Qt::Key_Return, Qt::NoModifier, "\r");
                }
                if (f.isVisible())
                    stayedAt = f.focusWidget()->objectName();
            });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(stayedAt, c.stayed);
        EXPECT_TRUE(QRegularExpression(c.alipay ? "^ZFK\\d{14}$" : "^WFK\\d{14}$").match(tradeNo).hasMatch())
            << tradeNo.toStdString();
        EXPECT_EQ(result.Amount, Money::FromString(c.booked));
        EXPECT_EQ(result.TradeNo, c.ok ? tradeNo : QString());

        // What the library was asked: the code, the form's trade number, "admin", the amount.
        const QStringList calls = TnPaySimPayments();
        if (*c.charged) {
            const QStringList want = QString(c.charged).split(' ');
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(calls[0].split('\t'), (QStringList{want[0], tradeNo, c.code, "admin", want[1], want[2]}));
        } else {
            EXPECT_EQ(calls, QStringList());
        }
        // A charge is on record at once, with the bill.
        const bool paid = QString(c.charged).endsWith(" 1");
        EXPECT_EQ(PaymentLog(), paid ? QString(c.alipay ? "支付宝 " : "微信 ") + tradeNo + " B0001 "
                                           + MoneyText(Money::FromString(c.booked))
                                     : QString());
    }
}

TEST_F(ScanPay, ARefusedChargeMayBeTriedAgainInTheSameForm)
{
    RecordOnly(true, false);
    TScanPayRequest request;
    request.Proposed = request.Receivable = Money::FromInt(60);
    request.BillID = "B0002";
    TScanPayResult result;
    QString tradeNo;
    EXPECT_TRUE(Work<TScanPayForm>([&] { return ShowScanPay(request, result); },
                                   [&](TScanPayForm &f) {
                                       tradeNo = f.TradeNo();
                                       TypeInto(f.Edit3, "12345");
                                       Tap(f.bt_OK);
                                       ASSERT_TRUE(f.isVisible());
                                       Tap(f.bt_Select3);
                                       TypeInto(f.Edit3, kAlipayCode); // the whole code selected: typed over
                                       Tap(f.bt_OK);
                                   }));
    EXPECT_EQ(Shown(), (QStringList{"i:支付失败！", "i:支付成功！"}));
    EXPECT_EQ(result.Amount, Money::FromInt(60));
    EXPECT_EQ(result.TradeNo, tradeNo);
    const QStringList calls = TnPaySimPayments();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].endsWith("\t0"));
    EXPECT_TRUE(calls[1].startsWith("Zfb_Pay\t" + tradeNo + "\t" + kAlipayCode));
    EXPECT_EQ(PaymentLog(), "支付宝 " + tradeNo + " B0002 60.00");
}

TEST_F(ScanPay, KeysTypeIntoTheFocusedEditReplacingASelection)
{
    RecordOnly(false, false);
    TScanPayRequest request;
    request.Kind = TScanPayKind::WeChat;
    request.Proposed = request.Receivable = Money::FromInt(25);
    TScanPayResult result;
    Work<TScanPayForm>([&] { return ShowScanPay(request, result); },
                       [&](TScanPayForm &f) {
                           EXPECT_EQ(f.windowTitle(), "微信付款");
                           EXPECT_EQ(f.focusWidget(), f.Edit3); // ready for the scanner
                           TapDigits(f, "13");
                           Tap(f.bt_Select1);
                           TapDigits(f, "2"); // replaces the selected amount
                           TapDigits(f, "0.5");
                           EXPECT_EQ(f.Edit1->text(), "20.5");
                           EXPECT_EQ(f.Edit3->text(), "13");
                           Tap(f.bt_Select3);
                           Tap(f.bt_Clear);
                           EXPECT_EQ(f.Edit3->text(), "");
                           EXPECT_EQ(f.Edit1->text(), "20.5");
                           PressKey(f.Edit3, Qt::Key_Escape);
                       });
    EXPECT_EQ(TnPaySimPayments(), QStringList());
}
