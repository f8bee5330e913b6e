// The shift hand-over "交班" opened from the main window's toolbar: the operator's window of
// settlements, the figures stored at confirmation, the sold-out marks and the next login.
#include "desk/handoverform.h"
#include "desk/shiftservices.h"
#include "foundation/operatorloginform.h"
#include "core/textutil.h"
#include "tests/desk/deskwindow.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"

#include "controls/kwpngbutton.h"

#include <QLabel>
#include <QSqlQuery>

namespace {

QString Query(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

void Sql(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

void Settle(const QString &doc, const QString &user, const QString &date, int income, int cash, int zfb = 0, int wx = 0)
{
    Sql(QString("insert into ReckonBF (bDocNo, bUser, bDate, bIncomeM, bCash, bZfb, bWx, bBankCard, bTruncM, bInvoice) "
                "values ('%1', '%2', '%3', %4, %5, %6, %7, 1, 0.5, 2)")
            .arg(doc, user, date)
            .arg(income)
            .arg(cash)
            .arg(zfb)
            .arg(wx));
}

void At(int hour, int minute)
{
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(hour, minute)));
}

// The next operator logs in on the dialog that follows the hand-over.
void NextLogin(const QString &id, const QString &password)
{
    OnModal<TOperatorLoginForm>([id, password](TOperatorLoginForm &l) {
        l.edtName->setFocus();
        l.edtName->selectAll();
        QTest::keyClicks(l.edtName, id);
        PressKey(l.edtName, Qt::Key_Return);
        EXPECT_EQ(l.focusWidget(), l.edtPwd);
        QTest::keyClicks(l.edtPwd, password);
        PressKey(l.edtPwd, Qt::Key_Return);
        if (l.isVisible()) {
            ADD_FAILURE() << "the login was refused: "
                          << static_cast<TRecordedPrompts &>(Prompts()).Texts().join("/").toStdString();
            l.reject();
        }
    });
}

} // namespace

class HandOver : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterShiftServices();
        At(18, 0);
        Sql("insert into HandOver (bUser, bDate) values ('0000', '2026-12-14 08:00'), ('0001', '2026-12-14 17:00')");
        Settle("S1", "0000", "2026-12-14 08:00", 1000, 1000); // the start text: the previous shift's
        Settle("S2", "0000", "2026-12-14 12:00", 100, 100);
        Settle("S3", "0000", "2026-12-14 18:00", 100, 60, 30, 10); // the end text: this shift's
        Settle("S4", "0001", "2026-12-14 12:00", 999, 999);        // another operator's
        // The operator's sales at the fast-food counter and at the terminal: their own hand-overs'.
        Sql("insert into ReckonBF (bDocNo, bUser, bDate, bIncomeM, bCash, bZt) values "
            "('Q1', '0000', '2026-12-14 13:00', 25, 25, 3), ('O1', '0000', '2026-12-14 14:00', 36, 36, 2)");
        Sql("insert into Foregift (FBID, FDate, FAdmin, FForegift, FDocSign) values "
            "('B1', '2026-12-14 09:00', '0000', 30, 0), ('B2', '2026-12-14 09:00', '0000', 40, 1)");
        Sql("insert into DestineInfo (dID, dNowDate, dAdmin, dMoney, dMoney2) values ('D1', '2026-12-14 10:00', '0000', 50, 20)");
        Sql("insert into ReckonTicket (tNo, tDocNo, tBillDate, tParValue, tUser) values ('T1', 'S2', '2026-12-14 12:00', 10, '0000')");
        // What the earlier hand-overs counted is theirs: S1 of the previous shift's minute, 李四's
        // S4, and the sample's settlement and deposit.
        Sql("update ReckonBF r set bHandOver = h.bID from HandOver h where h.bUser = r.bUser "
            "and (r.bDocNo in ('S1', 'S4') or r.bDocNo like 'ZD%')");
        Sql("update Foregift set FHandOver = (select bID from HandOver where bUser = '0000') where FBID like 'BI%'");
        Sql("update GoodsInfo set gSaleOut = 1 where gID in ('G001', 'G002')");
    }
    void TearDown() override
    {
        SetCurrentDateTimeForTests(QDateTime());
        DeskWindow::TearDown();
    }
    void OpenHandOver() { QTest::mouseClick(window->AdvShapeButtons[5], Qt::LeftButton); }
};

TEST_F(HandOver, TheShiftIsSummedShownStoredAndEnded)
{
    OnModal<THandOverForm>([&](THandOverForm &f) {
        EXPECT_EQ(f.windowTitle(), "交班");
        const std::pair<QLabel *, const char *> shown[] = {
            {f.lb_User, "[0000]admin"},
            {f.lb_BTime, "2026-12-14 08:00"},
            {f.lb_ETime, "2026-12-14 18:00"},
            {f.lb_SumMoney, "200.00"},
            {f.lb_Type1, "160.00"},
            {f.lb_Type4, "2.00"},
            {f.KWLabel_Zfb, "30.00"},
            {f.KWLabel_Wx, "10.00"},
            {f.lb_Type8, "1.00"},
            {f.lb_Invoice, "4.00"},
            {f.lb_DestMoney, "20.00"},
            // every deposit taken in the shift, also the one its settlement has used since
            {f.lb_Foregift, "70.00"},
            {f.lb_Ticket, "10.00"},
            {f.lb_Type2, "0.00"},
            // no change recorded on a bill: the cash is what the drawer kept
            {f.lb_zl, "0.00"}};
        for (const auto &[label, text] : shown)
            EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
        EXPECT_FALSE(f.lb_zl->isVisible());
        KeepPicture(f, "handover.png");
        // Settled by another program while the form is open: it belongs to this shift.
        At(18, 5);
        Settle("S5", "0000", "2026-12-14 18:03", 7, 7);
        db->prompts.QueueInput("钱箱已清点");
        PressKey(&f, Qt::Key_Plus, Qt::KeypadModifier);
        NextLogin("0001", "123");
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_FALSE(f.isVisible());
    });
    OpenHandOver();
    EXPECT_EQ(db->prompts.Texts(), QStringList({"请输入交班备注:"}));
    EXPECT_EQ(
        Query("select concat_ws('|', bPOSID, bDate, bIncomeM::float8, bCash::float8, bZfb::float8, bWx::float8, "
              "bBankCard::float8, bTruncM::float8, bInvoice::float8, bDestMoney::float8, bConsumeM::float8, bMemo) "
              "from HandOver where bUser = '0000' order by bDate desc limit 1"),
        "01|2026-12-14 18:05|207|167|30|10|3|1.5|6|20|0|钱箱已清点");
    EXPECT_EQ(Query("select count(*) from GoodsInfo where gSaleOut <> 0"), "0");
    EXPECT_EQ(Query("select count(*) from SysLog where sType = 'POS' and sContent = '交班'"), "1");
    EXPECT_EQ(gOperatorId, "0001");
    EXPECT_EQ(window->Label_Main_User->text(), "操作员：" + gOperator);

    // The next shift of the first operator starts at the stored time: S5 is not counted twice.
    gOperatorId = "0000";
    gOperator = "[0000]admin";
    At(18, 30);
    OnModal<THandOverForm>([&](THandOverForm &f) {
        EXPECT_EQ(f.lb_BTime->text(), "2026-12-14 18:05");
        EXPECT_EQ(f.lb_SumMoney->text(), "0.00");
        PressKey(&f, Qt::Key_PageUp);
    });
    OpenHandOver();
    EXPECT_EQ(Query("select count(*) from HandOver"), "3");
}

TEST_F(HandOver, AFailedInsertKeepsTheMarksAndStillAsksForTheLogin)
{
    Sql("alter table HandOver add constraint no_boom check (bMemo <> 'boom')");
    OnModal<THandOverForm>([&](THandOverForm &f) {
        db->prompts.QueueInput("boom");
        f.bt_Memo->click();
        EXPECT_EQ(f.bt_Memo->toolTip(), "boom");
        NextLogin("0000", "");
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_FALSE(f.isVisible());
    });
    OpenHandOver();
    ASSERT_EQ(db->prompts.Texts().size(), 2);
    EXPECT_TRUE(db->prompts.Texts()[1].startsWith("插入 [交班] 记录时发生错误!原因:<br>"))
        << db->prompts.Texts()[1].toStdString();
    EXPECT_EQ(Query("select count(*) from GoodsInfo where gSaleOut <> 0"), "2");
    EXPECT_EQ(Query("select count(*) from HandOver"), "2");
    EXPECT_EQ(Query("select count(*) from SysLog where sContent = '交班'"), "0");
    EXPECT_EQ(gOperatorId, "0000"); // logged in again

    // Cancel writes nothing either.
    OnModal<THandOverForm>([&](THandOverForm &f) { PressKey(&f, Qt::Key_PageUp); });
    OpenHandOver();
    EXPECT_EQ(Query("select count(*) from GoodsInfo where gSaleOut <> 0"), "2");
    EXPECT_EQ(Query("select count(*) from HandOver"), "2");
}
