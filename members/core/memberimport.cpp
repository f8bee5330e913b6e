/*
 * Turns sheet rows into Custom rows. SheetHeaders reads the captions of the first row, MapByHeader
 * finds a column for each member field by its caption, and ImportMembers inserts the rows below
 * through that mapping. The mapping is indexed by TImportField, so the enum, the captions and the
 * mapping share one order. A row that fails is counted and reported while the import goes on, and
 * the totals go to the log at the end.
 */
#include "members/core/memberimport.h"

#include "core/cardpassword.h"
#include "core/datamodule.h"
#include "core/money.h"
#include "core/pinyin.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "service/memberrecords.h"
#include "core/officesql.h"

#include <stdexcept>

namespace {

constexpr int kMaxHeaders = 50;
// An exclusive bound on the zero-based index: the last row read has index 65534.
constexpr int kLastRow = 65535;

// A date cell as "yyyy-mm-dd", or "" when it holds no date.
QString DateCell(const QString &text)
{
    try {
        // A time of day is dropped, since just the date part is formatted.
        return ParseDateTime(text.trimmed()).date().toString(QStringLiteral("yyyy-MM-dd"));
    } catch (const std::invalid_argument &) {
        return QString();
    }
}

} // namespace

QString ImportFieldCaption(int field)
{
    // Indexed by TImportField: a field added to or moved in the enum needs the same change here,
    // or columns are mapped to the wrong fields.
    static const char *const captions[] = {"会员编号", "会员名称", "ID卡内号", "会员积分", "卡内金额",
                                           "累计消费", "开卡日期", "性别",     "会员生日", "截止日期",
                                           "联系电话", "证件号码", "联系地址", "备注"};
    return field >= 0 && field < ifCount ? QString::fromUtf8(captions[field]) : QString();
}

QStringList SheetHeaders(const TSheetCells &rows)
{
    QStringList headers;
    // Stops at the first gap: with captions in columns 0, 1 and 3, the result holds two and column
    // 3 is not offered.
    for (int c = 0; c < kMaxHeaders && !rows.Cell(0, c).isEmpty(); ++c)
        headers << rows.Cell(0, c);
    return headers;
}

// The match is exact, and the first of two equal headers wins. Headers "会员名称", "会员编号" give 1 for
// ifCardNo, 0 for ifName and -1 for the rest.
QList<int> MapByHeader(const QStringList &headers)
{
    QList<int> mapping;
    for (int f = 0; f < ifCount; ++f)
        mapping << headers.indexOf(ImportFieldCaption(f));
    return mapping;
}

TImportResult ImportMembers(const TSheetCells &rows, const QList<int> &mapping, const QString &levelId,
                            const std::function<void(const QString &)> &report)
{
    TImportResult result;
    const QSqlDatabase db;
    // Index 0 is the header row, so a sheet of three rows imports indexes 1 and 2.
    for (int r = 1; r < rows.RowCount() && r < kLastRow; ++r) {
        const auto cell = [&](int field) {
            // A field beyond the end of a short mapping is treated like one mapped to -1: its text
            // is empty.
            const int column = mapping.value(field, -1);
            return column < 0 ? QString() : rows.Cell(r, column);
        };
        // Gives text that can be cast to a number: "12.50" stays as it is, while an empty cell or
        // "abc" becomes "0" instead of failing the row. Points are further cut to a whole number,
        // "12.9" to 12.
        const auto number = [&](int field) {
            bool ok = false;
            const QString text = cell(field).trimmed();
            text.toDouble(&ok);
            return ok ? text : QStringLiteral("0");
        };
        const QString cardNo = cell(ifCardNo).trimmed();
        // Ends the import rather than skipping the row, so rows below a gap are not read. If the
        // number field has no column, this happens at the first row and both counts stay 0.
        if (cardNo.isEmpty())
            break;
        const QString name = cell(ifName);
        const QString birthday = DateCell(cell(ifBirthday));
        try {
            // One transaction per row: a failure here undoes this row and leaves the members
            // imported before it in place.
            InTransactionOn(db, [&] {
                ExecParams(db,
                           QStringLiteral(
                               "insert into Custom (cId, cName, cjm, cType, cCompany, cDateLast, cCount, cUseInteg,"
                               " cCardStat, cLevel, cId_ID, cIntegral, cLastInteg, cMoney, cSum, cPassWord, cDateBegin,"
                               " cUpToDate, cSex, cBirthday, cBirthday_Zt, cMobileTel, cCardID, cAddr, cMemo)"
                               " values (:id, :name, :code, '', '', '', 0, 0, 0, :level, :inner, :points, :points,"
                               " cast(:balance as numeric), cast(:sum as numeric), :password, :begin, :upTo, :sex,"
                               " :birthday, :kind, :mobile, :identity, :address, :memo)"),
                           {{QStringLiteral("id"), cardNo},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("code"), PinyinInitials(name.trimmed())},
                            {QStringLiteral("level"), levelId},
                            {QStringLiteral("inner"), cell(ifInnerNo)},
                            {QStringLiteral("points"), static_cast<int>(number(ifPoints).toDouble())},
                            {QStringLiteral("balance"), number(ifBalance)},
                            {QStringLiteral("sum"), number(ifSum)},
                            {QStringLiteral("password"), CardPasswordHash(QString())},
                            {QStringLiteral("begin"), DateCell(cell(ifDateBegin))},
                            {QStringLiteral("upTo"), DateCell(cell(ifUpToDate))},
                            {QStringLiteral("sex"), cell(ifSex)},
                            {QStringLiteral("birthday"), birthday},
                            {QStringLiteral("kind"), birthday.isEmpty() ? 0 : 1},
                            {QStringLiteral("mobile"), cell(ifMobile)},
                            {QStringLiteral("identity"), cell(ifIdentityNo)},
                            {QStringLiteral("address"), cell(ifAddress)},
                            {QStringLiteral("memo"), cell(ifMemo)}});
            });
            ++result.Imported;
            report(QStringLiteral("导入会员：") + name + QStringLiteral("成功"));
        } catch (const EHallError &e) {
            ++result.Failed;
            report(QStringLiteral("导入会员：") + name + QStringLiteral("失败，失败原因：") + e.Text());
        }
    }
    const QString counts = QStringLiteral("导入成功%1个，导入失败%2个").arg(result.Imported).arg(result.Failed);
    report(QStringLiteral("导入会员完成；") + counts);
    // The members are already stored by now, so a failing log row is reported and the counts are
    // still returned.
    try {
        InsertLogRow(db, QStringLiteral("添加"), QStringLiteral("导入会员；") + counts);
    } catch (const EHallError &e) {
        report(e.Text());
    }
    return result;
}
