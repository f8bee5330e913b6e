/*
 * Keeps the station's program-wide state and moves its settings between Settings.ini and those
 * globals. InitGlobals fixes the program folder and opens the ini file; the Read and Write
 * functions reach that file through Settings(), which calls InitGlobals itself when nobody has
 * yet. LoadStationSettings then copies the stored values into the globals other code reads
 * directly, so a changed setting shows there only after it is loaded again. Most keys live in the
 * section SystemSet, while the scale has a section of its own.
 */
#include "core/globals.h"

#include "core/inifile.h"
#include "core/stationcard.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <utility>

QString gAppPath;
QString gDbName = QStringLiteral("Tavrin_Cy");
// Owned by InitGlobals, which deletes and replaces it; null until its first call. Code here goes
// through Settings() instead, which never meets the null.
TIniFile *gSettingsIni = nullptr;
QString gProductTitle;
// Part of the stem of each number NextDocumentNumber draws, between prefix and date. Two stations
// with the same value here share one counter for a given prefix, table and day.
QString gMachineNo = QStringLiteral("01");

// Neither InitGlobals nor LoadStationSettings touches the operator's fields and rights, so loading
// the settings again leaves them as they are.
QString gOperator;
QString gOperatorId;
QString gOperatorName;
QString gOperatorPwd;
QString gRightsFront;
QString gRightsMember;
QString gRightsStock;
QString gRightsReport;
QString gRightsSettings;

TPosPrint gPosPrint;
TBackPrint gBackPrint;
TjjcSet gJjcSet;

// Where LoadStationSettings names a default for one of the switches and depot values below, it
// equals the initial value here. Change both together, or a station without the key behaves
// differently before and after loading.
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
QObject *gMainWindow = nullptr;
QString gPendingTables;
bool gScreenLocked = false;

namespace {

const QString kSystemSet = QStringLiteral("SystemSet");

// The reference holds only until the next InitGlobals, which deletes the object behind it; fetch
// it anew for each access rather than keeping it.
TIniFile &Settings()
{
    if (!gSettingsIni)
        InitGlobals();
    return *gSettingsIni;
}

} // namespace

// May be called again, for instance with another folder: the ini object is replaced and the
// database name and title return to their fixed values, but globals already loaded from the old
// file stay until LoadStationSettings runs.
void InitGlobals(const QString &programFolder)
{
    // An empty argument means the executable's folder, which Qt can tell only once the
    // QCoreApplication exists.
    QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Ends in a slash from here on, so file names are appended directly: "/opt/hall" gives
    // "/opt/hall/Settings.ini". It must be set before the ini file is opened below.
    gAppPath = folder;
    gDbName = QStringLiteral("Tavrin_Cy");
    delete gSettingsIni;
    gSettingsIni = new TIniFile(gAppPath + QStringLiteral("Settings.ini"));
    gProductTitle = QStringLiteral("沃岚餐饮管理系统");
}

// Undoes WriteSetting's packing: character 1 stands for a line break within a value. Whatever kind
// of break was written, the text comes back with CR LF; a default passes through the same
// replacement.
QString ReadSetting(const QString &key, const QString &defaultValue)
{
    QString value = Settings().ReadString(kSystemSet, key, defaultValue);
    value.replace(QChar(1), QStringLiteral("\r\n"));
    return value;
}

void WriteSetting(const QString &key, const QString &value)
{
    // Any line break (CR LF, or a lone LF or CR as text boxes give) would end the value.
    QString oneLine = value;
    // CR LF stands first in the pattern so that the pair becomes one mark; matched singly, its two
    // characters would come back as two line breaks.
    oneLine.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QString(QChar(1)));
    Settings().WriteString(kSystemSet, key, oneLine);
}

bool ReadSettingBool(const QString &key, bool defaultValue)
{
    return Settings().ReadBool(kSystemSet, key, defaultValue);
}

void WriteSettingBool(const QString &key, bool value)
{
    Settings().WriteBool(kSystemSet, key, value);
}

namespace {

// The sane range of each numeric setting that drives a count, a size or a time, by the end of
// its key (a receipt layout's keys carry its prefix); the others are indices and colours their
// users test.
struct TSettingRange {
    // Compared with the end of the key, ignoring case, so a short ending also catches unrelated
    // keys that happen to finish the same way.
    const char *keyEnd;
    int min;
    int max;
};
// The first matching row decides. No ending here is the tail of another, so the order is free now;
// a row more specific than an existing one would have to stand before it.
const TSettingRange kSettingRanges[] = {
    {"PosWidth", 30, 120}, // receipt paper, mm
    {"PrintCount", 1, 99}, // copies: PosPrintCount, a layout's ed_PrintCount
    {"_Fs1", 1, 99},       // kitchen ticket and pass slip copies
    {"_Fs2", 1, 99},
    {"_Kh", 0, 99},       // blank lines fed after a ticket
    {"BeginLine", 0, 99}, // blank lines before and after a receipt
    {"EndLine", 0, 99},
    {"FontSize", 1, 200},       // points
    {"AutoBackups_Sj", 1, 596}, // hours between automatic backups
    {"AutoBackups_Bl", 1, 999}, // backups kept
    {"Xsw", 0, 2},              // decimals of an amount due
    {"Hysr_Ts", 0, 365},        // days before a member's birthday
};

} // namespace

// "PosPrintCount" ends in "PrintCount" and is read with the range 1 to 99; "BackWidth" matches no
// row, since only "PosWidth" is listed, and is read without a range.
int ReadSettingInt(const QString &key, int defaultValue)
{
    for (const TSettingRange &r : kSettingRanges)
        if (key.endsWith(QLatin1String(r.keyEnd), Qt::CaseInsensitive))
            return Settings().ReadInteger(kSystemSet, key, defaultValue, r.min, r.max);
    return Settings().ReadInteger(kSystemSet, key, defaultValue);
}

// Stores the number as given; the ranges above apply only when it is read.
void WriteSettingInt(const QString &key, int value)
{
    Settings().WriteInteger(kSystemSet, key, value);
}

// The prefix is completed to the full key: "PosTitleFont" gives "PosTitleFontSize", which falls
// under the "FontSize" range. A prefix that does not end in "Font" misses that row, and the lower
// bound of 1 below still holds for it.
void ReadSettingFont(const QString &prefix, TFontSetting &font)
{
    font.Font.setFamily(ReadSetting(prefix + QStringLiteral("Name"), QStringLiteral("宋体")));
    font.Color = ReadSettingInt(prefix + QStringLiteral("Color"), 0);
    // The stored height is overridden by the stored size.
    font.Font.setPointSize(qMax(1, ReadSettingInt(prefix + QStringLiteral("Size"), 11)));
    // The default "~" contains none of the three letters, so a font without a stored style is
    // plain. Upper-casing lets "bu" count as "BU".
    const QString style = ReadSetting(prefix + QStringLiteral("Style"), QStringLiteral("~")).toUpper();
    font.Font.setBold(style.contains(QLatin1Char('B')));
    font.Font.setItalic(style.contains(QLatin1Char('I')));
    font.Font.setUnderline(style.contains(QLatin1Char('U')));
}

void WriteSettingFont(const QString &prefix, const TFontSetting &font)
{
    // The height is size * 96 / 72 rounded to the nearest whole number by the added 36: for 11
    // points, (1056 + 36) / 72 gives 15, stored as -15.
    const int size = font.Font.pointSize();
    WriteSetting(prefix + QStringLiteral("Name"), font.Font.family());
    WriteSettingInt(prefix + QStringLiteral("Color"), font.Color);
    // The height as a 96-dpi screen gives it for the size (negative: character height).
    WriteSettingInt(prefix + QStringLiteral("Height"), -((size * 96 + 36) / 72));
    WriteSettingInt(prefix + QStringLiteral("Size"), size);
    WriteSetting(prefix + QStringLiteral("Style"), FontStyleLetters(font.Font));
}

// The letters ReadSettingFont looks for, in the fixed order B, I, U: bold and underlined gives
// "BU", a plain font an empty text.
QString FontStyleLetters(const TFontSpec &font)
{
    QString style;
    if (font.bold())
        style += QLatin1Char('B');
    if (font.italic())
        style += QLatin1Char('I');
    if (font.underline())
        style += QLatin1Char('U');
    return style;
}

TBackPrint ReadBackPrint()
{
    // The defaults are those of TBackPrint itself.
    TBackPrint b;
    // Each table pairs a key with the member it fills, and the member's present value serves as
    // the default. A new setting needs a row in the table of its type.
    const std::pair<const char *, QString TBackPrint::*> texts[] = {{"BackPrint", &TBackPrint::BackPrint},
                                                                    {"BackTitle", &TBackPrint::BackTitle},
                                                                    {"BackPrinterNetIP", &TBackPrint::BackPrinterNetIP},
                                                                    {"BackServerIP", &TBackPrint::BackServerIP}};
    for (const auto &[key, field] : texts)
        b.*field = ReadSetting(QLatin1String(key), b.*field);
    const std::pair<const char *, int TBackPrint::*> numbers[] = {
        {"BackStyle", &TBackPrint::BackStyle},        {"BackWidth", &TBackPrint::BackWidth},
        {"BackAppend", &TBackPrint::BackAppend},      {"BackCancel", &TBackPrint::BackCancel},
        {"BackHasten", &TBackPrint::BackHasten},      {"BackListen", &TBackPrint::BackListen},
        {"BackInform", &TBackPrint::BackInform},      {"BackBarter", &TBackPrint::BackBarter},
        {"BackSend", &TBackPrint::BackSend},          {"BackBeginLine", &TBackPrint::BackBeginLine},
        {"BackEndLine", &TBackPrint::BackEndLine},    {"BackSignCount", &TBackPrint::BackSignCount},
        {"BackPrintType", &TBackPrint::BackPrintType}};
    for (const auto &[key, field] : numbers)
        b.*field = ReadSettingInt(QLatin1String(key), b.*field);
    // Only 1 and 2 leave here: a stored 0 or 7 becomes 2, so users need not handle other values.
    b.BackPrintType = b.BackPrintType == 1 ? 1 : 2;
    const std::pair<const char *, bool TBackPrint::*> flags[] = {{"BackPrintMove", &TBackPrint::BackPrintMove},
                                                                 {"BackCut", &TBackPrint::BackCut},
                                                                 {"BackNet", &TBackPrint::BackNet}};
    for (const auto &[key, field] : flags)
        b.*field = ReadSettingBool(QLatin1String(key), b.*field);
    // Fonts differ from the tables above: a missing key takes the default inside ReadSettingFont,
    // not the value TBackPrint starts with.
    const std::pair<const char *, TFontSetting TBackPrint::*> fonts[] = {
        {"BackTitleFont", &TBackPrint::BackTitleFont}, {"BackTableFont", &TBackPrint::BackTableFont},
        {"BackFoodFont", &TBackPrint::BackFoodFont},   {"BackMemoFont", &TBackPrint::BackMemoFont},
        {"BackFootFont", &TBackPrint::BackFootFont},   {"BackSignFont", &TBackPrint::BackSignFont}};
    for (const auto &[key, field] : fonts)
        ReadSettingFont(QLatin1String(key), b.*field);
    return b;
}

void LoadStationNumber()
{
    gMachineNo = ReadSetting(QStringLiteral("CompID"), QStringLiteral("01"));
}

// Fills gPosPrint field by field, but replaces gBackPrint whole with a fresh ReadBackPrint.
void LoadStationSettings()
{
    TPosPrint &p = gPosPrint;
    p.PosPrint = ReadSetting(QStringLiteral("PosPrint"), QStringLiteral("无"));
    p.PosWidth = ReadSettingInt(QStringLiteral("PosWidth"), 58);
    p.PosTitle = ReadSetting(QStringLiteral("PosTitle"), QString());
    p.PosFoot = ReadSetting(QStringLiteral("PosFoot"), QString());
    p.PosPrintCount = ReadSettingInt(QStringLiteral("PosPrintCount"), 1);
    p.PosBeginLine = ReadSettingInt(QStringLiteral("PosBeginLine"), 1);
    p.PosEndLine = ReadSettingInt(QStringLiteral("PosEndLine"), 3);
    p.PosAutoPrint = ReadSettingBool(QStringLiteral("PosAutoPrint"), true);
    p.PosOpenBox = ReadSettingBool(QStringLiteral("PosOpenBox"), true);
    p.PosCut = ReadSettingBool(QStringLiteral("PosCut"), true);
    p.PosPrintStyle = ReadSettingInt(QStringLiteral("PosPrintStyle"), 0);
    ReadSettingFont(QStringLiteral("PosTitleFont"), p.PosTitleFont);
    ReadSettingFont(QStringLiteral("PosBillFont"), p.PosBillFont);
    ReadSettingFont(QStringLiteral("PosFootFont"), p.PosFootFont);
    p.Pt_Dyyl = ReadSettingBool(QStringLiteral("Pt_Dyyl"), true);
    p.Pt_dyfz = ReadSettingInt(QStringLiteral("Pt_dyfz"), 0);

    gBackPrint = ReadBackPrint();

    gUseMemberCard = ReadSettingBool(QStringLiteral("sUseCard"), false);
    gUseIdCard = ReadSettingBool(QStringLiteral("sUseCardID"), false);
    const TCardReaderSetup reader = ReadCardReaderSetup(kSystemSet);
    gCardCom = reader.CardCom;
    gReaderBauds = reader.ReaderBauds;
    gReaderKey = reader.ReaderKey;
    gManualCardEntry = ReadSettingBool(QStringLiteral("ManualIC"), false);

    gShowBillQty = ReadSettingBool(QStringLiteral("ShowBillQty"), false);
    gClearChar = ReadSettingBool(QStringLiteral("TableClearChar"), false);
    gFastOpenTable = ReadSettingBool(QStringLiteral("FastOpenTable"), false);
    gShowHotKey = ReadSettingBool(QStringLiteral("ShowHotKey"), true);

    gAddDishHint = ReadSettingBool(QStringLiteral("AddDish_Hint"), true);
    gDepotId = ReadSetting(QStringLiteral("DepotID"), QStringLiteral("000"));
    gDepotName = ReadSetting(QStringLiteral("DepotName"), QStringLiteral("总仓库"));
    LoadStationNumber();

    const QString jjc = QStringLiteral("Jjc");
    // Read from Settings() directly because ReadSetting and its kin are bound to SystemSet. The
    // section and its first key share the name "Jjc".
    gJjcSet.ScaleAttached = Settings().ReadBool(jjc, QStringLiteral("Jjc"), false);
    gJjcSet.ScalePort = Settings().ReadString(jjc, QStringLiteral("Dk"), QStringLiteral("COM1"));
    gJjcSet.ScaleBaudRate = Settings().ReadString(jjc, QStringLiteral("Btl"), QStringLiteral("9600"));
}
