// HallQuick's shift figures: only the operator's own HallQuick sales count, after the window's
// start and up to its end, so a sale in the minute of a hand-over is in that one only; returns
// lower them; the stored-value card stays out of the turnover.
#include "core/datamodule.h"
#include "service/billguard.h"
#include "tests/desk/tableservice.h"

#include "core/textutil.h"
#include "touchcore/quickhandover.h"
#include "touchcore/quicksalemodel.h"
#include "tests/support/globalsql.h"

namespace {

struct TShiftSale {
    const char *op;    // operator id; its text is "[id]name"
    const char *time;  // "HH:NN" on 2026-12-15
    const char *price; // one line of quantity `qty`
    const char *qty;
    const char *card; // of the receivable; the rest in cash
};

} // namespace

class QuickShift : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        gDepotId = QStringLiteral("000");
        Exec("insert into Custom (cId, cName, cMoney) values ('C9', '王五', 1000)");
        // A settlement of the front desk by the same operator in the same window.
        Exec("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash, bZt) values "
             "('ZD01261215900', '2026-12-15 10:00', '0001', 500, 500, 500, 0)");
        Exec("insert into ReckonDT (dDocNo, dBeginTime, dGoodsID, dGoodsNum, dUser, dZt) values "
             "('ZD01261215900', '2026-12-15 10:00', 'G001', 9, '[0001]张三', 0)");
    }

    void Sell(const TShiftSale &s)
    {
        TSaleLine line;
        line.GoodsID = QStringLiteral("G003");
        line.Price = Money::FromString(QString::fromLatin1(s.price));
        line.Quantity = Money::FromString(QString::fromLatin1(s.qty));
        TQuickSaleModel sale({line});
        TTenderSet &tenders = sale.Tenders();
        tenders.Card = Money::FromString(QString::fromLatin1(s.card));
        tenders.CardNo = tenders.Card.IsZero() ? QString() : QStringLiteral("C9");
        tenders.CardKey = MemberKeyOf(tenders.CardNo);
        tenders.Cash = sale.Receivable() - tenders.Card;
        const QString id = QString::fromLatin1(s.op);
        const TQuickStation station{id, "[" + id + "]" + (id == "0001" ? "张三" : "李四"), "01", "000", ""};
        const TQuickCommit done =
            CommitQuickSale(sale.Sale(), station, QSqlDatabase(),
                            QDateTime(QDate(2026, 12, 15), QTime::fromString(QString::fromLatin1(s.time), "HH:mm")));
        ASSERT_TRUE(done.Outcome.IsDone()) << done.Outcome.Text().toStdString();
    }
};

TEST_F(QuickShift, SumsTheOperatorsOwnQuickSalesOfTheWindow)
{
    const TShiftSale sales[] = {
        {"0001", "09:59", "100", "1", "0"}, // before the window
        {"0001", "10:00", "30", "1", "0"},  // at its start
        {"0001", "11:30", "40", "2", "50"}, // card 50, cash 30
        {"0001", "12:00", "10", "-1", "0"}, // a return, at its end
        {"0002", "11:00", "70", "1", "0"},  // another operator
        {"0001", "12:01", "100", "1", "0"}, // after the window
    };
    for (const TShiftSale &s : sales)
        Sell(s);
    struct TCase {
        const char *name;
        const char *op;
        const char *begin, *end;
        // sales/quantity/consume/income/cash/card/turnover
        const char *figures;
    };
    const TCase cases[] = {
        // The sale at the start was in the hand-over that ended then; the return at the end is
        // in this one.
        {"start excluded, end included, return counted", "0001", "2026-12-15 10:00", "2026-12-15 12:00",
         "2/1/70.00/70.00/20.00/50.00/20.00"},
        {"the hand-over before ended a minute earlier", "0001", "2026-12-15 09:59", "2026-12-15 12:00",
         "3/2/100.00/100.00/50.00/50.00/50.00"},
        {"no hand-over before", "0001", "", "2026-12-15 12:00", "4/3/200.00/200.00/150.00/50.00/150.00"},
        {"another operator", "0002", "2026-12-15 10:00", "2026-12-15 12:00", "1/1/70.00/70.00/70.00/0.00/70.00"},
        {"a shift without a sale", "0001", "2026-12-15 12:30", "2026-12-15 13:00", "0/0/0.00/0.00/0.00/0.00/0.00"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString::fromLatin1(c.op);
        const TQuickShiftSums s = ReadQuickShiftSums(id, QString::fromLatin1(c.begin), QString::fromLatin1(c.end));
        EXPECT_EQ(QStringList({QString::number(s.Sales), PlainNumberText(s.Quantity), MoneyText(s.Consume),
                               MoneyText(s.Income), MoneyText(s.Cash), MoneyText(s.ICCard), MoneyText(s.Turnover())})
                      .join('/'),
                  QString::fromLatin1(c.figures));
    }
}
