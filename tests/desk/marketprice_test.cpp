// Market prices: saved all or nothing, the choice of market-price dishes, the form's filter.
#include "desk/ordering/marketpriceform.h"
#include "controls/kwedit.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "tests/desk/deskfixture.h"
#include "tests/desk/tableservice.h"
#include "tests/support/keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

class MarketPrices : public TableService {
protected:
    // Puts id, name, unit, price and market-price tag of the G goods into one text, so a single
    // comparison also catches a change to a dish that should have stayed as it was. trim_scale
    // drops trailing zeros, giving 45 and not 45.0000.
    QString Goods() const
    {
        return Text(
            "select string_agg(gID || ':' || gName || ':' || gUnit || ':' || trim_scale(gSellM) || ':' || gTimeTag, ',' "
            "order by gID) from GoodsInfo where gID like 'G%'");
    }
};

TEST_F(MarketPrices, AFailedSaveChangesNoPrice)
{
    QList<TMarketPriceRow> rows = LoadMarketPriceList();
    ASSERT_EQ(rows.size(), 3);
    rows[0].NewPrice = Money::FromInt(45);
    rows[1].NewName = "鲜啤";
    const QString before = Goods();
    // Makes the database refuse G002 only. G001's new price is in the same save, so finding it
    // unchanged afterwards shows that the whole save was undone.
    Exec("create function refuse_g002() returns trigger language plpgsql as "
         "$$ begin if new.gID = 'G002' then raise exception 'refused'; end if; return new; end $$");
    Exec("create trigger refuse_g002 before update on GoodsInfo for each row execute function refuse_g002()");
    EXPECT_THROW(SaveMarketPrices(rows), EDatabaseError);
    EXPECT_EQ(Goods(), before);
    Exec("drop trigger refuse_g002 on GoodsInfo");
    // The same rows are saved again after the failure. The result counts changed dishes: G001's
    // price and G002's name make 2, while G003 is untouched.
    EXPECT_EQ(SaveMarketPrices(rows), 2);
    EXPECT_EQ(Goods(), "G001:宫保鸡丁:份:45:0,G002:鲜啤:瓶:10:0,G003:米饭:碗:2:0");
    EXPECT_EQ(SaveMarketPrices(LoadMarketPriceList()), 0);
}

TEST_F(MarketPrices, TheChoiceMarksExactlyTheTickedGoods)
{
    SaveTimePriceChoices({"G001", "G003"});
    EXPECT_EQ(Goods(), "G001:宫保鸡丁:份:38:1,G002:啤酒:瓶:10:0,G003:米饭:碗:2:1");
    // An empty choice is valid and clears the tag from every dish.
    SaveTimePriceChoices({});
    EXPECT_EQ(Int("select count(*) from GoodsInfo where gTimeTag = 1"), 0);
}

TEST_F(MarketPrices, TheFormShowsMarketPriceDishesAndMarksChangesAndZeroPrices)
{
    Exec("update GoodsInfo set gTimeTag = 1 where gID in ('G001', 'G002')");
    Exec("update GoodsInfo set gSellM = 0 where gID = 'G002'");
    TMarketPriceForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The filter hides rows and does not remove them, so row numbers stay fixed: row 1 is G002
    // whatever is shown.
    const auto shown = [&form] {
        QStringList ids;
        for (int r = 0; r < form.grd_Goods->rowCount(); ++r)
            if (!form.grd_Goods->isRowHidden(r))
                ids << form.grd_Goods->item(r, 0)->text();
        return ids;
    };
    EXPECT_EQ(shown(), QStringList({"G001", "G002"}));
    EXPECT_EQ(form.grd_Goods->item(1, 5)->foreground().color(), QColor(Qt::red)); // price 0
    EXPECT_EQ(form.grd_Goods->item(0, 5)->foreground().color(), QColor(Qt::black));
    // The new price typed into its cell, the current one of the first row: the first key opens
    // the cell's editor, Enter commits.
    QTableWidget *grid = form.grd_Goods;
    // Keys sent to the grid go to its current cell, so the test stops here if that is not in the
    // price column.
    ASSERT_EQ(grid->currentColumn(), 5);
    TypeInto(grid, "4");
    QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    TypeInto(editor, "2");
    PressKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->item(0, 5)->text(), "42");
    EXPECT_EQ(grid->item(0, 5)->foreground().color(), QColor(Qt::red));
    // A click on the box or the round mark of a choice.
    const auto click = [](QAbstractButton *b) {
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
    };
    click(form.cb_TimePrice);
    // G001 is the row with a new price, 42. The next click unticks the box, so that it does not
    // narrow the search.
    EXPECT_EQ(shown(), QStringList({"G001"}));
    click(form.cb_TimePrice);
    click(form.rb_jm);
    TypeInto(form.ed_Find, "mf");
    // G003 is not tagged as a market-price dish, so this choice searches beyond the list the form
    // opened with.
    EXPECT_EQ(shown(), QStringList({"G003"}));
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    // Taken only when the variable names a folder; no expectation depends on it.
    if (!folder.isEmpty()) {
        form.rb_Time->click();
        QApplication::processEvents();
        form.grab().save(QDir(folder).filePath("market-prices.png"));
    }
    // Without the picture step G001's row is hidden by the search at this point, yet its 42 is
    // saved: the filter does not limit what is written.
    PressKey(&form, Qt::Key_PageDown);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"菜品信息已更新! 如果使用了[无线点菜器], 请<RED>重新下载菜品</C>!"});
    EXPECT_EQ(Text("select trim_scale(gSellM) from GoodsInfo where gID = 'G001'"), "42");
}
