/*
 * Keeps the cloakroom's deposits as rows of CheckResInfo, from entry through change and handing
 * out to deletion, and searches them. A deposit's number is its day's stem plus a running count,
 * drawn under a lock in the same transaction that inserts the row. Handing out only changes the
 * row's state and notes the operator, so the deposit can still be found until it is deleted.
 */
#include "service/cloakroom.h"

#include "core/lockholders.h"
#include "core/pinyin.h"
#include "core/searchtext.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "service/billguard.h"

namespace {

// Ten characters, as in "CK20240531". The SQL below cuts numbers at that length, so a longer or
// shorter prefix has to be changed there too.
QString DayStem(const QDate &day)
{
    return QStringLiteral("CK") + day.toString(QStringLiteral("yyyyMMdd"));
}

// Shared by the insert and the update; each adds its own date. The pinyin initials come from the
// same trimmed texts that are stored, so the search columns keep in step with them.
TParameterMaps DepositParams(const TDeposit &d, const QString &operatorText)
{
    return {{QStringLiteral("id"), d.Id},
            {QStringLiteral("waiter"), operatorText},
            {QStringLiteral("name"), d.Name.trimmed()},
            {QStringLiteral("res"), d.Item.trimmed()},
            {QStringLiteral("bewrite"), d.Description.trimmed()},
            {QStringLiteral("memo"), d.Memo.trimmed()},
            {QStringLiteral("namejm"), PinyinInitials(d.Name.trimmed())},
            {QStringLiteral("resjm"), PinyinInitials(d.Item.trimmed())}};
}

} // namespace

QString NextDepositNumber(const QDate &day, const QSqlDatabase &db)
{
    const QString stem = DayStem(day);
    // Taken before the highest number is read; otherwise two stations could read the same one and
    // draw the same number. The stem is part of the key, so different days have different locks.
    TakeKeyLock(db, {QString(), QStringLiteral("CheckResInfo.cID.") + stem, QStringLiteral("寄存编号")});
    // By value, not by text: past 9999 the numbers go on with five digits.
    const TQuery q =
        OpenSqlOn(db,
                  QStringLiteral("select coalesce(max(cast(substring(cID from 11) as bigint)), 0) from CheckResInfo "
                                 "where cID ~ ('^' || :stem || '[0-9]{4,}$')"),
                  {{QStringLiteral("stem"), stem}});
    // The day's first deposit gets 0001, and after CK202405310007 comes CK202405310008. The count
    // rests on the stored rows, so deleting the day's last deposit frees its number.
    return stem + QStringLiteral("%1").arg(q.Fields(0).AsInteger() + 1, 4, 10, QLatin1Char('0'));
}

// Reserves nothing, since no row is written: AddDeposit draws its own number, which may differ
// from this one.
QString NewDepositNumber(const QDate &day, const QSqlDatabase &db)
{
    QString number;
    RunBillTransaction(db, [&] { number = NextDepositNumber(day, db); });
    return number;
}

QString AddDeposit(const TDeposit &deposit, const QString &operatorText, const QSqlDatabase &db)
{
    QString id;
    RunBillTransaction(db, [&] {
        TDeposit d = deposit;
        // Any Id the caller filled in is replaced; the number actually stored is the one returned.
        d.Id = id = NextDepositNumber(CurrentDateTime().date(), db);
        TParameterMaps params = DepositParams(d, operatorText);
        params.push_back({QStringLiteral("date"), NowText(0)});
        ExecSqlOn(
            db,
            QStringLiteral("insert into CheckResInfo (cID, cDate, cWaiter, cName, cRes, cResBewrite, cTakeDate, "
                           "cTakePassWord, cState, cMemo, cNameJm, cResJm) values (:id, :date, :waiter, :name, :res, "
                           ":bewrite, null, null, '寄存', :memo, :namejm, :resjm)"),
            params);
    });
    return id;
}

void ChangeDeposit(const TDeposit &deposit, const QString &operatorText, const QSqlDatabase &db)
{
    TParameterMaps params = DepositParams(deposit, operatorText);
    // A change also moves the deposit to today's date and to the operator making it, while its
    // number keeps the original day. State and hand-out columns are left alone.
    params.push_back({QStringLiteral("date"), DateText(0, CurrentDateTime().date())});
    ExecSqlOn(
        db,
        QStringLiteral("update CheckResInfo set cDate = :date, cWaiter = :waiter, cName = :name, cRes = :res, "
                       "cResBewrite = :bewrite, cMemo = :memo, cNameJm = :namejm, cResJm = :resjm where cID = :id"),
        params);
}

bool HandOutDeposit(const QString &id, const QString &operatorText, const QSqlDatabase &db)
{
    // The state is tested in the update itself: of two stations handing out the same deposit, the
    // first changes one row and gets true, the second changes none and gets false.
    return ExecSqlOn(db,
                     QStringLiteral("update CheckResInfo set cState = '取走', cTakeOperation = :op "
                                    "where cID = :id and cState <> '取走'"),
                     {{QStringLiteral("op"), operatorText}, {QStringLiteral("id"), id}})
           > 0;
}

void DeleteDeposit(const QString &id, const QSqlDatabase &db)
{
    RunBillTransaction(db, [&] {
        ExecSqlOn(db, QStringLiteral("delete from CheckResInfo where cID = :id"), {{QStringLiteral("id"), id}});
    });
}

QList<TDeposit> SearchDeposits(const QDate &from, const QDate &to, const QString &search, const QString &state,
                               const QSqlDatabase &db)
{
    // Dates are compared as text by their first ten characters, both ends included. A null
    // cTakeDate matches nothing, which leaves cDate to decide. The outer brackets keep the
    // conditions appended below applying to both halves of the "or".
    QString sql = QStringLiteral(
        "select cID, cDate, cWaiter, cTakeOperation, cName, cRes, cResBewrite, cTakeDate, cTakePassWord, cState, cMemo "
        "from CheckResInfo where (substring(cDate from 1 for 10) between :d1 and :d2 "
        "or substring(cTakeDate from 1 for 10) between :d1 and :d2)");
    TParameterMaps params{{QStringLiteral("d1"), DateText(0, from)}, {QStringLiteral("d2"), DateText(0, to)}};
    const QString text = search.trimmed();
    if (!text.isEmpty()) {
        // A deposit number is found whole only (its slip is read out, not searched).
        sql += QStringLiteral(" and (upper(cID) = upper(:whole) or ")
               + SearchCondition({{QStringLiteral("cRes"), QStringLiteral("cResBewrite"), QStringLiteral("cMemo"),
                                   QStringLiteral("cName"), QStringLiteral("cWaiter")},
                                  {QStringLiteral("cNameJm"), QStringLiteral("cResJm")}},
                                 text, params)
               + QLatin1Char(')');
        params.push_back({QStringLiteral("whole"), text});
    }
    // Any other text, an empty one included, sets no filter and lists deposits of every state.
    if (state == kDepositKept || state == kDepositTaken) {
        sql += QStringLiteral(" and cState = :state");
        params.push_back({QStringLiteral("state"), state});
    }
    // Length goes before text within a day, so that number 10000 follows 9999 instead of preceding
    // it.
    TQuery q = OpenSqlOn(db, sql + QStringLiteral(" order by substring(cID from 1 for 10), length(cID), cID"), params);
    QList<TDeposit> rows;
    for (q.First(); !q.Eof(); q.Next()) {
        TDeposit d;
        // Must stay in the order of the selected columns, because the loop fills the fields by
        // position.
        QString *const fields[] = {&d.Id,          &d.Date,     &d.Waiter,       &d.TakeOperation, &d.Name, &d.Item,
                                   &d.Description, &d.TakeDate, &d.TakePassWord, &d.State,         &d.Memo};
        int i = 0;
        for (QString *field : fields)
            *field = q.Fields(i++).AsString();
        rows << d;
    }
    return rows;
}
