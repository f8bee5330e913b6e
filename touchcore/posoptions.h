#pragma once

// The touch terminal's options: Default.ini in the program folder ([SystemSet] and
// [TouchScreen]) and the station's site, which start-up finds in the database.

#include "core/inifile.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class TPosOptions {
public:
    // Opens Default.ini in `appPath` (a folder with a trailing '/'; the program folder by
    // default) and loads it; a missing file or key reads as its default.
    explicit TPosOptions(const QString &appPath = QString());
    ~TPosOptions();

    void Load();
    // Writes every [TouchScreen] key except FRefreshTable, which the main window and the
    // options form keep in the file themselves; [SystemSet] is never written here.
    // False when the file could not be written.
    bool Save();

    // The order service's connection string, from system.ini [DBLINK] of the program folder
    // (the password kept there protected).
    QString GetConnectionString() const;
    // Writes [Connection] with the password protected; an empty user means the server's own
    // login of this account ("Integrated Security"), and no user or password is kept then.
    bool SaveConnection(const QString &server, const QString &user, const QString &password);
    // Sets the computer's clock to `moment` when SyncLocalDateTime is on (true and nothing done
    // when off); answers whether the system accepted it.
    bool SyncDateTime(const QDateTime &moment);

    int Language = 0;
    std::unique_ptr<TIniFile> IniFile;
    QString AppPath;
    QString SiteID, SiteName;
    QString PrintIP;
    int PrintPort = 10086;
    QString ServerIP;
    int UDPPort = 88888;

    bool ShowTableID = true;
    bool ShowTableArea = true;
    bool SyncLocalDateTime = true;
    bool AutoCloseMsgBox = true;
    bool CheckUser = true;
    bool TouchOrder = true;
    bool EnableCard = false;
    bool TableShowTime = true;
    bool ExitCheckUser = false;
    bool ExitShutDown = false;
    bool FRefreshTable = false;
    int AutoCloseTime = 5;
    int CheckInTimeOut = 120;
    int ReservTimeOut = 30;
    bool CheckInNeedGuestQty = true;
    bool ShowDishPrice = true;
    bool UniteDish = true;
    bool CancelDishNeedMemo = true;
    bool FreeDishNeedMemo = false;
    bool DishOverLogout = false;
    bool DishOverCheckOut = false;
    bool DishOverAskWaiterID = false;
    bool OrderDishAskQty = false;
    bool ShowSaleOutInfo = true;
    bool NaturalOrder = true;
    bool PrintDishToCookRoom = true;
    bool PrintBill = false;
    int CharCount = 32;
};

// The one options object, made on first use from the program folder.
TPosOptions &PosOptions();
// Replaces it (tests: another folder); null drops it, so the next use makes a new one.
void ResetPosOptions(std::unique_ptr<TPosOptions> options);

// Sets the computer's clock; true when the system accepted it. The default asks the system
// (clock_settime), which a restaurant's account is not allowed to do, so the answer is false
// there; tests put their own in place and never change the clock.
using TSetClock = std::function<bool(const QDateTime &moment)>;
TSetClock SetClockSeam(TSetClock setClock);
