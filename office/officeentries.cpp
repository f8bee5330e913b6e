/*
 * Holds the tables that tie each back office button to a form class, a title and a right, and runs
 * an entry when its button is clicked. Tab and Modal build the entries, and the difference between
 * them is the FormName, which is empty for a modal form. The main window and its frames create
 * their buttons from the tables in list order and pass a clicked entry to RunOfficeEntry, which
 * tests the right before it opens anything. Class names must match those given to
 * RegisterFormClass, since they are the link between a table and its form.
 */
#include "office/officeentries.h"

#include "foundation/baseform.h"
#include "foundation/formtabs.h"
#include "core/prompts.h"
#include "core/rights.h"

#include <QWidget>

namespace {

// Builds an entry that opens in a tab. The FormName comes from dropping the first character of the
// class: "TF_GoodsManage" gives "F_GoodsManage" and "Tfrm_TableInfo" gives "frm_TableInfo".
TOfficeEntry Tab(const QString &button, const QString &title, TOfficeRight right, int position,
                 const QString &className, bool showCloseButton = false)
{
    // The hosted form is named after its class without the leading T.
    return {button, title, right, position, className, className.mid(1), showCloseButton};
}

// Builds an entry that opens modally. The empty FormName is what RunOfficeEntry tests to tell it
// from a tab, and the close button flag is false because it is read only for tabs.
TOfficeEntry Modal(const QString &button, const QString &title, TOfficeRight right, int position,
                   const QString &className)
{
    return {button, title, right, position, className, QString(), false};
}

// Makes the button's object name, so 3 gives "AdvShapeButton3". The numbers start again in each
// table, so a name is unique only within its own bar or frame, and a search must start there.
QString B(int n)
{
    return QStringLiteral("AdvShapeButton%1").arg(n);
}

} // namespace

// The entries of the bar above the tabs. The main window adds its exit button after these, in a
// copy of the list.
const QList<TOfficeEntry> &TopBarEntries()
{
    using R = TOfficeRight;
    // List order is the order on screen, so button 5 stands between 2 and 3. Forms that also
    // appear in a frame's table carry the same right and position there, such as TF_GoodsManage
    // with Stock 2; change both together, or one button would refuse what the other opens.
    static const QList<TOfficeEntry> entries{
        Tab(B(1), QStringLiteral("餐台信息"), R::Report, 2, QStringLiteral("Tfrm_TableInfo")),
        Modal(B(2), QStringLiteral("会员充值"), R::Member, 3, QStringLiteral("Tfrm_MebAddMoney")),
        Tab(B(5), QStringLiteral("会员管理"), R::None, 0, QStringLiteral("TF_MemberInfo"), true),
        Tab(B(3), QStringLiteral("商品管理"), R::Stock, 2, QStringLiteral("TF_GoodsManage")),
        Modal(B(4), QStringLiteral("短信发送"), R::Settings, 15, QStringLiteral("TF_SMS")),
    };
    return entries;
}

// The member frame's table. The static list is built on the first call and lives until the program
// ends, so callers may hold the returned reference.
const QList<TOfficeEntry> &MemberEntries()
{
    using R = TOfficeRight;
    // The tab entries here ask for the hosted form's own close button, which the tab entries of
    // the stock, settings and report tables do not. Positions do not follow the button numbers:
    // button 2 tests position 8 and button 12 tests 14.
    static const QList<TOfficeEntry> entries{
        Tab(B(1), QStringLiteral("会员管理"), R::None, 0, QStringLiteral("TF_MemberInfo"), true),
        Tab(B(2), QStringLiteral("会员积分兑换"), R::Member, 8, QStringLiteral("TF_ChangeIntegral"), true),
        Tab(B(3), QStringLiteral("往来单位管理"), R::Member, 9, QStringLiteral("TF_CompanyInfo"), true),
        Tab(B(4), QStringLiteral("往来单位挂账查询"), R::Member, 10, QStringLiteral("TF_QueryTally"), true),
        Tab(B(5), QStringLiteral("会员级别设置"), R::Member, 12, QStringLiteral("TF_MebLevelSet"), true),
        Tab(B(6), QStringLiteral("充值多少送多少"), R::Member, 13, QStringLiteral("TF_MoneyCdsSds"), true),
        Modal(B(7), QStringLiteral("会员相关参数设置"), R::Member, 15, QStringLiteral("TF_MemberSet")),
        Tab(B(8), QStringLiteral("会员充值查询"), R::None, 0, QStringLiteral("TF_MoneyJl"), true),
        Tab(B(9), QStringLiteral("会员生日查询"), R::Member, 16, QStringLiteral("TF_MemberBirthday"), true),
        Tab(B(10), QStringLiteral("会员转账查询"), R::Member, 17, QStringLiteral("TF_MemberAccount"), true),
        Tab(B(11), QStringLiteral("储值卡变动查询"), R::Member, 18, QStringLiteral("TF_MemberMoneyCheck"), true),
        Tab(B(12), QStringLiteral("兑换商品"), R::Member, 14, QStringLiteral("TF_ExchangeGoods"), true),
    };
    return entries;
}

// The stock frame's table, in which button number and rights position agree from 1 to 12.
const QList<TOfficeEntry> &StockEntries()
{
    using R = TOfficeRight;
    static const QList<TOfficeEntry> entries{
        Tab(B(1), QStringLiteral("供货商设置"), R::Stock, 1, QStringLiteral("TF_YielderManage")),
        Tab(B(2), QStringLiteral("商品管理"), R::Stock, 2, QStringLiteral("TF_GoodsManage")),
        Tab(B(3), QStringLiteral("仓库设置"), R::Stock, 3, QStringLiteral("TF_SetDepot")),
        Tab(B(4), QStringLiteral("库存报警"), R::Stock, 4, QStringLiteral("TF_StockAlarm")),
        Tab(B(5), QStringLiteral("库存查询"), R::Stock, 5, QStringLiteral("TF_StockChange")),
        Tab(B(6), QStringLiteral("备货管理"), R::Stock, 6, QStringLiteral("TF_StockUp")),
        Tab(B(7), QStringLiteral("供货查询"), R::Stock, 7, QStringLiteral("TF_ProvideGoodsManage")),
        Tab(B(8), QStringLiteral("库存调拨"), R::Stock, 8, QStringLiteral("TF_StorageMove")),
        Tab(B(9), QStringLiteral("采购入库"), R::Stock, 9, QStringLiteral("TF_DepotInto")),
        Tab(B(10), QStringLiteral("采购退货"), R::Stock, 10, QStringLiteral("TF_DeIntoCancel")),
        Tab(B(11), QStringLiteral("领料出库"), R::Stock, 11, QStringLiteral("TF_PDepotOut")),
        Tab(B(12), QStringLiteral("领料退货"), R::Stock, 12, QStringLiteral("TF_DeOutCancel")),
    };
    return entries;
}

// The settings frame's table, which mixes hosted tabs with modal forms.
const QList<TOfficeEntry> &SettingsEntries()
{
    using R = TOfficeRight;
    // Positions match the button numbers up to 9 and then run backwards: buttons 10 to 14 test
    // positions 14 down to 10. The help entry tests no right, so its position 0 is not read.
    static const QList<TOfficeEntry> entries{
        Tab(B(1), QStringLiteral("基础信息"), R::Settings, 1, QStringLiteral("TF_BaseInfo")),
        Tab(B(2), QStringLiteral("打印设置"), R::Settings, 2, QStringLiteral("TF_Print")),
        Tab(B(3), QStringLiteral("参数设置"), R::Settings, 3, QStringLiteral("TF_Parameter")),
        Tab(B(4), QStringLiteral("计时设置"), R::Settings, 4, QStringLiteral("TF_TimeSet")),
        Tab(B(5), QStringLiteral("员工管理"), R::Settings, 5, QStringLiteral("TF_PersonManage")),
        Tab(B(6), QStringLiteral("套餐设置"), R::Settings, 6, QStringLiteral("TF_FixedPriceMeal")),
        Tab(B(7), QStringLiteral("日志管理"), R::Settings, 7, QStringLiteral("TF_LogManage")),
        Tab(B(8), QStringLiteral("员工提成设置"), R::Settings, 8, QStringLiteral("TF_SetDeduct")),
        Tab(B(9), QStringLiteral("商品限时促销设置"), R::Settings, 9, QStringLiteral("TF_GoodsAgioTimeM")),
        Modal(B(10), QStringLiteral("数据清理"), R::Settings, 14, QStringLiteral("TF_DataDel")),
        Modal(B(11), QStringLiteral("恢复数据库"), R::Settings, 13, QStringLiteral("TF_Recovery")),
        Modal(B(12), QStringLiteral("备份数据库"), R::Settings, 12, QStringLiteral("TF_Backups")),
        Tab(B(13), QStringLiteral("优惠方案"), R::Settings, 11, QStringLiteral("TF_SetAgio")),
        Modal(B(14), QStringLiteral("权限管理"), R::Settings, 10, QStringLiteral("TF_SetPower")),
        Tab(B(15), QStringLiteral("帮助文档"), R::None, 0, QStringLiteral("TF_Help")),
    };
    return entries;
}

// The report frame's table, the longest, with 34 entries that each test a different position of
// the report rights.
const QList<TOfficeEntry> &ReportEntries()
{
    using R = TOfficeRight;
    // Buttons 1 to 26 test the position two above their number, so button 1 tests 3 and button 26
    // tests 28. The rest follow no such rule: button 27 tests 32 and button 33 tests 1. A new
    // entry therefore needs its position looked up, not derived from its number.
    static const QList<TOfficeEntry> entries{
        Tab(B(1), QStringLiteral("预订查询"), R::Report, 3, QStringLiteral("TF_DestineReport")),
        Tab(B(2), QStringLiteral("加单查询"), R::Report, 4, QStringLiteral("TF_OpenTableBillQuery")),
        Tab(B(3), QStringLiteral("结帐单查询"), R::Report, 5, QStringLiteral("TF_ReckonBillQuery")),
        Tab(B(4), QStringLiteral("赠菜查询"), R::Report, 6, QStringLiteral("TF_AddDishStati")),
        Tab(B(5), QStringLiteral("退菜查询"), R::Report, 7, QStringLiteral("TF_CancelFormStati")),
        Tab(B(6), QStringLiteral("退台查询"), R::Report, 8, QStringLiteral("TF_WithDrawTableQuery")),
        Tab(B(7), QStringLiteral("项目反查"), R::Report, 9, QStringLiteral("TF_ItemReverse")),
        Tab(B(8), QStringLiteral("人均消费查询"), R::Report, 10, QStringLiteral("TF_AverageConsumeStati")),
        Tab(B(9), QStringLiteral("销售商品查询"), R::Report, 11, QStringLiteral("TF_GoodsSellStati")),
        Tab(B(10), QStringLiteral("值台服务生服务情况"), R::Report, 12, QStringLiteral("TF_WaiterOnDuty")),
        Tab(B(11), QStringLiteral("营业时段汇总"), R::Report, 13, QStringLiteral("TF_PeriodStati")),
        Tab(B(12), QStringLiteral("客户消费查询"), R::Report, 14, QStringLiteral("TF_ClientSellStati")),
        Tab(B(13), QStringLiteral("翻台率统计"), R::Report, 15, QStringLiteral("TF_RollbackTableDegree")),
        Tab(B(14), QStringLiteral("退菜汇总"), R::Report, 16, QStringLiteral("TF_CancelStati")),
        Tab(B(15), QStringLiteral("赠菜汇总"), R::Report, 17, QStringLiteral("TF_PresentGoodsStati")),
        Tab(B(16), QStringLiteral("折扣汇总"), R::Report, 18, QStringLiteral("TF_MemAgioStati")),
        Tab(B(17), QStringLiteral("挂帐汇总"), R::Report, 19, QStringLiteral("TF_CompanyArrearStati")),
        Tab(B(18), QStringLiteral("消费明细汇总"), R::Report, 20,
            QStringLiteral("TF_ConsumeDetailStatiAccordToWaiter")),
        Tab(B(19), QStringLiteral("收银员考核"), R::Report, 21, QStringLiteral("TF_CashierAssess")),
        Tab(B(20), QStringLiteral("员工业绩汇总"), R::Report, 22, QStringLiteral("TF_SellerWorkStati")),
        Tab(B(21), QStringLiteral("餐台营业分析"), R::Report, 23, QStringLiteral("TF_TableBusinessAnalysis")),
        Tab(B(22), QStringLiteral("餐厅营业分析"), R::Report, 24, QStringLiteral("TF_RoomBusinessAnalysis")),
        Tab(B(23), QStringLiteral("走势图分析"), R::Report, 25, QStringLiteral("TF_ClientFluxStati")),
        Tab(B(24), QStringLiteral("销售出品走势图"), R::Report, 26, QStringLiteral("TF_SellGoodsTrendChart")),
        Tab(B(25), QStringLiteral("提成统计"), R::Report, 27, QStringLiteral("TF_EmployeeDeductList")),
        Tab(B(26), QStringLiteral("收银查询"), R::Report, 28, QStringLiteral("TF_GatherCashStati")),
        Tab(B(27), QStringLiteral("发票查询"), R::Report, 32, QStringLiteral("TF_InvoiceQuery")),
        Tab(B(28), QStringLiteral("收款查询-单据汇总"), R::Report, 30, QStringLiteral("TF_GatherCashBillStati")),
        Tab(B(29), QStringLiteral("收款查询-日汇总"), R::Report, 31, QStringLiteral("TF_GatherCashDateStati")),
        Tab(B(30), QStringLiteral("交班查询"), R::Report, 34, QStringLiteral("TF_NextShiftStati")),
        Tab(B(31), QStringLiteral("赠券查询"), R::Report, 33, QStringLiteral("TF_AddTicketStati")),
        Tab(B(32), QStringLiteral("签单查询"), R::Report, 29, QStringLiteral("TF_SignFormStati")),
        Tab(B(33), QStringLiteral("当天营业数据实时查看"), R::Report, 1, QStringLiteral("TF_RunningDataTimeLook")),
        Tab(B(34), QStringLiteral("餐台信息"), R::Report, 2, QStringLiteral("Tfrm_TableInfo")),
    };
    return entries;
}

// Kept out of ReportEntries because the frame would give it a visible place in the grid; the main
// window creates its button separately and hides it. The name "Button13" does not collide with the
// "AdvShapeButton13" already on that panel.
const TOfficeEntry &GoodsSellSortEntry()
{
    static const TOfficeEntry entry = Tab(QStringLiteral("Button13"), QStringLiteral("商品销售排行"),
                                          TOfficeRight::None, 0, QStringLiteral("TF_GoodsSellSort"));
    return entry;
}

// Picks the rights check that belongs to the entry's group and passes it the position. Settings
// with position 7, for example, becomes HasSettingsRight(7).
bool HasEntryRight(const TOfficeEntry &entry)
{
    switch (entry.Right) {
    case TOfficeRight::None: return true;
    case TOfficeRight::Member: return HasMemberRight(entry.Position);
    case TOfficeRight::Stock: return HasStockRight(entry.Position);
    case TOfficeRight::Report: return HasReportRight(entry.Position);
    case TOfficeRight::Settings: return HasSettingsRight(entry.Position);
    }
    // Reached only by a value with no case above, so a group added to the enum without a case here
    // is refused, not let through.
    return false;
}

// The common path for the top bar, the frames and the hidden sales ranking button, so the right is
// tested in one place whichever button was clicked.
void RunOfficeEntry(const TOfficeEntry &entry, TFormTabs &tabs)
{
    // Comes first so that a refused operator sees just the message and no form is looked up or
    // created.
    if (!HasEntryRight(entry)) {
        ShowTipBox(kRightsRefusedText);
        return;
    }
    // A modal entry is finished here; the close button step below concerns hosted forms.
    if (entry.FormName.isEmpty()) {
        RunRegisteredForm(entry.ClassName, entry.Title);
        return;
    }
    TBaseForm *form = OpenRegisteredFormInTab(tabs, entry.ClassName, entry.FormName, entry.Title);
    // The form may be null, and it may have no child named KWPNGButton8; either case is passed
    // over quietly. An entry without the flag leaves the button as the form itself set it, so a
    // button shown earlier is not hidden again.
    if (form && entry.ShowCloseButton)
        if (auto *close = form->findChild<QWidget *>(QStringLiteral("KWPNGButton8")))
            close->setVisible(true);
}
