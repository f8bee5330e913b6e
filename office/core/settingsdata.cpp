/*
 * Loads and saves the settings behind several office pages: system parameters, time charging
 * rules, labels, the kitchen printout, the goods' printers and the top-up receipt. System,
 * charging and label settings live in the table SystemSet; the top-up receipt lives in the
 * station's own settings; the kitchen layout is written to both PrintSet and the station's
 * settings. Several lists are tied together by position only, so their orders have to change
 * together. The two saves that write station settings end with LoadStationSettings, after their
 * last key.
 */
#include "office/core/settingsdata.h"

#include "devices/core/cardreadersetup.h"
#include "core/inifile.h"
#include "core/protectedsettings.h"
#include "core/officesql.h"

TSystemParameters LoadSystemParameters()
{
    TSystemParameters p;
    TQuery q;
    OpenParams(q, QSqlDatabase(), QStringLiteral("select * from SystemSet limit 1"));
    // Without a row the caller gets the defaults of TSystemParameters, so a missing row cannot be
    // told from default settings.
    if (q.IsEmpty())
        return p;
    // Flags are stored as integers, and any value other than 0 counts as on; saving writes back 0
    // or 1.
    const auto flag = [&](const char *name) { return q.FieldByName(QString::fromLatin1(name)).AsInteger() != 0; };
    const auto number = [&](const char *name) { return q.FieldByName(QString::fromLatin1(name)).AsInteger(); };
    const auto money = [&](const char *name) { return q.FieldByName(QString::fromLatin1(name)).AsMoney(); };
    p.UseCard = flag("sUseCard");
    p.UseID = flag("sUseID");
    p.CardCom = q.FieldByName(QStringLiteral("sCardCom")).AsString().trimmed();
    // Read as a number and not as a flag: it selects a mode, and SystemParametersFault tests it
    // for the value 1.
    p.UseIntegral = number("sUseIntegral");
    p.MIntegral = money("sMIntegral");
    p.TimeInteg = number("sTimeInteg");
    p.RManual = flag("sRManual");
    p.ManualIC = flag("sManualIC");
    p.UseBirthday = flag("sUseBirthday");
    p.Days = number("sDays");
    p.UseHint = flag("sUseHint");
    p.TableState = flag("sTableState");
    p.MinuteState = number("sMinuteState");
    p.TelShow = flag("sTelShow");
    p.SendSMS = flag("sSendSMS");
    p.RateUse = flag("sRateUse");
    p.Rate = money("sRate");
    p.GiftUse = flag("sGiftUse");
    p.GiftPrice = money("sGiftPrice");
    p.GiftMoney = money("sGiftMoney");
    return p;
}

// The amount is tested only in mode 1. There 0.99 is refused and 1 passes; in other modes any
// amount is accepted, even 0. Nothing is changed here, and SaveSystemParameters does not call it,
// so the caller has to ask first.
QString SystemParametersFault(const TSystemParameters &p)
{
    if (p.UseIntegral == 1 && p.MIntegral < Money::FromInt(1))
        return QStringLiteral("按消费金额计算积分时，每消费金额不能小于1元！");
    return QString();
}

// Has no where clause, so it updates every row of SystemSet, and it never inserts one: false means
// that the table is empty. Each save also sets sUseDisplay to 1 and sDisplayCom to a blank,
// whatever they held before.
bool SaveSystemParameters(const TSystemParameters &p)
{
    return ExecParams(
               QSqlDatabase(),
               QStringLiteral("update SystemSet set sUseCard = :useCard, sUseID = :useId, sCardCom = :cardCom,"
                              " sUseIntegral = :useIntegral, sMIntegral = :mIntegral, sTimeInteg = :timeInteg,"
                              " sRManual = :rManual, sManualIC = :manualIc, sUseBirthday = :useBirthday,"
                              " sDays = :days, sUseHint = :useHint, sTableState = :tableState,"
                              " sMinuteState = :minuteState, sTelShow = :telShow, sSendSMS = :sendSms,"
                              " sRateUse = :rateUse, sRate = :rate, sGiftUse = :giftUse, sGiftPrice = :giftPrice,"
                              " sGiftMoney = :giftMoney, sUseDisplay = 1, sDisplayCom = ' '"),
               {{QStringLiteral("useCard"), p.UseCard ? 1 : 0},
                {QStringLiteral("useId"), p.UseID ? 1 : 0},
                {QStringLiteral("cardCom"), p.CardCom},
                {QStringLiteral("useIntegral"), p.UseIntegral},
                {QStringLiteral("mIntegral"), MoneyParam(p.MIntegral)},
                {QStringLiteral("timeInteg"), p.TimeInteg},
                {QStringLiteral("rManual"), p.RManual ? 1 : 0},
                {QStringLiteral("manualIc"), p.ManualIC ? 1 : 0},
                {QStringLiteral("useBirthday"), p.UseBirthday ? 1 : 0},
                {QStringLiteral("days"), p.Days},
                {QStringLiteral("useHint"), p.UseHint ? 1 : 0},
                {QStringLiteral("tableState"), p.TableState ? 1 : 0},
                {QStringLiteral("minuteState"), p.MinuteState},
                {QStringLiteral("telShow"), p.TelShow ? 1 : 0},
                {QStringLiteral("sendSms"), p.SendSMS ? 1 : 0},
                {QStringLiteral("rateUse"), p.RateUse ? 1 : 0},
                {QStringLiteral("rate"), MoneyParam(p.Rate)},
                {QStringLiteral("giftUse"), p.GiftUse ? 1 : 0},
                {QStringLiteral("giftPrice"), MoneyParam(p.GiftPrice)},
                {QStringLiteral("giftMoney"), MoneyParam(p.GiftMoney)}})
           > 0;
}

// The position is the rule number that SaveTimeCharging takes as `bell`, so the order must stay as
// it is.
const QStringList &BellRuleFlags()
{
    static const QStringList flags{QStringLiteral("sHalfBellUp"), QStringLiteral("sHalfBellDown"),
                                   QStringLiteral("sWholeBell"), QStringLiteral("sBellAccurateMinute")};
    return flags;
}

// Same positions as in BellRuleFlags, for the `hour` argument; SaveTimeCharging walks both lists
// with one index, so they need the same length.
const QStringList &HourRuleFlags()
{
    static const QStringList flags{QStringLiteral("sHalfHourUp"), QStringLiteral("sHalfHourDown"),
                                   QStringLiteral("sWholeHour"), QStringLiteral("sHourAccurateMinute")};
    return flags;
}

// Writes all eight flags at once, so at most one stays set in each group. With bell = 2 and hour =
// 0, sWholeBell and sHalfHourUp become 1 and the other six 0. An index outside 0 to 3, such as -1,
// clears its whole group.
void SaveTimeCharging(int bell, int hour)
{
    QStringList sets;
    for (int i = 0; i < 4; ++i) {
        sets << QStringLiteral("%1 = %2").arg(BellRuleFlags()[i]).arg(i == bell ? 1 : 0);
        sets << QStringLiteral("%1 = %2").arg(HourRuleFlags()[i]).arg(i == hour ? 1 : 0);
    }
    // The text holds only fixed column names and the digits 0 and 1, so it needs no parameters.
    ExecParams(QSqlDatabase(), QStringLiteral("update SystemSet set ") + sets.join(QStringLiteral(", ")));
}

TLabelSettings LoadLabelSettings()
{
    TQuery q;
    OpenParams(
        q, QSqlDatabase(),
        QStringLiteral("select sLabelCol, sLabelNameStyle, sLabelNameSize, sLabelOtherSize from SystemSet limit 1"));
    if (q.IsEmpty())
        return {};
    // Passed by position, so the select has to keep the member order of TLabelSettings.
    return {q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger()};
}

// True when at least one row was updated; as with the system parameters, no row is created when
// there is none.
bool SaveLabelSettings(const TLabelSettings &s)
{
    return ExecParams(QSqlDatabase(),
                      QStringLiteral("update SystemSet set sLabelCol = :col, sLabelNameStyle = :style, "
                                     "sLabelNameSize = :name, sLabelOtherSize = :other"),
                      {{QStringLiteral("col"), s.Col},
                       {QStringLiteral("style"), s.NameStyle},
                       {QStringLiteral("name"), s.NameSize},
                       {QStringLiteral("other"), s.OtherSize}})
           > 0;
}

// The first entry is also the fallback for a stored width that is not in the list, so a new first
// entry would change that fallback.
const QList<int> &KitchenWidths()
{
    static const QList<int> widths{58, 76, 100, 120};
    return widths;
}

// Title, table, food, foot and sign: the order of TKitchenLayout's Fonts. The font lists in
// ReadKitchenLayout and SaveKitchenLayout must follow it, or a font would end up under another
// part's key.
const QStringList &KitchenFontKeys()
{
    static const QStringList keys{QStringLiteral("BackTitleFont"), QStringLiteral("BackTableFont"),
                                  QStringLiteral("BackFoodFont"), QStringLiteral("BackFootFont"),
                                  QStringLiteral("BackSignFont")};
    return keys;
}

TKitchenLayout ReadKitchenLayout()
{
    // The keys as the station reads them, so that the page shows what the station uses.
    const TBackPrint b = ReadBackPrint();
    TKitchenLayout l;
    // Pairs of member pointers, the target in the layout and its source in the station's settings.
    // A further whole number needs only one more pair here, but it has to be added to the save
    // separately.
    const std::pair<int TKitchenLayout::*, int TBackPrint::*> numbers[] = {
        {&TKitchenLayout::Append, &TBackPrint::BackAppend},   {&TKitchenLayout::Cancel, &TBackPrint::BackCancel},
        {&TKitchenLayout::Send, &TBackPrint::BackSend},       {&TKitchenLayout::Hasten, &TBackPrint::BackHasten},
        {&TKitchenLayout::Listen, &TBackPrint::BackListen},   {&TKitchenLayout::Inform, &TBackPrint::BackInform},
        {&TKitchenLayout::Barter, &TBackPrint::BackBarter},   {&TKitchenLayout::BeginLine, &TBackPrint::BackBeginLine},
        {&TKitchenLayout::EndLine, &TBackPrint::BackEndLine}, {&TKitchenLayout::SignCount, &TBackPrint::BackSignCount},
        {&TKitchenLayout::BackStyle, &TBackPrint::BackStyle}};
    for (const auto &[shown, read] : numbers)
        l.*shown = b.*read;
    // A width the page does not offer is shown as the first one: 80 becomes 58, and the next save
    // then stores 58.
    l.Width = KitchenWidths().contains(b.BackWidth) ? b.BackWidth : KitchenWidths().first();
    l.Title = b.BackTitle;
    l.PrintMove = b.BackPrintMove;
    l.Cut = b.BackCut;
    const TFontSetting TBackPrint::*fonts[] = {&TBackPrint::BackTitleFont, &TBackPrint::BackTableFont,
                                               &TBackPrint::BackFoodFont, &TBackPrint::BackFootFont,
                                               &TBackPrint::BackSignFont};
    for (int i = 0; i < 5; ++i)
        l.Fonts[i] = b.*fonts[i];
    // Read directly from the station's settings, with 0 when the key is missing, and not taken
    // from the structure read above.
    l.PrintStyle = ReadSettingInt(QStringLiteral("BackPrintStyle"), 0);
    return l;
}

// Writes the table first and the station's settings after it. The two are not covered by a common
// transaction, so the order matters: an error in the update leaves the station's settings as they
// were.
bool SaveKitchenLayout(const TKitchenLayout &l)
{
    TParameterMaps params{{QStringLiteral("width"), l.Width},     {QStringLiteral("title"), l.Title},
                          {QStringLiteral("append"), l.Append},   {QStringLiteral("cancel"), l.Cancel},
                          {QStringLiteral("send"), l.Send},       {QStringLiteral("hasten"), l.Hasten},
                          {QStringLiteral("listen"), l.Listen},   {QStringLiteral("inform"), l.Inform},
                          {QStringLiteral("barter"), l.Barter},   {QStringLiteral("beginLine"), l.BeginLine},
                          {QStringLiteral("endLine"), l.EndLine}, {QStringLiteral("printMove"), l.PrintMove ? 1 : 0},
                          {QStringLiteral("cut"), l.Cut ? 1 : 0}, {QStringLiteral("signCount"), l.SignCount}};
    QString fontColumns;
    const QStringList parts{QStringLiteral("Title"), QStringLiteral("Table"), QStringLiteral("Food"),
                            QStringLiteral("Foot"), QStringLiteral("Sign")};
    for (int i = 0; i < 5; ++i) {
        const QString p = parts[i];
        // arg fills every %1, so "Title" gives BackTitleFontName = :TitleName, BackTitleFontSize =
        // :TitleSize and BackTitleFontStyle = :TitleStyle. The names pushed below have to be built
        // in the same way.
        fontColumns +=
            QStringLiteral(", Back%1FontName = :%1Name, Back%1FontSize = :%1Size, Back%1FontStyle = :%1Style").arg(p);
        params.push_back({p + QStringLiteral("Name"), l.Fonts[i].Font.family()});
        params.push_back({p + QStringLiteral("Size"), l.Fonts[i].Font.pointSize()});
        params.push_back({p + QStringLiteral("Style"), FontStyleLetters(l.Fonts[i].Font)});
    }
    // Without a where clause this sets every row of PrintSet. BackStyle and BackPrintStyle are not
    // among the columns; they are kept only in the station's settings further down.
    const int updated = ExecParams(
        QSqlDatabase(),
        QStringLiteral(
            "update PrintSet set BackWidth = :width, BackTitle = :title, BackAppend = :append,"
            " BackCancel = :cancel, BackSend = :send, BackHasten = :hasten, BackListen = :listen,"
            " BackInform = :inform, BackBarter = :barter, BackBeginLine = :beginLine, BackEndLine = :endLine,"
            " BackPrintMove = :printMove, BackCut = :cut, BackSignCount = :signCount")
            + fontColumns,
        params);
    // With no row in PrintSet the save stops here, before any station setting is written, so the
    // two places do not drift apart.
    if (updated == 0)
        return false;
    WriteSetting(QStringLiteral("BackTitle"), l.Title);
    // Values and keys are matched by position: copies[0] goes to BackAppend and copies[6] to
    // BackBarter. A new entry needs both lists and the loop bound changed.
    const int copies[] = {l.Append, l.Cancel, l.Send, l.Hasten, l.Listen, l.Inform, l.Barter};
    const char *copyKeys[] = {"BackAppend", "BackCancel", "BackSend",  "BackHasten",
                              "BackListen", "BackInform", "BackBarter"};
    for (int i = 0; i < 7; ++i)
        WriteSettingInt(QString::fromLatin1(copyKeys[i]), copies[i]);
    WriteSettingInt(QStringLiteral("BackWidth"), l.Width);
    WriteSettingInt(QStringLiteral("BackBeginLine"), l.BeginLine);
    WriteSettingInt(QStringLiteral("BackEndLine"), l.EndLine);
    WriteSettingBool(QStringLiteral("BackCut"), l.Cut);
    WriteSettingBool(QStringLiteral("BackPrintMove"), l.PrintMove);
    WriteSettingInt(QStringLiteral("BackSignCount"), l.SignCount);
    for (int i = 0; i < 5; ++i)
        WriteSettingFont(KitchenFontKeys()[i], l.Fonts[i]);
    WriteSettingInt(QStringLiteral("BackStyle"), l.BackStyle);
    WriteSettingInt(QStringLiteral("BackPrintStyle"), l.PrintStyle);
    // Comes after the last write, so that the reload covers all the keys above.
    LoadStationSettings();
    return true;
}

// `column` picks one of the goods' three printers, and `typeIds` limits the change to goods of
// those types.
void SetGoodsPrinter(int column, const QString &printer, const QList<int> &typeIds)
{
    // A column name cannot be a bound parameter, so its number is put into the text. The clamp
    // keeps it to an existing column: 0 gives gPrint1 and 7 gives gPrint3.
    const QString set = QStringLiteral("update GoodsInfo set gPrint%1 = :printer").arg(std::clamp(column, 1, 3));
    const QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
    InTransactionOn(db, [&] {
        // An empty list means all goods, not none, so a caller must not pass one to say that
        // nothing was chosen.
        if (typeIds.isEmpty()) {
            ExecParams(db, set, {{QStringLiteral("printer"), printer.trimmed()}});
            return;
        }
        // The ids travel as one text value that the database casts to an array, so the statement
        // stays the same for any number of types.
        ExecParams(db, set + QStringLiteral(" where gTypeID = any(cast(:types as integer[]))"),
                   {{QStringLiteral("printer"), printer.trimmed()}, {QStringLiteral("types"), IntArrayText(typeIds)}});
    });
}

// TopUpWidthNames gives the captions in the same order: index 2 is 80 here and the 80 mm caption
// there. Both need the same change when a width is added.
const QList<int> &TopUpWidths()
{
    static const QList<int> widths{58, 76, 80, 100, 120};
    return widths;
}

QStringList TopUpWidthNames()
{
    return {QStringLiteral("58 mm小票(最多32个字符)"), QStringLiteral("76 mm小票(最多40个字符)"),
            QStringLiteral("80 mm小票(最多46个字符)"), QStringLiteral("100mm小票(最多50个字符)"),
            QStringLiteral("120mm小票(最多58个字符)")};
}

// Joins two sources: the settings common to all widths come from gPosPrint in memory, the texts
// and options of the chosen width from its own keys.
TTopUpReceipt ReadTopUpReceipt()
{
    TTopUpReceipt r;
    r.PrintStyle = gPosPrint.PosPrintStyle;
    r.Printer = gPosPrint.PosPrint;
    // Must be set before ReadTopUpWidthKeys, which builds its keys from it. A width outside the
    // list, such as 90, becomes 58, and the texts of 58 are then read.
    r.Width = TopUpWidths().contains(gPosPrint.PosWidth) ? gPosPrint.PosWidth : 58;
    r.OpenBox = gPosPrint.PosOpenBox;
    r.Cut = gPosPrint.PosCut;
    r.Copies = gPosPrint.PosPrintCount;
    r.BeginLine = gPosPrint.PosBeginLine;
    r.EndLine = gPosPrint.PosEndLine;
    r.Preview = gPosPrint.Pt_Dyyl;
    ReadTopUpWidthKeys(r);
    return r;
}

// Needs only r.Width and overwrites the ten fields kept per width, so it can also be called alone
// after another width is chosen. The other fields of `r` stay as they are.
void ReadTopUpWidthKeys(TTopUpReceipt &r)
{
    // The width is the front part of each key: 80 gives "80CheckBox_POS_Bt1" and "80mm_PosTitle".
    // The uneven spelling, POS in one key and Pos in others, has to be the same in
    // SaveTopUpReceipt, or the saved value would not be found again.
    const QString w = QString::number(r.Width);
    r.Title1 = ReadSettingBool(w + QStringLiteral("CheckBox_POS_Bt1"), true);
    r.Title1Text = ReadSetting(w + QStringLiteral("mm_PosTitle"), QString());
    r.Title2 = ReadSettingBool(w + QStringLiteral("CheckBox_Pos_Bt2"), false);
    r.Title2Text = ReadSetting(w + QStringLiteral("KWMemo_Pos_Bt2"), QString());
    r.Foot = ReadSettingBool(w + QStringLiteral("CheckBox_Pos_Jz"), true);
    r.FootText = ReadSetting(w + QStringLiteral("mm_PosFoot"), QString());
    r.Logo = ReadSettingBool(w + QStringLiteral("CheckBox_Pos_Logo"), false);
    r.LogoFile = ReadSetting(w + QStringLiteral("KWEdit_Pos_Logo"), QString());
    r.TitleSize = ReadSettingInt(w + QStringLiteral("KWComboBox_Pos_Font"), 0);
    r.ShowPreview = ReadSettingBool(w + QStringLiteral("KWCheckBox_Pos_Show"), true);
}

// Writes the common keys and the keys of r.Width only; texts stored for other widths stay and show
// up again when that width is chosen.
void SaveTopUpReceipt(const TTopUpReceipt &r)
{
    WriteSetting(QStringLiteral("PosPrint"), r.Printer);
    WriteSettingInt(QStringLiteral("PosWidth"), r.Width);
    WriteSettingInt(QStringLiteral("PosPrintCount"), r.Copies);
    WriteSettingInt(QStringLiteral("PosBeginLine"), r.BeginLine);
    WriteSettingInt(QStringLiteral("PosEndLine"), r.EndLine);
    // Not a field of the receipt: every save switches it on.
    WriteSettingBool(QStringLiteral("PosAutoPrint"), true);
    WriteSettingBool(QStringLiteral("Pt_Dyyl"), r.Preview);
    WriteSettingBool(QStringLiteral("PosOpenBox"), r.OpenBox);
    WriteSettingBool(QStringLiteral("PosCut"), r.Cut);
    WriteSettingInt(QStringLiteral("PosPrintStyle"), r.PrintStyle);
    const QString w = QString::number(r.Width);
    WriteSettingBool(w + QStringLiteral("CheckBox_POS_Bt1"), r.Title1);
    WriteSetting(w + QStringLiteral("mm_PosTitle"), r.Title1Text);
    WriteSettingBool(w + QStringLiteral("CheckBox_Pos_Bt2"), r.Title2);
    WriteSetting(w + QStringLiteral("KWMemo_Pos_Bt2"), r.Title2Text);
    WriteSettingBool(w + QStringLiteral("CheckBox_Pos_Jz"), r.Foot);
    WriteSetting(w + QStringLiteral("mm_PosFoot"), r.FootText);
    WriteSettingBool(w + QStringLiteral("CheckBox_Pos_Logo"), r.Logo);
    WriteSetting(w + QStringLiteral("KWEdit_Pos_Logo"), r.LogoFile);
    WriteSettingInt(w + QStringLiteral("KWComboBox_Pos_Font"), r.TitleSize);
    // Drawer, cut, copies and end lines are stored a second time under the width, besides the
    // common keys above. ReadTopUpReceipt takes them from gPosPrint and ReadTopUpWidthKeys does
    // not read these copies, so choosing another width leaves the four values unchanged.
    WriteSettingBool(w + QStringLiteral("cb_PosBox"), r.OpenBox);
    WriteSettingBool(w + QStringLiteral("cb_PosCut"), r.Cut);
    WriteSettingBool(w + QStringLiteral("KWCheckBox_Pos_Show"), r.ShowPreview);
    WriteSettingInt(w + QStringLiteral("ed_PrintCount"), r.Copies);
    WriteSettingInt(w + QStringLiteral("ed_PosELine"), r.EndLine);
    // ReadTopUpReceipt works from gPosPrint in memory and not from the common keys, so the
    // station's settings are loaded again once everything is written.
    LoadStationSettings();
}
