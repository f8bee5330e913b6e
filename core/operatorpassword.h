#pragma once

#include <QString>

// The stored form of an operator password (PersonnelInfo.pPassWord): a salted one-way hash in
// libsodium's self-describing string form ("$argon2id$..."). Rows written before hashing was
// introduced may still hold the plain password; those keep working.

// The stored form of `plain`; a new random salt each time.
QString OperatorPasswordHash(const QString &plain);

// True when `stored` is a hash made by OperatorPasswordHash (as opposed to a plain value).
bool IsOperatorPasswordHash(const QString &stored);

// Checks a typed password against the stored form, accepting a plain stored value too.
bool OperatorPasswordMatches(const QString &typed, const QString &stored);
