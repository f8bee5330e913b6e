// A staff member's number read from an operator text in each form the programs write it, on a
// real server.
#include "core/staffnames.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/globalsql.h"

#include <gtest/gtest.h>

TEST(StaffNames, TheNumberOfEveryFormAnOperatorIsWrittenIn)
{
    GlobalDatabase global;
    const struct {
        const char *stored;
        const char *number;
    } cases[] = {
        {"0001", "0001"},        // the front desk's bill, every program's settlement
        {"[0001]张三", "0001"},  // the terminal's bill
        {"[0001] 张三", "0001"}, // the back office's operator
        {" 0001 ", "0001"},      // a bare number with blanks
        {"[]张三", "[]张三"},    // no number: as stored
        {"张三", "张三"},        // a name: as stored
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(GlobalText("select " + StaffIdSql("cast('" + QString::fromUtf8(c.stored) + "' as varchar)")),
                  QString::fromUtf8(c.number));
    }
}
