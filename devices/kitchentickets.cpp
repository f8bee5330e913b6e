#include "devices/kitchentickets.h"

#include "devices/escpos.h"
#include "devices/posprint.h"
#include "devices/posprintbmp.h"
#include "devices/rawprinter.h"
#include "foundation/gbk.h"
#include "foundation/globals.h"
#include "foundation/lookups.h"
#include "foundation/sqlhelper.h"
#include "foundation/textutil.h"

#include <QFileInfo>

namespace {

// Header pictures; the split ticket of a kind uses the next one.
enum TTicketPicture {
    tpNewOrder = 0,
    tpReprint = 2,
    tpReturn = 4,
    tpHurry = 6,
    tpTransfer = 8,
};

const char *const kPictureFiles[] = {"pic/zc.bmp", "pic/zc_fd.bmp", "pic/ld.bmp", "pic/ld_fd.bmp",
                                     "pic/tc.bmp", "pic/tc_fd.bmp", "pic/cc.bmp", "pic/cc_fd.bmp",
                                     "pic/zt.bmp", "pic/zt_fd.bmp"};

const QString kNone = QStringLiteral("无");

// A kitchen printer and how its tickets look: the common printer's keys or a goods type's row.
struct TKitchenPrinter {
    bool Print = true; // the goods type prints kitchen tickets
    QString Name;
    int Kind = 0;
    int WidthIndex = 0;
    bool Whole = true;
    int WholeSize = 0;
    int WholeCopies = 1;
    bool Split = false;
    int SplitSize = 0;
    int SplitCopies = 1;
    int Feeds = 3;
    bool Cut = false;
};

// One dish of a ticket, with the printer of its goods type (per goods type only).
struct TTicketDish {
    QString TableId;
    QString Name;
    QString Quantity;
    QString Unit;
    QString Memo;
    QString TypeName;
    TKitchenPrinter Printer;
};

int KitchenPrintMode()
{
    return ReadSettingInt(QStringLiteral("KWComboBox_Hc"), 0);
}

TKitchenPrinter KitchenPrinterSettings()
{
    TKitchenPrinter p;
    p.Name = ReadSetting(QStringLiteral("KWComboBox_Hc_Dyj"), QString());
    p.Kind = ReadSettingInt(QStringLiteral("KWComboBox_Hc_Dyjlx"), 0);
    p.WidthIndex = ReadSettingInt(QStringLiteral("KWComboBox_Hc_Kd"), 0);
    p.WholeSize = ReadSettingInt(QStringLiteral("KWComboBox_Hc_Zt1"), 0);
    p.SplitSize = ReadSettingInt(QStringLiteral("KWComboBox_Hc_Zt2"), 0);
    p.Whole = ReadSettingBool(QStringLiteral("CheckBox_Hc_Zd"), true);
    p.WholeCopies = ReadSettingInt(QStringLiteral("KWIntEdit_Hc_Fs1"), 1);
    p.Split = ReadSettingBool(QStringLiteral("CheckBox_Hc_Fd"), false);
    p.SplitCopies = ReadSettingInt(QStringLiteral("KWIntEdit_Hc_Fs2"), 1);
    p.Feeds = ReadSettingInt(QStringLiteral("KWIntEdit_Hc_Kh"), 3);
    p.Cut = ReadSettingBool(QStringLiteral("CheckBox_Hc_Qz"), false);
    return p;
}

// The printer columns of the current `GType` row of `query`; a dish whose goods or goods type
// is gone has none and prints nowhere.
TKitchenPrinter GoodsTypePrinter(const TQuery &query)
{
    TKitchenPrinter p;
    const auto flag = [&](const char *name) { return query.FieldByName(name).AsInteger() != 0; };
    const auto number = [&](const char *name) { return query.FieldByName(name).AsInteger(); };
    p.Print = flag("tPrint_Hc");
    p.Name = query.FieldByName("tPrint_Hc_Dyj").AsString();
    p.Kind = number("tPrint_Hc_Dyjlx");
    p.WidthIndex = number("tPrint_Hc_Kd");
    p.Whole = flag("tPrintHc_Zd");
    p.WholeSize = number("tPrintHc_Zd_Zt");
    p.WholeCopies = number("tPrintHc_Zd_Fs");
    p.Split = flag("tPrintHc_Fd");
    p.SplitSize = number("tPrintHc_Fd_Zt");
    p.SplitCopies = number("tPrintHc_Fd_Fs");
    p.Feeds = number("tPrint_Hc_Kx");
    p.Cut = flag("tPrint_Hc_Qz");
    return p;
}

const char kGoodsTypeColumns[] =
    " coalesce(t.tPrint_Hc, 0) as tPrint_Hc, coalesce(t.tPrint_Hc_Dyj, '') as tPrint_Hc_Dyj,"
    " coalesce(t.tPrint_Hc_Dyjlx, 0) as tPrint_Hc_Dyjlx, coalesce(t.tPrint_Hc_Kd, 0) as tPrint_Hc_Kd,"
    " coalesce(t.tPrintHc_Zd, 0) as tPrintHc_Zd, coalesce(t.tPrintHc_Zd_Zt, 0) as tPrintHc_Zd_Zt,"
    " coalesce(t.tPrintHc_Zd_Fs, 0) as tPrintHc_Zd_Fs, coalesce(t.tPrintHc_Fd, 0) as tPrintHc_Fd,"
    " coalesce(t.tPrintHc_Fd_Zt, 0) as tPrintHc_Fd_Zt, coalesce(t.tPrintHc_Fd_Fs, 0) as tPrintHc_Fd_Fs,"
    " coalesce(t.tPrint_Hc_Kx, 0) as tPrint_Hc_Kx, coalesce(t.tPrint_Hc_Qz, 0) as tPrint_Hc_Qz";

// Which lines of a bill a ticket holds.
enum class TLineSet {
    Pending,          // not yet sent
    SentOfGoodsTypes, // sent, of the listed goods type ids
    SentOfGoods,      // sent, of the listed goods ids
};

// The lines of a bill with their goods type, ordered by type name then line id, or by line id.
// Lines whose goods or type were deleted still print on the common printer.
QList<TTicketDish> OpenTicketLines(const QString &billId, TLineSet set, const QString &ids,
                                   bool byTypeName)
{
    QString where = QStringLiteral("d.dIsTemp = 1");
    TParameterMaps params{TParameterMap(QStringLiteral("bill"), billId)};
    if (set != TLineSet::Pending) {
        where = set == TLineSet::SentOfGoodsTypes
                    ? QStringLiteral("d.dIsTemp = 0 and g.gTypeID::text = any(string_to_array(:ids, ','))")
                    : QStringLiteral("d.dIsTemp = 0 and d.dGoodsID = any(string_to_array(:ids, ','))");
        params.emplace_back(QStringLiteral("ids"), ids);
    }
    const QString sql =
        QStringLiteral("select b.bTableID, d.dGoodsName, d.dGoodsNum, d.dGoodsUnit, d.dMemo,"
                       " coalesce(t.tName, '') as tName,")
        + QLatin1String(kGoodsTypeColumns)
        + QStringLiteral(" from BillDetail d join BillInfo b on b.bID = d.dBillID"
                         " left join GoodsInfo g on g.gID = d.dGoodsID"
                         " left join GType t on t.tID = g.gTypeID"
                         " where d.dBillID = :bill and ")
        + where
        + (byTypeName ? QStringLiteral(" order by tName, d.dID") : QStringLiteral(" order by d.dID"));
    TQuery query;
    TSqlHelper().OpenQueryParams(query, sql, params);
    QList<TTicketDish> dishes;
    for (query.First(); !query.Eof(); query.Next()) {
        TTicketDish dish;
        dish.TableId = query.FieldByName("bTableID").AsString();
        dish.Name = query.FieldByName("dGoodsName").AsString();
        dish.Quantity = PlainNumberText(query.FieldByName("dGoodsNum").AsMoney());
        dish.Unit = query.FieldByName("dGoodsUnit").AsString();
        dish.Memo = query.FieldByName("dMemo").AsString();
        dish.TypeName = query.FieldByName("tName").AsString();
        dish.Printer = GoodsTypePrinter(query);
        dishes << dish;
    }
    return dishes;
}

// --- The bytes of a ticket ---

QByteArray Line(const QString &text)
{
    return ToGbk(text) + '\x0A';
}

QByteArray HeaderPicture(int picture)
{
    const QString file = gAppPath + QLatin1String(kPictureFiles[picture]);
    if (!QFileInfo::exists(file))
        return QByteArray();
    return TPosPrintBmp(file).GetPrintData();
}

QByteArray Reset(const TKitchenPrinter &p)
{
    return ReceiptFontCommand(0, p.Kind);
}

QByteArray Feeds(const TKitchenPrinter &p)
{
    return QByteArray(qMax(p.Feeds, 0), '\x0A');
}

QByteArray Cut(const TKitchenPrinter &p)
{
    return p.Cut ? CutReceipt(p.Kind) : QByteArray();
}

QByteArray OperatorAndTime()
{
    return Line(QStringLiteral("操作员：") + gOperator)
           + Line(QStringLiteral("打印时间：") + NowText(1));
}

// The head after the picture: the table in the ticket's size, operator, time, the rule, and
// the size the dishes print in.
QByteArray HeadText(const QString &table, int size, const TKitchenPrinter &p, int charsPerLine)
{
    return ToGbk(QStringLiteral("餐台：")) + ReceiptFontCommand(size, p.Kind) + Line(table)
           + Reset(p) + OperatorAndTime() + Line(QString(charsPerLine, QLatin1Char('=')))
           + ReceiptFontCommand(size, p.Kind);
}

QByteArray DishLine(const QString &name, const QString &quantity, const QString &unit,
                    int nameColumn)
{
    return Line(FitText(name, nameColumn, 3) + quantity + QLatin1Char('/') + unit);
}

QByteArray NoteLine(const QString &note)
{
    return note.isEmpty() ? QByteArray() : Line(QStringLiteral("  菜品说明:") + note);
}

QByteArray TypeLine(const QString &typeName)
{
    return Line(QStringLiteral("****") + typeName);
}

// A whole ticket of `dishes` under their type lines, up to the feeds; one without dishes holds
// only its picture.
QByteArray WholeTicket(const QList<TTicketDish> &dishes, int picture, const TKitchenPrinter &p,
                       const TTicketWidths &widths, bool withNotes)
{
    QByteArray out = HeaderPicture(picture);
    if (!dishes.isEmpty()) {
        out += HeadText(dishes.first().TableId, p.WholeSize, p, widths.CharsPerLine);
        QString typeName;
        for (const TTicketDish &dish : dishes) {
            if (dish.TypeName != typeName)
                out += TypeLine(dish.TypeName);
            typeName = dish.TypeName;
            out += DishLine(dish.Name, dish.Quantity, dish.Unit, widths.NameColumn);
            if (withNotes)
                out += NoteLine(dish.Memo);
        }
    }
    return out + Reset(p) + Feeds(p);
}

// The head and dish of one split ticket, in the split size of `p`.
QByteArray SplitTicket(const TTicketDish &dish, int picture, const TKitchenPrinter &p,
                       const TTicketWidths &widths, bool withNotes)
{
    return HeaderPicture(picture + 1) + HeadText(dish.TableId, p.SplitSize, p, widths.CharsPerLine)
           + DishLine(dish.Name, dish.Quantity, dish.Unit, widths.NameColumn)
           + (withNotes ? NoteLine(dish.Memo) : QByteArray());
}

// --- Jobs ---

// A raw job whose failures are shown: false once the printer did not open or take the job.
class TTicketJob {
public:
    bool Open(const QString &name)
    {
        if (m_printer.Open(name))
            return true;
        ShowPrintFailure(kPrinterDriverError);
        return false;
    }
    void Write(const QByteArray &bytes) { m_printer.Write(bytes); }
    bool Close()
    {
        if (m_printer.Close())
            return true;
        ShowPrintFailure(kPrinterDriverError);
        return false;
    }

private:
    RawPrinter m_printer;
};

// Opens the common kitchen printer after the station's checks; false after showing why not.
bool OpenKitchenPrinter(TTicketJob &job, const TKitchenPrinter &p)
{
    if (!AnyPrinterInstalled({p.Name})) {
        ShowPrintFailure(kNoPrinterInstalled);
        return false;
    }
    if (p.Name.isEmpty() || p.Name == kNone) {
        ShowPrintFailure(kNoReceiptPrinter);
        return false;
    }
    return job.Open(p.Name);
}

bool SendJob(const QString &printer, const QByteArray &bytes)
{
    TTicketJob job;
    if (!job.Open(printer))
        return false;
    job.Write(bytes);
    return job.Close();
}

// --- Order and hurry tickets of a bill's lines ---

struct TLinesTicket {
    int Picture;
    bool WithNotes;
    bool CutEachCopy; // else one cut after everything (whole-table hurry)
};

void PrintLinesOnKitchenPrinter(const QList<TTicketDish> &byType, const QList<TTicketDish> &byLine,
                                const TLinesTicket &kind)
{
    const TKitchenPrinter p = KitchenPrinterSettings();
    const TTicketWidths widths = TicketWidths(p.WidthIndex, p.WholeSize);
    TTicketJob job;
    if (!OpenKitchenPrinter(job, p))
        return;
    const QByteArray perCopyCut = kind.CutEachCopy ? Cut(p) : QByteArray();
    if (p.Whole)
        for (int copy = 0; copy < p.WholeCopies; ++copy)
            job.Write(WholeTicket(byType, kind.Picture, p, widths, kind.WithNotes) + perCopyCut);
    if (p.Split && !byLine.isEmpty())
        for (int copy = 0; copy < p.SplitCopies; ++copy) {
            for (const TTicketDish &dish : byLine)
                job.Write(SplitTicket(dish, kind.Picture, p, widths, kind.WithNotes));
            job.Write(Reset(p) + Feeds(p) + perCopyCut);
        }
    if (!kind.CutEachCopy)
        job.Write(Cut(p));
    job.Close();
}

void PrintLinesByGoodsType(const QList<TTicketDish> &dishes, const TLinesTicket &kind)
{
    QStringList printers;
    for (const TTicketDish &dish : dishes)
        if (dish.Printer.Print && !dish.Printer.Name.isEmpty() && !printers.contains(dish.Printer.Name))
            printers << dish.Printer.Name;
    if (printers.isEmpty())
        return;
    if (!AnyPrinterInstalled(printers)) {
        ShowPrintFailure(kNoPrinterInstalled);
        return;
    }
    for (const QString &name : printers) {
        QList<TTicketDish> own;
        for (const TTicketDish &dish : dishes)
            if (dish.Printer.Print && dish.Printer.Name == name)
                own << dish;
        // The whole tickets follow the printer's first dish's type, the split tickets are
        // switched by its last one's, and each split ticket follows its own dish's type.
        const TKitchenPrinter &first = own.first().Printer;
        const TTicketWidths widths = TicketWidths(first.WidthIndex, first.WholeSize);
        if (first.Whole) {
            QByteArray bytes;
            for (int copy = 0; copy < first.WholeCopies; ++copy)
                bytes += WholeTicket(own, kind.Picture, first, widths, kind.WithNotes) + Cut(first);
            if (!SendJob(name, bytes))
                return;
        }
        const TKitchenPrinter &last = own.last().Printer;
        if (last.Split) {
            QByteArray bytes;
            for (int copy = 0; copy < last.SplitCopies; ++copy)
                for (const TTicketDish &dish : own)
                    bytes += SplitTicket(dish, kind.Picture, dish.Printer, widths, kind.WithNotes)
                             + Reset(dish.Printer) + Feeds(dish.Printer) + Cut(dish.Printer);
            if (!SendJob(name, bytes))
                return;
        }
    }
}

void PrintNewOrderTicketsOnKitchenPrinter(const QString &billId)
{
    const QList<TTicketDish> byType = OpenTicketLines(billId, TLineSet::Pending, QString(), true);
    // An order without pending lines prints nothing.
    if (byType.isEmpty())
        return;
    PrintLinesOnKitchenPrinter(byType, OpenTicketLines(billId, TLineSet::Pending, QString(), false),
                               {tpNewOrder, true, true});
}

void PrintNewOrderTicketsByGoodsType(const QString &billId)
{
    PrintLinesByGoodsType(OpenTicketLines(billId, TLineSet::Pending, QString(), true),
                          {tpNewOrder, true, true});
}

// --- One-dish tickets ---

struct TOneDish {
    TTicketDish Dish;
    QString GoodsTypeId;
    int Picture = tpHurry;
    bool WithNote = false;
    bool TypeOnCommonPrinter = true; // a reprint on the common printer has no type name
};

void PrintOneDishOnKitchenPrinter(const TOneDish &one)
{
    const TKitchenPrinter p = KitchenPrinterSettings();
    const TTicketWidths widths = TicketWidths(p.WidthIndex, p.WholeSize);
    TTicketJob job;
    if (!OpenKitchenPrinter(job, p))
        return;
    const TTicketDish &d = one.Dish;
    const QByteArray dishLine = DishLine(d.Name, d.Quantity, d.Unit, widths.NameColumn);
    const QString typeName = one.TypeOnCommonPrinter ? GetGoodsTypeName(one.GoodsTypeId) : QString();
    if (p.Whole)
        for (int copy = 0; copy < p.WholeCopies; ++copy)
            job.Write(HeaderPicture(one.Picture) + HeadText(d.TableId, p.WholeSize, p, widths.CharsPerLine)
                      + TypeLine(typeName) + dishLine
                      + (one.WithNote ? NoteLine(d.Memo) : QByteArray()) + Reset(p) + Feeds(p));
    if (p.Split)
        for (int copy = 0; copy < p.SplitCopies; ++copy)
            job.Write(HeaderPicture(one.Picture + 1)
                      + HeadText(d.TableId, p.SplitSize, p, widths.CharsPerLine) + dishLine
                      + Reset(p) + Feeds(p));
    job.Write(Cut(p));
    job.Close();
}

void PrintOneDishByGoodsType(const TOneDish &one)
{
    TQuery query;
    TSqlHelper().OpenQueryParams(
        query,
        QStringLiteral("select t.tName,") + QLatin1String(kGoodsTypeColumns)
            + QStringLiteral(" from GType t where t.tID::text = :type"),
        {TParameterMap(QStringLiteral("type"), one.GoodsTypeId)});
    if (query.IsEmpty())
        return;
    const TKitchenPrinter p = GoodsTypePrinter(query);
    if (!p.Print)
        return;
    const TTicketWidths widths = TicketWidths(p.WidthIndex, p.WholeSize);
    const TTicketDish &d = one.Dish;
    const QByteArray dishLine = DishLine(d.Name, d.Quantity, d.Unit, widths.NameColumn);
    const QByteArray note = one.WithNote ? NoteLine(d.Memo) : QByteArray();
    if (p.Whole) {
        QByteArray bytes;
        for (int copy = 0; copy < p.WholeCopies; ++copy)
            bytes += HeaderPicture(one.Picture) + HeadText(d.TableId, p.WholeSize, p, widths.CharsPerLine)
                     + TypeLine(query.FieldByName("tName").AsString()) + dishLine + note + Reset(p)
                     + Feeds(p) + Cut(p);
        if (!SendJob(p.Name, bytes))
            return;
    }
    if (p.Split) {
        QByteArray bytes;
        for (int copy = 0; copy < p.SplitCopies; ++copy)
            bytes += HeaderPicture(one.Picture + 1)
                     + HeadText(d.TableId, p.SplitSize, p, widths.CharsPerLine) + dishLine + Reset(p)
                     + note + Feeds(p) + Cut(p);
        SendJob(p.Name, bytes);
    }
}

void PrintOneDish(const TOneDish &one)
{
    switch (KitchenPrintMode()) {
    case 1:
        PrintOneDishOnKitchenPrinter(one);
        break;
    case 2:
        PrintOneDishByGoodsType(one);
        break;
    default:
        break;
    }
}

TOneDish OneDish(const QString &table, const QString &dish, const QString &quantity,
                 const QString &unit, const QString &goodsTypeId, int picture)
{
    TOneDish one;
    one.Dish.TableId = table;
    one.Dish.Name = dish;
    one.Dish.Quantity = quantity;
    one.Dish.Unit = unit;
    one.GoodsTypeId = goodsTypeId;
    one.Picture = picture;
    return one;
}

// --- Transfer ---

QByteArray TransferTicket(const QString &newTable, const QString &oldTable, int picture, int size,
                          const TKitchenPrinter &p)
{
    return HeaderPicture(picture) + ReceiptFontCommand(size, p.Kind)
           + Line(QStringLiteral("餐台：") + oldTable + QStringLiteral("  转到  ") + newTable)
           + Reset(p) + OperatorAndTime() + Feeds(p) + Cut(p);
}

void PrintTransferTicketOnKitchenPrinter(const QString &newTable, const QString &oldTable)
{
    const TKitchenPrinter p = KitchenPrinterSettings();
    TTicketJob job;
    if (!OpenKitchenPrinter(job, p))
        return;
    job.Write(TransferTicket(newTable, oldTable, tpTransfer, p.WholeSize, p));
    job.Close();
}

void PrintTransferTicketByGoodsType(const QString &newTable, const QString &oldTable)
{
    // Each printer takes the settings of its first goods type; PostgreSQL keeps no row order
    // of its own, so "first" is by type id.
    TQuery query;
    TSqlHelper().OpenQuery(query, QStringLiteral("select") + QLatin1String(kGoodsTypeColumns)
                                      + QStringLiteral(" from GType t where t.tPrint_Hc <> 0"
                                                       " and t.tPrint_Hc_Dyj <> '' order by t.tID"));
    QStringList names;
    QList<TKitchenPrinter> printers;
    for (query.First(); !query.Eof(); query.Next()) {
        const TKitchenPrinter p = GoodsTypePrinter(query);
        if (!names.contains(p.Name)) {
            names << p.Name;
            printers << p;
        }
    }
    for (const TKitchenPrinter &p : printers) {
        if (!AnyPrinterInstalled(names)) {
            ShowPrintFailure(kNoPrinterInstalled);
            return;
        }
        if (p.Name == kNone) {
            ShowPrintFailure(kNoReceiptPrinter);
            return;
        }
        QByteArray bytes;
        if (p.Whole)
            bytes += TransferTicket(newTable, oldTable, tpTransfer, p.WholeSize, p);
        if (p.Split)
            bytes += TransferTicket(newTable, oldTable, tpTransfer + 1, p.SplitSize, p);
        if (!bytes.isEmpty() && !SendJob(p.Name, bytes))
            return;
    }
}

} // namespace

QString JoinSelectedHastenIds(const QList<THastenItem> &items)
{
    QStringList ids;
    for (const THastenItem &item : items)
        if (item.Selected)
            ids << item.Key;
    return ids.join(QLatin1Char(','));
}

TTicketWidths TicketWidths(int widthIndex, int wholeSize)
{
    static const TTicketWidths byIndex[] = {{32, 24}, {40, 32}, {46, 38}, {50, 42}, {58, 50}};
    TTicketWidths widths = byIndex[widthIndex >= 0 && widthIndex <= 4 ? widthIndex : 0];
    if (wholeSize == 2 || wholeSize == 3)
        widths.NameColumn /= 2;
    return widths;
}

TTicketWidths KitchenTicketWidths()
{
    const TKitchenPrinter p = KitchenPrinterSettings();
    return TicketWidths(p.WidthIndex, p.WholeSize);
}

void PrintNewOrderTickets(const QString &billId)
{
    switch (KitchenPrintMode()) {
    case 1:
        PrintNewOrderTicketsOnKitchenPrinter(billId);
        break;
    case 2:
        PrintNewOrderTicketsByGoodsType(billId);
        break;
    default:
        break;
    }
}

void PrintTableHurryTickets(const QString &billId, int mode, const QList<THastenItem> &items)
{
    const int printMode = KitchenPrintMode();
    if (printMode != 1 && printMode != 2)
        return;
    // The waiting dishes are listed by goods id like the dishes themselves.
    const TLineSet set = mode == hmGoodsTypes ? TLineSet::SentOfGoodsTypes : TLineSet::SentOfGoods;
    const QString ids = JoinSelectedHastenIds(items);
    const QList<TTicketDish> dishes = OpenTicketLines(billId, set, ids, true);
    if (printMode == 1)
        PrintLinesOnKitchenPrinter(dishes, dishes, {tpHurry, false, false});
    else
        PrintLinesByGoodsType(dishes, {tpHurry, false, true});
}

void PrintHurryTicket(const QString &table, const QString &dish, const QString &quantity,
                      const QString &unit, const QString &goodsTypeId, const QString &note)
{
    TOneDish one = OneDish(table, dish, quantity, unit, goodsTypeId, tpHurry);
    one.Dish.Memo = note;
    one.WithNote = true;
    PrintOneDish(one);
}

void PrintReturnTicket(const QString &table, const QString &dish, const QString &quantity,
                       const QString &unit, const QString &goodsTypeId)
{
    PrintOneDish(OneDish(table, dish, quantity, unit, goodsTypeId, tpReturn));
}

void PrintKitchenReprint(const QString &table, const QString &dish, const QString &quantity,
                         const QString &unit, const QString &goodsTypeId)
{
    TOneDish one = OneDish(table, dish, quantity, unit, goodsTypeId, tpReprint);
    one.TypeOnCommonPrinter = false;
    PrintOneDish(one);
}

void PrintTransferTicket(const QString &newTable, const QString &oldTable)
{
    switch (KitchenPrintMode()) {
    case 1:
        PrintTransferTicketOnKitchenPrinter(newTable, oldTable);
        break;
    case 2:
        PrintTransferTicketByGoodsType(newTable, oldTable);
        break;
    default:
        break;
    }
}
