#pragma once

#include <QString>

// The local database engine that the engine manager (MSDE/HallDbTool) runs beside the
// restaurant programs: instance "Tavrin" on 127.0.0.1 port 7799, superuser role "sa".

inline constexpr char kLocalEngineInstance[] = "Tavrin";
inline constexpr int kLocalEnginePort = 7799;
inline constexpr char kLocalEngineUser[] = "sa";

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
