#pragma once

// Program-wide state of a restaurant program, owned by the user-interface thread: the program
// folder and database, the station's settings, the logged-in operator and its rights.
// A worker receives copies of what it needs when it starts; it never reads these.

#include "core/fontspec.h"

#include <QString>
#include <QStringList>

class TIniFile;
class QObject;

// A font kept in Settings.ini: the font and its colour (a TColor value, blue-green-red).
struct TFontSetting {
    TFontSpec Font;
    int Color = 0;
};

// Receipt printer settings (Settings.ini, section SystemSet).
struct TPosPrint {
    QString PosPrint = QStringLiteral("无");
    int PosWidth = 58;
    QString PosTitle;
    QString PosFoot;
    int PosPrintCount = 1;
    int PosBeginLine = 1;
    int PosEndLine = 3;
    bool PosAutoPrint = true;
    bool PosOpenBox = true;
    bool PosCut = true;
    int PosPrintStyle = 0;
    TFontSetting PosTitleFont;
    TFontSetting PosBillFont;
    TFontSetting PosFootFont;
    bool Pt_Dyyl = true;
    int Pt_dyfz = 0;
};

// Kitchen ticket settings (Settings.ini, section SystemSet).
struct TBackPrint {
    QString BackPrint = QStringLiteral("无");
    int BackStyle = 1;
    int BackWidth = 58;
    QString BackTitle;
    int BackAppend = 1;
    int BackCancel = 1;
    int BackHasten = 1;
    int BackListen = 1;
    int BackInform = 1;
    int BackBarter = 1;
    int BackSend = 1;
    int BackBeginLine = 1;
    int BackEndLine = 3;
    bool BackPrintMove = true;
    bool BackCut = false;
    int BackPrintType = 1;
    TFontSetting BackTitleFont;
    TFontSetting BackTableFont;
    TFontSetting BackFoodFont;
    TFontSetting BackMemoFont;
    TFontSetting BackFootFont;
    TFontSetting BackSignFont;
    int BackSignCount = 25;
    bool BackNet = false;
    QString BackPrinterNetIP;
    QString BackServerIP;
};

// Price scale settings (Settings.ini, section Jjc).
struct TjjcSet {
    bool ScaleAttached = false;
    QString ScalePort = QStringLiteral("COM1");
    QString ScaleBaudRate = QStringLiteral("9600");
};

extern QString gAppPath;       // program folder, with a trailing '/'
extern QString gDbName;        // "Tavrin_Cy"
extern TIniFile *gSettingsIni; // Settings.ini in the program folder
extern QString gProductTitle;
extern QString gMachineNo; // this station's number (CompID)

extern QString gOperator; // "[" + id + "]" + name ("[id] name" in the back office)
extern QString gOperatorId;
extern QString gOperatorName;
extern QString gOperatorPwd; // stored form of the operator's password
extern QString gRightsFront; // rights strings of the operator's group
extern QString gRightsMember;
extern QString gRightsStock;
extern QString gRightsReport;
extern QString gRightsSettings;

extern TPosPrint gPosPrint;
extern TBackPrint gBackPrint;
extern TjjcSet gJjcSet;

extern bool gUseMemberCard;
extern bool gUseIdCard;
extern int gCardCom;
extern QString gReaderBauds;
extern QString gReaderKey;
extern bool gManualCardEntry;
extern bool gShowBillQty;
extern bool gClearChar;
extern bool gFastOpenTable;
extern bool gShowHotKey;
extern bool gAddDishHint;
extern QString gDepotId;
extern QString gDepotName;

extern bool gLocalEngine;
extern int gStartupAbort;    // 0, or -1 when start-up is to end
extern QObject *gMainWindow; // target of table-map notifications (the main window)
extern QString gPendingTables;
extern bool gScreenLocked;

// Sets the program folder, the database name, Settings.ini and the product title.
// `programFolder` defaults to the folder of the running executable.
void InitGlobals(const QString &programFolder = QString());

// Settings.ini, section SystemSet. A stored value is one line: every line break (CR LF, LF or
// CR) is kept as byte 1 and reads back as CR LF.
QString ReadSetting(const QString &key, const QString &defaultValue);
void WriteSetting(const QString &key, const QString &value);
bool ReadSettingBool(const QString &key, bool defaultValue);
void WriteSettingBool(const QString &key, bool value);
int ReadSettingInt(const QString &key, int defaultValue);
void WriteSettingInt(const QString &key, int value);
// prefix + "Name", "Color", "Height", "Size" (which decides the height) and "Style" (letters
// "B", "I", "U"). Reading ignores failures, keeping what it got so far.
void ReadSettingFont(const QString &prefix, TFontSetting &font);
void WriteSettingFont(const QString &prefix, const TFontSetting &font);

// "B" for bold, "I" for italic, "U" for underline, in that order; strike-out has no letter.
QString FontStyleLetters(const TFontSpec &font);

// The kitchen-ticket keys, each with the default of TBackPrint: what gBackPrint is loaded from.
TBackPrint ReadBackPrint();
// Loads the receipt, kitchen, card reader, switches, depot, machine number and scale settings.
void LoadStationSettings();
// Loads the station's number alone (gMachineNo): read before the program connects, so that its
// sessions carry it from the start.
void LoadStationNumber();
