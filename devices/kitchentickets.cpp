#include "devices/kitchentickets.h"

#include "devices/core/escpos.h"
#include "devices/posprint.h"
#include "devices/posprintbmp.h"
#include "devices/printqueue.h"
#include "devices/core/rawprinter.h"
#include "devices/core/ticketprinter.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "service/kitchenorders.h"
#include "service/unconfirmedlines.h"

#include <QFileInfo>

#include <algorithm>

#include <exception>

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

using TKitchenPrinter = TTicketPrinter;

// One dish of a ticket, with the printer of its goods type (per goods type only).
struct TTicketDish {
    int LineId = 0;      // the bill line; 0 for a one-dish ticket
    bool Resent = false; // sent to a printer before (by a send that stopped, or unconfirmed): it may have printed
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
    return StationTicketPrinter(kKitchenTickets);
}

// The printer columns of the current `GType` row of `query`; a dish whose goods or goods type
// is gone has none and prints nowhere.
TKitchenPrinter GoodsTypePrinter(const TQuery &query)
{
    return GoodsTypeTicketPrinter(query, kKitchenTickets);
}

QString GoodsTypeColumns()
{
    return GoodsTypeTicketPrinterColumns(kKitchenTickets, QStringLiteral("t"));
}

// Which lines of a bill a ticket holds.
enum class TLineSet {
    Pending,          // not yet sent
    SentOfGoodsTypes, // sent, of the listed goods type ids
    SentOfGoods,      // sent, of the listed goods ids
};

// The lines of a bill with their goods type, ordered by type name then line id, or by line id.
// Lines whose goods or type were deleted still print on the common printer.
QList<TTicketDish> OpenTicketLines(const QString &billId, TLineSet set, const QString &ids, bool byTypeName,
                                   const QList<int> &leftOut = {})
{
    // A pending line whose ticket a printer took already is not printed again.
    QString where = QStringLiteral("d.dIsTemp = 1 and d.dKitchenPrint <> %1").arg(int(kpPrinted));
    TParameterMaps params{TParameterMap(QStringLiteral("bill"), billId)};
    if (set != TLineSet::Pending) {
        where = set == TLineSet::SentOfGoodsTypes
                    ? QStringLiteral("d.dIsTemp = 0 and g.gTypeID::text = any(string_to_array(:ids, ','))")
                    : QStringLiteral("d.dIsTemp = 0 and d.dGoodsID = any(string_to_array(:ids, ','))");
        params.emplace_back(QStringLiteral("ids"), ids);
    }
    const QString sql =
        QStringLiteral("select d.dID, d.dKitchenPrint, b.bTableID, d.dGoodsName, d.dGoodsNum, d.dGoodsUnit, d.dMemo,"
                       " coalesce(t.tName, '') as tName,")
        + GoodsTypeColumns()
        + QStringLiteral(" from BillDetail d join BillInfo b on b.bID = d.dBillID"
                         " left join GoodsInfo g on g.gID = d.dGoodsID"
                         " left join GType t on t.tID = g.gTypeID"
                         " where d.dBillID = :bill and ")
        + where + (byTypeName ? QStringLiteral(" order by tName, d.dID") : QStringLiteral(" order by d.dID"));
    TQuery query;
    query.KeepPlan = true; // read on every send
    TSqlHelper().OpenQueryParams(query, sql, params);
    QList<TTicketDish> dishes;
    for (query.First(); !query.Eof(); query.Next()) {
        TTicketDish dish;
        dish.LineId = query.FieldByName("dID").AsInteger();
        if (leftOut.contains(dish.LineId))
            continue;
        const int kitchenPrint = query.FieldByName("dKitchenPrint").AsInteger();
        dish.Resent = set == TLineSet::Pending && (kitchenPrint == kpOnItsWay || kitchenPrint == kpUnconfirmed);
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

// A line of the ticket's own: a line break typed into a name or a table prints as a space.
QByteArray Line(const QString &text)
{
    return PrinterLine(text);
}

QByteArray Reset(const TKitchenPrinter &p)
{
    return ReceiptFontCommand(0, p.Kind);
}

// What marks a ticket's kind when its picture is missing; a new order needs no mark.
QString KindMark(int picture)
{
    switch (picture & ~1) {
    case tpReprint: return QStringLiteral("补打");
    case tpReturn: return QStringLiteral("退菜");
    case tpHurry: return QStringLiteral("催菜");
    case tpTransfer: return QStringLiteral("转台");
    default: return QString();
    }
}

// The picture of the ticket's kind; without its file, the kind in large type, so a return or
// a hurry never passes for a new order.
QByteArray HeaderPicture(int picture, const TKitchenPrinter &p)
{
    const QString file = gAppPath + QLatin1String(kPictureFiles[picture]);
    if (QFileInfo::exists(file))
        return TPosPrintBmp(file).GetPrintData();
    const QString mark = KindMark(picture);
    if (mark.isEmpty())
        return QByteArray();
    return ReceiptFontCommand(3, p.Kind) + Line(QStringLiteral("【") + mark + QStringLiteral("】")) + Reset(p);
}

QByteArray Feeds(const TKitchenPrinter &p)
{
    return QByteArray(qMax(p.Feeds, 0), '\x0A');
}

QByteArray Cut(const TKitchenPrinter &p)
{
    return p.Cut ? CutReceipt(p.Kind) : QByteArray();
}

// Every text after a caption is wrapped to the paper under its caption (CaptionedLine): a
// printer would wrap a longer line to the left edge itself, where its end reads as a dish.
QByteArray OperatorAndTime(int charsPerLine)
{
    return CaptionedLine(QStringLiteral("操作员："), gOperator, charsPerLine)
           + CaptionedLine(QStringLiteral("打印时间："), NowText(1), charsPerLine);
}

// The head after the picture: the table in the ticket's size, operator, time, the rule, and
// the size the dishes print in. The table follows its caption, printed in the normal size, and
// its further lines stand under its first in the table's own size.
QByteArray HeadText(const QString &table, int size, const TKitchenPrinter &p, int charsPerLine)
{
    const QByteArray caption = PrinterBytes(QStringLiteral("餐台："));
    const int factor = SizeWidthFactor(size, p.Kind);
    const int at = (int(caption.size()) + factor - 1) / factor;
    return caption + ReceiptFontCommand(size, p.Kind) + PrinterBytes(HangingText(table, at, at, charsPerLine / factor))
           + '\x0A' + Reset(p) + OperatorAndTime(charsPerLine) + Line(QString(charsPerLine, QLatin1Char('=')))
           + ReceiptFontCommand(size, p.Kind);
}

// The characters a line of the ticket holds at `size`.
int ColumnsOf(const TTicketWidths &widths, int size, const TKitchenPrinter &p)
{
    return ColumnsAtSize(widths.CharsPerLine, size, p.Kind);
}

QByteArray DishLine(const QString &name, const QString &quantity, const QString &unit, int nameColumn)
{
    return Line(FitText(PrinterText(name), nameColumn, 3) + quantity + QLatin1Char('/') + unit);
}

// The note's further lines, its own and those of a note wider than the paper, stand under its
// text: at the line's start they would read as dishes. `columns`: the characters a line holds in
// the size the note prints in.
QByteArray NoteLine(const QString &note, int columns)
{
    return note.isEmpty() ? QByteArray() : CaptionedLine(QStringLiteral("  菜品说明:"), note, columns);
}

QByteArray TypeLine(const QString &typeName, int columns)
{
    return CaptionedLine(QStringLiteral("****"), typeName, columns);
}

// A whole ticket of `dishes` under their type lines, up to the feeds; one without dishes holds
// only its picture.
QByteArray WholeTicket(const QList<TTicketDish> &dishes, int picture, const TKitchenPrinter &p,
                       const TTicketWidths &widths, bool withNotes)
{
    QByteArray out = HeaderPicture(picture, p);
    if (!dishes.isEmpty()) {
        out += HeadText(dishes.first().TableId, p.WholeSize, p, widths.CharsPerLine);
        const int columns = ColumnsOf(widths, p.WholeSize, p);
        QString typeName;
        for (const TTicketDish &dish : dishes) {
            if (dish.TypeName != typeName)
                out += TypeLine(dish.TypeName, columns);
            typeName = dish.TypeName;
            out += DishLine(dish.Name, dish.Quantity, dish.Unit, widths.NameColumn);
            if (withNotes)
                out += NoteLine(dish.Memo, columns);
        }
    }
    return out + Reset(p) + Feeds(p);
}

// The head and dish of one split ticket, in the split size of `p`.
QByteArray SplitTicket(const TTicketDish &dish, int picture, const TKitchenPrinter &p, const TTicketWidths &widths,
                       bool withNotes)
{
    return HeaderPicture(picture + 1, p) + HeadText(dish.TableId, p.SplitSize, p, widths.CharsPerLine)
           + DishLine(dish.Name, dish.Quantity, dish.Unit, widths.NameColumn)
           + (withNotes ? NoteLine(dish.Memo, ColumnsOf(widths, p.SplitSize, p)) : QByteArray());
}

// --- Jobs ---

// How a dish is named in a failure: "宫保鸡丁 1份".
QString DishText(const TTicketDish &dish)
{
    return dish.Name + QLatin1Char(' ') + dish.Quantity + dish.Unit;
}

QStringList DishTexts(const QList<TTicketDish> &dishes)
{
    QStringList texts;
    for (const TTicketDish &dish : dishes)
        texts << DishText(dish);
    return texts;
}

// How the failure of one action's tickets reads: above the printers and under them, by whether
// a printer may have printed its ticket all the same.
struct TTicketName {
    QString Ticket;      // the ticket as it prints ("退菜单"); empty for a new order's
    QString Head;        // when every printer surely got nothing
    QString Note;        // under what surely never reached its printer
    QString MayHaveHead; // when a printer may have it
    QString MayHaveNote; // what to do then
};

// The tickets of one action that did not reach their printers, shown together at the end: the
// head naming the ticket, each printer with why it failed and what it did or may not have got,
// and what to do under them.
class TTicketFailures {
public:
    ~TTicketFailures()
    {
        if (std::uncaught_exceptions() == 0)
            Show();
    }

    // Shows what failed so far, once.
    void Show()
    {
        if (!m_texts.isEmpty())
            ShowPrintFailure(Text());
        m_texts.clear();
    }
    // The same for the printers' late answers to jobs handed over when `handedOver` was open.
    void ShowLate(const TOpenModals &handedOver)
    {
        if (!m_texts.isEmpty())
            ShowLatePrintFailure(handedOver, Text());
        m_texts.clear();
    }
    // What failed is not told (the program ends before the printers answered).
    void Forget() { m_texts.clear(); }

    // A ticket its printer surely got none of: a station check before any printer was tried (its
    // text already says so), or a printer that could not be reached or did not begin in time.
    void Add(const QString &failure, const QStringList &items)
    {
        m_texts << failure + QStringLiteral("，没有送到：") + items.join(QStringLiteral("、"));
        m_missed = true;
    }
    // Order lines the kitchen may have all the same (their printer took the ticket, or may have,
    // now or at an earlier send): never told as not delivered.
    void AddUnconfirmed(const QString &failure, const QStringList &items)
    {
        m_texts << UnconfirmedFailureText(failure, items);
        m_unconfirmed = true;
    }
    // A ticket of no order line that its printer may have printed (it took bytes, then broke off
    // or never ended the job): the kitchen may have it, so doing the change again, or telling the
    // kitchen as if it had nothing, could count twice.
    void AddMayHave(const QString &failure, const QStringList &items)
    {
        m_texts << failure + QStringLiteral("，") + Name.Ticket + QStringLiteral("可能已经打印：")
                       + items.join(QStringLiteral("、"));
        m_mayHave = true;
    }
    // True while no ticket failed.
    bool None() const { return m_texts.isEmpty(); }

    TTicketName Name;

private:
    QString Text() const
    {
        // What to do where a printer may have the ticket covers those that surely have nothing:
        // the kitchen is asked first.
        const QString note = m_mayHave ? Name.MayHaveNote : m_missed ? Name.Note : QString();
        // A head saying nothing arrived would belie a printer that may have the ticket.
        const bool mayHave = m_mayHave || m_unconfirmed;
        return (mayHave && !Name.MayHaveHead.isEmpty() ? Name.MayHaveHead : Name.Head) + m_texts.join(QLatin1Char('\n'))
               + note + (m_unconfirmed ? QLatin1Char('\n') + UnconfirmedFailureNote() : QString());
    }

    QStringList m_texts;
    bool m_missed = false;
    bool m_mayHave = false;
    bool m_unconfirmed = false;
};

QList<int> LineIds(const QList<TTicketDish> &dishes)
{
    QList<int> ids;
    for (const TTicketDish &dish : dishes)
        ids << dish.LineId;
    return ids;
}

// --- Order and hurry tickets of a bill's lines ---

// Which lines a ticket carries, for what its failure says of them.
enum class TOrderLines {
    None,   // no order's (a hurry, a return, a transfer, a slip)
    New,    // a new order's lines no printer had before
    Handed, // an order's lines handed to a printer before, printed again under "补打": the kitchen may have them
};

struct TLinesTicket {
    int Picture;
    bool WithNotes;
    bool CutEachCopy; // else one cut after everything (whole-table hurry)
    TOrderLines Order = TOrderLines::None;
};

// The jobs of one printer for one action, in order: a job goes only when the one before it
// printed.
struct TPrinterRun {
    QString Printer;
    QList<QByteArray> Jobs;
    QStringList Items;
    QList<int> Lines;
    TOrderLines Order = TOrderLines::None;
};

// An action's tickets before any printer is tried: each printer's jobs, the lines that print
// nowhere, and the dishes whose printer cannot be tried at all (with why).
struct TTicketPlan {
    QList<TPrinterRun> Runs;
    QList<int> Nowhere;
    struct TNeverTried {
        QString Failure;
        QStringList Items;
        QList<int> Lines;
        TOrderLines Order = TOrderLines::None;
    };
    QList<TNeverTried> NeverTried;

    void CannotTry(const QString &failure, const QList<TTicketDish> &dishes, TOrderLines order)
    {
        NeverTried << TNeverTried{failure, DishTexts(dishes), LineIds(dishes), order};
    }
    void CannotTry(const QString &failure, const QStringList &items) { NeverTried << TNeverTried{failure, items, {}}; }
};

void Tell(const TTicketJournal *journal, std::function<void(const QList<int> &)> TTicketJournal::*step,
          const QList<int> &lines)
{
    if (journal && journal->*step && !lines.isEmpty())
        (journal->*step)(lines);
}

// What the journal hears of a printer's jobs before they go: the lines that print nowhere are
// through, those whose printer cannot be tried go back, the failures of those are added.
void TellBeforePrinting(const TTicketPlan &plan, TTicketFailures &failures, const TTicketJournal *journal)
{
    Tell(journal, &TTicketJournal::Reached, plan.Nowhere);
    for (const TTicketPlan::TNeverTried &never : plan.NeverTried) {
        // Handed to a printer at an earlier send, such a line may be in the kitchen all the same.
        if (never.Order == TOrderLines::Handed)
            failures.AddUnconfirmed(never.Failure, never.Items);
        else
            failures.Add(never.Failure, never.Items);
        Tell(journal, &TTicketJournal::Missed, never.Lines);
    }
}

// What the journal hears once a printer's jobs have ended, `printedJobs` of them printed: a
// failed first job sends the lines back only when the printer surely got none of it; a later
// one leaves them on their way (an earlier job printed them). True when every job printed.
bool TellAfterPrinting(const TPrinterRun &run, const TPrintOutcome &outcome, int printedJobs, TTicketFailures &failures,
                       const TTicketJournal *journal)
{
    if (outcome.Printed) {
        Tell(journal, &TTicketJournal::Reached, run.Lines);
        return true;
    }
    const bool missed = printedJobs == 0 && JobNeverReachedPrinter(outcome.Error);
    // An order's line the printer may have taken (or took at an earlier send) ends unconfirmed,
    // and any other ticket the printer may have printed is told so: the message says that the
    // kitchen may have it, never that it did not arrive.
    const QString failure = PrinterFailureText(run.Printer, outcome.Error);
    if (run.Order == TOrderLines::Handed || (run.Order == TOrderLines::New && !missed))
        failures.AddUnconfirmed(failure, run.Items);
    else if (missed)
        failures.Add(failure, run.Items);
    else
        failures.AddMayHave(failure, run.Items);
    if (missed)
        Tell(journal, &TTicketJournal::Missed, run.Lines);
    return false;
}

// Prints a plan here, each printer after the other, waiting for each, all by `deadline`; the
// lines that reached their printers, with those that print nowhere.
QList<int> PrintPlan(const TTicketPlan &plan, TTicketFailures &failures, const TTicketJournal *journal = nullptr,
                     const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever))
{
    TellBeforePrinting(plan, failures, journal);
    QList<int> sent = plan.Nowhere;
    for (const TPrinterRun &run : plan.Runs) {
        Tell(journal, &TTicketJournal::Sending, run.Lines);
        int printed = 0;
        const TPrintOutcome outcome = PrintRawJobs(run.Printer, run.Jobs, &printed, deadline);
        if (TellAfterPrinting(run, outcome, printed, failures, journal))
            sent << run.Lines;
    }
    return sent;
}

// How the failure of a ticket printed after a committed change reads: the ticket named as it
// prints ("退菜单"), so it is never taken for an order's, above the printers, and under them what
// to do; a return, a transfer and a struck-off dish also say that the change stands (done again it
// would count twice). Where a printer may have the ticket, the kitchen is asked first: a ticket
// printed again, or a kitchen told twice, counts twice.
TTicketName ChangeTicketName(TChangeTicket kind)
{
    QString ticket, stands, remedy, mayHaveRemedy;
    QString missed = QStringLiteral("没有送到厨房：");
    switch (kind) {
    case TChangeTicket::Return:
        ticket = QStringLiteral("退菜单");
        stands = QStringLiteral("退菜已保存在账单上，不要再退一次；");
        remedy = QStringLiteral("请告知厨房这些菜品已退。");
        mayHaveRemedy = QStringLiteral("请问厨房是否收到退菜单，没有收到就告知厨房这些菜品已退。");
        break;
    case TChangeTicket::Hurry:
        ticket = QStringLiteral("催菜单");
        remedy = QStringLiteral("请告知厨房，或在打印机恢复后再催一次。");
        mayHaveRemedy = QStringLiteral("这次催菜没有计入催菜次数（催菜单打印正常结束才计入）；请问厨房是否收到催菜单，"
                                       "没有收到就告知厨房，或在打印机恢复后再催一次。");
        break;
    case TChangeTicket::Reprint:
        ticket = QStringLiteral("补打单");
        remedy = QStringLiteral("请检查打印机后再补打一次。");
        mayHaveRemedy = QStringLiteral("请问厨房是否收到补打单，没有收到再检查打印机后补打一次。");
        break;
    case TChangeTicket::Transfer:
        ticket = QStringLiteral("转台单");
        stands = QStringLiteral("转台已完成，不要再转一次；");
        remedy = QStringLiteral("请告知厨房新的餐台。");
        mayHaveRemedy = QStringLiteral("请问厨房是否收到转台单，没有收到就告知厨房新的餐台。");
        break;
    case TChangeTicket::DishPassSlip:
        // The dish stays struck off whatever becomes of its slip (striking it again is refused).
        ticket = QStringLiteral("划菜单");
        missed = QStringLiteral("没有打印：");
        stands = QStringLiteral("划菜已保存，菜品已是 [已上桌]，不用再划；");
        remedy = QStringLiteral("请检查打印机，并告知传菜的同事。");
        mayHaveRemedy = QStringLiteral("请检查打印机，并问传菜的同事是否收到划菜单，没有收到就告知他们。");
        break;
    }
    return {ticket, ticket + missed + QLatin1Char('\n'), QLatin1Char('\n') + stands + remedy,
            ticket + QStringLiteral("的打印没有正常结束：\n"), QLatin1Char('\n') + stands + mayHaveRemedy};
}

// The text under the failures of a new order's tickets printed aside that never reached their
// printer: the order itself is stored.
const QString kOrderStoredNote =
    QStringLiteral("\n菜品已保存在账单上；没有送到厨房的菜品仍是未送单的菜品，再次送单时打印。");

// The failure's words of a ticket by the picture it prints under.
TTicketName TicketName(int picture)
{
    switch (picture & ~1) {
    case tpReprint: return ChangeTicketName(TChangeTicket::Reprint);
    case tpReturn: return ChangeTicketName(TChangeTicket::Return);
    case tpHurry: return ChangeTicketName(TChangeTicket::Hurry);
    case tpTransfer: return ChangeTicketName(TChangeTicket::Transfer);
    default: return {QString(), QString(), kOrderStoredNote, QString(), QString()};
    }
}

// What a plan printed aside tells once every printer has answered: the lines that reached their
// printers, with those that print nowhere, and whether every ticket got out.
using TPlanPrinted = std::function<void(const QList<int> &sent, bool printed)>;

// Prints a plan of tickets without waiting: every printer's jobs go to its
// queue at once, behind the jobs it holds, and the journal hears of each as it ends, on the
// application's thread; once all have ended `done` is told and the failures are shown in one
// message that names the ticket and what to do (`name`). Every printer has answered by
// `deadline`.
void PrintPlanAside(const TTicketPlan &plan, const TTicketName &name, const TTicketJournal &journal,
                    const TPlanPrinted &done, const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever))
{
    // Nothing to print (no kitchen printing, a type without tickets): told at once.
    if (plan.Runs.isEmpty() && plan.NeverTried.isEmpty()) {
        Tell(&journal, &TTicketJournal::Reached, plan.Nowhere);
        if (done)
            done(plan.Nowhere, true);
        return;
    }
    struct TState {
        TTicketJournal Journal;
        TPlanPrinted Done;
        TTicketFailures Failures;
        TOpenModals HandedOver; // what the person had open as the jobs went
        QList<int> Sent;
        qsizetype Left = 0;

        ~TState() { Failures.Forget(); }

        void Finish()
        {
            if (Done)
                Done(Sent, Failures.None());
            Failures.ShowLate(HandedOver);
        }
    };
    auto state = std::make_shared<TState>();
    state->Journal = journal;
    state->Done = done;
    state->Sent = plan.Nowhere;
    state->Left = plan.Runs.size();
    state->Failures.Name = name;
    TellBeforePrinting(plan, state->Failures, &state->Journal);
    for (const TPrinterRun &run : plan.Runs)
        Tell(&state->Journal, &TTicketJournal::Sending, run.Lines);
    if (plan.Runs.isEmpty()) {
        state->Finish();
        return;
    }
    for (const TPrinterRun &run : plan.Runs)
        PrintRawJobsAside(
            run.Printer, run.Jobs,
            [state, run](const TPrintOutcome &outcome, int printed) {
                if (TellAfterPrinting(run, outcome, printed, state->Failures, &state->Journal))
                    state->Sent << run.Lines;
                if (--state->Left == 0)
                    state->Finish();
            },
            deadline);
}

// The same for tickets of no order line: `done` hears whether every ticket got out.
void PrintTicketsAside(const TTicketPlan &plan, const TTicketName &name, const TTicketsPrinted &done)
{
    PrintPlanAside(plan, name, {}, [done](const QList<int> &, bool printed) {
        if (done)
            done(printed);
    });
}

// The station's checks of a printer of its own settings (the common kitchen printer, the slip
// printer); the failure, empty when ready.
QString PrinterRefusal(const QString &name)
{
    if (!AnyPrinterInstalled({name}))
        return kNoPrinterInstalled;
    if (name.isEmpty() || name == kNone)
        return kNoReceiptPrinter;
    return QString();
}

// One job on the common printer.
void PlanLinesOnKitchenPrinter(const QList<TTicketDish> &byType, const QList<TTicketDish> &byLine,
                               const TLinesTicket &kind, TTicketPlan &plan)
{
    const TKitchenPrinter p = KitchenPrinterSettings();
    const TTicketWidths widths = TicketWidths(p.WidthIndex, p.WholeSize);
    const QString refusal = PrinterRefusal(p.Name);
    if (!refusal.isEmpty()) {
        plan.CannotTry(refusal, byType, kind.Order);
        return;
    }
    QByteArray bytes;
    const QByteArray perCopyCut = kind.CutEachCopy ? Cut(p) : QByteArray();
    if (p.Whole)
        for (int copy = 0; copy < p.WholeCopies; ++copy)
            bytes += WholeTicket(byType, kind.Picture, p, widths, kind.WithNotes) + perCopyCut;
    if (p.Split && !byLine.isEmpty())
        for (int copy = 0; copy < p.SplitCopies; ++copy) {
            for (const TTicketDish &dish : byLine)
                bytes += SplitTicket(dish, kind.Picture, p, widths, kind.WithNotes);
            bytes += Reset(p) + Feeds(p) + perCopyCut;
        }
    if (!kind.CutEachCopy)
        bytes += Cut(p);
    plan.Runs << TPrinterRun{p.Name, {bytes}, DishTexts(byType), LineIds(byType), kind.Order};
}

// The jobs of one goods-type printer: the whole tickets, then the split ones.
void PlanOwnLines(const QString &name, const QList<TTicketDish> &own, const TLinesTicket &kind, TTicketPlan &plan)
{
    TPrinterRun run{name, {}, DishTexts(own), LineIds(own), kind.Order};
    // The whole tickets follow the printer's first dish's type, the split tickets are
    // switched by its last one's, and each split ticket follows its own dish's type.
    const TKitchenPrinter &first = own.first().Printer;
    const TTicketWidths widths = TicketWidths(first.WidthIndex, first.WholeSize);
    if (first.Whole) {
        QByteArray bytes;
        for (int copy = 0; copy < first.WholeCopies; ++copy)
            bytes += WholeTicket(own, kind.Picture, first, widths, kind.WithNotes) + Cut(first);
        run.Jobs << bytes;
    }
    const TKitchenPrinter &last = own.last().Printer;
    if (last.Split) {
        QByteArray bytes;
        for (int copy = 0; copy < last.SplitCopies; ++copy)
            for (const TTicketDish &dish : own)
                bytes += SplitTicket(dish, kind.Picture, dish.Printer, widths, kind.WithNotes) + Reset(dish.Printer)
                         + Feeds(dish.Printer) + Cut(dish.Printer);
        run.Jobs << bytes;
    }
    plan.Runs << run;
}

// Every printer is served on its own: one that fails keeps only its own dishes back.
void PlanLinesByGoodsType(const QList<TTicketDish> &dishes, const TLinesTicket &kind, TTicketPlan &plan)
{
    QStringList printers;
    for (const TTicketDish &dish : dishes) {
        if (!dish.Printer.Print || dish.Printer.Name.isEmpty())
            plan.Nowhere << dish.LineId;
        else if (!printers.contains(dish.Printer.Name))
            printers << dish.Printer.Name;
    }
    const bool installed = printers.isEmpty() || AnyPrinterInstalled(printers);
    for (const QString &name : printers) {
        QList<TTicketDish> own;
        for (const TTicketDish &dish : dishes)
            if (dish.Printer.Print && dish.Printer.Name == name)
                own << dish;
        if (!installed)
            plan.CannotTry(kNoPrinterInstalled, own, kind.Order);
        else
            PlanOwnLines(name, own, kind, plan);
    }
}

// --- One-dish tickets ---

struct TOneDish {
    TTicketDish Dish;
    QString GoodsTypeId;
    int Picture = tpHurry;
    bool WithNote = false;
    bool TypeOnCommonPrinter = true; // a reprint on the common printer has no type name
};

void PlanOneDishOnKitchenPrinter(const TOneDish &one, TTicketPlan &plan)
{
    const TKitchenPrinter p = KitchenPrinterSettings();
    const TTicketWidths widths = TicketWidths(p.WidthIndex, p.WholeSize);
    const TTicketDish &d = one.Dish;
    const QStringList items{DishText(d)};
    const QString refusal = PrinterRefusal(p.Name);
    if (!refusal.isEmpty()) {
        plan.CannotTry(refusal, items);
        return;
    }
    const QByteArray dishLine = DishLine(d.Name, d.Quantity, d.Unit, widths.NameColumn);
    const QString typeName = one.TypeOnCommonPrinter ? GetGoodsTypeName(one.GoodsTypeId) : QString();
    const int columns = ColumnsOf(widths, p.WholeSize, p);
    QByteArray bytes;
    if (p.Whole)
        for (int copy = 0; copy < p.WholeCopies; ++copy)
            bytes += HeaderPicture(one.Picture, p) + HeadText(d.TableId, p.WholeSize, p, widths.CharsPerLine)
                     + TypeLine(typeName, columns) + dishLine
                     + (one.WithNote ? NoteLine(d.Memo, columns) : QByteArray()) + Reset(p) + Feeds(p);
    if (p.Split)
        for (int copy = 0; copy < p.SplitCopies; ++copy)
            bytes += HeaderPicture(one.Picture + 1, p) + HeadText(d.TableId, p.SplitSize, p, widths.CharsPerLine)
                     + dishLine + Reset(p) + Feeds(p);
    plan.Runs << TPrinterRun{p.Name, {bytes + Cut(p)}, items, {}};
}

// The whole tickets, then the split ones, each job only when the one before it printed.
void PlanOneDishByGoodsType(const TOneDish &one, TTicketPlan &plan)
{
    TQuery query;
    TSqlHelper().OpenQueryParams(query,
                                 QStringLiteral("select t.tName,") + GoodsTypeColumns()
                                     + QStringLiteral(" from GType t where t.tID::text = :type"),
                                 {TParameterMap(QStringLiteral("type"), one.GoodsTypeId)});
    if (query.IsEmpty())
        return;
    const TKitchenPrinter p = GoodsTypePrinter(query);
    if (!p.Print)
        return;
    const TTicketWidths widths = TicketWidths(p.WidthIndex, p.WholeSize);
    const TTicketDish &d = one.Dish;
    TPrinterRun run{p.Name, {}, {DishText(d)}, {}};
    const QByteArray dishLine = DishLine(d.Name, d.Quantity, d.Unit, widths.NameColumn);
    const int columns = ColumnsOf(widths, p.WholeSize, p);
    if (p.Whole) {
        // The whole ticket's note prints in the ticket's size, the split ticket's after the reset.
        const QByteArray note = one.WithNote ? NoteLine(d.Memo, columns) : QByteArray();
        QByteArray bytes;
        for (int copy = 0; copy < p.WholeCopies; ++copy)
            bytes += HeaderPicture(one.Picture, p) + HeadText(d.TableId, p.WholeSize, p, widths.CharsPerLine)
                     + TypeLine(query.FieldByName("tName").AsString(), columns) + dishLine + note + Reset(p) + Feeds(p)
                     + Cut(p);
        run.Jobs << bytes;
    }
    if (p.Split) {
        const QByteArray note = one.WithNote ? NoteLine(d.Memo, widths.CharsPerLine) : QByteArray();
        QByteArray bytes;
        for (int copy = 0; copy < p.SplitCopies; ++copy)
            bytes += HeaderPicture(one.Picture + 1, p) + HeadText(d.TableId, p.SplitSize, p, widths.CharsPerLine)
                     + dishLine + Reset(p) + note + Feeds(p) + Cut(p);
        run.Jobs << bytes;
    }
    if (!run.Jobs.isEmpty())
        plan.Runs << run;
}

// Prints aside (PrintTicketsAside).
void PrintOneDish(const TOneDish &one, const TTicketsPrinted &done = {})
{
    TTicketPlan plan;
    switch (KitchenPrintMode()) {
    case 1: PlanOneDishOnKitchenPrinter(one, plan); break;
    case 2: PlanOneDishByGoodsType(one, plan); break;
    default: break;
    }
    PrintTicketsAside(plan, TicketName(one.Picture), done);
}

TOneDish OneDish(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                 const QString &goodsTypeId, int picture)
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

const QString kTransferCaption = QStringLiteral("餐台：");

QString TransferMove(const QString &newTable, const QString &oldTable)
{
    return oldTable + QStringLiteral("  转到  ") + newTable;
}

QString TransferText(const QString &newTable, const QString &oldTable)
{
    return kTransferCaption + TransferMove(newTable, oldTable);
}

QByteArray TransferTicket(const QString &newTable, const QString &oldTable, int picture, int size,
                          const TKitchenPrinter &p)
{
    const int charsPerLine = TicketWidths(p.WidthIndex, p.WholeSize).CharsPerLine;
    return HeaderPicture(picture, p) + ReceiptFontCommand(size, p.Kind)
           + CaptionedLine(kTransferCaption, TransferMove(newTable, oldTable),
                           ColumnsAtSize(charsPerLine, size, p.Kind))
           + Reset(p) + OperatorAndTime(charsPerLine) + Feeds(p) + Cut(p);
}

// One job on a printer of the station's own settings, once the station's checks of it pass.
void PlanOneJob(const QString &printer, const QByteArray &bytes, const QStringList &items, TTicketPlan &plan)
{
    const QString refusal = PrinterRefusal(printer);
    if (!refusal.isEmpty())
        plan.CannotTry(refusal, items);
    else
        plan.Runs << TPrinterRun{printer, {bytes}, items, {}};
}

void PlanTransferOnKitchenPrinter(const QString &newTable, const QString &oldTable, TTicketPlan &plan)
{
    const TKitchenPrinter p = KitchenPrinterSettings();
    PlanOneJob(p.Name, TransferTicket(newTable, oldTable, tpTransfer, p.WholeSize, p),
               {TransferText(newTable, oldTable)}, plan);
}

void PlanTransferByGoodsType(const QString &newTable, const QString &oldTable, TTicketPlan &plan)
{
    // Each printer takes the settings of its first goods type; PostgreSQL keeps no row order
    // of its own, so "first" is by type id.
    TQuery query;
    TSqlHelper().OpenQuery(query, QStringLiteral("select") + GoodsTypeColumns()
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
    const QStringList items{TransferText(newTable, oldTable)};
    if (!printers.isEmpty() && !AnyPrinterInstalled(names)) {
        plan.CannotTry(kNoPrinterInstalled, items);
        return;
    }
    // Every kitchen hears of the move, whichever of them fails.
    for (const TKitchenPrinter &p : printers) {
        if (p.Name == kNone) {
            plan.CannotTry(kNoReceiptPrinter, items);
            continue;
        }
        QByteArray bytes;
        if (p.Whole)
            bytes += TransferTicket(newTable, oldTable, tpTransfer, p.WholeSize, p);
        if (p.Split)
            bytes += TransferTicket(newTable, oldTable, tpTransfer + 1, p.SplitSize, p);
        if (!bytes.isEmpty())
            plan.Runs << TPrinterRun{p.Name, {bytes}, items, {}};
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

namespace {

// A new order's printing ends by this, from before its lines are marked on their way: other
// stations count on it (kOnItsWaySeconds).
QDeadlineTimer OrderPrintingDeadline()
{
    return QDeadlineTimer(kOrderPrintingLimitSeconds * 1000);
}

// How a new order's failure reads: headed with the table the tickets are for, as they print it,
// so that the failures of one send to several linked tables tell which table's dishes they are.
TTicketName NewOrderName(const QString &table)
{
    TTicketName name = TicketName(tpNewOrder);
    if (!table.isEmpty()) {
        name.Head = QStringLiteral("餐台 [%1] 的点菜单没有送到厨房：\n").arg(table);
        name.MayHaveHead = QStringLiteral("餐台 [%1] 的点菜单的打印没有正常结束：\n").arg(table);
    }
    return name;
}

// The tickets of the bill's pending lines but those listed in `printed`; `table` gets the table
// they print for.
TTicketPlan NewOrderPlan(const QString &billId, const QList<int> &printed, QString &table)
{
    TTicketPlan plan;
    const int mode = KitchenPrintMode();
    const QList<TTicketDish> byType = OpenTicketLines(billId, TLineSet::Pending, QString(), true, printed);
    table = byType.isEmpty() ? QString() : byType.first().TableId;
    // Without kitchen printing, and for an order without pending lines, nothing prints.
    if (byType.isEmpty() || (mode != 1 && mode != 2)) {
        plan.Nowhere = LineIds(byType);
        return plan;
    }
    // Lines a stopped send may have printed go on a ticket of their own marked "补打", so the
    // kitchen knows them for a repeat; the others make the new order's ticket as ever.
    QList<TTicketDish> fresh, resent;
    for (const TTicketDish &dish : byType)
        (dish.Resent ? resent : fresh) << dish;
    for (const auto &[dishes, picture] : {std::pair{fresh, int(tpNewOrder)}, std::pair{resent, int(tpReprint)}}) {
        if (dishes.isEmpty())
            continue;
        const TLinesTicket kind{picture, true, true, picture == tpNewOrder ? TOrderLines::New : TOrderLines::Handed};
        if (mode == 1) {
            QList<TTicketDish> byLine = dishes;
            std::sort(byLine.begin(), byLine.end(),
                      [](const TTicketDish &a, const TTicketDish &b) { return a.LineId < b.LineId; });
            PlanLinesOnKitchenPrinter(dishes, byLine, kind, plan);
        } else {
            PlanLinesByGoodsType(dishes, kind, plan);
        }
    }
    return plan;
}

} // namespace

QList<int> PrintNewOrderTickets(const QString &billId, const QList<int> &printed, const TTicketJournal &journal)
{
    QString table;
    const TTicketPlan plan = NewOrderPlan(billId, printed, table);
    TTicketFailures failures;
    // The waiting send's caller says what becomes of the dishes; the box names the table.
    const TTicketName name = NewOrderName(table);
    failures.Name.Head = name.Head;
    failures.Name.MayHaveHead = name.MayHaveHead;
    return PrintPlan(plan, failures, &journal, OrderPrintingDeadline());
}

void PrintNewOrderTicketsAside(const QString &billId, const QList<int> &printed, const TTicketJournal &journal,
                               const TNewOrderPrinted &done)
{
    QString table;
    const TTicketPlan plan = NewOrderPlan(billId, printed, table);
    PrintPlanAside(
        plan, NewOrderName(table), journal,
        [done](const QList<int> &sent, bool) {
            if (done)
                done(sent);
        },
        OrderPrintingDeadline());
}

bool PrintKitchenTickets()
{
    const int mode = KitchenPrintMode();
    return mode == 1 || mode == 2;
}

void PrintTableHurryTickets(const QString &billId, int mode, const QList<THastenItem> &items,
                            const TTicketsPrinted &done)
{
    const int printMode = KitchenPrintMode();
    TTicketPlan plan;
    if (printMode == 1 || printMode == 2) {
        // The waiting dishes are listed by goods id like the dishes themselves.
        const TLineSet set = mode == hmGoodsTypes ? TLineSet::SentOfGoodsTypes : TLineSet::SentOfGoods;
        const QList<TTicketDish> dishes = OpenTicketLines(billId, set, JoinSelectedHastenIds(items), true);
        if (printMode == 1)
            PlanLinesOnKitchenPrinter(dishes, dishes, {tpHurry, false, false}, plan);
        else
            PlanLinesByGoodsType(dishes, {tpHurry, false, true}, plan);
    }
    PrintTicketsAside(plan, TicketName(tpHurry), done);
}

void PrintHurryTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                      const QString &goodsTypeId, const QString &note, const TTicketsPrinted &done)
{
    TOneDish one = OneDish(table, dish, quantity, unit, goodsTypeId, tpHurry);
    one.Dish.Memo = note;
    one.WithNote = true;
    PrintOneDish(one, done);
}

TTicketsPrinted TellSuccessWhenPrinted(const QString &success)
{
    const TOpenModals handedOver;
    return [success, handedOver](bool printed) {
        if (printed)
            TellWhenFree(handedOver, [success] { ShowTipBox(success); });
    };
}

void PrintReturnTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                       const QString &goodsTypeId)
{
    PrintOneDish(OneDish(table, dish, quantity, unit, goodsTypeId, tpReturn));
}

void PrintKitchenReprint(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                         const QString &goodsTypeId)
{
    TOneDish one = OneDish(table, dish, quantity, unit, goodsTypeId, tpReprint);
    one.TypeOnCommonPrinter = false;
    PrintOneDish(one);
}

void PrintTransferTicket(const QString &newTable, const QString &oldTable)
{
    TTicketPlan plan;
    switch (KitchenPrintMode()) {
    case 1: PlanTransferOnKitchenPrinter(newTable, oldTable, plan); break;
    case 2: PlanTransferByGoodsType(newTable, oldTable, plan); break;
    default: break;
    }
    PrintTicketsAside(plan, TicketName(tpTransfer), {});
}

void PrintTicketJobAside(const QString &printer, const QByteArray &bytes, const QStringList &items, TChangeTicket kind)
{
    TTicketPlan plan;
    PlanOneJob(printer, bytes, items, plan);
    PrintTicketsAside(plan, ChangeTicketName(kind), {});
}

void AwaitOrdersOfBills(const QStringList &billIds, const QSqlDatabase &db)
{
    AwaitAnswersAside(
        [&] {
            return std::all_of(billIds.begin(), billIds.end(),
                               [&](const QString &id) { return LinesOnTheirWay(id, db).isEmpty(); });
        },
        QDeadlineTimer(kOnItsWaySeconds * 1000));
}

void InstallKitchenTickets()
{
    TKitchenTickets tickets;
    tickets.NewOrder = [](const QString &billId, const QList<int> &printed, const TTicketJournal &journal) {
        return PrintNewOrderTickets(billId, printed, journal);
    };
    tickets.NewOrderAside = &PrintNewOrderTicketsAside;
    tickets.Prints = &PrintKitchenTickets;
    tickets.Return = &PrintReturnTicket;
    tickets.Hurry = &PrintHurryTicket;
    tickets.TableHurry = &PrintTableHurryTickets;
    tickets.Transfer = &PrintTransferTicket;
    tickets.Unrecorded = [](const QString &text) { ShowLatePrintFailure(TOpenModals(), text); };
    SetKitchenTickets(tickets);
}

namespace {

// Any program that prints kitchen tickets at all sends its orders' tickets through them.
[[maybe_unused]] const bool gKitchenTicketsInstalled = (InstallKitchenTickets(), true);

} // namespace
