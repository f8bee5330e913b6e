/*
 * Turns a cooking note into entries and back, and writes a note to one pending line and, on
 * request, to dishes of the same names on that bill. SetLineNote checks the line under a row lock,
 * updates the namesakes first and the line itself last, all in one transaction, and logs
 * afterwards. The two kinds of line are treated differently: the chosen line's note is replaced,
 * the others' notes are extended.
 */
#include "service/foodnotes.h"

#include "service/billguard.h"
#include "service/orderlines.h"
#include "service/unconfirmedlines.h"
#include "core/datamodule.h"

#include <QJsonArray>
#include <QJsonDocument>

QStringList SplitLineNote(const QString &note)
{
    QStringList entries;
    QString entry;
    int depth = 0;
    // The depth counts open brackets, and a comma splits only at depth 0: "[少辣,少盐],加蛋" gives
    // "[少辣,少盐]" and "加蛋". Brackets stay part of the entry. A stray "]" at depth 0 is plain text,
    // and an unclosed "[" keeps the rest of the note in one entry.
    for (const QChar c : note) {
        if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']') && depth > 0)
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            entries << entry;
            entry.clear();
        } else {
            entry += c;
        }
    }
    entries << entry;
    // QString() equals any empty string in Qt, so an empty note gives an empty list, and doubled
    // or trailing commas add no entry.
    entries.removeAll(QString());
    return entries;
}

// Adds no brackets itself: an entry holding a comma must already be bracketed, or SplitLineNote
// will cut it in two.
QString JoinLineNote(const QStringList &entries)
{
    return entries.join(QLatin1Char(','));
}

QString LineNoteMayBeInTheKitchenText()
{
    return QStringLiteral("该菜品的") + MayBeInTheKitchenWords() + QStringLiteral("，不能修改备注；请退菜后另点。");
}

QString SetLineNote(const QString &billId, int lineId, const QString &dishName, const QString &note,
                    const QStringList &dishNames, const QSqlDatabase &db, const TLogStation &station)
{
    try {
        RunBillTransaction(db, [&] {
            // A note reaches the kitchen on the dish's ticket: a dish on its way has its ticket, and
            // one whose ticket may have printed would go again under "补打" with another note than
            // the kitchen may be cooking by.
            const TQuery line = OpenSqlOn(db,
                                          QStringLiteral("select ") + UnsentLineCondition() + QStringLiteral(", ")
                                              + LineNeverHandedCondition()
                                              + QStringLiteral(" from BillDetail where dID = :id and dBillID = :bill "
                                                               "and dIsTemp = 1 for update"),
                                          {{QStringLiteral("id"), lineId}, {QStringLiteral("bill"), billId}});
            // Empty when the line is gone, sits on another bill or no longer has dIsTemp = 1. The
            // two conditions are selected as columns, not put in the where clause, so that each
            // refusal can have its own text.
            if (line.IsEmpty())
                throw EBillRefused(QStringLiteral("该项目已不在账单中!"));
            if (!line.Fields(0).AsBoolean())
                throw EBillRefused(LineOnItsWayText());
            if (!line.Fields(1).AsBoolean())
                throw EBillRefused(LineNoteMayBeInTheKitchenText());
            // Lines already handed to a printer are passed over silently here, not refused. A
            // stored "少盐" with the note "[少辣]" becomes "少盐,[少辣]"; an empty memo takes the note
            // alone, with no leading comma.
            if (!dishNames.isEmpty()) {
                // The names travel as one JSON array value: whatever they hold stays data.
                ExecSqlOn(db,
                          QStringLiteral("update BillDetail set dMemo = case when dMemo = '' then :note "
                                         "else dMemo || ',' || :note end where dBillID = :bill and ")
                              + LineNeverHandedCondition()
                              + QStringLiteral(" and dID <> :id and dGoodsName in "
                                               "(select jsonb_array_elements_text(cast(:names as jsonb)))"),
                          {{QStringLiteral("note"), note},
                           {QStringLiteral("bill"), billId},
                           {QStringLiteral("id"), lineId},
                           {QStringLiteral("names"),
                            QString::fromUtf8(
                                QJsonDocument(QJsonArray::fromStringList(dishNames)).toJson(QJsonDocument::Compact))}});
            }
            // Overwrites the old memo, so the caller passes the complete note; an empty one clears
            // it.
            ExecSqlOn(db, QStringLiteral("update BillDetail set dMemo = :note where dID = :id"),
                      {{QStringLiteral("note"), note}, {QStringLiteral("id"), lineId}});
        });
    } catch (const EHallError &e) {
        e.ThrowWithText(QStringLiteral("更新 [") + dishName + QStringLiteral("] 的菜品备注时发生错误!原因:<br>")
                        + e.Text());
    }
    // Runs after the transaction, so a refused change leaves no log row.
    return WriteLogAfter(ConnectionOrGlobal(db), QStringLiteral("POS"),
                         QStringLiteral("修改项目 [") + QString::number(lineId) + QStringLiteral("]") + dishName
                             + QStringLiteral(" 的备注为 [") + note + QStringLiteral("],单据号 [") + billId
                             + QStringLiteral("]"),
                         station);
}
