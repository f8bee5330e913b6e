#pragma once

// The restaurant-wide options (SystemSet) and the kitchen-ticket layout (PrintSet), each one
// row that the settings forms update and never insert, this station's card reader and receipt
// keys, and the kitchen printers of the goods. The work without a window.

#include "devices/core/cardreadersetup.h"
#include "core/globals.h"
#include "core/money.h"

#include <QString>
#include <QStringList>

// The options "参数设置" shows. The options it does not show (time charging, labels, the hidden
// discount switches) are never written by it, so a change saved meanwhile elsewhere stays.
struct TSystemParameters {
    bool UseCard = false, UseID = false;
    QString CardCom = QStringLiteral("USB");
    int UseIntegral = 0; // 0 none, 1 by amount, 2 by visits
    Money MIntegral = Money::FromInt(1);
    int TimeInteg = 0;
    bool RManual = false, ManualIC = false, UseBirthday = false;
    int Days = 0;
    bool UseHint = false, TableState = false;
    int MinuteState = 0;
    bool TelShow = false, SendSMS = false;
    bool RateUse = true;
    Money Rate = Money::FromInt(80);
    bool GiftUse = false;
    Money GiftPrice = Money::FromInt(100), GiftMoney = Money::FromInt(20);
};
TSystemParameters LoadSystemParameters();
// Why the options cannot be saved ("" when they can): points by amount need at least 1 元 per
// point, since the settlement and its undo divide by it.
QString SystemParametersFault(const TSystemParameters &p);
// Updates the one row; false when there is no row to update.
bool SaveSystemParameters(const TSystemParameters &p);

// The time charging "计时设置": how a "钟" and an hour are rounded, one of four rules each (half
// up, half down, whole, to the minute), a flag column of SystemSet per rule.
// "sHalfBellUp", "sHalfBellDown", "sWholeBell", "sBellAccurateMinute".
const QStringList &BellRuleFlags();
// "sHalfHourUp", "sHalfHourDown", "sWholeHour", "sHourAccurateMinute".
const QStringList &HourRuleFlags();
// Sets the flag of rule `bell` and of rule `hour` (0 to 3; another figure sets none of its
// group) and clears the others of the row.
void SaveTimeCharging(int bell, int hour);

// The goods labels' four settings of SystemSet.
struct TLabelSettings {
    int Col = 1;       // labels per row, 1 to 3
    int NameStyle = 0; // 0 left, 1 right, 2 centred
    int NameSize = 12;
    int OtherSize = 9;
};
TLabelSettings LoadLabelSettings();
// True when the SystemSet row was written.
bool SaveLabelSettings(const TLabelSettings &settings);

// The kitchen-ticket layout: PrintSet's columns, kept in Settings.ini as well. Its defaults are
// the station's (ReadBackPrint): ReadKitchenLayout fills every field.
struct TKitchenLayout {
    int Width = 0;
    QString Title;
    int Append = 0, Cancel = 0, Send = 0, Hasten = 0, Listen = 0, Inform = 0, Barter = 0;
    int BeginLine = 0, EndLine = 0;
    bool PrintMove = false, Cut = false;
    TFontSetting Fonts[5]; // title, table, food, foot, sign
    int SignCount = 0;
    int BackStyle = 0, PrintStyle = 0;
};
const QList<int> &KitchenWidths();
// The names of the five fonts' keys: "BackTitleFont" ... "BackSignFont".
const QStringList &KitchenFontKeys();
TKitchenLayout ReadKitchenLayout();
// Updates the one PrintSet row, then writes the keys and reloads the station settings; false
// (writing no key) when there is no row to update.
bool SaveKitchenLayout(const TKitchenLayout &layout);

// The printer column 1 "分厨打印机" gPrint1, 2 "总厨打印机" gPrint2, 3 "配菜打印机" gPrint3 := the
// printer for every goods of the types `typeIds` (sold or not), or of all goods when empty.
void SetGoodsPrinter(int column, const QString &printer, const QList<int> &typeIds);

// The member top-up receipt of this station.
const QList<int> &TopUpWidths();
QStringList TopUpWidthNames();
struct TTopUpReceipt {
    int PrintStyle = 0; // 0 none, 1 receipt printer, 2 custom report
    QString Printer = QStringLiteral("无");
    int Width = 58;
    bool OpenBox = true, Cut = true, Preview = true;
    int Copies = 1, BeginLine = 1, EndLine = 3;
    // The keys of the chosen width.
    bool Title1 = true, Title2 = false, Foot = true, Logo = false, ShowPreview = true;
    QString Title1Text, Title2Text, FootText, LogoFile;
    int TitleSize = 0;
};
TTopUpReceipt ReadTopUpReceipt();
// The keys of the width only, over `receipt`.
void ReadTopUpWidthKeys(TTopUpReceipt &receipt);
// Writes the keys and reloads the station settings.
void SaveTopUpReceipt(const TTopUpReceipt &receipt);
