// The member card dialog as the cashier uses it: F2 in the checkout window, a card number typed
// (or read with F12, or found in the drop-down's search) and Enter; refused cards, the level's
// scheme on the lines, a card settlement with its points and the member's message through the
// stand-in SMS gateway; and the main window's member query (function 34) without OK.
#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "desk/checkout/checkoutcommand.h"
#include "desk/checkout/checkoutform.h"
#include "desk/checkout/checkoutmemberform.h"
#include "devices/cardreadersim.h"
#include "devices/smssettings.h"
#include "foundation/housegrid.h"
#include "core/cardpassword.h"
#include "core/inifile.h"
#include "core/protectedsettings.h"
#include "core/textutil.h"
#include "members/memberpassworddialog.h"
#include "members/memberpicker.h"
#include "tests/desk/deskwindow.h"
#include "tests/devices/smsfixture.h"
#include "tests/support/cardreissue.h"
#include "tests/support/gridtexts.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QSqlQuery>

namespace {

QString Today(int days = 0)
{
    return CurrentDateTime().date().addDays(days).toString("yyyy-MM-dd");
}

QByteArray JpegPicture()
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

class CheckoutMemberForm : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterCheckout();
        RegisterMemberCardQuery();
        Exec("insert into ClientLevel (id, slevel, sagio) values ('01', '金卡', 'S1')");
        Exec("insert into SetAgioDetail (did, dtypeid, dagio, exclude) values ('S1', 2, 0.9, ''), ('S1', 4, 0.8, '')");
        // C1 has a birthday the day after tomorrow; C2 is lost, C3 expired yesterday, C4 has the
        // same password as C1.
        Exec("insert into Custom (cId, cName, cjm, cLevel, cPassWord, cMoney, cSum, cLastInteg, cMobileTel, cBirthday,"
             " cBirthday_Zt, cDateBegin, cCardStat, cUpToDate) values "
             "('C1', '王五', 'WW', '01', :pw, 1000, 200, 10, '13900000001', :birthday, 1, '2026-01-01', 0, ''),"
             "('C2', '赵六', 'ZL', '01', '', 50, 0, 0, '', '', 0, '2026-01-01', 1, ''),"
             "('C3', '钱七', 'QQ', '01', '', 50, 0, 0, '', '', 0, '2026-01-01', 0, :yesterday),"
             "('C4', '孙八', 'SB', '01', :pw, 50, 0, 0, '', '', 0, '2026-01-01', 0, '')",
             {{"pw", CardPasswordHash("1234")}, {"birthday", "1990" + Today(2).mid(4)}, {"yesterday", Today(-1)}});
        QSqlQuery picture(QSqlDatabase::database(kGlobalConnectionName));
        picture.prepare("insert into MebPicture (pMebID, pMebPicture) values ('C1', ?)");
        picture.addBindValue(JpegPicture());
        ASSERT_TRUE(picture.exec());
        Exec("update SystemSet set sUseBirthday = 1, sDays = 7, sUseIntegral = 1, sMIntegral = 1");
        ASSERT_TRUE(window->SelectTableTile("S1")); // 宫保鸡丁 (热菜) 38 × 1, 米饭 (主食) 2 × 6
    }

    void Exec(const QString &sql, const QList<QPair<QString, QVariant>> &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const auto &[name, value] : values)
            q.bindValue(':' + name, value);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
    QString Text(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    // F6 on the map with `steps` on the checkout window, which Esc leaves if they do not.
    void Checkout(const std::function<void(TCheckoutForm &)> &steps)
    {
        bool ran = false;
        OnModal<TCheckoutForm>([&](TCheckoutForm &f) {
            ran = true;
            steps(f);
            if (f.isVisible())
                PressKey(&f, Qt::Key_Escape);
        });
        PressKey(window.get(), Qt::Key_F6);
        EXPECT_TRUE(ran);
    }
    // `open` opens the card dialog; `steps` run on it, then PgDn (OK) if it is still open.
    static void CardDialog(const std::function<void()> &open, const std::function<void(TCheckoutMemberForm &)> &steps)
    {
        bool ran = false;
        OnModal<TCheckoutMemberForm>([&](TCheckoutMemberForm &d) {
            ran = true;
            steps(d);
            if (d.isVisible())
                PressKey(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_PageDown);
            if (d.isVisible())
                PressKey(&d, Qt::Key_Escape);
        });
        open();
        EXPECT_TRUE(ran);
    }
    static void SwipeByHand(TCheckoutMemberForm &d, const QString &cardNo)
    {
        d.ed_VIPNo->setFocus();
        TypeInto(d.ed_VIPNo, cardNo);
        PressKey(d.ed_VIPNo, Qt::Key_Return);
    }
};

TEST_F(CheckoutMemberForm, RefusedCardsLeaveTheCheckoutWithoutAMember)
{
    const struct {
        const char *card;
        const char *password; // typed when asked
        const char *message;
    } cases[] = {
        {"C2", nullptr, "会员卡 [C2] 处于 [挂失] 状态!不能使用!"},
        {"C3", nullptr, "该卡已过期!"},
        {"C4", "4321", "您输入的密码不正确，请重新输入！"},
    };
    Checkout([&](TCheckoutForm &f) {
        for (const auto &c : cases) {
            db->prompts.Clear();
            if (c.password)
                db->prompts.QueueInput(c.password);
            CardDialog([&] { PressKey(&f, Qt::Key_F2); },
                       [&](TCheckoutMemberForm &d) {
                           SwipeByHand(d, c.card);
                           EXPECT_EQ(d.lb_CardNo->text(), "") << c.card;
                           PressKey(d.ed_VIPNo, Qt::Key_PageDown); // nothing shown: the dialog cancels
                           EXPECT_EQ(d.result(), QDialog::Rejected) << c.card;
                       });
            QStringList expected{QString::fromUtf8(c.message)};
            if (c.password)
                expected.prepend("请输入会员密码");
            EXPECT_EQ(db->prompts.Texts(), expected) << c.card;
            EXPECT_EQ(f.lb_MebName->text(), "普通宾客");
            EXPECT_EQ(f.PaymentTypeCombo->currentText(), "现金");
            EXPECT_EQ(GridValues(f.gtv_ListBill, "dSum"), QStringList({"38.00", "12.00"}));
        }
    });
}

// A password changed in the member form is the one the checkout asks for: the old one is
// refused, the new one (typed with spaces around it) takes the card.
TEST_F(CheckoutMemberForm, APasswordChangedInTheMemberFormIsTheOneTheCheckoutTakes)
{
    TMemberPasswordDialog change;
    change.edtCardNo->setText("C4");
    change.edtName->setText("孙八");
    OnModal<TMemberPasswordDialog>([](TMemberPasswordDialog &d) {
        const std::pair<QWidget *, const char *> typed[] = {
            {d.edtOld, "1234"}, {d.edtNew, " 5678 "}, {d.edtConfirm, "5678"}};
        for (const auto &[edit, text] : typed) {
            TypeInto(edit, QString::fromUtf8(text));
            PressKey(edit, Qt::Key_Return);
        }
        PressKey(d.btnOK, Qt::Key_Return);
        if (d.isVisible())
            d.reject();
    });
    ASSERT_EQ(change.exec(), QDialog::Accepted) << db->prompts.Texts().join(' ').toStdString();
    EXPECT_EQ(db->prompts.Texts(), QStringList{"密码修改完成！"});

    const struct {
        const char *typed;
        const char *refusal;
    } cases[] = {{"1234", "您输入的密码不正确，请重新输入！"}, {" 5678 ", nullptr}};
    Checkout([&](TCheckoutForm &f) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            db->prompts.Clear();
            db->prompts.QueueInput(c.typed);
            CardDialog([&] { PressKey(&f, Qt::Key_F2); },
                       [&](TCheckoutMemberForm &d) {
                           SwipeByHand(d, "C4");
                           EXPECT_EQ(d.lb_CardNo->text(), c.refusal ? "" : "C4");
                       });
            QStringList expected{"请输入会员密码"};
            if (c.refusal)
                expected << QString::fromUtf8(c.refusal);
            EXPECT_EQ(db->prompts.Texts(), expected);
            EXPECT_EQ(f.lb_MebName->text(), c.refusal ? "普通宾客" : "孙八");
        }
    });
}

TEST_F(CheckoutMemberForm, TheLevelsSchemeAndTheCardSettleTheBillAndTheMemberIsTold)
{
    // The station's member messages go through the stand-in gateway.
    SmsSimulator gateway;
    SetProtectedSettingsKeyPath(db->folder.filePath("protected.key"));
    WriteSetting("SMS_CA_File", SmsTestCa().certificateFile());
    SetSmsGateway(std::make_unique<TSmsHttpClient>());
    ASSERT_EQ(SmsLogin("hall", "secret1", gateway.endpoint), smsOk);
    SetSmsSendDirect(true);
    gSmsOn = gSmsConsumeOn = true;
    gSmsUser = "hall";
    gSmsPassword = "secret1";
    gSmsConsumeText = "<会员姓名>消费<消费金额>元余额<卡内余额>元本次积分<本次积分>当前积分<当前积分>";

    db->prompts.QueueInput(" 1234 ");
    Checkout([&](TCheckoutForm &f) {
        CardDialog(
            [&] { PressKey(&f, Qt::Key_F2); },
            [&](TCheckoutMemberForm &d) {
                SwipeByHand(d, "c1");
                EXPECT_EQ(QStringList({d.lb_CardNo->text(), d.lb_Name->text(), d.lb_Level->text(), d.lb_Money->text(),
                                       d.lb_Integral->text(), d.lb_Sum->text(), d.lb_Mobile->text(), d.lb_Tel->text()}),
                          QStringList({"C1", "王五", "金卡", "1000.00", "10", "200.00", "13900000001", "13900000001"}));
                EXPECT_EQ(d.lb_Birthday->text(), "1990" + Today(2).mid(4) + "(公历)");
                EXPECT_EQ(d.lb_Hint->text(), "该会员后天生日!");
                EXPECT_FALSE(d.img_Photo->pixmap().isNull());
                KeepPicture(d, "checkout-member-card.png");
                EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(d.bt_OK));
            });
        EXPECT_EQ(db->prompts.Texts(), QStringList({"请输入会员密码"}));
        // 热菜 at 0.9, 主食 at 0.8; the card covers the rest, so it becomes the tender.
        EXPECT_EQ(GridValues(f.gtv_ListBill, "dSum"), QStringList({"34.20", "9.60"}));
        EXPECT_EQ(QStringList({f.lb_MebCard->text(), f.lb_MebName->text(), f.lb_MebLevel->text(), f.lb_MebMoney->text(),
                               f.lb_MebIntegral->text()}),
                  QStringList({"C1", "王五", "金卡", "1000.00", "10"}));
        EXPECT_EQ(f.lb_DueMoney->text(), "43.80");
        EXPECT_EQ(f.PaymentTypeCombo->currentText(), "储值卡");
        EXPECT_EQ(f.TenderedEdit->text(), "43.80");
        EXPECT_EQ(f.TenderHintLabel->text(), "卡内余额：1000.00");
        KeepPicture(f, "checkout-member.png");
        PressKey(f.TenderedEdit, Qt::Key_Plus, Qt::NoModifier, "+");
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Text("select concat_ws('/', cMoney, cSum, cLastInteg, cIntegral, cCount) from Custom where cId = 'C1'"),
              "956.2000/243.8000/53/43/1");
    EXPECT_EQ(Text("select concat_ws('/', bMebID, bIncomeM, bICCard) from " + kNewSettlements), "C1/43.8000/43.8000");
    EXPECT_EQ(Text("select concat_ws('/', iCardNo, iAMT) from ReckonIC"), "C1/43.8000");
    WaitSmsWorkers();
    EXPECT_EQ(gateway.Delivered(), QStringList({"13900000001\t王五消费43.8元余额956.2元本次积分43当前积分53"}));
    gSmsOn = gSmsConsumeOn = false;
    gSmsUser.clear();
    gSmsPassword.clear();
}

// The card read in the checkout changes hands at another station before the cashier settles:
// its member takes card C9 and C1 is issued to a new member with money on it. The settlement is
// refused and charges neither; the checkout stays for the card to be read again.
TEST_F(CheckoutMemberForm, ACardNumberGivenToANewMemberMeanwhilePaysNothing)
{
    db->prompts.QueueInput("1234");
    Checkout([&](TCheckoutForm &f) {
        CardDialog([&] { PressKey(&f, Qt::Key_F2); }, [&](TCheckoutMemberForm &d) { SwipeByHand(d, "C1"); });
        ASSERT_EQ(f.lb_MebCard->text(), "C1");
        ASSERT_EQ(f.PaymentTypeCombo->currentText(), "储值卡");
        ReissueCardElsewhere("C1", "C9", "周九", Money::FromInt(1000));
        db->prompts.Clear();
        PressKey(f.TenderedEdit, Qt::Key_Plus, Qt::NoModifier, "+");
        EXPECT_TRUE(db->prompts.Texts().join('|').contains("会员卡号[C1]已换卡或已不是原来的会员，请重新读卡！"))
            << db->prompts.Texts().join('|').toStdString();
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(Text("select string_agg(concat_ws('/', cId, cName, trim_scale(cMoney), cCount), ' ' order by cId) "
                   "from Custom where cId in ('C1', 'C9')"),
              "C1/周九/1000/0 C9/王五/1000/0");
    EXPECT_EQ(Text("select count(*) from " + kNewSettlements), "0");
    EXPECT_EQ(Text("select count(*) from ReckonIC"), "0");
}

TEST_F(CheckoutMemberForm, TheMemberQueryReadsOrFindsACardAndOnlyShowsIt)
{
    QDir().mkpath(CardReaderSimFolder());
    ResetCardReaderHandles();
    gSettingsIni->WriteInteger("syssetup", "sReaderType", 0);
    gSettingsIni->WriteInteger("syssetup", "sCardCom", 1);
    gSettingsIni->WriteString("syssetup", "sReaderPwd", "3a9c5e");
    TIniFile card(CardReaderSimFolder() + "Mwr_ic.ini");
    card.WriteString("Reader", "Port", "COM1");
    card.WriteBool("Card", "Inserted", true);
    card.WriteString("Card", "Code", "3a9c5e");
    card.WriteString("Card", "Memory",
                     QString::fromLatin1((QByteArray(32, '\xFF') + QByteArray("C4").leftJustified(20, '\0')).toHex()));
    WriteSettingBool("ManualIC", false);

    const struct {
        bool reader;
    } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        gUseMemberCard = c.reader;
        db->prompts.Clear();
        db->prompts.QueueInput("1234");
        CardDialog([&] { window->RunFunction(34); },
                   [&](TCheckoutMemberForm &d) {
                       EXPECT_TRUE(d.bt_OK->isHidden());
                       EXPECT_EQ(d.bt_ReadCard->isVisible(), c.reader);
                       EXPECT_EQ(d.ed_VIPNo->isEnabled(), !c.reader); // a reader's station typing no numbers
                       PressKey(&d, Qt::Key_F12);
                       if (c.reader) {
                           EXPECT_EQ(d.lb_CardNo->text(), "C4");
                       } else {
                           // No reader: F12 reads nothing; the drop-down finds the member by mobile number.
                           EXPECT_EQ(d.lb_CardNo->text(), "");
                           d.ed_VIPNo->setFocus();
                           QTest::mouseClick(d.ed_VIPNo->ExtraButton(), Qt::LeftButton);
                           EXPECT_TRUE(d.ed_VIPNo->PopForm()->isVisible());
                           EXPECT_EQ(d.ed_VIPNo->Grid->Proxy()->rowCount(), 4);
                           KeepPicture(*d.ed_VIPNo->PopForm(), "member-card-search.png");
                           // Up and Down in the search edit walk the hits (stopping at the last); Enter
                           // takes the current one: C3, refused as expired.
                           for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
                               PressKey(d.ed_VIPNo->KWEdit1, key);
                           PressKey(d.ed_VIPNo->KWEdit1, Qt::Key_Return, Qt::NoModifier, "\r");
                           EXPECT_EQ(d.lb_CardNo->text(), "");
                           TypeInto(d.ed_VIPNo->KWEdit1, "9"); // only C1's mobile number holds a 9
                           EXPECT_EQ(d.lb_CardNo->text(), "C1");
                       }
                       PressKey(&d, Qt::Key_PageDown); // no OK: the query stays open
                       EXPECT_TRUE(d.isVisible());
                       KeepPicture(d, c.reader ? "member-card-query-reader.png" : "member-card-query.png");
                       PressKey(&d, Qt::Key_Escape);
                   });
        EXPECT_EQ(db->prompts.Texts(),
                  c.reader ? QStringList({"请输入会员密码"}) : QStringList({"该卡已过期!", "请输入会员密码"}));
    }
    gUseMemberCard = false;
    EXPECT_EQ(Text("select count(*) from " + kNewSettlements), "0");
}
