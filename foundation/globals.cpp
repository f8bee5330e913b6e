/*
 * Defines the settings and state shared by the whole program, with the values they hold until
 * other code assigns them.
 */
#include "foundation/globals.h"

// File names are appended to it directly ("Grid.ini", "Doc/"), so it must end with a separator.
QString gAppPath;
QString gDbName = QStringLiteral("Tavrin_Cy");
// Null until it is assigned, so it cannot be used before then.
TIniFile *gSettingsIni = nullptr;
QString gProductTitle;
QString gMachineNo = QStringLiteral("01");

QString gOperator;
QString gOperatorId;
QString gOperatorName;
QString gOperatorPwd;
QString gRightsFront;
QString gRightsMember;
QString gRightsReport;
QString gPosId;

TPosPrint gPosPrint;
TBackPrint gBackPrint;
TjjcSet gJjcSet;

bool gUseMemberCard = false;
bool gUseIdCard = false;
int gCardCom = 0;
QString gReaderBauds;
QString gReaderKey;
bool gManualCardEntry = false;
bool gShowBillQty = false;
bool gClearChar = false;
bool gFastOpenTable = false;
bool gShowHotKey = true;
bool gAddDishHint = true;
QString gDepotId = QStringLiteral("000");
QString gDepotName = QStringLiteral("总仓库");

bool gLocalEngine = false;
int gStartupAbort = 0;
QWidget *gMainWindow = nullptr;
QString gPendingTables;
bool gScreenLocked = false;
