#pragma once

#include <QString>

#include <stdexcept>

// Secrets kept in the settings files (database passwords) are stored encrypted with one key
// per installation. A stored value carries the marker "enc:v1:"; a value without it is a plain
// value from an older file and reads back as it stands.

// The stored, encrypted form of `plain` (a new random nonce each time).
QString ProtectSetting(const QString &plain);

// The plain value of a stored setting. Throws ProtectedSettingError when a marked value
// cannot be decrypted (altered, cut, or made under another installation's key).
QString UnprotectSetting(const QString &stored);

bool IsProtectedSetting(const QString &stored);

class ProtectedSettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The installation's key file: "protected.key" in the restaurant programs' folder. That is the
// running program's own folder, or the folder above MSDE/ for the engine manager (MSDE/) and
// its engine launcher (MSDE/Binn/).
// `programFile` defaults to the running program.
QString ProtectedSettingsKeyPath(const QString &programFile = QString());

// Points the key file elsewhere (tests, and tools that work on another program folder).
void SetProtectedSettingsKeyPath(const QString &path);
// The key file in use: the one set above, else this program's.
QString ProtectedSettingsKeyFile();
