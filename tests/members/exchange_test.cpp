// The points exchange: the goods list, the dialog through the points view with keys, the
// refusals and the numbering (an exchange of more points than a concurrent one left is in
// rules/).
#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "members/exchangegoodsform.h"
#include "members/memberpointsform.h"
#include "service/pointsexchange.h"
#include "tests/members/memberfixture.h"

#include <QLabel>

namespace {

// Gives M01 300 points left and 10 used, with goods at 100 and 300 points, so the dearer one costs
// exactly what the member has.
class ExchangeTest : public ::testing::Test {
protected:
    ExchangeTest()
    {
        db.Exec("update Custom set cLastInteg = 300, cUseInteg = 10 where cId = 'M01'");
        db.Exec(
            "insert into ExchangeGoods (eId, eGoodsName, eIntegral) values ('001', '雨伞', 100), ('002', '茶杯', 300)");
    }

    // The points view with M01 focused.
    std::unique_ptr<TMemberPointsForm> View()
    {
        // Shown and given its events before the row is looked for. The row must be current when
        // the view is handed back, because the exchange works on the focused member.
        auto view = std::make_unique<TMemberPointsForm>();
        view->show();
        QApplication::processEvents();
        EXPECT_TRUE(view->cxGrid1->GoToRow("cId", "M01"));
        return view;
    }

    // Runs the exchange dialog from the view; `act` works it.
    template <class Act>
    void Exchange(TMemberPointsForm &view, Act act)
    {
        // The action has to be registered before ExchangeClick opens the dialog, and it must close
        // the dialog itself, by OK or by reject.
        OnNextDialog<TPointsExchangeDialog>(act);
        view.ExchangeClick();
    }

    MemberDatabase db;
};

} // namespace

TEST_F(ExchangeTest, ExchangesThroughTheDialogNumberedByDay)
{
    auto view = View();
    SaveShot(view.get(), "members-changeintegral");
    Exchange(*view, [this](TPointsExchangeDialog *d) {
        EXPECT_EQ(d->lblPointsLeft->text(), "300");
        EXPECT_EQ(d->lblPointsUsed->text(), "10");
        // The first goods are chosen from the start, which gives 100. Picking another one puts its
        // points into the field.
        EXPECT_EQ(d->KWIntEdit1->Value(), 100);
        Choose(d->KWComboBox1, 1);
        EXPECT_EQ(d->KWIntEdit1->Value(), 300);
        // The figure typed is what is deducted, not the goods' points.
        Type(d->KWIntEdit1, "250");
        PressKey(d->KWIntEdit1, Qt::Key_Return);
        PressKey(d->KWDateEdit1, Qt::Key_Return);
        Type(d->KWMemo1, "生日");
        SaveShot(d, "members-addchange");
        Click(d->btnOK);
    });
    // 300 less 250 leaves 50, and the 10 used before become 260.
    EXPECT_EQ(db.Value("select cLastInteg || '|' || cUseInteg from Custom where cId = 'M01'"), "50|260");
    view->cxGrid1->GoToRow("cId", "M01");
    // Exactly the points left: allowed, leaves 0.
    Exchange(*view, [](TPointsExchangeDialog *d) {
        Type(d->KWIntEdit1, "50");
        Click(d->btnOK);
    });
    // Numbers are made of CI, station 01, the day 261214 and a counter. The 茶杯 row keeps the 250
    // typed, although the goods are listed at 300.
    EXPECT_EQ(db.Rows("select cID, cName, cDate, cMemberID, cIntegral, cAdmin, cMemo from ChangeInfo order by cID"),
              (QStringList{"CI01261214001|茶杯|2026-12-14|M01|250|admin|生日",
                           "CI01261214002|雨伞|2026-12-14|M01|50|admin|"}));
    EXPECT_EQ(db.Rows("select sType || '|' || sContent from SysLog order by id"),
              (QStringList{"添加|会员张三积分兑换茶杯", "添加|会员张三积分兑换雨伞"}));
    EXPECT_EQ(view->Label1->text(), "会员：张三相关兑换信息。 剩余积分：0");
    EXPECT_EQ(view->cxGrid2->Model()->rowCount(), 2);
}

TEST_F(ExchangeTest, TooFewOrNoPointsAreRefusedAndNoGoodsOpensNothing)
{
    auto view = View();
    const struct {
        // 301 is one point more than M01 has. Zero and negative figures share one message.
        const char *points, *text;
    } cases[] = {
        {"301", "会员积分小于要兑换物品所需积分！"}, {"0", "抵扣积分必须大于0！"}, {"-5", "抵扣积分必须大于0！"}};
    for (const auto &c : cases) {
        db.prompts.Clear();
        Exchange(*view, [&](TPointsExchangeDialog *d) {
            Type(d->KWIntEdit1, c.points);
            Click(d->btnOK);
            EXPECT_TRUE(d->isVisible());
            // The refusal left the dialog open, so it is dismissed here to let ExchangeClick
            // return.
            d->reject();
        });
        EXPECT_EQ(db.prompts.Texts(), QStringList{c.text}) << c.points;
    }
    EXPECT_EQ(db.Value("select count(*) from ChangeInfo"), "0");
    EXPECT_EQ(db.Value("select cLastInteg from Custom where cId = 'M01'"), "300");

    db.Exec("delete from ExchangeGoods");
    db.prompts.Clear();
    // Called directly and without a dialog action, since with no goods the message must come
    // instead of the dialog.
    view->ExchangeClick();
    EXPECT_EQ(db.prompts.Texts(), QStringList{"还没有可兑换的商品，请先设置兑换商品！"});
}

TEST_F(ExchangeTest, TheGoodsListAddsModifiesAndDeletes)
{
    TExchangeGoodsForm list;
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.cxGrid1->Model()->rowCount(), 2);
    EXPECT_EQ(list.cxGrid1->FooterText(0), "共有2条记录");
    SaveShot(&list, "members-exchangegoods");
    ASSERT_TRUE(list.Locate("eId", "002"));
    // The Cancel answers the first deletion only. The second finds nothing queued, counts as
    // confirmed and removes 002, the row located above.
    db.prompts.QueueResult(prCancel);
    list.DeleteClick();
    EXPECT_EQ(list.cxGrid1->Model()->rowCount(), 2);
    list.DeleteClick();
    EXPECT_EQ(db.Rows("select eId from ExchangeGoods"), QStringList{"001"});
}
