/*
 * Builds the text of member messages and sends each one on a thread of its own, logging the
 * outcome in SMS_Record. StartSendSms copies everything a worker needs on the calling thread; the
 * worker then asks the gateway to check the text, sends it if accepted, and writes the row through
 * its own database connection. WriteSmsLog writes the same kind of row on the shared connection
 * instead. The list of running workers has no lock and belongs to the user-interface thread.
 */
#include "devices/core/smsmessagerules.h"

#include "devices/core/smsgateway.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QList>
#include <QPointer>
#include <QUuid>

namespace {

QList<QPointer<TSend_SMS>> &RunningWorkers()
{
    static QList<QPointer<TSend_SMS>> workers; // user-interface thread only
    return workers;
}

} // namespace

QString SmsTrim(const QString &text)
{
    // Both ends move inward over code units up to 0x20, so "\t 138 \r\n" gives "138" and a text of
    // blanks gives an empty string; inner blanks stay.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

QString FillSmsTemplate(const Thyxx_SMS &r, const QDateTime &now)
{
    const QList<std::pair<const char *, QString>> placeholders{
        {"<会员卡号>", r.CardNo},
        {"<会员姓名>", r.MemberName},
        {"<交费金额>", SmsMoneyText(r.PaidMoney)},
        {"<消费金额>", SmsMoneyText(r.ConsumeMoney)},
        {"<累计消费>", SmsMoneyText(r.TotalConsume)},
        {"<本次积分>", QString::number(r.ThisPoints)},
        {"<当前积分>", QString::number(r.CurrentPoints)},
        {"<卡内余额>", SmsMoneyText(r.CardBalance)},
        {"<赠送金额>", SmsMoneyText(r.BonusMoney)},
        {"<当前日期>", now.toString(QStringLiteral("yyyy-MM-dd"))},
        {"<当前时间>", now.toString(QStringLiteral("HH:mm:ss"))},
        {"<会员生日>", r.Birthday},
        {"<兑换积分>", QString::number(r.ExchangePoints)},
        {"<客户名称>", r.CustomerName},
        {"<应收金额>", SmsMoneyText(r.DueMoney)},
        {"<实收金额>", SmsMoneyText(r.ReceivedMoney)},
        {"<优惠金额>", SmsMoneyText(r.DiscountMoney)},
        {"<欠款金额>", SmsMoneyText(r.DebtMoney)},
    };
    QString text = r.Template;
    // The replacements run one after another in list order over the whole text, so each
    // placeholder is filled wherever it occurs, and a value inserted early is itself searched for
    // the placeholders that follow. Placeholders that are not in the list stay in the text as
    // written.
    for (const auto &[placeholder, value] : placeholders)
        text.replace(QString::fromUtf8(placeholder), value, Qt::CaseSensitive);
    return text;
}

QChar SmsIllegalChar(const QString &text)
{
    for (const QChar c : {QLatin1Char('#'), QLatin1Char('%'), QLatin1Char('&'), QLatin1Char('['), QLatin1Char(']')})
        if (text.contains(c))
            return c;
    return QChar();
}

QString SmsIllegalCharText(QChar c)
{
    return QStringLiteral("短信内容中存在非法字符“") + c + QStringLiteral("”，请修改后再保存！");
}

QString SmsCounterText(const QString &text)
{
    // Counting UCS-4 code points makes a character stored as a surrogate pair count once. The
    // result is not clamped: 12 characters leave 48, and 65 leave -5.
    const int left = 60 - static_cast<int>(SmsTrim(text).toUcs4().size());
    return QStringLiteral("您还可以输入") + QString::number(left) + QStringLiteral("个字");
}

void InsertSmsRecord(QSqlDatabase db, const TUpdate_SMS &record, const QString &operatorName, const QString &moment)
{
    TSqlHelper helper(db);
    // The values are bound as parameters, so quotes in a message text cannot break the statement.
    // The moment comes from the caller as text.
    helper.SetSql(QStringLiteral("insert into SMS_Record(Date_Time, Tel, nr, M_Name, zt, U_Name, sl, bz) "
                                 "values(:Date_Time, :Tel, :nr, :M_Name, :zt, :U_Name, :sl, :bz)"));
    TParams &p = helper.Parameters();
    p.ParamByName(QStringLiteral("Date_Time")).Value = moment;
    p.ParamByName(QStringLiteral("Tel")).Value = record.Tel;
    p.ParamByName(QStringLiteral("nr")).Value = record.nr;
    p.ParamByName(QStringLiteral("M_Name")).Value = record.M_Name;
    p.ParamByName(QStringLiteral("zt")).Value = record.zt;
    p.ParamByName(QStringLiteral("U_Name")).Value = operatorName;
    p.ParamByName(QStringLiteral("sl")).Value = record.sl;
    p.ParamByName(QStringLiteral("bz")).Value = record.bz;
    helper.ExecSql();
}

void WriteSmsLog(const TUpdate_SMS &record)
{
    try {
        InsertSmsRecord(DM->con_Global(), record, gOperator, NowText(1));
    } catch (const EHallError &) {
        // The log is not worth a message to the operator.
    }
}

TSend_SMS::TSend_SMS(const QString &mobile, const QString &text, const QString &kind, const QString &operatorName,
                     const TConnectionSettings &database)
    : m_mobile(mobile), m_text(text), m_kind(kind), m_operator(operatorName), m_database(database)
{}

void TSend_SMS::run()
{
    const QString text = SmsTrim(m_text);
    const QString mobile = SmsTrim(m_mobile);
    QString outcome;
    QString answer;
    const int code = SmsCheckContent(text, answer);
    if (code != smsOk) {
        // A refused text is not sent, but it is still logged, with the gateway's explanation as
        // the outcome.
        outcome = code == smsNotLoggedIn ? QStringLiteral("用户未登录！") : answer;
    } else {
        QString failed;
        SmsMultiSend(mobile, text, failed, outcome);
    }
    const TUpdate_SMS record{mobile, text, QString(), outcome, 1, m_kind};
    // Qt looks connections up by name across the whole process and ties each to the thread that
    // opened it, so every worker needs a name that no other worker uses.
    const QString name = QStringLiteral("sms_") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        QSqlDatabase db = OpenConnection(m_database, name);
        InsertSmsRecord(db, record, m_operator, NowText(1));
    } catch (const EHallError &) {
        // Nobody to tell: the worker shows nothing.
    }
    // Runs after a failed open or insert too. The handle db has gone out of scope with the try
    // block, so this function holds no copy of the connection when it is closed.
    CloseConnection(name);
}

void StartSendSms(const QString &mobile, const QString &text, const QString &kind)
{
    auto *worker = new TSend_SMS(mobile, text, kind, gOperator, DM->GlobalSettings());
    // The worker object lives in the thread that created it, so deleteLater takes effect in that
    // thread's event loop after run() has returned.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    QList<QPointer<TSend_SMS>> &workers = RunningWorkers();
    // A QPointer turns null when its worker is deleted, so removing the null entries keeps the
    // list from growing with each message sent.
    workers.removeAll(QPointer<TSend_SMS>());
    workers << worker;
    worker->start();
}

void WaitSmsWorkers()
{
    // Deleted workers show up as null and are skipped; wait() returns at once for one that has
    // finished. There is no time limit, so a slow gateway call holds up the caller.
    for (const QPointer<TSend_SMS> &worker : RunningWorkers())
        if (worker)
            worker->wait();
}
