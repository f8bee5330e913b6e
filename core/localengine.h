#pragma once

#include <QString>

// The local database engine that the engine manager (MSDE/HallDbTool) runs beside the
// restaurant programs: by default instance "Tavrin" on 127.0.0.1 port 7799 (MSDE/Config.ini
// says which). The programs log in as "sa", the owner of the restaurant's databases, which
// may create databases (a restore) and nothing more; the engine is administered as
// kEngineAdminUser, a superuser that only the engine's own account reaches, through the
// engine's Unix socket.

inline constexpr char kLocalEngineInstance[] = "Tavrin";
inline constexpr int kLocalEnginePort = 7799;
inline constexpr char kLocalEngineUser[] = "sa";
inline constexpr char kEngineAdminUser[] = "hall_admin";

// The instance of the program folder's engine manager: [SQLServerConfig] Name and Port of
// MSDE/Config.ini, "Tavrin" and 7799 where it says nothing.
struct TLocalInstance {
    QString name;
    int port = kLocalEnginePort;
};
TLocalInstance LocalEngineInstance(const QString &programFolder);
// The certificate of the local engine, published by its launcher (MSDE/engine.crt): the
// programs on its machine check that the server they reach holds its key.
QString LocalEngineCertificatePath(const QString &programFolder);

// The password of "sa": system.ini of the restaurant programs' folder, section [LocalEngine],
// key saPwd, stored protected; "qemvor" when the installation has not set it (an engine
// made before installations got a password of their own).
QString LocalEnginePassword(const QString &programFolder);
bool SetLocalEnginePassword(const QString &programFolder, const QString &password);
// Whether the installation has a password of its own.
bool LocalEnginePasswordSet(const QString &programFolder);
// The password for a new engine: the installation's own, else a new random one, stored
// first. Throws when it cannot be stored (an engine must never get a password nobody keeps).
QString MakeLocalEnginePassword(const QString &programFolder);
