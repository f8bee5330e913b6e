/*
 * Loads the terminal's options from Default.ini into the members of one shared object and writes
 * them back, builds the database connection string from system.ini, and sets the computer's clock
 * through a replaceable function. Two key tables drive both Load and Save, so a key and its member
 * are paired in one place. PosOptions makes the shared object on first use and ResetPosOptions
 * replaces it. Load, Save and SaveConnection all go through IniFile, which the constructor opens
 * before it loads.
 */
#include "touchcore/posoptions.h"

#include "core/dblink.h"
#include "core/globals.h"
#include "core/protectedsettings.h"

#include <QList>
#include <QTimeZone>

#include <ctime>

namespace {

const QString kSystemSet = QStringLiteral("SystemSet");
const QString kTouchScreen = QStringLiteral("TouchScreen");
const QString kConnection = QStringLiteral("Connection");

// The [TouchScreen] keys, each with its field; one table for reading and writing.
struct TBoolKey {
    const char *key;
    // A pointer to member: the table names the option without an object, and this->*k.field
    // reaches it in whichever object runs Load or Save.
    bool TPosOptions::*field;
};
struct TIntKey {
    const char *key;
    int TPosOptions::*field;
    int min, max; // a value outside reads as the default
};
// A new option needs a row here besides its member, or Load and Save pass it by. Its default is
// the member's initial value in the class.
const TBoolKey kBoolKeys[] = {
    {"ShowTableID", &TPosOptions::ShowTableID},
    {"ShowTableArea", &TPosOptions::ShowTableArea},
    {"SyncLocalDateTime", &TPosOptions::SyncLocalDateTime},
    {"AutoCloseMsgBox", &TPosOptions::AutoCloseMsgBox},
    {"CheckUser", &TPosOptions::CheckUser},
    {"TouchOrder", &TPosOptions::TouchOrder},
    {"EnableCard", &TPosOptions::EnableCard},
    {"TableShowTime", &TPosOptions::TableShowTime},
    {"ExitCheckUser", &TPosOptions::ExitCheckUser},
    {"ExitShutDown", &TPosOptions::ExitShutDown},
    {"FRefreshTable", &TPosOptions::FRefreshTable},
    {"CheckInNeedGuestQty", &TPosOptions::CheckInNeedGuestQty},
    {"ShowDishPrice", &TPosOptions::ShowDishPrice},
    {"UniteDish", &TPosOptions::UniteDish},
    {"CancelDishNeedMemo", &TPosOptions::CancelDishNeedMemo},
    {"FreeDishNeedMemo", &TPosOptions::FreeDishNeedMemo},
    {"DishOverLogout", &TPosOptions::DishOverLogout},
    {"DishOverCheckOut", &TPosOptions::DishOverCheckOut},
    {"DishOverAskWaiterID", &TPosOptions::DishOverAskWaiterID},
    {"OrderDishAskQty", &TPosOptions::OrderDishAskQty},
    {"ShowSaleOutInfo", &TPosOptions::ShowSaleOutInfo},
    {"NaturalOrder", &TPosOptions::NaturalOrder},
    {"PrintDishToCookRoom", &TPosOptions::PrintDishToCookRoom},
    {"PrintBill", &TPosOptions::PrintBill},
};
const TIntKey kIntKeys[] = {
    {"AutoCloseTime", &TPosOptions::AutoCloseTime, 1, 3600},   // seconds
    {"CheckInTimeOut", &TPosOptions::CheckInTimeOut, 0, 1440}, // minutes
    {"ReservTimeOut", &TPosOptions::ReservTimeOut, 0, 1440},
    {"CharCount", &TPosOptions::CharCount, 16, 128}, // characters of a printed line
};

bool SetSystemClock(const QDateTime &moment)
{
    // Counted from the epoch in UTC, so the moment's time zone needs no conversion. Split for
    // timespec: 1500 ms gives 1 second and 500 * 1000000 = 500000000 nanoseconds.
    const qint64 ms = moment.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

// A static inside a function is built at its first call, so it is ready whatever order other
// files' static objects start in.
TSetClock &ClockSeam()
{
    static TSetClock seam = SetSystemClock;
    return seam;
}

// Empty until PosOptions first runs, and again after a reset with null.
std::unique_ptr<TPosOptions> &Instance()
{
    static std::unique_ptr<TPosOptions> options;
    return options;
}

} // namespace

// gAppPath is read at construction, so it must be set before the first PosOptions call. IniFile is
// made in the body because it is declared before AppPath: in the initialiser list it would be
// built while the path was still unset.
TPosOptions::TPosOptions(const QString &appPath) : AppPath(appPath.isEmpty() ? gAppPath : appPath)
{
    IniFile = std::make_unique<TIniFile>(AppPath + QStringLiteral("Default.ini"));
    Load();
}

TPosOptions::~TPosOptions() = default;

void TPosOptions::Load()
{
    const TIniFile &ini = *IniFile;
    ServerIP = ini.ReadString(kSystemSet, QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1"));
    // The shipped UDP port is beyond the ports' range; it stays the default.
    UDPPort = ini.ReadInteger(kSystemSet, QStringLiteral("UDPPort"), 88888, 1, 88888);
    PrintIP = ini.ReadString(kSystemSet, QStringLiteral("PrintIP"), QStringLiteral("127.0.0.1"));
    PrintPort = ini.ReadInteger(kSystemSet, QStringLiteral("PrintPort"), 10086, 1, 65535);
    // The member's current value is the fallback, so on a repeated Load a key missing from the
    // file leaves the option as it stands in memory.
    for (const TBoolKey &k : kBoolKeys)
        this->*k.field = ini.ReadBool(kTouchScreen, QString::fromLatin1(k.key), this->*k.field);
    // The value held is the default: the built-in one, or one read within its range before.
    for (const TIntKey &k : kIntKeys)
        this->*k.field = ini.ReadInteger(kTouchScreen, QString::fromLatin1(k.key), this->*k.field, k.min, k.max);
}

bool TPosOptions::Save()
{
    bool ok = true;
    // The write stands left of && so that it runs even after an earlier one failed; with ok first,
    // one failure would skip all the remaining keys.
    for (const TBoolKey &k : kBoolKeys)
        if (k.field != &TPosOptions::FRefreshTable)
            ok = IniFile->WriteBool(kTouchScreen, QString::fromLatin1(k.key), this->*k.field) && ok;
    for (const TIntKey &k : kIntKeys)
        ok = IniFile->WriteInteger(kTouchScreen, QString::fromLatin1(k.key), this->*k.field) && ok;
    return ok;
}

// Works from gAppPath, not AppPath, so an object made for another folder still gets the program
// folder's link. What SaveConnection writes goes to Default.ini and does not change this string.
QString TPosOptions::GetConnectionString() const
{
    // ReadDbLink reads a missing key as its own name; here a missing key has its default.
    const TIniFile system(gAppPath + QStringLiteral("system.ini")); // where ReadDbLink reads
    const TDbLink link = ReadDbLink();
    const QString dbLink = QStringLiteral("DBLINK");
    // The presence of the key decides, not its text: a key that is there is used as ReadDbLink
    // gave it, even when empty.
    auto value = [&](const char *key, const QString &read, const QString &fallback) {
        return system.ValueExists(dbLink, QString::fromLatin1(key)) ? read : fallback;
    };
    return BuildConnectionString(value("sevPwd", link.sevPwd, QString()),
                                 value("sevName", link.sevName, QStringLiteral("sa")), QStringLiteral("Tavrin_Cy"),
                                 value("sevIP", link.sevIP, QStringLiteral("(LOCAL)")));
}

bool TPosOptions::SaveConnection(const QString &server, const QString &user, const QString &password)
{
    QList<QPair<QString, QString>> keys;
    // Whatever else the section holds stays; only one of the two login forms remains.
    for (const QString &key : IniFile->ReadSection(kConnection)) {
        // The keys written below are dropped in any letter case, so an old "user id" cannot stay
        // beside the new "User ID". Dropping both login forms clears the former user and password
        // when the login changes to Integrated Security.
        if (key.compare(QStringLiteral("Integrated Security"), Qt::CaseInsensitive) == 0
            || key.compare(QStringLiteral("User ID"), Qt::CaseInsensitive) == 0
            || key.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0
            || key.compare(QStringLiteral("Provider"), Qt::CaseInsensitive) == 0
            || key.compare(QStringLiteral("DATA SOURCE"), Qt::CaseInsensitive) == 0
            || key.compare(QStringLiteral("Initial Catalog"), Qt::CaseInsensitive) == 0)
            continue;
        keys.append({key, IniFile->ReadString(kConnection, key, QString())});
    }
    keys.append({QStringLiteral("Provider"), QStringLiteral("SQLOLEDB.1")});
    keys.append({QStringLiteral("DATA SOURCE"), server});
    keys.append({QStringLiteral("Initial Catalog"), QStringLiteral("Tavrin_Cy")});
    if (user.isEmpty()) {
        keys.append({QStringLiteral("Integrated Security"), QStringLiteral("SSPI")});
    } else {
        keys.append({QStringLiteral("User ID"), user});
        keys.append({QStringLiteral("Password"), ProtectSetting(password)});
    }
    return IniFile->WriteSection(kConnection, keys);
}

bool TPosOptions::SyncDateTime(const QDateTime &moment)
{
    if (!SyncLocalDateTime)
        return true;
    // An empty std::function throws when called, hence the test before the call.
    return ClockSeam() && ClockSeam()(moment);
}

// Hands back the function held before, so a test can restore it with a second call; an empty
// argument puts the system's clock back.
TSetClock SetClockSeam(TSetClock setClock)
{
    TSetClock previous = std::move(ClockSeam());
    ClockSeam() = setClock ? std::move(setClock) : TSetClock(SetSystemClock);
    return previous;
}

TPosOptions &PosOptions()
{
    if (!Instance())
        Instance() = std::make_unique<TPosOptions>();
    return *Instance();
}

// Destroys the object held before: references that PosOptions gave out must not be used after
// this, and option changes not yet saved are lost.
void ResetPosOptions(std::unique_ptr<TPosOptions> options)
{
    Instance() = std::move(options);
}
