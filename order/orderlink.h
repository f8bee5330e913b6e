#pragma once

// How the touch terminal reaches its database: con_Global from system.ini [DBLINK] at start,
// the link form's test with what was typed, the server's time and the station's site.

#include <QString>

#include <functional>

class TDM;
class TPosOptions;

// The connection string of the link form's test. "." is this machine's engine: the instance
// its engine manager runs (MSDE/Config.ini), whatever its name.
QString LinkConnectionString(const QString &server, const QString &user, const QString &password);

// Connects con_Global of `dm` with what the link form typed; "" on success, else the server's
// reason (the earlier connection is gone either way).
QString TestLinkSql(TDM &dm, const QString &server, const QString &user, const QString &password);

// Start-up: reads the station's number (LoadStationNumber), connects con_Global from [DBLINK]; on failure asks whether to open the link form,
// naming why (the server "host:port" and the cause, or the damaged settings or key file), and
// runs `linkForm`. Then, connected, sets the clock and finds the site; false when still
// not connected (the program ends without a word).
bool ConnectOrderDatabase(TDM &dm, const std::function<void()> &linkForm);

// The station's site: the CompIP row of kind 1 or 4 at `localIp` gives the site number and
// name, and then the rows of kind 0 and 3 the server's and the print server's address. No row
// of this station leaves `options` as Default.ini had them. Throws EDatabaseError.
void LoadSiteByAddress(TPosOptions &options, const QString &localIp);

// The server's clock handed to the options (which set this computer's when asked to).
void SyncServerTime(TPosOptions &options);
