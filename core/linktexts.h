#pragma once

// What a person reads when a program cannot reach its database or loses it: the sentences of
// every program, at start-up, in the link dialogs and while it runs. Each names the server as
// "host:port" where one is known, and says why in the program's words. linktexts.cpp also holds
// LinkFailureText, the sentence of a connection that cannot be made (refused, unknown host,
// time-out, no encryption offered, a dropped connection, a refused login ...), declared beside
// OpenLink in core/datamodule.h.

#include <QString>

// "host:port" of a connection's server.
QString ServerAddressText(const QString &host, int port);

// The connection of a running program ended and could not be made again (`server` as
// ServerAddressText gives it; "" when not known).
QString ConnectionLostText(const QString &server);
// The connection ended under a statement or a transaction that was not committing.
QString ConnectionBrokenText(const QString &server);

// The stored password of the link could not be decrypted.
inline const QString kDamagedPasswordText =
    QStringLiteral("保存的数据库密码已损坏，无法读取，请重新输入密码，测试连接后保存连接。");
// The key file of the stored passwords is gone (`keyFile`, its full path).
QString MissingKeyText(const QString &keyFile);
// A value of a settings file holds what no program writes (a NUL byte of a damaged disk block,
// another control character): `file` is the file's path, `section` and `key` the value's.
QString DamagedSettingsText(const QString &file, const QString &section, const QString &key);
