#include "desk/kitchen/cookroomslip.h"

#include "devices/core/escpos.h"
#include "devices/kitchentickets.h"
#include "devices/core/ticketprinter.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/textutil.h"

#include <QCoreApplication>

namespace {

// A line break typed into a name prints as a space: the slip's lines are its own.
QByteArray Line(const QString &text)
{
    return PrinterLine(text);
}

// A slip is the whole ticket of one dish: the ticket printer's whole-ticket size and copies.
TDishPassPrinter SlipPrinter(const TTicketPrinter &p)
{
    return {p.Name, p.Kind, p.WholeSize, p.WidthIndex, p.WholeCopies, p.Feeds, p.Cut};
}

} // namespace

int DishPassSlipMode()
{
    return ReadSettingInt(QStringLiteral("KWComboBox_Cphc"), 0);
}

TDishPassPrinter StationDishPassPrinter()
{
    return SlipPrinter(StationTicketPrinter(kDishPassTickets));
}

std::optional<TDishPassPrinter> GoodsTypeDishPassPrinter(int goodsTypeId, const QSqlDatabase &db)
{
    TQuery query;
    TSqlHelper(db).OpenQueryParams(
        query,
        QStringLiteral("select") + GoodsTypeTicketPrinterColumns(kDishPassTickets, QStringLiteral("t"))
            + QStringLiteral(" from GType t where t.tID = :type and t.tPrint_Cphc = 1 and t.tPrint_Cphc_Dyj <> ''"),
        {TParameterMap(QStringLiteral("type"), goodsTypeId)});
    if (query.IsEmpty())
        return std::nullopt;
    return SlipPrinter(GoodsTypeTicketPrinter(query, kDishPassTickets));
}

std::optional<TDishPassPrinter> DishPassPrinterFor(const TKitchenDish &dish)
{
    switch (DishPassSlipMode()) {
    case 1: return StationDishPassPrinter();
    case 2: return GoodsTypeDishPassPrinter(dish.GoodsTypeId);
    default: return std::nullopt;
    }
}

QByteArray DishPassSlipBytes(const TKitchenDish &dish, const TDishPassPrinter &p, const QString &operatorText)
{
    const QByteArray size = ReceiptFontCommand(p.Size, p.Kind);
    const QByteArray normal = ReceiptFontCommand(0, p.Kind);
    const int chars = TicketWidths(p.WidthIndex, 0).CharsPerLine;
    // Each text after its caption is wrapped to the paper in the size it prints in, its further
    // lines under its first: the printer would wrap it to the left edge.
    const int columns = ColumnsAtSize(chars, p.Size, p.Kind);
    const QByteArray slip =
        Line(QStringLiteral("    划菜单")) + size
        + CaptionedLine(QStringLiteral("餐台号:"), dish.RoomId + QLatin1Char('\\') + dish.TableId, columns) + normal
        + CaptionedLine(QStringLiteral("操作员："), operatorText, chars)
        + CaptionedLine(QStringLiteral("点单时间："), dish.BeginTime, chars) + Line(QString(chars, QLatin1Char('=')))
        + size
        + CaptionedLine(QStringLiteral("项目："),
                        dish.GoodsName + QStringLiteral("    数量:") + PlainNumberText(dish.Quantity), columns)
        + normal + QByteArray(qMax(p.Feeds, 0), '\x0A') + (p.Cut ? CutReceipt(p.Kind) : QByteArray());
    QByteArray bytes;
    for (int copy = 0; copy < p.Copies; ++copy)
        bytes += slip;
    return bytes;
}

void PrintDishPassSlip(const TKitchenDish &dish, const TDishPassPrinter &p)
{
    // The dish stays struck off whatever becomes of its slip; its failure says so.
    PrintTicketJobAside(p.Name, DishPassSlipBytes(dish, p, gOperator),
                        {dish.GoodsName + QLatin1Char(' ') + PlainNumberText(dish.Quantity) + dish.Unit},
                        TChangeTicket::DishPassSlip);
}

TKitchenStateChange ChangeKitchenState(const TKitchenDish &dish, int state, const TDishPassPrinter *slip,
                                       const QSqlDatabase &db)
{
    TKitchenStateChange change;
    if (!StoreKitchenState(dish.LineId, state, db)) {
        change.Error = KitchenStateErrorText(dish.GoodsName, state);
        return change;
    }
    change.Stored = true;
    if (state == ksServed && slip)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [dish, printer = *slip] { PrintDishPassSlip(dish, printer); },
            Qt::AutoConnection);
    return change;
}
