#pragma once

// The stored form of a member card password (Custom.cPassWord), the one rule of every place
// that sets, changes, checks or imports one. The typed password is trimmed and keyed as cards
// always were, ten hexadecimal characters of its MD5 digest (md5.h); that key is stored only
// through the operators' salted slow hash (operatorpassword.h), so a read of the table gives
// no password back. A card without a password stores an empty column.

#include <QSqlDatabase>
#include <QString>

// The stored form of `typed`, a new random salt each time; empty for an empty password.
QString CardPasswordHash(const QString &typed);

// The card asks for its password: its stored form is not empty.
bool CardPasswordSet(const QString &stored);

// The typed password against the stored form (trimmed). A card without a password takes the
// empty password only; a stored value that is not a hash (written around the programs) takes
// none.
bool CardPasswordMatches(const QString &typed, const QString &stored);

// The one conversion of the forms stored before hashing, on `db` (con_Global when invalid):
// every stored value that is not a hash yet is hashed as it stands, so no password has to be
// known and each still takes the password it took; the key of the empty password becomes the
// empty column. A row changed meanwhile is left to its change. Returns the rows converted;
// throws EDatabaseError when the server fails.
int HashStoredCardPasswords(const QSqlDatabase &db = QSqlDatabase());
