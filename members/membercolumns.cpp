/*
 * Defines the columns of the member list, with their captions, widths, visibility and footers.
 * Counted and Summed take a column by value and return the altered copy, so they can be wrapped
 * around a column inside the list itself.
 */
#include "members/membercolumns.h"
#include "foundation/listpage.h" // GridColumn

TGridColumn Counted(TGridColumn column, const QString &format)
{
    column.Footer = TGridColumn::fkCount;
    column.CountFormat = format;
    return column;
}

TGridColumn Summed(TGridColumn column)
{
    column.Footer = TGridColumn::fkSum;
    return column;
}

QList<TGridColumn> MemberListColumns()
{
    // Shortens the entries by converting the UTF-8 literals in one place. Money is the last
    // argument, so a money column such as cMoney must also spell out its visibility.
    const auto col = [](const char *field, const char *caption, int width, bool visible = true, bool money = false) {
        return GridColumn(QString::fromUtf8(field), QString::fromUtf8(caption), width, visible, money);
    };
    // The order here is the order of the list; cjm and cLevel are included but marked as not
    // visible.
    return {Counted(col("cId", "会员编号", 100), QStringLiteral("共有##0条记录")),
            col("cName", "会员名称", 90),
            col("cjm", "简码", 60, false),
            col("cDateBegin", "会员开卡日期", 90),
            col("cUpToDate", "会员截止日期", 90),
            col("cSex", "性别", 40),
            col("cLevel", "级别编号", 60, false),
            col("slevel", "会员级别", 70),
            col("sState", "会员状态", 60),
            Summed(col("cMoney", "卡内余额", 80, true, true)),
            Summed(col("cSum", "消费总额", 80, true, true)),
            col("cIntegral", "总积分", 60),
            col("cBirthday_bz", "会员生日", 100),
            col("cTel", "固定电话", 90),
            col("cMobileTel", "联系手机", 100),
            col("cAddr", "联系地址", 120),
            col("cCompany", "公司名称", 100),
            col("cCount", "消费次数", 60),
            col("cUseInteg", "已用积分", 60),
            col("cLastInteg", "剩余积分", 60),
            col("cCardID", "身份证号", 120),
            col("cDateLast", "最后消费日期", 120),
            col("cMemo", "备注", 120)};
}
