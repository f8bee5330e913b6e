#pragma once

// Putting a backup back over the live database, and the SQL console's batch.

#include <QString>

// Restores a backup over gDbName on con_Global's server. The file is checked first, restored
// into a scratch database, and only a complete restore takes the live database's place: the
// other sessions of gDbName are ended, con_Global is closed, the names are swapped and the
// old database dropped. con_Global then connects again and, when `loginKey` is set ("Frnt" +
// operator id), takes the operator's login slot again. A bad file or a failed restore leaves
// the live database as it was. Throws EDatabaseError with the tools' or server's text.
void RestoreDatabase(const QString &file, const QString &loginKey);

// The restore form's file: a name ending exactly in ".zipx" is unpacked first (the unpacked
// file stays beside it), any other is restored as it is. Throws EPackError or EDatabaseError.
void RecoverDatabaseFrom(const QString &chosenFile, const QString &loginKey);

// What an operator's SQL batch did on con_Global.
struct TConsoleResult {
    bool Ok = false;
    QString ErrorText;       // the server's text when it failed
    bool RolledBack = false; // it left a transaction open, which was rolled back
};
// Runs the batch as one text. A transaction it leaves open would hold every later write of
// the program hostage, so it is rolled back.
TConsoleResult RunConsoleSql(const QString &sql);
// The console's note for a rolled back transaction.
inline const QString kConsoleRolledBackText = QStringLiteral("代码留下了未结束的事务，已经回滚！");
