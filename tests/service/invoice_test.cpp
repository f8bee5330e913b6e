// The invoice of a settlement: recorded once, the first amount kept whoever comes second.
#include "service/invoice.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/globalsql.h"

#include <gtest/gtest.h>

TEST(Invoice, TheFirstAmountRecordedOnASettlementStays)
{
    GlobalDatabase global;
    GlobalExec("insert into ReckonBF (bDocNo, bDate, bInvoice) values ('ZD1', '2026-12-10 12:00', 0), "
               "('ZD2', '2026-12-10 13:00', 50)");
    const struct {
        const char *docNo;
        int amount;
        bool recorded;
        const char *invoices; // ZD1, ZD2 after it
    } cases[] = {
        {"ZD1", 80, true, "80.0000,50.0000"},
        {"ZD1", 90, false, "80.0000,50.0000"}, // a second station on the same bill
        {"ZD2", 30, false, "80.0000,50.0000"}, // invoiced before
        {"ZD9", 10, false, "80.0000,50.0000"}, // no such settlement
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.docNo);
        EXPECT_EQ(RecordInvoice(QString::fromLatin1(c.docNo), Money::FromInt(c.amount)), c.recorded);
        EXPECT_EQ(GlobalText("select string_agg(bInvoice::text, ',' order by bDocNo) from ReckonBF"), c.invoices);
    }
}
