// Texts typed into the staff combo of the staff performance and into the goods type combo of
// the commissions: a typed staff id, a typed type id or name, or an entry's own text.
#include "tests/reports/forms/salesfixture.h"

#include "controls/kwcombobox.h"
#include "reports/forms/commissionreport.h"
#include "reports/forms/staffsalessummary.h"

namespace {

// Types `text` into the combo as a person does and presses Enter.
void TypeIntoCombo(TKWComboBox *combo, const QString &text)
{
    Type(combo, text);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
}

TEST(StaffCombos, ATypedStaffIdOrNameChoosesTheStaffMember)
{
    SalesDatabase db;
    TSettlementRow settled = Row("ZD09", "2024-05-02 12:00:00");
    settled.User = "0002";
    db.Settle(settled);
    db.Exec("insert into DestineInfo (dID, dNowDate, dAdmin, dState) values ('Y1', '2024-05-03 10:00:00', '0001', 0)");
    TStaffSalesSummary form;
    form.show();
    TKWComboBox *seller = form.Combo("cmbSeller");
    ASSERT_TRUE(seller->isEditable());
    const struct {
        const char *typed;
        QStringList staff;
    } cases[] = {{"0002", {"0002"}}, {"0001", {"0001"}}, {"李四", {"0002"}}, {"000", {}}, {"全部", {"0001", "0002"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TypeIntoCombo(seller, QString::fromUtf8(c.typed));
        EXPECT_EQ(GridValues(form.findChild<TReportGrid *>(), "bUser"), c.staff);
    }
}

TEST(StaffCombos, ATypedTypeIdOrNameFiltersTheCommissionsPerType)
{
    SalesDatabase db;
    db.Exec("insert into ReckonDM (mDocNo, mDateTime, mTableID, mGoodsID, mGoodsName, mGoodsNum, mGoodsPrice, mDeduct,"
            " mDeductSum, mWaiter) values"
            " ('ZD01', '2024-05-13 11:30:00', 'A1', 'G01', '宫保鸡丁', 2, 10, 1, 2, '0001'),"
            " ('ZD01', '2024-05-13 11:30:00', 'A1', 'G02', '拍黄瓜', 1, 6, 1, 1, '0001'),"
            " ('ZD02', '2024-05-14 18:30:00', 'B1', 'G03', '水煮鱼', 1, 50, 5, 5, '0002')");
    TCommissionReport form;
    form.show();
    ClickTab(form.cxPageControl1, 2);
    TKWComboBox *types = form.Combo("cmbGoodsType");
    ASSERT_TRUE(types->isVisible());
    ASSERT_TRUE(types->isEditable());
    TReportGrid *grid = static_cast<TReportGrid *>(form.cxPageControl1->currentWidget());
    const struct {
        const char *typed;
        QStringList rows;
    } cases[] = {
        {"凉菜", {"凉菜|1|6.00|1.00"}},  // an entry's text: that type
        {"103", {"川菜|1|50.00|5.00"}},  // a sub-type by its id
        {"川菜", {"川菜|1|50.00|5.00"}}, // or by its name
        {"湘菜", {}},
        {"全部", {"凉菜|1|6.00|1.00", "川菜|1|50.00|5.00", "热菜|2|20.00|2.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TypeIntoCombo(types, QString::fromUtf8(c.typed));
        EXPECT_EQ(GridRows(grid, {"tName", "mGoodsNumSum", "mGoodsMonSum", "mDeductMonSum"}), c.rows);
    }
}

} // namespace
