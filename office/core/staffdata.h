#pragma once

// Staff (PersonnelInfo) and commission rates (SetDeduct), without a window. Every function
// works on `db` (con_Global when default) and throws EDatabaseError on a database failure.

#include "core/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The staff number that stands for every waiter in the commission rates; never a staff number.
inline const QString kEveryWaiterId = QStringLiteral("TC000");

// What the staff dialog shows in both password edits of an edited staff member: stands for
// "unchanged" and cannot be typed (it holds a control character).
inline const QString kUnchangedPassword = QStringLiteral("\x01\x01\x01\x01\x01\x01");

// The refusal of a staff member saved without a rights group.
inline const QString kNoRightsGroupText = QStringLiteral("请选择所属权限组! ");

struct TStaff {
    QString Id, Name, Password, Tel, Addr, IdCard, Memo, Dept, Duty, Group, Sex;
    int State = 1; // 1 正常, 0 停用
};

// What still names staff number `id` — stock documents, bills, settlements, hand-overs,
// deposits, top-ups, reservations, cloakroom items, promotions, depots, log rows, in whichever
// form a program wrote the person there (NamesStaffSql) — as words joined by "、"
// ("库存单据、结账记录"); "" when nothing does.
QString StaffTraces(const QString &id, const QSqlDatabase &db = QSqlDatabase());
// True when the number is taken, or is the every-waiter marker.
bool StaffNumberUsed(const QString &id, const QSqlDatabase &db = QSqlDatabase());
// Inserts the staff member (name, texts trimmed; the password stored hashed); false when no
// row was written. The administrator's name for anyone else is refused (ERefused,
// AdministratorNameRefusal of core/rights.h), and so is a staff member without a rights group
// (kNoRightsGroupText), as by UpdateStaff.
bool AddStaff(const TStaff &staff, const QSqlDatabase &db = QSqlDatabase());
// Updates every column but the number; the password only when it is not kUnchangedPassword.
// The tables whose default waiter is this staff member take the new name. False when no row
// was updated.
bool UpdateStaff(const TStaff &staff, const QSqlDatabase &db = QSqlDatabase());
enum class TStaffDelete { Deleted, Stopped, Gone };
// Deletes the staff member and their commission rates in one transaction, clearing the tables'
// waiter text that holds the number and the default waiter that is this staff member. One whom
// any record names (StaffTraces) is kept stopped (pState 0) with their rates instead, so the
// number is never given to someone new.
TStaffDelete DeleteStaff(const QString &id, const QSqlDatabase &db = QSqlDatabase());

// One rate to save: goods and amount.
struct TDeductLine {
    QString GoodsId;
    Money Amount;
};
// Saves the rates of one staff member in one transaction; an existing (goods, staff) rate
// takes the new amount, so two stations saving at once leave one row. The staff row is held
// meanwhile; one deleted (gone, or deleted by another station while the save waits) is refused
// (ERefused) and nothing is saved.
void SaveDeducts(const QString &waiterId, const QList<TDeductLine> &lines, const QSqlDatabase &db = QSqlDatabase());
// False when no row has that id.
bool UpdateDeduct(int id, Money amount, const QSqlDatabase &db = QSqlDatabase());
bool DeleteDeduct(int id, const QSqlDatabase &db = QSqlDatabase());
