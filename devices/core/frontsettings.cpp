/*
 * Loads, checks and stores the front desk's settings: receipt layouts by paper width, the ticket
 * kinds Hc and Cphc, the print columns of goods types, station options and payment. Layouts and
 * tickets run on tables of TSettingControl, where each entry names its key, its kind and its
 * default, and ReadControl and WriteControl choose the typed call from that. BuildLayoutPreview
 * works on a map of values instead of the stored settings, so it can show a layout before
 * WriteReceiptLayout saves it. Payment settings live in their own ini file and pass through
 * CheckPaySettings and WritePaySettings, while RunTestPayment tries the payment library.
 */
#include "devices/core/frontsettings.h"

#include "devices/core/cardreadersetup.h"
#include "devices/core/escpos.h"
#include "devices/core/rawprinter.h"
#include "devices/core/receiptlayout.h"
#include "service/tnpay.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/sqlhelper.h"

#include <QFile>
#include <QSaveFile>

namespace {

TSettingControl Check(const char *name, bool shown)
{
    return {QString::fromLatin1(name), TSettingKind::Check, shown};
}

TSettingControl Text(const char *name)
{
    return {QString::fromLatin1(name), TSettingKind::Text, QString()};
}

// The range from `min` to 99 only travels with the entry; ReadControl and WriteControl do not
// clamp to it.
TSettingControl Int(const char *name, int shown, int min = 1)
{
    return {QString::fromLatin1(name), TSettingKind::Int, shown, min, 99};
}

TSettingControl Combo(const char *name)
{
    return {QString::fromLatin1(name), TSettingKind::Combo, 0};
}

// `key` is separate from the control's name because receipt layouts put the paper width in front
// of it, while tickets use the name alone. The default for a missing key is the control's Shown
// value.
QVariant ReadControl(const TSettingControl &control, const QString &key)
{
    switch (control.Kind) {
    case TSettingKind::Check: return ReadSettingBool(key, control.Shown.toBool());
    case TSettingKind::Int:
    case TSettingKind::Combo: return ReadSettingInt(key, control.Shown.toInt());
    case TSettingKind::Text:
    case TSettingKind::Printer: break;
    }
    return ReadSetting(key, control.Shown.toString());
}

// Has to choose the same type for each kind as ReadControl, or a stored value would be read back
// in another form. A new kind needs a case in both.
void WriteControl(const TSettingControl &control, const QString &key, const QVariant &value)
{
    switch (control.Kind) {
    case TSettingKind::Check: WriteSettingBool(key, value.toBool()); return;
    case TSettingKind::Int:
    case TSettingKind::Combo: WriteSettingInt(key, value.toInt()); return;
    case TSettingKind::Text:
    case TSettingKind::Printer: WriteSetting(key, value.toString()); return;
    }
}

QVariantMap ShownDefaults(const QList<TSettingControl> &controls)
{
    QVariantMap values;
    for (const TSettingControl &control : controls)
        values.insert(control.Name, control.Shown);
    return values;
}

// The sample dishes of the preview: name, unit price, rate, quantity, unit, group.
struct TSampleDish {
    // The numbers are kept as text so that Money::FromString reads the decimals directly, without
    // passing through a double.
    const char *name;
    const char *price;
    const char *rate;
    const char *quantity;
    const char *unit;
    const char *group;
};

// Rice and beer appear twice on purpose of the grouping: the modes that merge join them, the
// others list them separately.
const TSampleDish kSampleDishes[] = {
    {"油炸花生米", "12", "1", "1", "盘", "凉菜合计"},   {"夫妻肺片", "22", "0.8", "1", "盘", "凉菜合计"},
    {"酸辣土豆丝", "18", "0.8", "1", "盘", "热菜合计"}, {"辣子鸡丁", "28", "1", "1", "盘", "热菜合计"},
    {"鸡蛋汤", "22", "1", "1", "盘", "汤类合计"},       {"米饭", "2", "1", "2", "份", "主食合计"},
    {"米饭", "2", "1", "1", "份", "主食合计"},          {"青岛啤酒", "8", "1", "1", "瓶", "酒水饮料合计"},
    {"青岛啤酒", "8", "1", "1", "瓶", "酒水饮料合计"},
};

// The sample rows grouped for `mode`: merged rows add up their quantities and amounts, mode 4
// keeps one row per group.
QList<TReceiptItemRow> SampleRows(int mode)
{
    QList<TReceiptItemRow> rows;
    const bool merge = mode == rgMerged || mode == rgMergedByType;
    for (const TSampleDish &dish : kSampleDishes) {
        TReceiptItemRow row;
        row.Name = QString::fromUtf8(dish.name);
        row.Unit = QString::fromUtf8(dish.unit);
        row.TypeName = QString::fromUtf8(dish.group);
        row.Price = Money::FromString(QString::fromLatin1(dish.price));
        row.Rate = Money::FromString(QString::fromLatin1(dish.rate));
        // The discounted unit price comes first and the amount builds on it: 22 at rate 0.8 is
        // 17.6, times quantity 1.
        row.AgioPrice = row.Price * row.Rate;
        row.Quantity = Money::FromString(QString::fromLatin1(dish.quantity));
        row.Amount = row.AgioPrice * row.Quantity;
        // In mode rgTypesOnly the group name decides; in the two merging modes name and price must
        // both agree. In other modes this is false for every row, so each dish keeps its own.
        // Merged, the two rice entries become one row with quantity 3 and amount 6.
        auto same = [&](const TReceiptItemRow &other) {
            return mode == rgTypesOnly ? other.TypeName == row.TypeName
                                       : merge && other.Name == row.Name && other.Price == row.Price;
        };
        auto found = std::find_if(rows.begin(), rows.end(), same);
        if (found == rows.end()) {
            rows << row;
        } else {
            // Only quantity and amount add up; price, rate and unit stay those of the first dish
            // in the row.
            found->Quantity += row.Quantity;
            found->Amount += row.Amount;
        }
    }
    // A group's row still carries the name of the dish that opened it, so the group name replaces
    // it. The two cold dishes then show as one row with amount 29.6, from 12 and 17.6.
    if (mode == rgTypesOnly)
        for (TReceiptItemRow &row : rows)
            row.Name = row.TypeName;
    return rows;
}

void AddTextLines(QStringList &lines, const QString &text)
{
    // Splitting an empty string gives one empty item, so without this test an empty title would
    // add a blank line.
    if (!text.isEmpty())
        lines << text.split(QLatin1Char('\n'));
}

void AddSwitched(QStringList &lines, const QVariantMap &values, const char *name, const char *text)
{
    // A switch missing from the map counts as off.
    if (values.value(QString::fromLatin1(name)).toBool())
        lines << QString::fromUtf8(text);
}

// The order matters: ConfiguredPrinters takes the printer column by index 1. GoodsTypePrintColumns
// derives the names of the other kind from this list by replacing "Hc".
const QStringList kGoodsTypeHc = {
    QStringLiteral("tPrint_Hc"),       QStringLiteral("tPrint_Hc_Dyj"), QStringLiteral("tPrint_Hc_Kd"),
    QStringLiteral("tPrint_Hc_Name"),  QStringLiteral("tPrintHc_Zd"),   QStringLiteral("tPrintHc_Zd_Fs"),
    QStringLiteral("tPrintHc_Zd_Zt"),  QStringLiteral("tPrintHc_Fd"),   QStringLiteral("tPrintHc_Fd_Fs"),
    QStringLiteral("tPrintHc_Fd_Zt"),  QStringLiteral("tPrint_Hc_Qz"),  QStringLiteral("tPrint_Hc_Kx"),
    QStringLiteral("tPrint_Hc_Dyjlx"),
};

const QString kTnPay = QStringLiteral("TnPay");

} // namespace

// The order is shared with ReceiptWidthItems, whose labels sit at the same indexes. The character
// counts in those labels repeat the ones ReceiptCharsPerLine returns, so a new width has to be
// added in all three.
const QList<int> &ReceiptWidths()
{
    static const QList<int> widths = {58, 76, 80, 100, 120};
    return widths;
}

QStringList ReceiptWidthItems()
{
    return {QStringLiteral("58 mm小票(最多32个字符)"), QStringLiteral("76 mm小票(最多40个字符)"),
            QStringLiteral("80 mm小票(最多46个字符)"), QStringLiteral("100mm小票(最多50个字符)"),
            QStringLiteral("120mm小票(最多58个字符)")};
}

int ReceiptWidthIndex(int width)
{
    // A width not in the list gives -1 from indexOf, which becomes 0, the entry for 58.
    return std::max<int>(0, ReceiptWidths().indexOf(width));
}

QStringList DetailModeItems()
{
    return {QStringLiteral("按点单时间先后打印"), QStringLiteral("按点单时间先后分类打印"),
            QStringLiteral("相同商品合并后打印"), QStringLiteral("相同商品合并后分类打印"),
            QStringLiteral("只打分类不打明细")};
}

// The index is the size that ReceiptFontCommand and CenterReceiptText take, so the order is fixed:
// 2 and 3 are the double-width ones.
QStringList TitleSizeItems()
{
    return {QStringLiteral("普通"), QStringLiteral("倍高"), QStringLiteral("倍宽"), QStringLiteral("倍高宽")};
}

// Nine items, matching the kinds 0 to 8 that the functions in escpos.cpp accept. Moving an item
// would give a printer another kind's commands, for instance at 3 and 4, which use GS ! for the
// size.
QStringList PrinterKindItems()
{
    return {QStringLiteral("通用打印机"),
            QStringLiteral("爱普生TM210\\220"),
            QStringLiteral("佳博GP-76XX"),
            QStringLiteral("佳博GP-80XXX"),
            QStringLiteral("思普瑞特sp-pos"),
            QStringLiteral("北洋"),
            QStringLiteral("芯烨"),
            QStringLiteral("公达"),
            QStringLiteral("研科")};
}

// The names are stored keys once the paper width is put in front, as in "58CheckBox_Pos_Zdh", so
// renaming one loses the value saved under it. BuildLayoutPreview looks up many of them by the
// same spelling.
const QList<TSettingControl> &ReceiptLayoutControls()
{
    static const QList<TSettingControl> controls = {
        Text("mm_PosTitle"),
        Check("CheckBox_POS_Bt1", true),
        Text("KWMemo_Pos_Bt2"),
        Check("CheckBox_Pos_Bt2", false),
        Check("CheckBox_Pos_Djlx", true),
        Check("CheckBox_Pos_Zdh", true),
        Check("CheckBox_Pos_Ct", true),
        Check("CheckBox_Pos_Fws", false),
        Check("CheckBox_Pos_Rs", false),
        Check("CheckBox_Pos_Xmmc", true),
        Int("KWIntEdit_Pos_Xmmc", 16),
        Check("CheckBox_Pos_Dj", true),
        Int("KWIntEdit_Pos_Dj", 6),
        Check("CheckBox_Pos_Zk", false),
        Int("KWIntEdit_Pos_Zk", 1),
        Check("CheckBox_Pos_Zhdj", false),
        Int("KWIntEdit_Pos_Zhdj", 1),
        Check("CheckBox_Pos_Sl", true),
        Int("KWIntEdit_Pos_Sl", 6),
        Check("CheckBox_Pos_Dw", false),
        Int("KWIntEdit_Pos_Dw", 1),
        Check("CheckBox_Pos_Je", false),
        Int("KWIntEdit_Pos_Je", 1),
        Check("CheckBox_Pos_Hhje", true),
        Int("KWIntEdit_Pos_Hhje", 6),
        Check("CheckBox_Pos_Yh", true),
        Int("KWIntEdit_Pos_Yh", 1),
        Combo("KWComboBox_Pos_Dyfz"),
        Check("CheckBox_Pos_Xfje", true),
        Check("CheckBox_Pos_Ysje", true),
        Check("CheckBox_Pos_Yhje", true),
        Check("CheckBox_Pos_Ysyj", true),
        Check("CheckBox_Pos_Jzrq", true),
        Check("CheckBox_Pos_Dyrq", false),
        Check("CheckBox_Pos_Syy", true),
        Check("CheckBox_Pos_Qz", false),
        Check("CheckBox_Pos_Bz", false),
        Check("cb_PosBox", true),
        Check("cb_PosCut", true),
        Text("mm_PosFoot"),
        Check("CheckBox_Pos_Jz", true),
        Int("ed_PrintCount", 1),
        Int("ed_PosBLine", 1, 0),
        Int("ed_PosELine", 1, 0),
        Text("KWEdit_Pos_Logo"),
        Check("CheckBox_Pos_Logo", false),
        Check("KWCheckBox_Pos_Show", true),
        Combo("KWComboBox_Pos_Font"),
        Combo("KWComboBox_Pos_Dyjlx"),
    };
    return controls;
}

// Builds the keys in the same form as PosLayoutKey, but for the given width and not the station's
// own, so that any paper can be edited.
QVariantMap ReadReceiptLayout(int width)
{
    QVariantMap values;
    for (const TSettingControl &control : ReceiptLayoutControls())
        values.insert(control.Name, ReadControl(control, QString::number(width) + control.Name));
    // The item columns' defaults are the ones the receipts print with, fitting this paper.
    const TReceiptColumns columns = DefaultReceiptColumns(width);
    // These inserts replace what the loop above put under the same names. A stored value comes out
    // the same; for a missing key the default from DefaultReceiptColumns takes the place of the
    // table's fixed one.
    for (int i = 0; i < rcColumnCount; ++i) {
        const QString on = QStringLiteral("CheckBox_Pos_") + ReceiptColumnKey(i);
        const QString size = QStringLiteral("KWIntEdit_Pos_") + ReceiptColumnKey(i);
        values.insert(on, ReadSettingBool(QString::number(width) + on, columns[i].On));
        values.insert(size, ReadSettingInt(QString::number(width) + size, columns[i].Width));
    }
    return values;
}

// Entries absent from `values` are stored with the table's default, so a partial map resets the
// rest of that width's layout. Other widths are not touched.
void WriteReceiptLayout(int width, const QVariantMap &values)
{
    for (const TSettingControl &control : ReceiptLayoutControls())
        WriteControl(control, QString::number(width) + control.Name, values.value(control.Name, control.Shown));
}

// Starts from the installed printers and adds names that are only found in the settings: the
// printer of each ticket kind, those in the GType table and the one for payment slips.
QStringList ConfiguredPrinters()
{
    QStringList names = InstalledPrinters();
    // Skips empty names, the entry "无" for none, names already listed and those that
    // RawPrinterKind classes as Cups. What remains are printers reached in another way, which the
    // installed list lacks.
    const auto add = [&](const QString &name) {
        if (!name.isEmpty() && name != QStringLiteral("无") && !names.contains(name)
            && RawPrinterKind(name) != TRawPrinterKind::Cups)
            names << name;
    };
    for (const QString &kind : {QStringLiteral("Hc"), QStringLiteral("Cphc")}) {
        add(ReadSetting(TicketControls(kind).at(1).Name, QString()));
        TQuery query;
        // A column name cannot be bound as a parameter, so it is put into the statement text; it
        // comes from the fixed list and not from input.
        const QString column = GoodsTypePrintColumns(kind).at(1);
        TSqlHelper().OpenQuery(
            query, QStringLiteral("select distinct %1 from GType where %1 is not null order by %1").arg(column));
        for (query.First(); !query.Eof(); query.Next())
            add(query.Fields(0).AsString());
    }
    add(ReadPaySettings().PrintName);
    return names;
}

QString TicketKey(const QString &kind, const QString &hcName)
{
    // Replaces "_Hc" together with its underscore: "KWComboBox_Hc_Dyj" becomes
    // "KWComboBox_Cphc_Dyj" for kind Cphc, and for kind Hc the name stays the same.
    QString key = hcName;
    return key.replace(QStringLiteral("_Hc"), QLatin1Char('_') + kind);
}

// The first two positions carry meaning: index 0 is the mode that switches the ticket and index 1
// its printer. The read, check and write functions and ConfiguredPrinters rely on that order.
const QList<TSettingControl> &TicketControls(const QString &kind)
{
    static const QList<TSettingControl> hc = {
        Combo("KWComboBox_Hc"),        {QStringLiteral("KWComboBox_Hc_Dyj"), TSettingKind::Printer, QString()},
        Combo("KWComboBox_Hc_Kd"),     Text("KWEdit_Hc_Name"),
        Check("CheckBox_Hc_Zd", true), Int("KWIntEdit_Hc_Fs1", 1),
        Combo("KWComboBox_Hc_Zt1"),    Check("CheckBox_Hc_Fd", false),
        Int("KWIntEdit_Hc_Fs2", 1),    Combo("KWComboBox_Hc_Zt2"),
        Check("CheckBox_Hc_Qz", true), Int("KWIntEdit_Hc_Kh", 3, 0),
        Combo("KWComboBox_Hc_Dyjlx"),
    };
    // Derived once from the Hc table, so both kinds keep the same order, kinds and defaults. Both
    // lists are static, which keeps the returned reference valid.
    static const QList<TSettingControl> cphc = [] {
        QList<TSettingControl> controls = hc;
        for (TSettingControl &control : controls)
            control.Name = TicketKey(QStringLiteral("Cphc"), control.Name);
        return controls;
    }();
    // Every kind other than "Hc" gets the Cphc table.
    return kind == QLatin1String("Hc") ? hc : cphc;
}

// Unless the stored mode is 1, the other controls come back with their defaults, even when older
// values are still stored for them.
QVariantMap ReadTicketSettings(const QString &kind)
{
    const QList<TSettingControl> &controls = TicketControls(kind);
    QVariantMap values = ShownDefaults(controls);
    const int mode = ReadControl(controls.first(), controls.first().Name).toInt();
    values.insert(controls.first().Name, mode);
    if (mode == 1)
        for (const TSettingControl &control : controls.mid(1))
            values.insert(control.Name, ReadControl(control, control.Name));
    return values;
}

// Only mode 1 requires a printer; in the other modes the ticket is complete without one.
bool TicketSettingsComplete(const QString &kind, const QVariantMap &values)
{
    const QList<TSettingControl> &controls = TicketControls(kind);
    return values.value(controls.first().Name).toInt() != 1 || !values.value(controls.at(1).Name).toString().isEmpty();
}

bool WriteTicketSettings(const QString &kind, const QVariantMap &values)
{
    if (!TicketSettingsComplete(kind, values))
        return false;
    const QList<TSettingControl> &controls = TicketControls(kind);
    const int mode = values.value(controls.first().Name).toInt();
    // In the other modes the stored details are left alone, so they come back when mode 1 is
    // chosen again.
    if (mode == 1) {
        for (const TSettingControl &control : controls.mid(1))
            WriteControl(control, control.Name, values.value(control.Name, control.Shown));
    }
    // The mode is written after the details it switches on.
    WriteSettingInt(controls.first().Name, mode);
    return true;
}

// Composes the receipt in print order: blank lines, titles, heading, item table, totals, closing
// lines, foot and blank lines. Everything comes from `values` except the sample texts, and a
// missing number counts as 0.
QStringList BuildLayoutPreview(const QVariantMap &values, int width)
{
    const int chars = ReceiptCharsPerLine(width);
    // One dash per normal column, so 58 mm paper gets a rule of 32.
    const QString rule(chars, QLatin1Char('-'));
    QStringList lines;
    for (int i = values.value(QStringLiteral("ed_PosBLine")).toInt(); i > 0; --i)
        lines << QString();
    if (values.value(QStringLiteral("CheckBox_POS_Bt1")).toBool())
        AddTextLines(lines, values.value(QStringLiteral("mm_PosTitle")).toString());
    if (values.value(QStringLiteral("CheckBox_Pos_Bt2")).toBool())
        AddTextLines(lines, values.value(QStringLiteral("KWMemo_Pos_Bt2")).toString());
    AddSwitched(lines, values, "CheckBox_Pos_Djlx", "单据类型:结账单");
    AddSwitched(lines, values, "CheckBox_Pos_Zdh", "账单号:ZD01170329003");
    AddSwitched(lines, values, "CheckBox_Pos_Ct", "餐台:888");
    AddSwitched(lines, values, "CheckBox_Pos_Fws", "服务生:张三");
    AddSwitched(lines, values, "CheckBox_Pos_Rs", "人数:8");

    // The columns are taken from the map with the keys ReadReceiptLayout fills, and then go
    // through the shared receipt functions for the header and rows.
    TReceiptColumns columns;
    for (int i = 0; i < rcColumnCount; ++i) {
        columns[i].On = values.value(QStringLiteral("CheckBox_Pos_") + ReceiptColumnKey(i)).toBool();
        columns[i].Width = values.value(QStringLiteral("KWIntEdit_Pos_") + ReceiptColumnKey(i)).toInt();
    }
    lines << rule << BuildReceiptColumnHeader(columns, chars) << rule;
    // The same mode goes to both calls: SampleRows decides which dishes are merged, and
    // AddReceiptItemLines gets it for the layout of the rows.
    const int mode = values.value(QStringLiteral("KWComboBox_Pos_Dyfz")).toInt();
    AddReceiptItemLines(lines, SampleRows(mode), mode, columns, chars);

    lines << rule;
    AddSwitched(lines, values, "CheckBox_Pos_Xfje", "消费总额:80.00");
    AddSwitched(lines, values, "CheckBox_Pos_Ysje", "应收金额:72.00");
    AddSwitched(lines, values, "CheckBox_Pos_Yhje", "优惠金额:8.00");
    AddSwitched(lines, values, "CheckBox_Pos_Ysyj", "已收押金:0.00");
    // Has no switch of its own, so the payment line is in every preview.
    lines << QStringLiteral("现金:100.00   找零:28.00") << rule;
    AddSwitched(lines, values, "CheckBox_Pos_Jzrq", "结账时间:2017-01-01 13:00");
    AddSwitched(lines, values, "CheckBox_Pos_Dyrq", "打印时间:2017-01-01 13:00");
    AddSwitched(lines, values, "CheckBox_Pos_Syy", "收银员:admin");
    AddSwitched(lines, values, "CheckBox_Pos_Qz", "签字:");
    AddSwitched(lines, values, "CheckBox_Pos_Bz", "备注:已开发票");
    lines << rule;
    if (values.value(QStringLiteral("CheckBox_Pos_Jz")).toBool())
        AddTextLines(lines, values.value(QStringLiteral("mm_PosFoot")).toString());
    for (int i = values.value(QStringLiteral("ed_PosELine")).toInt(); i > 0; --i)
        lines << QString();
    return lines;
}

QStringList GoodsTypePrintColumns(const QString &kind)
{
    if (kind == QLatin1String("Hc"))
        return kGoodsTypeHc;
    QStringList columns = kGoodsTypeHc;
    // Matches "Hc" without an underscore, unlike TicketKey, because some names have none:
    // "tPrintHc_Zd" becomes "tPrintCphc_Zd".
    for (QString &column : columns)
        column.replace(QStringLiteral("Hc"), kind);
    return columns;
}

// Updates just the columns present in `values`. The keys become part of the statement text, so
// they must be column names such as those from GoodsTypePrintColumns, and the map needs at least
// one entry to form a valid statement.
void SaveGoodsTypePrint(int typeId, const QVariantMap &values)
{
    TSqlHelper helper;
    QStringList sets;
    // Each column gets a parameter of its own name, for example "tPrint_Hc = :tPrint_Hc", which
    // the loop below fills by the same key.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    helper.SetSql(QStringLiteral("update GType set ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" where tID = :tID"));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Switches are stored as 1 and 0; other values go through unchanged.
        const QVariant value =
            it.value().typeId() == QMetaType::Bool ? QVariant(it.value().toBool() ? 1 : 0) : it.value();
        helper.Parameters().ParamByName(it.key()).Value = value;
    }
    helper.Parameters().ParamByName(QStringLiteral("tID")).Value = typeId;
    helper.ExecSql();
}

QStringList ScalePortItems()
{
    QStringList items;
    for (int i = 1; i <= 10; ++i)
        items << QStringLiteral("COM%1").arg(i);
    return items;
}

// Takes its values from the running program's globals; only the reader type is fetched from the
// settings.
TStationOptions ReadStationOptions()
{
    TStationOptions o;
    o.DepotId = gDepotId;
    o.DepotName = gDepotName;
    o.CompId = gMachineNo;
    o.AddDishHint = gAddDishHint;
    o.ShowBillQty = gShowBillQty;
    o.ClearChar = gClearChar;
    o.FastOpenTable = gFastOpenTable;
    o.ShowHotKey = gShowHotKey;
    o.ScaleAttached = gJjcSet.ScaleAttached;
    o.ScalePort = gJjcSet.ScalePort;
    o.ScaleBaudRate = gJjcSet.ScaleBaudRate;
    // The member card reader goes before the ID card when both are on, the same precedence as in
    // ReadStationCard. The reader's details and ManualIC are filled in for this choice alone and
    // otherwise keep the struct's defaults.
    if (gUseMemberCard) {
        o.CardChoice = ckReader;
        o.Reader = {gCardCom, ReadSettingInt(QStringLiteral("sReaderType"), 0), gReaderKey, gReaderBauds};
        o.ManualIC = gManualCardEntry;
    } else if (gUseIdCard) {
        o.CardChoice = ckIdCard;
    }
    return o;
}

void WriteStationOptions(const TStationOptions &o)
{
    if (!o.DepotId.isEmpty()) { // with no depot chosen the stored depot stays
        WriteSetting(QStringLiteral("DepotID"), o.DepotId);
        WriteSetting(QStringLiteral("DepotName"), o.DepotName);
    }
    WriteSettingBool(QStringLiteral("ManualIC"), o.ManualIC);
    WriteSettingBool(QStringLiteral("ShowBillQty"), o.ShowBillQty);
    WriteSettingBool(QStringLiteral("TableClearChar"), o.ClearChar);
    WriteSettingBool(QStringLiteral("FastOpenTable"), o.FastOpenTable);
    WriteSettingBool(QStringLiteral("ShowHotKey"), o.ShowHotKey);
    WriteSettingBool(QStringLiteral("AddDish_Hint"), o.AddDishHint);
    // Passes the options as a station card, which stores the number, the card choice and the
    // reader in both of the reader's sections.
    WriteStationCard(o);
    const QString jjc = QStringLiteral("Jjc");
    gSettingsIni->WriteBool(jjc, QStringLiteral("Jjc"), o.ScaleAttached);
    gSettingsIni->WriteString(jjc, QStringLiteral("Dk"), o.ScalePort);
    gSettingsIni->WriteString(jjc, QStringLiteral("Btl"), o.ScaleBaudRate);
}

// Details are read only for a part that is switched on. For the rest the struct's defaults stand,
// even if the file still holds older values.
TPaySettings ReadPaySettings()
{
    const TIniFile ini(SysSetupIniPath());
    TPaySettings s;
    auto text = [&](const char *key, const QString &shown) {
        return ini.ReadString(kTnPay, QString::fromLatin1(key), shown);
    };
    auto flag = [&](const char *key) { return ini.ReadBool(kTnPay, QString::fromLatin1(key), false); };
    s.AlipayEnabled = flag("Zfb");
    s.AlipayRecordOnly = flag("Zfbzf");
    // With record-only set no payment account is needed, so the account fields are skipped here,
    // in CheckPaySettings and in WritePaySettings alike.
    if (s.AlipayEnabled && !s.AlipayRecordOnly) {
        // The same ScramblePayText runs on reading and on writing, so the round trip depends on a
        // second pass undoing the first.
        s.AlipayAppId = ScramblePayText(text("Zfb_Appid", QString()));
        // The struct's own initial subject is the fallback when the key is missing.
        s.AlipaySubject = text("Zfb_subject", s.AlipaySubject);
        s.AlipayKeyFile = text("Zfb_private", QString());
    }
    s.WeChatEnabled = flag("Wx");
    s.WeChatRecordOnly = flag("Wxzf");
    if (s.WeChatEnabled && !s.WeChatRecordOnly) {
        s.WeChatAppId = ScramblePayText(text("Wx_APP_ID", QString()));
        s.WeChatMerchantId = ScramblePayText(text("Wx_MCH_ID", QString()));
        s.WeChatBody = text("Wx_body", s.WeChatBody);
        s.WeChatKey = ScramblePayText(text("Wx_KEYID", QString()));
    }
    s.Xp = flag("Xp");
    if (s.Xp) {
        s.PrintName = text("Print_Name", QString());
        s.Qz = flag("Qz");
        s.Mdid = text("Mdid", QString());
        s.Mdmc = text("Mdmc", QString());
        s.Fs = ini.ReadInteger(kTnPay, QStringLiteral("fs"), 1);
        s.Kh = ini.ReadInteger(kTnPay, QStringLiteral("kh"), 10);
    }
    return s;
}

// Stops at the first missing field and returns its message, the page (0 Alipay, 1 WeChat, 2 slip
// printer) and the name of the control, so that a form can lead there. A default TPayCheck means
// nothing is missing.
TPayCheck CheckPaySettings(const TPaySettings &s)
{
    auto fail = [](const char *message, int page, const char *field) {
        return TPayCheck{QString::fromUtf8(message), page, QString::fromLatin1(field)};
    };
    if (s.AlipayEnabled && !s.AlipayRecordOnly) {
        // Text made up of spaces counts as empty, in line with the trimming that WritePaySettings
        // does on these fields.
        if (s.AlipayAppId.trimmed().isEmpty())
            return fail("支付宝App ID不能为空！", 0, "AdvEdit_ZfbAppID");
        if (s.AlipaySubject.trimmed().isEmpty())
            return fail("商品标题不能为空！", 0, "AdvEdit_ZfbSpbt");
        if (s.AlipayKeyFile.trimmed().isEmpty())
            return fail("请选择私钥文件！", 0, "AdvEdit_Zfbsswj");
    }
    if (s.WeChatEnabled && !s.WeChatRecordOnly) {
        if (s.WeChatAppId.trimmed().isEmpty())
            return fail("公众号ID不能为空！", 1, "AdvEdit_APP_ID");
        if (s.WeChatBody.trimmed().isEmpty())
            return fail("商品标题不能为空！", 1, "AdvEdit_Wxspbt");
        if (s.WeChatMerchantId.trimmed().isEmpty())
            return fail("商户号不能为空！", 1, "AdvEdit_MCH_ID");
        if (s.WeChatKey.trimmed().isEmpty())
            return fail("密钥不能为空！", 1, "AdvEdit_KEYID");
    }
    if (s.Xp && s.PrintName.isEmpty())
        return fail("请选择打印机！", 2, "AdvComboBox_Dyj");
    return {};
}

namespace {

// Copies the key file to the program folder's "rsa_private_key.pem" through a temporary file
// that is renamed over it, readable by the owner only. The source is read whole first, so
// choosing the copy itself leaves it intact.
bool CopyPayKeyFile(const QString &source, QString &error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取私钥文件：%1").arg(source);
        return false;
    }
    const QByteArray key = in.readAll();
    in.close();
    QSaveFile out(PayKeyFilePath());
    // Permissions are set before the first byte is written, so the key is never in the file under
    // wider ones. If any step fails before commit, QSaveFile drops its temporary file and an
    // earlier key file stays as it was.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || out.write(key) != key.size() || !out.commit()) {
        error = QStringLiteral("无法写入私钥文件：%1").arg(PayKeyFilePath());
        return false;
    }
    return true;
}

} // namespace

// Returns false only when the key file could not be copied, with the reason in `error`. It does
// not call CheckPaySettings, so a caller has to do that first.
bool WritePaySettings(const TPaySettings &s, QString &error)
{
    // The copy comes before any setting is written, so that a failure leaves the ini file
    // unchanged.
    if (s.AlipayEnabled && !s.AlipayRecordOnly && !CopyPayKeyFile(s.AlipayKeyFile.trimmed(), error))
        return false;
    TIniFile ini(SysSetupIniPath());
    auto text = [&](const char *key, const QString &value) {
        ini.WriteString(kTnPay, QString::fromLatin1(key), value);
    };
    auto flag = [&](const char *key, bool value) { ini.WriteBool(kTnPay, QString::fromLatin1(key), value); };
    flag("Zfb", s.AlipayEnabled);
    flag("Zfbzf", s.AlipayRecordOnly);
    if (s.AlipayEnabled && !s.AlipayRecordOnly) {
        text("Zfb_Appid", ScramblePayText(s.AlipayAppId.trimmed()));
        text("Zfb_subject", s.AlipaySubject.trimmed());
        // Stores the path the person chose, not that of the copy, so the form shows it again and
        // the next save copies from there.
        text("Zfb_private", s.AlipayKeyFile);
    }
    flag("Wx", s.WeChatEnabled);
    flag("WxZf", s.WeChatRecordOnly);
    if (s.WeChatEnabled && !s.WeChatRecordOnly) {
        text("Wx_APP_ID", ScramblePayText(s.WeChatAppId.trimmed()));
        text("Wx_MCH_ID", ScramblePayText(s.WeChatMerchantId.trimmed()));
        text("Wx_body", s.WeChatBody.trimmed());
        text("Wx_KEYID", ScramblePayText(s.WeChatKey.trimmed()));
    }
    flag("Xp", s.Xp);
    // Switching a part off writes just its switch; the details stay in the file and are read again
    // once it is back on.
    if (s.Xp) {
        text("Print_Name", s.PrintName);
        flag("Qz", s.Qz);
        text("Mdid", s.Mdid.trimmed());
        text("Mdmc", s.Mdmc.trimmed());
        ini.WriteInteger(kTnPay, QStringLiteral("fs"), s.Fs);
        ini.WriteInteger(kTnPay, QStringLiteral("kh"), s.Kh);
    }
    return true;
}

QString TestPayOrderNumber(const QDateTime &moment)
{
    // 29 March 2017, 13:05:09 gives "FB20170329130509". The number is exact to the second, so two
    // tests need different seconds to differ.
    return QStringLiteral("FB") + moment.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Sends a payment of `amount` through the library and returns true for any nonzero result. The
// texts go over as GBK bytes held in local variables, so they outlive the call.
bool RunTestPayment(bool weChat, const QString &payCode, const QString &orderNo, double amount)
{
    TTnPay &library = TnPay();
    library.initialization_Pay();
    qint32 slot = 0;
    const QByteArray code = ToGbk(payCode.trimmed());
    const QByteArray order = ToGbk(orderNo);
    const QByteArray op = ToGbk(gOperator);
    const int paid =
        weChat ? library.Wx_Pay(code, order, op, amount, &slot) : library.Zfb_Pay(code, order, op, amount, &slot);
    // Comes after the result has been saved and on both outcomes, pairing with initialization_Pay
    // above; an early return added between them would skip it.
    library.FreeDll();
    return paid != 0;
}
