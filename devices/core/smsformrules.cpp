/*
 * Holds the logic behind the message forms, apart from the forms themselves. One group opens the
 * member, customer and log queries, adding a condition and its parameter only for a filter that is
 * filled in. Another turns typed text, files and sheet columns into lists of numbers and checks
 * them. SendMassSms takes such a list, sends it and hands the outcome to the caller's log
 * function.
 */
#include "devices/core/smsformrules.h"

#include "devices/core/smsgateway.h"
#include "devices/core/smsmessagerules.h"
#include "core/gbk.h"

#include <QStringDecoder>

QString DefaultBirthdayTemplate()
{
    return QStringLiteral("尊敬的<会员姓名>：在您生日到来之际，祝您身体健康，万事如意！");
}

QString DefaultConsumeTemplate()
{
    return QStringLiteral("尊敬的<会员姓名>：您本次消费<消费金额>元，卡内余额为<卡内余额>元，当前积分为<当前积分>分。");
}

QString DefaultPointsTemplate()
{
    return QStringLiteral("尊敬的<会员姓名>：本次交费金额为<交费金额>元，卡内余额为<卡内余额>元，感谢您的光临！");
}

void OpenSmsMembers(TQuery &query, const QString &keyword, const QString &levelId)
{
    // The outer join keeps members whose level has no row in ClientLevel; their slevel is null.
    QString sql = QStringLiteral(
        "select a.cId, a.cName, a.cjm, a.cSex, a.cLevel, a.cTel, a.cMobileTel, a.cCompany, a.cId_ID, a.cMoney, "
        "a.cAddr, a.cCount, a.cSum, a.cIntegral, a.cUseInteg, a.cLastInteg, a.cBirthday, a.cBirthday_Zt, "
        "b.slevel, a.cUpToDate, a.cMemo "
        "from Custom a left outer join ClientLevel b on a.cLevel = b.id where a.cCardStat = 0");
    TParameterMaps maps;
    const QString key = keyword.trimmed();
    if (!key.isEmpty()) {
        // strpos looks for the plain text, so "%" or "_" in the keyword matches only itself. The
        // parentheses keep the "or" chain from bypassing the card state condition.
        sql += QStringLiteral(" and (strpos(a.cId, :Key) > 0 or strpos(a.cName, :Key) > 0 "
                              "or strpos(a.cjm, :Key) > 0 or strpos(a.cMobileTel, :Key) > 0)");
        maps.emplace_back(QStringLiteral("Key"), key);
    }
    if (!levelId.isEmpty()) {
        sql += QStringLiteral(" and a.cLevel = :Level");
        maps.emplace_back(QStringLiteral("Level"), levelId);
    }
    sql += QStringLiteral(" order by a.cId");
    TSqlHelper().OpenQueryParams(query, sql, maps);
}

void OpenSmsCustomers(TQuery &query, const QString &keyword)
{
    QString sql = QStringLiteral(
        "select cID, cName, cDeputy, cSumMoney, cTallyCode, cKind, cAddr, cTel, cMemo from CompanyInfo where cState = 0");
    TParameterMaps maps;
    const QString key = keyword.trimmed();
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (strpos(cID, :Key) > 0 or strpos(cName, :Key) > 0 or strpos(cTel, :Key) > 0)");
        maps.emplace_back(QStringLiteral("Key"), key);
    }
    sql += QStringLiteral(" order by cID");
    TSqlHelper().OpenQueryParams(query, sql, maps);
}

void OpenSmsLog(TQuery &query, const QDate &from, const QDate &to, const QString &keyword)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    // Only the date part is compared, as text, so both end days count in full whatever the time of
    // day.
    QString sql = QStringLiteral("select Date_Time, Tel, nr, zt, U_Name, bz from SMS_Record "
                                 "where substr(Date_Time, 1, 10) >= :DateFrom and substr(Date_Time, 1, 10) <= :DateTo");
    TParameterMaps maps{{QStringLiteral("DateFrom"), from.toString(format)},
                        {QStringLiteral("DateTo"), to.toString(format)}};
    const QString key = keyword.trimmed();
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (strpos(Tel, :Key) > 0 or strpos(nr, :Key) > 0)");
        maps.emplace_back(QStringLiteral("Key"), key);
    }
    sql += QStringLiteral(" order by id desc");
    TSqlHelper().OpenQueryParams(query, sql, maps);
}

void ClearSmsLog()
{
    TSqlHelper helper;
    // Empties the whole table, regardless of the range or keyword the log is shown with.
    helper.SetSql(QStringLiteral("delete from SMS_Record"));
    helper.ExecSql();
}

void SmsLogRange(int range, const QDate &today, QDate &from, QDate &to)
{
    to = today;
    switch (range) {
    // The week starts on Monday, day 1 in Qt: on a Wednesday, day 3, this goes back two days.
    case 1: from = today.addDays(1 - today.dayOfWeek()); break;
    case 2: from = QDate(today.year(), today.month(), 1); break;
    case 3: from = QDate(today.year(), 1, 1); break;
    case 4: from = QDate(2000, 1, 1); break;
    default: from = today; break;
    }
}

QStringList MobileNumbers(const QStringList &numbers)
{
    QStringList result;
    for (const QString &n : numbers) {
        const QString t = n.trimmed();
        // Numbers of another length or first character are dropped silently, and duplicates stay.
        if (t.size() == 11 && t.startsWith(QLatin1Char('1')))
            result << t;
    }
    return result;
}

QStringList MemoLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // "a\r\nb\r\n" gives the two lines "a" and "b"; empty lines in between are kept, so they count
    // in NumberCountText.
    QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // a closing line break opens no line
    return lines;
}

QString NumberCountText(const QString &list)
{
    return QStringLiteral("共有") + QString::number(MemoLines(list).size()) + QStringLiteral("个电话");
}

int FindIllegalNumber(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines.at(i).trimmed();
        // Blank lines are passed over but still counted in the index, so the answer is the
        // position in `lines` itself; -1 means that no line was rejected. The check is wider than
        // MobileNumbers: 12 characters and a leading 0 pass too.
        if (t.isEmpty())
            continue;
        const bool length = t.size() == 11 || t.size() == 12;
        const bool first = t.startsWith(QLatin1Char('1')) || t.startsWith(QLatin1Char('0'));
        if (!length || !first)
            return i;
    }
    return -1;
}

QString DecodeTextFile(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of holding it for a next
    // call. UTF-8 goes first because its strict form lets it be ruled out; bytes that break it are
    // read as GBK.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return FromGbk(bytes);
}

QString SplitNumbers(const QString &raw, const QString &separator)
{
    // Replacing an empty text would put a line break between all characters.
    if (separator.isEmpty())
        return raw;
    return QString(raw).replace(separator, QStringLiteral("\n"));
}

QStringList ColumnDownToFirstEmpty(const TSheetCells &sheet, int column, int rowLimit)
{
    QStringList result;
    if (column < 1)
        return result;
    for (int r = 0; r < rowLimit && r < sheet.RowCount(); ++r) {
        // Columns count from 1 for the caller and from 0 in the sheet. Reading stops at the first
        // blank cell, so values below a gap are not taken.
        const QString cell = sheet.Cell(r, column - 1).trimmed();
        if (cell.isEmpty())
            break;
        result << cell;
    }
    return result;
}

TMassSendResult SendMassSms(const QString &numbers, const QString &text,
                            const std::function<void(const TUpdate_SMS &)> &log)
{
    const QString list = numbers.trimmed();
    const QString body = SmsTrim(text);
    QString failed;
    QString message;
    TMassSendResult result;
    result.Code = SmsMultiSend(list, body, failed, message);
    result.Text = message;
    // Failed numbers are added to the text without changing the code, so a caller has to look at
    // both.
    if (!failed.trimmed().isEmpty())
        result.Text += QStringLiteral("\n发送失败的号码：\n") + failed;
    // One entry is logged for the whole batch, on success and on failure alike. The trim drops the
    // leading line break that remains when the message is empty and only failed numbers follow.
    log({list, body, QString(), result.Text.trimmed(), 1, QStringLiteral("自定义发送")});
    return result;
}
