#pragma once

#include <QString>

// Operator rights. A rights group grants each right as one character of a string of '0' and
// '1'. The stored strings begin with a character for the whole area (the top node of the
// rights tree); the login drops it, so position k of a global rights string is the area's
// k-th right and stored character k + 1. The positions below are the global ones.

// Shown by the caller when a test refuses.
inline const QString kRightsRefusedText = QStringLiteral("权限不足，请联系管理员！");

// The administrator the database ships with: staff number "0000", named "admin". That name
// passes every rights test, so no one else may bear it (AdministratorNameRefusal).
inline const QString kAdministratorId = QStringLiteral("0000");
inline const QString kAdministratorName = QStringLiteral("admin");

// True when a staff name, as stored or as a login read it, is the administrator's: the name
// without the blanks around it (QString::trimmed, as every login reads it: tabs, full-width
// spaces and the other separators too) is kAdministratorName, letter case counting. The one
// comparison of every rights test and every refusal of the name.
bool IsAdministratorName(const QString &name);

// True when `operatorName` is the administrator's (IsAdministratorName), else when character
// `position` (1-based) of `rights` is '1'; a position outside the string is refused.
bool HasRight(const QString &operatorName, const QString &rights, int position);

// Why staff number `id` may not be named `name`: the administrator's name (IsAdministratorName)
// for anyone but the administrator; "" when it may.
QString AdministratorNameRefusal(const QString &id, const QString &name);

// The tests of the logged-in operator (gOperatorName) on gRightsFront, gRightsMember,
// gRightsStock, gRightsReport and gRightsSettings.
bool HasFrontRight(int position);
bool HasMemberRight(int position);
bool HasStockRight(int position);
bool HasReportRight(int position);
bool HasSettingsRight(int position);

// Front-desk operations (sPower1, "一、前台营业").
namespace FrontRight {
enum : int {
    KitchenPass = 1,          // 出品划菜
    TemporarySoldOut,         // 临时沽清
    QuantitySoldOut,          // 数量沽清
    MarketPriceDishes,        // 时价菜管理
    Cloakroom,                // 物品寄存
    BanquetReservation,       // 宴席预订
    Checkout,                 // 结账
    AddDishes,                // 加单
    OpenTable,                // 开单
    GroupOpen,                // 团体开单
    LinkTables,               // 关联餐台
    AddDeposit,               // 续交押金
    EditRegistration,         // 修改登记
    TransferTable,            // 调换餐台
    ChangeTableState,         // 修改餐台状态
    WithdrawTable,            // 退台
    FrontDeskSettings,        // 前台设置
    ShiftHandOver,            // 操作员交班
    GiftDish,                 // 赠菜
    CheckoutOnAccount,        // 结账时宾客挂账
    CheckoutAnyDiscount,      // 结账时任意折扣
    FixedDiscountAndRoundOff, // 定额优惠、抹零
    UndoSettlement,           // 反结账
    BackupDatabase,           // 备份数据库
    RestoreDatabase,          // 恢复数据库
    SendSms,                  // 短信发送
};
}

// Member functions (sPower2, "二、会员管理").
namespace MemberRight {
enum : int {
    AddEditMember = 1,     // 添加修改会员
    DeleteMember,          // 删除会员
    TopUp,                 // 会员充值
    TransferBetweenCards,  // 会员转账
    ChangeCard,            // 会员换卡
    ImportExportMembers,   // 导入导出会员
    ChangeMemberPassword,  // 修改会员密码
    ExchangePoints,        // 会员积分兑换
    Companies,             // 往来单位管理
    CompanyAccountQuery,   // 往来单位挂账查询
    CompanyRepayment,      // 往来单位还款
    LevelSettings,         // 会员级别设置
    TopUpSettings,         // 充值设置
    ExchangeGoodsSettings, // 兑换商品设置
    MemberOptions,         // 会员相关参数设置
    BirthdayQuery,         // 会员生日查询
    TransferQuery,         // 会员转账查询
    StoredValueQuery,      // 储值卡变动查询
};
}

// Stock (sPower3, "三、库存管理").
namespace StockRight {
enum : int {
    Suppliers = 1,     // 供货商设置
    Goods,             // 商品管理
    Depots,            // 仓库设置
    StockAlarm,        // 库存报警查询
    StockQuery,        // 库存查询
    StockUp,           // 备货管理
    SupplyQuery,       // 供商查询
    DepotTransfer,     // 库存调拨
    PurchaseIn,        // 采购入库
    PurchaseReturn,    // 采购退货
    RequisitionOut,    // 领料出库
    RequisitionReturn, // 领料退货
};
}

// Reports (sPower4, "四、统计报表").
namespace ReportRight {
enum : int {
    LiveBusiness = 1,           // 实时营业数据
    TableInfo,                  // 餐台信息
    Reservations,               // 预订查询
    AddedDishes,                // 加单查询
    SettledBills,               // 结账单查询
    GiftDishes,                 // 赠菜查询
    ReturnedDishes,             // 退菜查询
    WithdrawnTables,            // 退台查询
    ItemLookup,                 // 项目反查
    SpendingPerGuest,           // 人均消费查询
    GoodsSales,                 // 商品销售查询
    WaiterService,              // 服务生服务查询
    BusinessHours,              // 营业时段查询
    CustomerSpending,           // 客户消费查询
    TableTurnover,              // 翻台率统计
    ReturnedDishesSummary,      // 退菜汇总
    GiftDishesSummary,          // 赠菜汇总
    DiscountSummary,            // 折扣汇总
    OnAccountSummary,           // 挂账汇总
    SpendingDetailSummary,      // 消费明细汇总
    CashierReview,              // 收银员考核
    StaffPerformance,           // 员工业绩汇总
    TableBusinessAnalysis,      // 餐台营业分析
    RestaurantBusinessAnalysis, // 餐厅营业分析
    TrendChart,                 // 走势图分析
    SalesTrendChart,            // 销售出品走势图
    Commissions,                // 提成统计
    CashierQuery,               // 收银查询
    SignedBills,                // 签单查询
    ReceiptsByBill,             // 收款查询－单据汇总
    ReceiptsByDay,              // 收款查询－日汇总
    Invoices,                   // 发票查询
    Vouchers,                   // 赠券查询
    HandOvers,                  // 交班查询
};
}

// Back-office settings (sPower5, "五、系统设置").
namespace SettingsRight {
enum : int {
    BaseInfo = 1,    // 基础信息
    PrintSettings,   // 打印设置
    Parameters,      // 参数设置
    TimeCharging,    // 计时设置
    Staff,           // 员工设置
    SetMeals,        // 套餐设置
    Log,             // 日志管理
    Commissions,     // 员工提成设置
    TimedPromotions, // 限时促销设置
    RightsGroups,    // 权限设置
    DiscountSchemes, // 优惠方案
    BackupDatabase,  // 备份数据库
    RestoreDatabase, // 恢复数据库
    DataCleanUp,     // 系统初始化
    SendSms,         // 短信发送
};
}
