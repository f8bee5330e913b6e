#pragma once

#include <QString>
#include <QtGlobal>

// What the engine manager and the engine launcher (MSDE/Binn/Sqlservr, which runs the
// PostgreSQL server in place of the engine program) agree on: the window message codes, the
// shared block's layout and the names of the block, the alive mark and the message socket.

// The message number and its wParam codes.
inline constexpr quint32 WM_ENGINE = 0x7B88;
enum EngineCode : quint32 {
    ENG_LOG_SLOT = 0x7801,
    ENG_STARTING = 0x7802,
    ENG_KILLED = 0x7803,
    ENG_STARTED = 0x7804,
    ENG_ENDED = 0x7805,
    ENG_ADO_OK = 0x7806,
    ENG_ADO_FAILED = 0x7807,
    ENG_HIDE = 0x7808,
    ENG_SHOW = 0x7809,
    ENG_LOG_BEGIN = 0x7811,
    ENG_LOG_APPEND = 0x7812,
    ENG_LOG_END = 0x7813,
    ENG_QUERY_STATE = 0xFF0A,
    ENG_START = 0xFF0B,
    ENG_STOP = 0xFF0C,
};

// Engine states (TRunValue.State).
enum EngineState : int {
    esStopped = 1,
    esStarting = 2,
    esTesting = 3,
    esRunning = 4,
    esStopping = 5,
};

// The block: offset 0 the manager (its process id, standing for the window handle), offset 4
// the engine launcher's process id, then 128 log slots of a length byte, up to 128 bytes of
// GBK text and a 4-byte colour.
inline constexpr int kEngineBlockSize = 17032;
inline constexpr int kEngineSlotCount = 128;
inline constexpr int kEngineSlotSize = 133;
inline constexpr int kEngineSlotTextBytes = 128;

// Colours as TColor values ($00BBGGRR, or $80000000 + a system colour index).
using TColor = quint32;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clAppWorkSpace = 0x8000000C;

// "V6.0_" + instance name, untrimmed.
QString EngineBlockName(const QString &instanceName);
// The alive mark: a file in the package folder that the launcher keeps locked while its
// server runs. `runPath` ends with a slash.
QString EngineAliveMarkPath(const QString &runPath, const QString &blockName);
// The instance's runtime name: "/hallsql/" + the block name, or a digest of it when the name
// holds other characters than letters, digits, "_", "." and "-" or is long. The sockets are
// Linux abstract sockets under this name: open to every account of the machine (what they
// carry is not secret), gone with their process, and short whatever the program folder.
QString EngineRuntimeName(const QString &blockName);
// The manager's message socket, standing for its window handle (abstract namespace).
QString EngineMessageSocketName(const QString &blockName);
// The server's own socket "directory" as PostgreSQL and libpq write an abstract one ("@...").
QString EngineServerSocketName(const QString &blockName);
// The PostgreSQL cluster: the folder "cluster" beside the master data file (MSDE/Data/).
QString EngineClusterPath(const QString &masterDbFile);
// Where a new cluster is made before it is renamed into place (beside it, "cluster.new").
QString EngineClusterStagingPath(const QString &cluster);
// The server's certificate as the launcher publishes it in the package folder (engine.crt).
QString EngineCertificatePath(const QString &runPath);
// The PostgreSQL 15 server programs the launcher runs.
QString PostgresProgram(const QString &name);
// The port of the unnamed instance (a bare host in a connection string means this port too).
inline constexpr int kDefaultEnginePort = 5432;
