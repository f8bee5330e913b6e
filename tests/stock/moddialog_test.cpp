// The line dialog of "修改" lists the goods of the focused line as each kind reads it: the
// requisitions and the transfer the chosen depot's own stock row (none when that depot holds
// none, even where another depot does), the purchases the goods' own cost with the chosen
// depot's quantity (0 where it holds none); accepting changes the line's quantity either way.
#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwnumericedit.h"
#include "stock/purchaseinform.h"
#include "tests/stock/stockformkeys.h"
#include "tests/stock/stockshell.h"
#include "tests/support/gridtexts.h"

#include <QTableView>

namespace {

struct ModCase {
    int button;
    const char *form;
    bool price; // the dialog takes a price
    // What the dialog lists in 厨房仓 for 大米 (held only in 总仓库) and for 面粉, as
    // "id/price/stock" rows joined by ";".
    const char *rice;
    const char *flour;
};

const ModCase kCases[] = {
    {8, "F_StorageMove", false, "", "G2/3.80/4"},           {9, "F_DepotInto", true, "G1/2.50/0", "G2/3.00/4"},
    {10, "F_DeIntoCancel", true, "G1/2.50/0", "G2/3.00/4"}, {11, "F_PDepotOut", false, "", "G2/3.80/4"},
    {12, "F_DeOutCancel", false, "", "G2/3.80/4"},
};

QString Listed(const TStockLineDialog &d)
{
    QStringList rows;
    const QStringList ids = GridValues(d.cxGrid1, "gID"), prices = GridValues(d.cxGrid1, "sPrice"),
                      stock = GridValues(d.cxGrid1, "sNum");
    for (int r = 0; r < ids.size(); ++r)
        rows << ids[r] + "/" + prices[r] + "/" + stock[r];
    return rows.join(";");
}

} // namespace

class StockModDialog : public StockForms {
protected:
    void SetUp() override
    {
        StockForms::SetUp();
        db->Exec("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values ('01', '厨房仓', '0101', '', 0) "
                 "on conflict do nothing");
        db->Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gUseStock, gStockM) values "
                 "('G1', 1, '大米', 'DM', '斤', 1, 2.5), ('G2', 1, '面粉', 'MF', '斤', 1, 3)");
        db->Exec(
            "insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'G1', 5, 2), ('000', 'G2', 10, 3.2), "
            "('01', 'G2', 4, 3.8)");
        db->Exec("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
    }
};

TEST_F(StockModDialog, ListsTheChosenDepotsOwnRowAndChangesTheLine)
{
    for (const ModCase &c : kCases) {
        SCOPED_TRACE(c.form);
        auto *f = OpenStock<TStockDocForm>(c.button, QString::fromLatin1(c.form));
        ASSERT_NE(f, nullptr);
        PickText(f->KWCDepot, "总仓库");
        ASSERT_TRUE(WithDialog<TStockLineDialog>([&] { Click(f->KWBAdd); },
                                                 [&](TStockLineDialog &d) {
                                                     for (const char *goods : {"dm", "mf"})
                                                         if (c.price)
                                                             EnterLine(d, goods, "2", "5");
                                                         else
                                                             EnterLineWithoutPrice(d, goods, "2");
                                                 }));
        ASSERT_EQ(f->Lines.size(), 2);
        PickText(f->KWCDepot, "厨房仓");
        for (int row = 0; row < 2; ++row) {
            f->cxGrid1->View()->setCurrentIndex(f->cxGrid1->Proxy()->index(row, 0));
            const TStockDocLine before = f->Lines[row];
            ASSERT_TRUE(WithDialog<TStockLineDialog>(
                [&] { Click(f->KWBMod); },
                [&](TStockLineDialog &d) {
                    EXPECT_EQ(d.windowTitle(), f->Kind().Caption + "商品__修改");
                    EXPECT_EQ(Listed(d), QString::fromUtf8(row == 0 ? c.rice : c.flour)) << row;
                    // The line's own figures are offered, whatever the list holds.
                    EXPECT_EQ(d.PickedGoods(), before.GoodsId);
                    Type(d.KWFGoodsNum, "7");
                    Click(d.KWBOK);
                }));
            EXPECT_EQ(f->Lines[row].Num, Money::FromInt(7)) << row;
            EXPECT_EQ(f->Lines[row].Price, before.Price) << row;
            EXPECT_EQ(f->Lines[row].Amount, before.Price * Money::FromInt(7)) << row;
        }
        f->Lines.clear();
        f->close();
    }
}
