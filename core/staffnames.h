#pragma once

// How the records name a person. The programs write a staff member into a record's person
// column in more than one form: the bare number ("0001", the touch terminal's waiter and log
// rows), "[number]name" ("[0001]张三", the front desk's and the back office's operators and
// waiters), or a list of either (a table's waiters, "0011,0012"). Every statement that looks a
// person up in such a column reads it through these, so no form is missed.

#include <QString>

// The SQL condition: the person text `column` names the staff number held by the parameter
// `idParam` (":id"), as the whole text, as "[number]" at its start, or as such an element of a
// list split at commas, semicolons, "、" and spaces. A number that only lies inside another
// ("01" in "0012") is not named.
QString NamesStaffSql(const QString &column, const QString &idParam);

// The SQL expression: the person text `column` as "[number]name" when it is a bare staff number
// of a staff row, else the text as stored; so a waiter's rows group and filter as one whichever
// program wrote them.
QString StaffTextSql(const QString &column);

// The SQL expression: the staff number a one-person text `column` names, "0001" for "0001" and for
// "[0001]张三" alike (an operator column holds either, by the program that wrote it); a text of
// neither form as stored. A join on it finds the person whichever program wrote the row.
QString StaffIdSql(const QString &column);
