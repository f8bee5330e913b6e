// The cloakroom "物品寄存" of function 35: deposit numbers of a day, the search, hand-out and
// delete through the form, and the ticket as the receipt printer receives it.
#include "desk/tables/cloakroomform.h"
#include "service/billguard.h"
#include "desk/shiftservices.h"
#include "core/textutil.h"
#include "tests/desk/deskwindow.h"
#include "tests/desk/tableservice.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"

#include "controls/imgbtn.h"
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"

#include <QLabel>
#include <QSet>
#include <QTableWidget>

#include <atomic>

namespace {

// Tests the cloakroom on two levels. The first fixture calls the deposit functions directly and
// reads the table back; the second opens the form from the main window, drives its buttons and
// keys, and compares the prompts, the stored row and the printed bytes. Both hold the clock at one
// moment, because a deposit's number contains the day and the search works by date. Each fixture
// releases the clock again when a test ends.
void Today()
{
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
}

} // namespace

class Cloakroom : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        Today();
        Exec(
            "insert into CheckResInfo (cID, cDate, cWaiter, cName, cRes, cResBewrite, cState, cMemo, cNameJm, cResJm) values "
            "('CK202612130005', '2026-12-13 20:00', '[0001]张三', '赵六', '雨伞', '', '寄存', '', 'ZL', 'YS')");
    }
    void TearDown() override
    {
        // The null date-time takes the fixed clock away, so that it does not reach into tests that
        // run later.
        SetCurrentDateTimeForTests(QDateTime());
        TableService::TearDown();
    }
    QString Add(const QString &name, const QString &item, const QString &description, const QString &memo)
    {
        TDeposit d;
        d.Name = name;
        d.Item = item;
        d.Description = description;
        d.Memo = memo;
        return AddDeposit(d, "[0000]admin");
    }
};

TEST_F(Cloakroom, NumbersOfTheDay)
{
    EXPECT_EQ(Add("张三", "大衣", "黑色", ""), "CK202612140001"); // other days do not count
    EXPECT_EQ(Add("", "红酒", "", ""), "CK202612140002");
    // Puts the day's highest number at the last one with four digits, so the next deposit has to
    // grow a digit.
    Exec("insert into CheckResInfo (cID) values ('CK202612149999')");
    EXPECT_EQ(Add("", "帽子", "", ""), "CK2026121410000"); // five digits, never "0000" again
    // As text, CK202612149999 sorts after CK2026121410000. Taking the plain text maximum would
    // therefore draw 10000 a second time; the sequence has to be compared as a number or by length
    // first.
    EXPECT_EQ(Add("", "围巾", "", ""), "CK2026121410001");
    // The quick codes ZS and DY are derived from the name and the item. concat_ws skips nulls, so
    // the two columns for the hand-out are checked with "is null", which prints as t.
    EXPECT_EQ(Text("select concat_ws('|', cDate, cWaiter, cName, cRes, cResBewrite, cState, cNameJm, cResJm, "
                   "cTakeDate is null, cTakePassWord is null) from CheckResInfo where cID = 'CK202612140001'"),
              "2026-12-14 10:00|[0000]admin|张三|大衣|黑色|寄存|ZS|DY|t|t");
}

TEST_F(Cloakroom, TwoStationsAddingAtOnceDrawDistinctNumbers)
{
    // Lines both stations up before every single insert, so that they compete for the same next
    // number 100 times and not just at the start.
    std::barrier round(2);
    // Each station appends to its own list, so the lists need no lock; the error count is shared
    // and therefore atomic.
    QStringList numbers[2];
    std::atomic<int> errors = 0;
    TwoStations([&](int station, QSqlDatabase &con) {
        for (int i = 0; i < 100; ++i) {
            round.arrive_and_wait();
            try {
                TDeposit d;
                d.Item = "包";
                numbers[station] << AddDeposit(d, "[0000]admin", con);
            } catch (const EHallError &) {
                // Failures are counted inside the loop: a station that left it early would no
                // longer arrive at the barrier, and the other would wait there.
                ++errors;
            }
        }
    });
    EXPECT_EQ(errors, 0);
    const QStringList all = numbers[0] + numbers[1];
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 200);
    // 200 deposits ending at 0200 means that no number was skipped either. The text maximum is
    // good enough here, as all of the day's numbers have four digits.
    EXPECT_EQ(Text("select max(cID) from CheckResInfo"), "CK202612140200");
}

TEST_F(Cloakroom, SearchFindsEveryColumnAndWholeNumbersOnly)
{
    Add("张三", "大衣", "黑色", "口袋有钥匙");
    Add("李四", "红酒", "两瓶", "");
    // Gives the two deposits different states, so the state filter has something to separate.
    ASSERT_TRUE(HandOutDeposit("CK202612140002", "[0001]张三"));
    struct Case {
        const char *search;
        const char *state;
        QString found;
    };
    const Case cases[] = {
        {"", "全部", "CK202612140001,CK202612140002"},
        {"", "寄存", "CK202612140001"},
        {"", "取走", "CK202612140002"},
        {"CK202612140002", "全部", "CK202612140002"}, // a whole number
        {"CK2026121400", "全部", ""},                 // a part of a number
        {"ZS", "全部", "CK202612140001"},             // quick code of the name
        {"HJ", "全部", "CK202612140002"},             // quick code of the item
        {"黑色", "全部", "CK202612140001"},
        {" 钥匙 ", "全部", "CK202612140001"},
        {"李四", "全部", "CK202612140002"},
        {"admin", "全部", "CK202612140001,CK202612140002"}, // the operator who took it in
        {"%", "全部", ""},                                  // typed text, never a pattern
        {"雨伞", "全部", ""},                               // yesterday's
    };
    for (const Case &c : cases) {
        QStringList ids;
        // The same day serves as both ends of the range, yet deposits taken in at 10:00 are found:
        // the last day counts in full.
        for (const TDeposit &d : SearchDeposits(QDate(2026, 12, 14), QDate(2026, 12, 14), c.search, c.state))
            ids << d.Id;
        EXPECT_EQ(ids.join(","), c.found) << c.search << " " << c.state;
    }
    // The fixture's deposit from the evening of the 13th joins the two of the 14th.
    EXPECT_EQ(SearchDeposits(QDate(2026, 12, 13), QDate(2026, 12, 14), "", "全部").size(), 3);
}

class CloakroomForm : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterShiftServices();
        Today();
    }
    void TearDown() override
    {
        SetCurrentDateTimeForTests(QDateTime());
        DeskWindow::TearDown();
    }
    static void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); }
    QString State() const
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        q.exec("select coalesce(string_agg(cID || ':' || cState || ':' || cTakeOperation, ','), '') from CheckResInfo");
        q.next();
        return q.value(0).toString();
    }
};

TEST_F(CloakroomForm, DepositPrintHandOutAndDelete)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosWidth = 58;
    // Handlers are set up before the action that opens their dialog, because a modal dialog does
    // not return until it is closed. These steps run inside RunFunction(35) below.
    OnModal<TCloakroomForm>([&](TCloakroomForm &f) {
        EXPECT_EQ(f.windowTitle(), "物品寄存");
        EXPECT_EQ(f.cb_State->currentText(), "寄存");
        OnModal<TCloakroomItemDialog>([&](TCloakroomItemDialog &e) {
            EXPECT_EQ(e.lb_DocNo->text(), "CK202612140001");
            EXPECT_EQ(e.focusWidget(), e.ed_Res);
            // With all fields empty, PgDn only brings the first of the prompts compared at the
            // end, and the dialog stays open.
            PressKey(&e, Qt::Key_PageDown);
            EXPECT_TRUE(e.isVisible());                                   // nothing to keep
            PressKey(e.ed_Res, Qt::Key_unknown, Qt::NoModifier, "大衣");  // typed through an input method
            PressKey(e.ed_Name, Qt::Key_unknown, Qt::NoModifier, "张三"); // typed through an input method
            e.cb_Print->setFocus();
            PressKey(e.cb_Print, Qt::Key_Space, Qt::NoModifier, " ");
            EXPECT_TRUE(e.cb_Print->Checked());
            KeepPicture(e, "cloakroom-edit.png");
            PressKey(&e, Qt::Key_PageDown);
            EXPECT_FALSE(e.isVisible());
        });
        Click(f.bt_New);
        ASSERT_EQ(f.ADOCheckRes->rowCount(), 1);
        EXPECT_EQ(f.ADOCheckRes->item(0, 3)->text(), "大衣");
        KeepPicture(f, "cloakroom.png");

        // The answer has to be queued before the click that asks the question.
        db->prompts.QueueResult(prOK);
        Click(f.bt_Take);
        EXPECT_EQ(f.ADOCheckRes->rowCount(), 0); // only deposits still present are listed
        f.cb_State->setFocus();
        QTest::keyClick(f.cb_State, Qt::Key_Up); // "全部"
        ASSERT_EQ(f.ADOCheckRes->rowCount(), 1);
        // Refused with a message and no question, so no answer is queued for it.
        Click(f.bt_Take);  // twice
        Click(f.bt_Print); // and no ticket for it any more
        db->prompts.QueueResult(prOK);
        Click(f.bt_Delete);
        EXPECT_EQ(f.ADOCheckRes->rowCount(), 0);
        Click(f.KWPNGButton2);
        EXPECT_FALSE(f.isVisible());
    });
    window->RunFunction(35);
    // In order: the empty deposit, the hand-out question, the refused second hand-out, the refused
    // ticket, then the delete question and its confirmation.
    EXPECT_EQ(db->prompts.Texts(), QStringList({"寄存信息不能为空！", "确认客户要取走物品吗？", "该物品已被[取走]!",
                                                "该物品已被[取走],不能再进行打印!", "确定删除吗?", "删除成功"}));
    EXPECT_EQ(State(), "");
    const QByteArray ticket = printer.Job();
    // ESC ! 0x10 sets double height and ESC ! 0 returns to normal. Both lines are centred on the
    // 32 columns of 58 mm paper: (32 - 14) / 2 = 9 spaces before the number, (32 - 19) / 2 = 6
    // before the time. The explicit length 3 keeps the zero byte, which would otherwise end the
    // string.
    EXPECT_EQ(ticket, QByteArray("\x1b\x21\x10", 3) + QByteArray(9, ' ') + "CK202612140001\n"
                          + QByteArray("\x1b\x21\x00", 3) + QByteArray(6, ' ') + "2026-12-14 10:00:00\n\n\n\n\n\n");
}

TEST_F(CloakroomForm, AChangeKeepsNumberAndStateAndDatesTheDay)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec("insert into CheckResInfo (cID, cDate, cWaiter, cRes, cState) values "
                       "('CK202612140001', '2026-12-14 09:00', '[0001]张三', '伞', '寄存')"));
    OnModal<TCloakroomForm>([&](TCloakroomForm &f) {
        OnModal<TCloakroomItemDialog>([&](TCloakroomItemDialog &e) {
            EXPECT_EQ(e.ed_Res->text(), "伞");
            PressKey(e.ed_ResBewrite, Qt::Key_unknown, Qt::NoModifier, "蓝色"); // typed through an input method
            PressKey(&e, Qt::Key_PageDown);
        });
        ASSERT_EQ(f.ADOCheckRes->rowCount(), 1);
        Click(f.bt_Edit);
        // A deposit still present asks the more explicit question; cancelled, it stays.
        db->prompts.QueueResult(prCancel);
        Click(f.bt_Delete);
        EXPECT_EQ(f.ADOCheckRes->rowCount(), 1);
        // Closes the form, which lets RunFunction return to the checks below.
        PressKey(&f, Qt::Key_Escape);
    });
    window->RunFunction(35);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"该物品还没取走确定删除吗?"}));
    ASSERT_TRUE(q.exec("select concat_ws('|', cID, cDate, cWaiter, cRes, cResBewrite, cState) from CheckResInfo"));
    ASSERT_TRUE(q.next());
    // The change replaces the operator 张三 with the current one, and cDate now holds the day
    // without the 09:00 it had.
    EXPECT_EQ(q.value(0).toString(), "CK202612140001|2026-12-14|[0000]admin|伞|蓝色|寄存");
}
