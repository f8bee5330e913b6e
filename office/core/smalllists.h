#pragma once

// The small lists of the base settings without a window: cancel reasons (UnDoCase), departments
// and duties (SetDepartment, SetDuty, through the name dialog's modes) and cooking notes
// (FoodMemo, numbered per kind). Every function works on `db` (con_Global when default) and
// throws EDatabaseError on a database failure.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Cancel reasons: at most eight bytes as the front desk's code page counts them.
constexpr int kCancelReasonBytes = 8;
bool CancelReasonFits(const QString &text);
void AddCancelReason(const QString &text, const QSqlDatabase &db = QSqlDatabase());
bool UpdateCancelReason(int uid, const QString &text, const QSqlDatabase &db = QSqlDatabase());
bool DeleteCancelReason(int uid, const QSqlDatabase &db = QSqlDatabase());

// Duties "001" to "004" belong to the system: neither edited nor deleted.
bool IsSystemDuty(const QString &id);
// The refusal for deleting a duty of that name ("服务员", "厨师"), empty when it may go.
QString DutyDeleteRefusal(const QString &name);
bool DeleteDepartment(const QString &id, const QSqlDatabase &db = QSqlDatabase());
bool DeleteDuty(const QString &id, const QSqlDatabase &db = QSqlDatabase());

// Cooking notes, kinds 0 to 5 (the pages of the form).
const QStringList &FoodMemoKindNames();
// The highest number of the kind plus one, at least two digits ("01" for an empty kind).
QString NextFoodMemoId(int kind, const QSqlDatabase &db = QSqlDatabase());
bool FoodMemoIdUsed(int kind, const QString &id, const QSqlDatabase &db = QSqlDatabase());
bool FoodMemoTextUsed(int kind, const QString &text, const QSqlDatabase &db = QSqlDatabase());
void AddFoodMemo(int kind, const QString &id, const QString &text, const QString &py,
                 const QSqlDatabase &db = QSqlDatabase());
bool UpdateFoodMemo(int kind, const QString &id, const QString &text, const QString &py,
                    const QSqlDatabase &db = QSqlDatabase());
bool DeleteFoodMemo(int kind, const QString &id, const QSqlDatabase &db = QSqlDatabase());
