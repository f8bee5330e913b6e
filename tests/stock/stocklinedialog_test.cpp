// The line dialog's search box by keys: each character finds the goods again among those read
// (number, name or quick code in either case, "%" and "_" as typed); Enter reads them again, so
// a goods stored since shows.
#include "controls/kwedit.h"
#include "foundation/housegrid.h"
#include "stock/stocklinedialog.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/formkeys.h"

#include <algorithm>

namespace {

// The numbers of the goods listed, sorted.
QString Listed(const TStockLineDialog &d)
{
    QStringList ids;
    for (int r = 0; r < d.cxGrid1->Model()->rowCount(); ++r)
        ids << d.cxGrid1->Model()->RawValue(r, 0).toString();
    std::sort(ids.begin(), ids.end());
    return ids.join(QLatin1Char(' '));
}

} // namespace

class LineDialogSearch : public StockFixture {};

TEST_F(LineDialogSearch, EachKeystrokeFindsAmongTheGoodsReadAndEnterReadsAgain)
{
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gUseStock, gIsDosage) values "
         "('G1', 1, '大米', 'DM', '斤', 1, 1), ('G2', 1, '面粉', 'MF', '斤', 1, 0), "
         "('G10', 1, '米粉_细', 'mfx', '斤', 1, 0), ('G3', 1, '可乐', 'KL', '瓶', 0, 0)");
    QList<TStockDocLine> lines;
    TStockLineDialog d;
    d.TargetLines = &lines;
    d.DepotId = "000";
    d.show();
    QApplication::setActiveWindow(&d);
    d.OpenGoods();
    const struct {
        const char *typed;
        const char *listed;
    } cases[] = {{"", "G1 G10 G2"}, {"g1", "G1 G10"}, {"mf", "G10 G2"}, {"MFX", "G10"}, {"米", "G1 G10"},
                 {"_", "G10"},      {"%", ""},        {"kl", ""},       {"  dm ", "G1"}};
    for (const auto &c : cases) {
        Type(d.KWEdit1, QString::fromUtf8(c.typed));
        EXPECT_EQ(Listed(d), c.listed) << c.typed;
        if (*c.listed)
            EXPECT_TRUE(QString(c.listed).split(' ').contains(d.PickedGoods())) << c.typed;
    }
    // The same goods found again (the list stays): the first one listed is still the one picked.
    Type(d.KWEdit1, "g");
    const QString first = d.PickedGoods();
    d.cxGrid1->View()->setCurrentIndex(d.cxGrid1->Proxy()->index(1, 0));
    ASSERT_NE(d.PickedGoods(), first);
    QTest::keyClicks(d.KWEdit1, " ");
    EXPECT_EQ(Listed(d), "G1 G10 G2");
    EXPECT_EQ(d.PickedGoods(), first);

    Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gUseStock) values ('G4', 1, '白糖', 'BT', '斤', 1)");
    Type(d.KWEdit1, "bt");
    EXPECT_EQ(Listed(d), "");
    PressKey(d.KWEdit1, Qt::Key_Return);
    EXPECT_EQ(Listed(d), "G4");
    EXPECT_EQ(d.PickedGoods(), "G4");
}
