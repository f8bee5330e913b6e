#pragma once

// The lists of one name under a three-digit code that the name dialog edits: departments
// (SetDepartment), duties (SetDuty) and exchange goods (ExchangeGoods, with the points an
// exchange costs), each added or modified by a mode of the dialog.

#include <QString>

// The mode's table, key and name column, window, group and edit captions, and empty-name
// message; false for a mode outside the table.
struct TNameDialogMode {
    QString Table, Key, NameField, Caption, Group, Edit, EmptyText;
    bool Points = false;
    bool Adds = false;
};
bool NameDialogMode(int mode, TNameDialogMode &out);
// What stops a save in the mode: the empty-name message, for an exchange goods the points
// message (an exchange costs more than 0 points); empty when it may be saved.
QString NameDialogFault(const TNameDialogMode &mode, const QString &name, int points);
inline const QString kNoPointsText = QStringLiteral("所需积分必须大于0！");
// Writes the name in the mode (a new three-digit key for an add); returns the key. Throws
// ERefused with NameDialogFault's text when that refuses it.
QString SaveNameDialog(int mode, const QString &id, const QString &name, int points);
