// The service tests link no printing (the kitchen tickets live in the devices library). They
// send orders to the kitchen of a station without kitchen printing, as devices/kitchentickets
// does there: every pending line whose ticket no printer took yet prints nowhere, so the send
// marks it sent. The sample restaurant has no kitchen printing.
#include "core/sqlhelper.h"
#include "service/kitchenorders.h"

namespace {

QList<int> NothingPrints(const QString &billId, const QList<int> &printed, const TTicketJournal &journal)
{
    TQuery query;
    TSqlHelper().OpenQueryParams(query,
                                 QStringLiteral("select dID from BillDetail where dBillID = :bill and dIsTemp = 1"
                                                " and dKitchenPrint <> %1 order by dID")
                                     .arg(int(kpPrinted)),
                                 {TParameterMap(QStringLiteral("bill"), billId)});
    QList<int> lines;
    for (query.First(); !query.Eof(); query.Next()) {
        const int id = query.FieldByName("dID").AsInteger();
        if (!printed.contains(id))
            lines << id;
    }
    if (journal.Reached)
        journal.Reached(lines);
    return lines;
}

TKitchenTickets NoTickets()
{
    TKitchenTickets tickets;
    tickets.NewOrder = &NothingPrints;
    tickets.Prints = [] { return false; };
    return tickets;
}

[[maybe_unused]] const bool gInstalled = (SetKitchenTickets(NoTickets()), true);

} // namespace
