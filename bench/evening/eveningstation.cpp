// One station of the evening: the routines its program's windows call, in a mix drawn from a
// seeded generator, each call timed alone. What the station reads to choose its next action
// (its tables, their bills) is the table map's part and is not timed.
#include "bench/evening/evening.h"
#include "bench/evening/eveningstore.h"
#include "bench/support/barelibpq.h"
#include "bench/support/schedstat.h"

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/hallerror.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "devices/kitchentickets.h"
#include "devices/printqueue.h"
#include "service/checkout.h"
#include "service/destineops.h"
#include "service/handover.h"
#include "service/memberrecords.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "service/orderlinesunsent.h"
#include "service/settle.h"
#include "service/tablelink.h"
#include "service/tabletransfer.h"
#include "service/topup.h"
#include "service/settlementundo.h"
#include "service/splitpayment.h"
#include "stock/core/stockdocs.h"
#include "tests/support/globaldatabase.h"
#include "touchcore/dishorder.h"
#include "touchcore/order.h"
#include "touchcore/orderclearing.h"
#include "touchcore/ordersettle.h"
#include "touchcore/quicksale.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

struct TDone {
    char Outcome = 'o'; // 'o' done, 'r' refused, 'f' failed
    QString Text;
    static TDone Of(const TOutcome &o) { return {o.IsDone() ? 'o' : o.IsRefused() ? 'r' : 'f', o.Text()}; }
    static TDone Refused(const QString &t) { return {'r', t}; }
    static TDone Failed(const QString &t) { return {'f', t}; }
    bool Ok() const { return Outcome == 'o'; }
};

qint64 Now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The person at the station: a failed ticket is read and put aside; asked about lines the
// kitchen never got before a settlement, the answer is to send them now.
class TWaiterPrompts : public TPrompts {
public:
    int Message(TPromptKind kind, const QString &, const QString &) override
    {
        return kind == TPromptKind::Question || kind == TPromptKind::YesNoCancel ? prYes : prOK;
    }
    bool Input(TPromptKind, QString &, const QString &) override { return false; }
    QString FileName(TPromptKind, const QString &, const QString &, const QString &) override { return {}; }
};

// This station's main thread and the server's backend of its connection (`backendPid`, or the
// program's own connection's when 0).
class TQueueWait {
public:
    explicit TQueueWait(int backendPid)
        : m_self("/proc/thread-self/schedstat"),
          m_backend("/proc/" + QByteArray::number(backendPid ? backendPid : ProgramBackendPid()) + "/schedstat")
    {}
    qint64 Waited() const { return m_self.Waited() + m_backend.Waited(); }

private:
    static int ProgramBackendPid()
    {
        return OpenSqlOn(QSqlDatabase::database(kGlobalConnectionName), QStringLiteral("select pg_backend_pid()"))
            .Fields(0)
            .AsInteger();
    }
    TSchedStat m_self, m_backend;
};

class TStation {
public:
    explicit TStation(const TStationArgs &a, int backendPid = 0)
        : m_args(a), m_queue(backendPid), m_rng(a.Seed * 7919u + quint32(a.Index))
    {
        m_out = std::fopen(a.Out.toLocal8Bit().constData(), "a");
    }
    ~TStation()
    {
        if (m_out)
            std::fclose(m_out);
    }

    // Runs `action` timed; a refusal or failure thrown is its outcome. Around the timer, not inside
    // it, the time this station's thread and its backend waited for a processor meanwhile is read
    // (the kernel's schedstat): what the same action takes where neither shares its processors.
    template <class F>
    TDone Timed(const char *kind, F &&action)
    {
        const qint64 waitedBefore = m_queue.Waited();
        TDone done;
        QElapsedTimer timer;
        timer.start();
        try {
            done = action();
        } catch (const ERefused &e) {
            done = TDone::Refused(e.Text());
        } catch (const EHallError &e) {
            done = TDone::Failed(e.Text());
        } catch (const std::exception &e) {
            done = TDone::Failed(QString::fromUtf8(e.what()));
        }
        const qint64 us = timer.nsecsElapsed() / 1000;
        // A connection opened again has another backend: nothing of it is counted then.
        const qint64 queuedUs = std::clamp<qint64>((m_queue.Waited() - waitedBefore) / 1000, 0, us);
        // A station's first action of a kind runs on a cold session: the server reads its
        // catalog and plans the statements for the first time.
        const bool first = !m_kindsDone.contains(QLatin1String(kind));
        m_kindsDone.insert(QLatin1String(kind));
        if (m_out) {
            QString text = done.Text;
            text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
            std::fprintf(m_out, "%s\t%lld\t%s\t%s\t%d\t%lld\n", kind, static_cast<long long>(us),
                         done.Outcome == 'o'   ? "ok"
                         : done.Outcome == 'r' ? "refused"
                                               : "failed",
                         text.toUtf8().constData(), first ? 1 : 0, static_cast<long long>(queuedUs));
            std::fflush(m_out);
        }
        return done;
    }

    int Uniform(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_rng); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    template <class T>
    const T &Pick(const QList<T> &list)
    {
        return list.at(Uniform(0, int(list.size()) - 1));
    }

    void Pause()
    {
        // The printers' answers arrive through the event loop.
        QCoreApplication::processEvents();
        const int ms = m_args.PaceMs > 0 ? Uniform(0, 2 * m_args.PaceMs) : 0;
        if (ms > 0)
            QThread::msleep(ms);
        QCoreApplication::processEvents();
    }

    bool Trading() const { return Now() < m_args.EndAt; }
    // The trading hours: `step` again and again, the shift handed over once on the way.
    template <class S, class H>
    void Trade(S &&step, H &&handOver)
    {
        while (Trading()) {
            if (HandOverDue())
                handOver();
            step();
            Pause();
        }
    }
    // The shift change, once, when its time has come.
    bool HandOverDue()
    {
        if (m_handedOver || m_args.HandOverAt <= 0 || Now() < m_args.HandOverAt)
            return false;
        m_handedOver = true;
        return true;
    }

    QSqlDatabase Db() const { return QSqlDatabase::database(kGlobalConnectionName); }
    // The station's tables as a text array of the server's.
    QString TablesArray() const { return QStringLiteral("{") + m_args.Tables.join(',') + QStringLiteral("}"); }
    // The station's free tables. The reads for choosing travel as one statement each, in one
    // round trip, as the program's own reads do: the server's time goes to the timed actions.
    TQuery FreeTables() const
    {
        return OpenSqlOn(
            Db(),
            QStringLiteral(
                "select tID from TableInfo where tID = any(cast(:ids as varchar[])) and tState = 0 order by tID"),
            {{QStringLiteral("ids"), TablesArray()}});
    }
    QString Member() { return QStringLiteral("M%1").arg(Uniform(1, kMembers), 3, 10, QLatin1Char('0')); }
    // A member whose card covers `amount` as the card's dialog reads it, or none (no number).
    TMemberSummary MemberCovering(Money amount)
    {
        TMemberSummary member;
        return LoadMemberSummary(Member(), member) && member.Balance >= amount ? member : TMemberSummary();
    }

    // A member's card topped up with one to five hundred, twenty given on top, as the top-up
    // dialogs book it (the front desk's and the back office's alike): the moment, the station,
    // the operator and the place go with it.
    void TopUp(const char *kind, TTopUpPlace place)
    {
        TTopUp topUp;
        topUp.Place = place;
        if (!LoadMemberSummary(Member(), topUp.Member))
            return;
        topUp.Received = Money::FromInt(Uniform(1, 5) * 100);
        topUp.Credited = topUp.Received + Money::FromInt(20);
        Timed(kind, [&] {
            BookTopUp(Db(), topUp);
            return TDone();
        });
    }

    const TStationArgs &m_args;
    TQueueWait m_queue;
    std::mt19937 m_rng;
    QSet<QString> m_kindsDone;
    std::FILE *m_out = nullptr;
    bool m_handedOver = false;
};

// ---- HallDesk

struct TDeskBill {
    QString Id, Table, Unite;
    int Lines = 0, Pending = 0;
};

class TDesk : public TStation {
public:
    using TStation::TStation;

    int Run()
    {
        Trade([&] { Step(); },
              [&] {
                  HandOver();
                  m_undoCountedDue = true;
              });
        CloseTheEvening();
        HandOver();
        return 0;
    }

private:
    // This station's tables that are free, and its open bills.
    void ReadMap(QStringList &free, QList<TDeskBill> &bills)
    {
        for (TQuery q = FreeTables(); !q.Eof(); q.Next())
            free << q.Fields(0).AsString();
        TQuery q = OpenSqlOn(
            Db(),
            QStringLiteral(
                "select b.bID, b.bTableID, b.bUseUnite, count(d.dID), count(d.dID) filter (where d.dIsTemp = 1) "
                "from BillInfo b left join BillDetail d on d.dBillID = b.bID "
                "where b.bInRoom = 1 and b.bTableID = any(cast(:ids as varchar[])) group by 1, 2, 3 order by 1"),
            {{QStringLiteral("ids"), TablesArray()}});
        for (; !q.Eof(); q.Next())
            bills << TDeskBill{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                               q.Fields(3).AsInteger(), q.Fields(4).AsInteger()};
    }

    void Step()
    {
        QStringList free;
        QList<TDeskBill> bills;
        ReadMap(free, bills);
        // Once the shift has been handed over, a guest now and then comes back to a bill settled
        // before it: the first step after the hand-over, then one in fifty.
        if ((m_undoCountedDue || (m_handedOver && Chance(0.02))) && UndoCounted()) {
            m_undoCountedDue = false;
            return;
        }
        if (Chance(0.02)) {
            TopUp("desk.topup", TTopUpPlace::FrontDesk);
            return;
        }
        if (Chance(0.04)) {
            SettleAnothersBill();
            return;
        }
        if (!free.isEmpty() && (bills.isEmpty() || (bills.size() < m_args.Tables.size() * 0.7 && Chance(0.3)))) {
            Open(Pick(free));
            return;
        }
        if (bills.isEmpty())
            return;
        const TDeskBill bill = Pick(bills);
        if (bill.Pending > 0) {
            Send(bill.Id);
        } else if (bill.Lines < 3 || Chance(0.45)) {
            const int n = Uniform(1, 4);
            for (int i = 0; i < n; ++i)
                Add(bill.Id);
            Send(bill.Id);
        } else if (Chance(0.05) && !free.isEmpty()) {
            Move(bill.Id, Pick(free));
        } else if (Chance(0.05) && bills.size() > 1) {
            const TDeskBill other = Pick(bills);
            if (other.Id != bill.Id && bill.Unite == QLatin1String("*") && other.Unite == QLatin1String("*"))
                Link(bill.Id, other.Id);
        } else {
            Settle(bill.Id, Chance(0.05));
        }
    }

    // One party in six arrives on a reservation, booked for the table a moment before (by
    // telephone, as it were): the opening carries it and closes it with the bill.
    void Open(const QString &table)
    {
        const QString reservation = Chance(1.0 / 6) ? Reserve(table) : QString();
        Timed("open", [&] {
            QString bill;
            TBillWriter writer;
            writer.CarryReservation = !reservation.isEmpty();
            CreateBill(table, 0, Uniform(1, 8), QString(), QString(), bill, reservation, false, QSqlDatabase(), writer);
            return TDone();
        });
    }

    // The reservation's number, or "" when it was not booked (another station took the table).
    QString Reserve(const QString &table)
    {
        TReservation r;
        r.Id = QStringLiteral("DC%1%2").arg(gMachineNo).arg(++m_reservations, 5, 10, QLatin1Char('0'));
        r.Name = QStringLiteral("预订客人");
        r.Tel = QStringLiteral("13900000000");
        r.SlotId = QString::fromLatin1(kEveningSlot);
        const QDateTime now = QDateTime::currentDateTime().addSecs(60);
        r.Date = now.date();
        r.Time = QTime(now.time().hour(), now.time().minute());
        r.PersonNum = QStringLiteral("4");
        r.Tables = {TChosenTable{QStringLiteral("001"), QStringLiteral("大厅"), table, table}};
        const TDone booked = Timed("reserve", [&] {
            SaveReservation(r, false);
            return TDone();
        });
        return booked.Ok() ? r.Id : QString();
    }

    // A station started again after a kill (its seed moved on by 1000) numbers its reservations
    // past the ones it booked before.
    int m_reservations = int(m_args.Seed / 1000) * 20000;

    void Add(const QString &bill)
    {
        const QStringList goods = Chance(0.2) ? Drinks() : Dishes();
        const QString id = goods.at(Uniform(0, int(goods.size()) - 1));
        Timed("add", [&] {
            AddGoodsToBill(bill, id, QString(), true, Money::FromInt(Uniform(1, 3)), Money::FromInt(-1), false,
                           QString());
            return TDone();
        });
    }

    void Send(const QString &bill)
    {
        Timed("send", [&] {
            TOrderConfirmation confirmation(bill);
            confirmation.Send();
            return TDone();
        });
    }

    void Move(const QString &bill, const QString &table)
    {
        Timed("move", [&] {
            TTransferredBill moved;
            TransferBillTo(bill, table, moved);
            return TDone();
        });
    }

    void Link(const QString &master, const QString &member)
    {
        Timed("link", [&] { return LinkBills(master, member) ? TDone() : TDone::Refused(QStringLiteral("not open")); });
    }

    // Another desk's bill settled here: two stations on one bill when its own desk works on it.
    void SettleAnothersBill()
    {
        const TQuery q = OpenSqlOn(
            Db(),
            QStringLiteral("select bID from BillInfo where bInRoom = 1 and bTableID like 'D%' and bPosID <> :me "
                           "and not exists (select 1 from BillDetail d where d.dBillID = bID and d.dIsTemp = 1) "
                           "order by random() limit 1"),
            {{QStringLiteral("me"), gMachineNo}});
        if (!q.IsEmpty())
            Settle(q.Fields(0).AsString(), false);
    }

    // The tenders of the checkout: cash, bank card, member card, voucher, split, or a deposit
    // taken first and the rest in cash.
    bool Tender(TCheckoutModel &model)
    {
        const int kind = Uniform(0, 5);
        if (kind == 2) {
            TMemberSummary member;
            if (LoadMemberSummary(Member(), member) && member.Balance >= model.StillToPay) {
                model.Member.CardNo = member.CardNo;
                model.Member.Key = member.Key;
                model.Member.Name = member.Name;
                model.Member.Balance = member.Balance;
                ChoosePaymentType(model, ptCard);
                CollectTenders(model);
                return ValidateTender(model).isEmpty();
            }
        }
        if (kind == 4 && model.StillToPay > Money::FromInt(20)) {
            TUnionMoney split;
            split.ToCollect = model.StillToPay;
            split.Cash = true;
            split.Amounts[utCash] = Money::FromInt(20);
            split.Amounts[utBank] = model.StillToPay - Money::FromInt(20);
            if (!UnionRefusal(split).isEmpty())
                return false;
            ApplyUnionTenders(model, split);
            return true;
        }
        const int type = kind == 1 ? ptBank : kind == 3 ? ptVoucher : ptCash;
        ChoosePaymentType(model, type);
        if (type == ptVoucher)
            model.CodeText = QStringLiteral("Q%1").arg(Uniform(1, 99999));
        if (type == ptCash) // the guest gives up to 50 more; the change stays under 100
            model.Tendered = std::max(model.StillToPay, Money()) + Money::FromInt(Uniform(0, 50));
        UpdateChange(model);
        CollectTenders(model);
        return ValidateTender(model).isEmpty();
    }

    // Settles the bill (its linked group with it); with `undo` the settlement is undone after.
    // False when it did not settle.
    bool Settle(const QString &bill, bool undo)
    {
        AwaitPrintingAside();
        if (Chance(0.15)) {
            Timed("deposit", [&] {
                AddBillDeposit(bill, Money::FromInt(50));
                return TDone();
            });
        }
        // As the checkout does: the bill read, then lines the kitchen never got asked about (sent,
        // the bill settled later); a line ordered after the read makes the settlement refuse.
        TCheckoutModel model;
        QString error;
        if (!LoadCheckoutBill(model, bill, error))
            return false;
        if (AskAboutUnsentLines(IncludedBillIds(model)) != TUnsentOutcome::NoneUnsent)
            return false;
        if (!Tender(model))
            return false;
        const TDone settled = Timed("settle", [&] { return TDone::Of(SettleBillsOn(model).Outcome); });
        if (!settled.Ok() || !undo)
            return settled.Ok();
        QStringList bills, tables;
        for (const TOutTable &b : model.Bills)
            if (b.Include) {
                bills << b.bID;
                tables << b.TableID;
            }
        Timed("undo",
              [&] { return TDone::Of(UndoReckonBillOn(model.DocNo, bills, tables, TUndoPlace::FrontDesk).Outcome); });
        return true;
    }

    // A settlement of this desk's tables that a stored hand-over counted, undone as the settled
    // bills' list does (its bills and their tables read by the settlement's number, every table
    // free): the undo books the reversal on this desk's open shift, whichever desk settled it. The
    // bill is open again on its table and is settled again later. False when there is none.
    bool UndoCounted()
    {
        const TQuery q = OpenSqlOn(
            Db(),
            QStringLiteral(
                "select r.bDocNo, string_agg(trim(b.bID), ',' order by b.bID), "
                "string_agg(trim(b.bTableID), ',' order by b.bID) from ReckonBF r "
                "join BillInfo b on b.bDocNo = r.bDocNo join TableInfo t on t.tID = b.bTableID "
                "where r.bHandOver is not null and r.bDocNo in (select bDocNo from BillInfo where bInRoom = 0 "
                "and bTableID = any(cast(:ids as varchar[]))) group by 1 "
                "having bool_and(b.bTableID = any(cast(:ids as varchar[])) and t.tState = 0) "
                "order by random() limit 1"),
            {{QStringLiteral("ids"), TablesArray()}});
        if (q.IsEmpty())
            return false;
        const QString docNo = q.Fields(0).AsString().trimmed();
        const QStringList bills = q.Fields(1).AsString().split(QLatin1Char(','));
        const QStringList tables = q.Fields(2).AsString().split(QLatin1Char(','));
        Timed("reversal",
              [&] { return TDone::Of(UndoReckonBillOn(docNo, bills, tables, TUndoPlace::FrontDesk).Outcome); });
        return true;
    }

    bool m_undoCountedDue = false;

    // The last guests: every bill of this desk sent and settled before the shift ends.
    void CloseTheEvening()
    {
        for (int round = 0; round < 40; ++round) {
            QStringList free;
            QList<TDeskBill> bills;
            ReadMap(free, bills);
            if (bills.isEmpty())
                return;
            for (const TDeskBill &b : bills) {
                if (b.Pending > 0)
                    Send(b.Id);
                else
                    Settle(b.Id, false);
            }
            AwaitPrintingAside();
        }
    }

    void HandOver()
    {
        Timed("handover", [&] {
            QString end;
            ConfirmHandOver({TSettlementSource::Desk, gOperatorId, gMachineNo}, QString(), end);
            return TDone();
        });
    }
};

// ---- HallOrder

class TTerminal : public TStation {
public:
    using TStation::TStation;

    int Run()
    {
        TOrder &order = OrderService();
        order.SetSession(QStringLiteral("触摸屏"), gMachineNo, QStringLiteral("站点") + gMachineNo, gOperatorId,
                         gOperatorName);
        // The splash reads the map on the service's connection: it is open before the first touch.
        order.GetTableState(m_args.Tables.value(0));
        Trade([&] { Step(order); }, [&] { HandOver(order); });
        for (int round = 0; round < 40 && Step(order, true); ++round)
            AwaitPrintingAside();
        HandOver(order);
        return 0;
    }

private:
    // One action; closing: only sends and settlements. False when there was nothing to do.
    bool Step(TOrder &order, bool closing = false)
    {
        QStringList free;
        for (TQuery q = FreeTables(); !q.Eof(); q.Next())
            free << q.Fields(0).AsString();
        QList<std::tuple<QString, int, int>> bills;
        for (TQuery q =
                 OpenSqlOn(Db(),
                           QStringLiteral("select b.bID, b.bManNum, count(d.dID) from BillInfo b left join BillDetail "
                                          "d on d.dBillID = b.bID where b.bInRoom = 1 and b.bTableID = "
                                          "any(cast(:ids as varchar[])) group by 1, 2 order by 1"),
                           {{QStringLiteral("ids"), TablesArray()}});
             !q.Eof(); q.Next())
            bills << std::make_tuple(q.Fields(0).AsString(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger());
        if (closing) {
            for (const auto &[bill, guests, lines] : bills)
                lines > 0 ? Settle(order, bill) : Send(bill, guests);
            return !bills.isEmpty();
        }
        if (!free.isEmpty() && (bills.isEmpty() || (bills.size() < m_args.Tables.size() * 0.7 && Chance(0.3)))) {
            const QString table = Pick(free);
            Timed("order.open", [&] {
                return order.CheckIn(table, Uniform(1, 6), gOperator, QString(), QString(), 0)
                           ? TDone()
                           : TDone::Failed(order.GetLastError());
            });
            return true;
        }
        if (bills.isEmpty())
            return false;
        const auto &[bill, guests, lines] = Pick(bills);
        if (lines < 3 || Chance(0.4))
            Send(bill, guests);
        else
            Settle(order, bill);
        return true;
    }

    // The dish screen: a few dishes picked, then 送单.
    void Send(const QString &bill, int guests)
    {
        TDishOrder dishes(bill, guests);
        QString refusal;
        if (!dishes.Open(refusal))
            return;
        const int n = Uniform(1, 4);
        for (int i = 0; i < n; ++i) {
            const QStringList goods = Chance(0.2) ? Drinks() : Dishes();
            if (const std::optional<TMenuItem> item = FindMenuItem(goods.at(Uniform(0, int(goods.size()) - 1))))
                dishes.Add(*item, item->Price, Uniform(1, 2), false, gOperatorId);
        }
        Timed("order.send", [&] {
            QString error;
            return dishes.Send(
                       gOperatorId, [](int) {}, error)
                           || error.isEmpty()
                       ? TDone()
                       : TDone::Failed(error);
        });
        dishes.Close();
    }

    // 收银: the bill as the cashier's list shows it, paid in cash or from a member's card.
    void Settle(TOrder &order, const QString &bill)
    {
        AwaitPrintingAside();
        if (AskAboutUnsentLines({bill}, order.Connection()) != TUnsentOutcome::NoneUnsent)
            return;
        const std::vector<TCashierBill> list = ReadCashierBills(order, true);
        for (const TCashierBill &row : list) {
            if (row.BillID != bill || !row.Carries)
                continue;
            TTenderSet tenders;
            const TMemberSummary card = Chance(0.3) ? MemberCovering(row.Due) : TMemberSummary();
            if (!card.CardNo.isEmpty()) {
                tenders.CardNo = card.CardNo;
                tenders.CardKey = card.Key;
                tenders.Card = row.Due;
            } else {
                tenders.Cash = row.Due;
            }
            Timed("order.settle", [&] { return TDone::Of(SettleCashierBill(order, row, tenders).Outcome); });
            return;
        }
    }

    void HandOver(TOrder &order)
    {
        Timed("order.handover", [&] {
            ConfirmTouchHandOver(gOperatorId, gMachineNo, TouchHandOverStart(gOperatorId, order.Connection()),
                                 order.Connection());
            return TDone();
        });
    }
};

// ---- HallQuick

class TQuickTill : public TStation {
public:
    using TStation::TStation;

    int Run()
    {
        Trade([&] { Sell(); }, [&] { HandOver(); });
        HandOver();
        return 0;
    }

private:
    void Sell()
    {
        TQuickSale sale;
        const QStringList goods = Dishes() + Drinks();
        const int n = Uniform(1, 5);
        for (int i = 0; i < n; ++i) {
            const QString id = goods.at(Uniform(0, int(goods.size()) - 1));
            TSaleLine line;
            line.GoodsID = id;
            line.GoodsName = GoodsName(id);
            line.GoodsUnit = QStringLiteral("份");
            line.Price = Price(id);
            line.Quantity = Money::FromInt(Uniform(1, 3));
            sale.Lines << line;
            sale.Total += line.Price * line.Quantity;
        }
        sale.Receivable = RoundReceivable(sale.Total, 2);
        const int kind = Uniform(0, 2);
        const TMemberSummary card = kind == 1 ? MemberCovering(sale.Receivable) : TMemberSummary();
        if (!card.CardNo.isEmpty()) {
            sale.Tenders.CardNo = card.CardNo;
            sale.Tenders.CardKey = card.Key;
            sale.Tenders.Card = sale.Receivable;
        } else if (kind == 2) {
            sale.Tenders.BankCard = sale.Receivable;
        } else {
            sale.Tenders.Cash = sale.Receivable;
        }
        const TQuickStation station{gOperatorId, gOperator, gMachineNo, kDepot, gMachineNo};
        Timed("quick", [&] { return TDone::Of(CommitQuickSale(sale, station).Outcome); });
    }

    Money Price(const QString &id)
    {
        if (!m_prices.contains(id)) {
            QSqlQuery q(Db());
            q.prepare("select gSellM from GoodsInfo where gID = :id");
            q.bindValue(":id", id);
            q.exec();
            m_prices.insert(id, q.next() ? Money::FromVariant(q.value(0)) : Money());
        }
        return m_prices.value(id);
    }

    void HandOver()
    {
        Timed("quick.handover", [&] {
            QString end;
            ConfirmHandOver({TSettlementSource::Quick, gOperatorId, gMachineNo}, QString(), end);
            return TDone();
        });
    }

    QHash<QString, Money> m_prices;
};

// ---- HallOffice

class TOffice : public TStation {
public:
    using TStation::TStation;

    int Run()
    {
        Trade([&] { Chance(0.5) ? SaveStock() : TopUpAsAnyone(); }, [] {});
        return 0;
    }

private:
    // Half the back office's top-ups are made by the first station's operator, who works at a
    // front desk too: the money is in no drawer of theirs, and their desk hand-overs never hold it.
    void TopUpAsAnyone()
    {
        if (Chance(0.5)) {
            TopUp("topup", TTopUpPlace::BackOffice);
            return;
        }
        const QString own = gOperatorId, ownName = gOperatorName;
        gOperatorId = StationOperatorId(0);
        gOperatorName = StationOperatorName(0);
        TopUp("topup", TTopUpPlace::BackOffice);
        gOperatorId = own;
        gOperatorName = ownName;
    }

    // A purchase of one to three drinks into the depot the sales take them from.
    void SaveStock()
    {
        TStockDocHead head;
        head.Date = QDate::currentDate();
        head.DepotId = kDepot;
        head.DepotName = QStringLiteral("总仓库");
        head.Keeper = head.Buyer = gOperatorId;
        head.KeeperName = head.BuyerName = gOperatorName;
        head.SupplierId = QStringLiteral("Y01");
        head.SupplierText = QStringLiteral("酒水公司");
        head.Operator = gOperatorId;
        head.MachineNo = gMachineNo;
        QList<TStockDocLine> lines;
        QStringList drinks = Drinks();
        const int n = Uniform(1, 3);
        for (int i = 0; i < n && !drinks.isEmpty(); ++i) {
            TStockDocLine line;
            line.GoodsId = drinks.takeAt(Uniform(0, int(drinks.size()) - 1));
            line.Name = GoodsName(line.GoodsId);
            line.Unit = QStringLiteral("份");
            line.Price = Money::FromString(QStringLiteral("3.5"));
            line.Num = Money::FromInt(Uniform(10, 60));
            line.Amount = StockLineAmount(line.Num, line.Price);
            lines << line;
        }
        Timed("stock",
              [&] { return TDone::Of(SaveStockDocumentOn(TStockDocKind::PurchaseIn, head, lines, Db()).Outcome); });
    }
};

// ---- The floor

// Not a program: a plain libpq session of its own at the stations' pace, one prepared `select 1`
// and one committed insert of a row into a table of its session, each one round trip. What any
// statement takes on this machine under the evening's load, beside the programs' actions.
class TFloor {
public:
    explicit TFloor(const TStationArgs &a)
        : m_session(SettingsOn(TestServer::fromEnvironment(), a.Database)), m_station(a, m_session.BackendPid())
    {
        m_session.Exec("create temporary table floor_rows (n integer)");
        m_session.Prepare("floor_read", "select 1");
        m_session.Prepare("floor_write", "insert into floor_rows values ($1)");
    }
    int Run()
    {
        int n = 0;
        m_station.Trade(
            [&] {
                m_station.Timed("floor.read", [&] {
                    m_session.Run("floor_read", {});
                    return TDone();
                });
                m_station.Timed("floor.write", [&] {
                    m_session.Run("floor_write", {QByteArray::number(++n)});
                    return TDone();
                });
            },
            [] {});
        return 0;
    }

private:
    TBareSession m_session;
    TStation m_station;
};

} // namespace

int RunStation(const TStationArgs &args)
{
    QTemporaryDir folder;
    InitGlobals(folder.path());
    TDM dm;
    // Fifty stations starting at once on a busy machine may find the server slow to answer: the
    // person at a station that timed out connects again.
    for (int attempt = 1;; ++attempt) {
        try {
            dm.ConnectGlobal(SettingsOn(TestServer::fromEnvironment(), args.Database));
            break;
        } catch (const EHallError &e) {
            std::fprintf(stderr, "station %d: %s\n", args.Index + 1, e.Text().toUtf8().constData());
            if (attempt == 3)
                return 3;
        }
    }
    DM = &dm;
    // The back office runs on the first station's computer, under its number: the number cannot
    // tell a top-up of the one from a top-up of the other.
    gMachineNo = StationNo(args.Role == QLatin1Char('F') ? 0 : args.Index);
    gOperatorId = StationOperatorId(args.Index);
    gOperatorName = StationOperatorName(args.Index);
    gOperator = QStringLiteral("[%1]%2").arg(gOperatorId, gOperatorName);
    gDepotId = kDepot;
    gDepotName = QStringLiteral("总仓库");
    // Kitchen tickets per goods type, at each type's printer.
    InstallKitchenTickets();
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 2);
    TWaiterPrompts prompts;
    TPrompts *before = SetPrompts(&prompts);
    int rc = 0;
    switch (args.Role.toLatin1()) {
    case 'D': rc = TDesk(args).Run(); break;
    case 'O': rc = TTerminal(args).Run(); break;
    case 'Q': rc = TQuickTill(args).Run(); break;
    case 'F': rc = TOffice(args).Run(); break;
    case 'B': rc = TFloor(args).Run(); break;
    default: rc = 2;
    }
    AwaitPrintingAside();
    // The station's main thread (the one the actions run on): its time on a processor and its
    // time waiting for one, for the evening's figures.
    TSchedStat::TTimes times;
    QFile schedOut(args.Out + QStringLiteral(".sched"));
    if (TSchedStat("/proc/self/schedstat").Read(times) && schedOut.open(QIODevice::WriteOnly))
        schedOut.write(QByteArray::number(times.ran) + ' ' + QByteArray::number(times.waited));
    ResetOrderService();
    SetPrompts(before);
    DM = nullptr;
    return rc;
}
