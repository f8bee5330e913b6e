/*
 * Holds the fixed tree of rights captions and keeps the rights groups in SetPowerGroup. Tree and
 * table are tied by position alone: the branch at index i belongs to column sPower(i + 1), and the
 * loops that read and save a group run over the same eleven columns. Both readers turn a row into
 * a TPowerGroup through ReadGroup. A new group gets only an id and a name; its rights and limits
 * are written later by SavePowerGroup.
 */
#include "office/core/rightsgroups.h"

#include "core/docnumber.h"
#include "core/sqlhelper.h"

// Built on the first call and shared by all callers, so the returned reference stays valid until
// the program ends.
const QList<TRightsBranch> &RightsTree()
{
    // The order is part of the stored data, while the numbers inside the captions are only text.
    // For example 结账 is the seventh action of the first branch, so by the layout given in the
    // header its right is character 8 of sPower1. Inserting or moving an entry would give the
    // strings already stored another meaning; a new action can only go to the end of its branch,
    // and a new branch also needs its own column and a higher bound in the loops below.
    static const QList<TRightsBranch> tree{
        {QStringLiteral("一、前台营业"),
         {QStringLiteral("1、出品划菜"),
          QStringLiteral("2、临时沽清"),
          QStringLiteral("3、数量沽清"),
          QStringLiteral("4、时价菜管理"),
          QStringLiteral("5、物品寄存"),
          QStringLiteral("6、宴席预订"),
          QStringLiteral("7、结账"),
          QStringLiteral("8、加单"),
          QStringLiteral("9、开单"),
          QStringLiteral("10、团体开单"),
          QStringLiteral("11、关联餐台"),
          QStringLiteral("12、续交押金"),
          QStringLiteral("13、修改登记"),
          QStringLiteral("14、调换餐台"),
          QStringLiteral("15、修改餐台状态"),
          QStringLiteral("16、退台"),
          QStringLiteral("17、前台设置"),
          QStringLiteral("18、操作员交班"),
          QStringLiteral("19、赠菜"),
          QStringLiteral("20、结账时宾客挂账"),
          QStringLiteral("21、结账时任意折扣"),
          QStringLiteral("22、定额优惠、抹零"),
          QStringLiteral("23、反结账"),
          QStringLiteral("24、备份数据库"),
          QStringLiteral("25、恢复数据库"),
          QStringLiteral("26、短信发送")}},
        {QStringLiteral("二、会员管理"),
         {QStringLiteral("1、添加修改会员"), QStringLiteral("2、删除会员"), QStringLiteral("3、会员充值"),
          QStringLiteral("4、会员转账"), QStringLiteral("5、会员换卡"), QStringLiteral("6、导入导出会员"),
          QStringLiteral("7、修改会员密码"), QStringLiteral("8、会员积分兑换"), QStringLiteral("9、往来单位管理"),
          QStringLiteral("10、往来单位挂账查询"), QStringLiteral("11、往来单位还款"),
          QStringLiteral("12、会员级别设置"), QStringLiteral("13、充值设置"), QStringLiteral("14、兑换商品设置"),
          QStringLiteral("15、会员相关参数设置"), QStringLiteral("16、会员生日查询"),
          QStringLiteral("17、会员转账查询"), QStringLiteral("18、储值卡变动查询")}},
        {QStringLiteral("三、库存管理"),
         {QStringLiteral("1、供货商设置"), QStringLiteral("2、商品管理"), QStringLiteral("3、仓库设置"),
          QStringLiteral("4、库存报警查询"), QStringLiteral("5、库存查询"), QStringLiteral("6、备货管理"),
          QStringLiteral("7、供商查询"), QStringLiteral("8、库存调拨"), QStringLiteral("9、采购入库"),
          QStringLiteral("10、采购退货"), QStringLiteral("11、领料出库"), QStringLiteral("12、领料退货")}},
        {QStringLiteral("四、统计报表"),
         {QStringLiteral("1、实时营业数据"),      QStringLiteral("2、餐台信息"),
          QStringLiteral("3、预订查询"),          QStringLiteral("4、加单查询"),
          QStringLiteral("5、结账单查询"),        QStringLiteral("6、赠菜查询"),
          QStringLiteral("7、退菜查询"),          QStringLiteral("8、退台查询"),
          QStringLiteral("9、项目反查"),          QStringLiteral("10、人均消费查询"),
          QStringLiteral("11、商品销售查询"),     QStringLiteral("12、服务生服务查询"),
          QStringLiteral("13、营业时段查询"),     QStringLiteral("14、客户消费查询"),
          QStringLiteral("15、翻台率统计"),       QStringLiteral("16、退菜汇总"),
          QStringLiteral("17、赠菜汇总"),         QStringLiteral("18、折扣汇总"),
          QStringLiteral("19、挂账汇总"),         QStringLiteral("20、消费明细汇总"),
          QStringLiteral("21、收银员考核"),       QStringLiteral("22、员工业绩汇总"),
          QStringLiteral("23、餐台营业分析"),     QStringLiteral("24、餐厅营业分析"),
          QStringLiteral("25、走势图分析"),       QStringLiteral("26、销售出品走势图"),
          QStringLiteral("27、提成统计"),         QStringLiteral("28、收银查询"),
          QStringLiteral("29、签单查询"),         QStringLiteral("30、收款查询－单据汇总"),
          QStringLiteral("31、收款查询－日汇总"), QStringLiteral("32、发票查询"),
          QStringLiteral("33、赠券查询"),         QStringLiteral("34、交班查询")}},
        {QStringLiteral("五、系统设置"),
         {QStringLiteral("1、基础信息"), QStringLiteral("2、打印设置"), QStringLiteral("3、参数设置"),
          QStringLiteral("4、计时设置"), QStringLiteral("5、员工设置"), QStringLiteral("6、套餐设置"),
          QStringLiteral("7、日志管理"), QStringLiteral("8、员工提成设置"), QStringLiteral("9、限时促销设置"),
          QStringLiteral("10、权限设置"), QStringLiteral("11、优惠方案"), QStringLiteral("12、备份数据库"),
          QStringLiteral("13、恢复数据库"), QStringLiteral("14、系统初始化"), QStringLiteral("15、短信发送")}},
        {QStringLiteral("六、触摸屏操作"),
         {QStringLiteral("1、开台"), QStringLiteral("2、修改价格"), QStringLiteral("3、选择折扣"),
          QStringLiteral("4、抹零"), QStringLiteral("5、沽清"), QStringLiteral("6、日结"), QStringLiteral("7、交班"),
          QStringLiteral("8、参数设置"), QStringLiteral("9、挂账"), QStringLiteral("10、签单"),
          QStringLiteral("11、赠菜"), QStringLiteral("12、结账"), QStringLiteral("13、点菜"),
          QStringLiteral("14、退菜"), QStringLiteral("15、换桌"), QStringLiteral("16、消单")}},
        {QStringLiteral("七、系统维护--前台设置"), {QStringLiteral("1、打印设置"), QStringLiteral("2、营业设置")}},
        {QStringLiteral("八、系统维护--会员管理"),
         {QStringLiteral("1、基本信息"), QStringLiteral("2、会员信息"), QStringLiteral("3、往来单位"),
          QStringLiteral("4、往来单位挂账查询"), QStringLiteral("5、积分兑换")}},
        {QStringLiteral("九、系统维护--库存管理"),
         {QStringLiteral("1、仓库设置"), QStringLiteral("2、供货商设置"), QStringLiteral("3、采购入库"),
          QStringLiteral("4、采购退货"), QStringLiteral("5、库存变动"), QStringLiteral("6、库存报警"),
          QStringLiteral("7、库存盘点"), QStringLiteral("8、备货管理"), QStringLiteral("9、库存报损"),
          QStringLiteral("10、库存报溢"), QStringLiteral("11、供货查询"), QStringLiteral("12、库存调拨")}},
        {QStringLiteral("十、系统维护--财务管理"), {QStringLiteral("1、费用查询")}},
        {QStringLiteral("十一、系统维护--系统设置"),
         {QStringLiteral("1、基础信息"), QStringLiteral("2、日志维护"), QStringLiteral("3、数据库维护"),
          QStringLiteral("4、员工管理"), QStringLiteral("5、员工提成设置"), QStringLiteral("6、商品管理"),
          QStringLiteral("7、套餐维护"), QStringLiteral("8、优惠方案"), QStringLiteral("9、商品限时折扣"),
          QStringLiteral("10、权限管理")}},
    };
    return tree;
}

namespace {

// Reads the current row by field name, so the query must supply every column named here; both
// callers select all columns.
TPowerGroup ReadGroup(const TQuery &q)
{
    TPowerGroup group;
    group.Id = q.FieldByName(QStringLiteral("sID")).AsString().trimmed();
    group.Name = q.FieldByName(QStringLiteral("sName")).AsString().trimmed();
    // Appended in column order, so Rights[0] is sPower1 and Rights[10] is sPower11, the positions
    // SavePowerGroup expects back.
    for (int i = 1; i <= 11; ++i)
        group.Rights << q.FieldByName(QStringLiteral("sPower%1").arg(i)).AsString().trimmed();
    group.MaxAgio = q.FieldByName(QStringLiteral("sMaxAgio")).AsMoney();
    group.MaxRound = q.FieldByName(QStringLiteral("sMaxRound")).AsMoney();
    group.MaxArrearage = q.FieldByName(QStringLiteral("sMaxArrearage")).AsMoney();
    return group;
}

} // namespace

QList<TPowerGroup> ListPowerGroups()
{
    TQuery q;
    TSqlHelper().OpenQuery(q, QStringLiteral("select * from SetPowerGroup order by sID"));
    QList<TPowerGroup> groups;
    for (q.First(); !q.Eof(); q.Next())
        groups << ReadGroup(q);
    return groups;
}

bool LoadPowerGroup(const QString &id, TPowerGroup &group)
{
    TQuery q;
    TSqlHelper().OpenQueryParams(q, QStringLiteral("select * from SetPowerGroup where sID = :bh"),
                                 {TParameterMap(QStringLiteral("bh"), id)});
    // `group` is left as the caller passed it when the id is not found.
    if (q.IsEmpty())
        return false;
    group = ReadGroup(q);
    return true;
}

QString AddPowerGroup()
{
    return AddPowerGroupOn(GlobalConnection());
}

// The number is drawn on the same connection that holds the transaction. Drawing it on another one
// would put it outside this transaction, and the insert would no longer be covered by it.
QString AddPowerGroupOn(QSqlDatabase db)
{
    TSqlHelper helper(db);
    helper.BeginTrans();
    try {
        // Has to come after BeginTrans, so that drawing the number and using it belong together.
        const QString id = NextCodeOn(db, QStringLiteral("sID"), QStringLiteral("SetPowerGroup"), 3);
        // The rights strings and the three limits are not named here, so they start with whatever
        // defaults the table gives them.
        helper.SetSql(QStringLiteral("insert into SetPowerGroup (sID, sName) values (:id, :mc)"));
        helper.Parameters().ParamByName(QStringLiteral("id")).Value = id;
        helper.Parameters().ParamByName(QStringLiteral("mc")).Value = kNewPowerGroupName;
        helper.ExecSql();
        helper.CommitTrans();
        return id;
    } catch (...) {
        // Undoes the insert, then passes the error on; the caller gets either an id that is
        // committed or an exception.
        helper.RollbackTrans();
        throw;
    }
}

bool RenamePowerGroup(const QString &id, const QString &name)
{
    TSqlHelper helper;
    TQuery q;
    // The search does not leave out the group's own row, so storing an unchanged name also ends in
    // false. The name is compared as given; any trimming is up to the caller.
    helper.OpenQueryParams(q, QStringLiteral("select sID from SetPowerGroup where sName = :mc"),
                           {TParameterMap(QStringLiteral("mc"), name)});
    if (!q.IsEmpty())
        return false;
    helper.SetSql(QStringLiteral("update SetPowerGroup set sName = :mc where sID = :bh"));
    helper.Parameters().ParamByName(QStringLiteral("mc")).Value = name;
    helper.Parameters().ParamByName(QStringLiteral("bh")).Value = id;
    helper.ExecSql();
    // True says that the name was free and the update ran; the number of rows it changed is not
    // looked at.
    return true;
}

// Removes the group's row and touches no other table. An id without a row changes nothing and is
// not reported.
void DeletePowerGroup(const QString &id)
{
    TSqlHelper helper;
    helper.SetSql(QStringLiteral("delete from SetPowerGroup where sID = :bh"));
    helper.Parameters().ParamByName(QStringLiteral("bh")).Value = id;
    helper.ExecSql();
}

void SavePowerGroup(const QString &id, const QStringList &rights, Money maxAgio, Money maxRound, Money maxArrearage)
{
    // The column list is put together in a loop because the eleven columns differ only in their
    // number.
    QString sql = QStringLiteral("update SetPowerGroup set ");
    // arg replaces both places of %1, so i = 3 adds "sPower3 = :s3, ". Each piece ends with a
    // comma, which is why the limits have to follow in the fixed tail.
    for (int i = 1; i <= 11; ++i)
        sql += QStringLiteral("sPower%1 = :s%1, ").arg(i);
    sql += QStringLiteral("sMaxAgio = :a1, sMaxArrearage = :a2, sMaxRound = :a3 where sID = :bh");
    TSqlHelper helper;
    helper.SetSql(sql);
    TParams &params = helper.Parameters();
    // Parameter :s1 takes rights[0] and :s11 takes rights[10]. value() gives an empty string past
    // the end of the list, so a shorter list stores empty strings in the remaining columns, and
    // entries after the eleventh are ignored.
    for (int i = 1; i <= 11; ++i)
        params.ParamByName(QStringLiteral("s%1").arg(i)).Value = rights.value(i - 1);
    // The numbering follows the SQL and not the argument order: a1 is the discount limit sMaxAgio,
    // a2 sMaxArrearage and a3 sMaxRound. All three are Money, so a swap would compile and store
    // the wrong limits.
    params.ParamByName(QStringLiteral("a1")).Value = QVariant::fromValue(maxAgio);
    params.ParamByName(QStringLiteral("a2")).Value = QVariant::fromValue(maxArrearage);
    params.ParamByName(QStringLiteral("a3")).Value = QVariant::fromValue(maxRound);
    params.ParamByName(QStringLiteral("bh")).Value = id;
    helper.ExecSql();
}
