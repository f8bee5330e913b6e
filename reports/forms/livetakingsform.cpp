#include "reports/forms/livetakingsform.h"

#include "controls/kwlistview.h"
#include "foundation/formregistry.h"
#include "core/money.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "reports/forms/reportconnection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each figure a scalar subquery; "today" is a range on the indexed text columns, the day
// given by the program's clock. What is read costs what today's business and the open bills
// hold, however long the history: today's settlements are found by their date, and each one's
// lines and bills are looked up by its number (a lateral read per settlement, which the
// planner cannot turn into a hash of every line or bill kept); the open bills are found
// through the settlement-number index (an open bill has none) and their lines are the only
// lines BillDetail keeps (a settlement removes its bills' lines).
const QString kFiguresSql = QStringLiteral(
    "select"
    " (select coalesce(sum(bManNum), 0) from BillInfo where bInTime >= :today and bInTime < :tomorrow) as Guests,"
    " (select count(*) from TableInfo) as Tables,"
    " (select count(*) from TableInfo where tState in (1, 5)) as TablesInUse,"
    " (select count(*) from BillInfo where bDocNo = '') as OpenBills,"
    " (select count(*) from BillInfo where bOutTime >= :today and bOutTime < :tomorrow and bDocNo <> '')"
    // and the sales without a bill (the fast-food counter's), each its own settled bill
    " + s.Unbilled as SettledBills,"
    " (select coalesce(sum(dAgioPrice * dGoodsNum), 0) from BillDetail where dState <> 2) as OpenMoney,"
    " s.SettledMoney,"
    " (select coalesce(sum(cGoodsNum), 0) from BillCancel where cDate >= :today and cDate < :tomorrow) as Returned,"
    " (select coalesce(sum(cGoodsNum * cGoodsPrice), 0) from BillCancel where cDate >= :today and cDate < :tomorrow)"
    "   as ReturnedMoney,"
    " (select coalesce(sum(d.dGoodsNum), 0) from BillInfo b join BillDetail d on d.dBillID = b.bID"
    "   where b.bInTime >= :today and b.bInTime < :tomorrow and d.dState = 2) + s.Given as Given,"
    " (select coalesce(sum(d.dGoodsNum * d.dGoodsPrice), 0) from BillInfo b join BillDetail d on d.dBillID = b.bID"
    "   where b.bInTime >= :today and b.bInTime < :tomorrow and d.dState = 2) + s.GivenMoney as GivenMoney,"
    " (select coalesce(sum(aMoneyFact), 0) from AppendMInfo where aDate >= :today and aDate < :tomorrow) as TopUps"
    // Today's settlements, once: those without a bill, their takings and their gifts.
    " from (select count(*) filter (where k.Bills = 0) as Unbilled, coalesce(sum(l.Money), 0) as SettledMoney,"
    "   coalesce(sum(l.Given), 0) as Given, coalesce(sum(l.GivenMoney), 0) as GivenMoney"
    "   from ReckonBF r"
    "   cross join lateral (select count(*) as Bills from BillInfo b where b.bDocNo = r.bDocNo) k"
    "   cross join lateral (select sum(case when d.dState <> 2 then d.dGoodsNum * d.dAgioPrice end) as Money,"
    "     sum(case when d.dState = 2 then d.dGoodsNum end) as Given,"
    "     sum(case when d.dState = 2 then d.dGoodsNum * d.dGoodsPrice end) as GivenMoney"
    "     from ReckonDT d where d.dDocNo = r.bDocNo) l"
    "   where r.bDate >= :today and r.bDate < :tomorrow) s");

// A quantity without trailing zeros.
QString Quantity(Money value)
{
    QString text = MoneyText(value);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

// "#.##": at most two decimals, no trailing zeros, no leading zero.
QString HashFormat(Money value)
{
    QString text = Quantity(value);
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    return text;
}

} // namespace

const QStringList &RunningFigureCaptions()
{
    static const QStringList captions{
        QStringLiteral("用餐总人数"),       QStringLiteral("当前餐台使用率"), QStringLiteral("当前未结算消费单"),
        QStringLiteral("当前已结算消费单"), QStringLiteral("未结帐金额合计"), QStringLiteral("已结账金额合计"),
        QStringLiteral("营业额合计"),       QStringLiteral("今日人均消费额"), QStringLiteral("退菜数量"),
        QStringLiteral("退菜金额"),         QStringLiteral("赠菜数量"),       QStringLiteral("赠菜金额"),
        QStringLiteral("会员储值实收金额")};
    return captions;
}

TBoundSql RunningFiguresSql(const QDate &today)
{
    TBoundSql sql{kFiguresSql, {}};
    sql.Bind(QStringLiteral("today"), today.toString(QStringLiteral("yyyy-MM-dd")));
    sql.Bind(QStringLiteral("tomorrow"), today.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    return sql;
}

QStringList ReadRunningFigures(const QDate &today)
{
    const TBoundSql sql = RunningFiguresSql(today);
    TParameterMaps params;
    for (const auto &[name, value] : sql.Params)
        params.emplace_back(name, value);
    TQuery q;
    TSqlHelper().OpenQueryParams(q, sql.Text, params);
    return RunningFigureTexts(q);
}

QStringList RunningFigureTexts(const TQuery &q)
{
    auto money = [&](const char *field) {
        return Money::FromVariant(q.FieldByName(QString::fromLatin1(field)).Value());
    };
    const Money guests = money("Guests");
    const int tables = q.FieldByName(QStringLiteral("Tables")).AsInteger();
    const int inUse = q.FieldByName(QStringLiteral("TablesInUse")).AsInteger();
    const Money turnover = money("OpenMoney") + money("SettledMoney");
    const QString use = tables == 0
                            ? QStringLiteral("0")
                            : MoneyText(Money::FromInt(inUse * 100) / Money::FromInt(tables)) + QStringLiteral("%");
    const QString average = guests.IsZero() ? QStringLiteral("0") : HashFormat(turnover / guests);
    const QString pieces = QStringLiteral("(个)"), yuan = QStringLiteral("(元)"), portions = QStringLiteral("(份)");
    return {Quantity(guests) + pieces,
            use,
            q.FieldByName(QStringLiteral("OpenBills")).AsString() + pieces,
            q.FieldByName(QStringLiteral("SettledBills")).AsString() + pieces,
            MoneyText(money("OpenMoney")) + yuan,
            MoneyText(money("SettledMoney")) + yuan,
            MoneyText(turnover) + yuan,
            average + yuan,
            Quantity(money("Returned")) + portions,
            MoneyText(money("ReturnedMoney")) + yuan,
            Quantity(money("Given")) + portions,
            MoneyText(money("GivenMoney")) + yuan,
            MoneyText(money("TopUps")) + yuan};
}

TLiveTakingsForm::TLiveTakingsForm(QWidget *parent)
    : TBaseForm(parent), m_connection(std::make_unique<TReportConnection>())
{
    setObjectName(QStringLiteral("F_RunningDataTimeLook"));
    setWindowTitle(QStringLiteral("当天营业数据实时查看"));
    Sizeable = true;
    resize(520, 420);
    auto *layout = new QVBoxLayout(this);
    LstVwRunningData = new TKWListView(this);
    LstVwRunningData->setObjectName(QStringLiteral("LstVwRunningData"));
    LstVwRunningData->setColumnCount(2);
    LstVwRunningData->setHeaderHidden(true);
    LstVwRunningData->setRootIsDecorated(false);
    LstVwRunningData->header()->resizeSection(0, 240);
    LstVwRunningData->header()->resizeSection(1, 240);
    LstVwRunningData->setStyleSheet(QStringLiteral("QTreeWidget { color: navy; font-weight: bold; }"));
    for (const QString &caption : RunningFigureCaptions())
        LstVwRunningData->addTopLevelItem(new QTreeWidgetItem(QStringList{caption, QString()}));
    layout->addWidget(LstVwRunningData);

    auto *buttons = new QHBoxLayout;
    ChkAutomaticRefresh = new QCheckBox(QStringLiteral("自动刷新"), this);
    ChkAutomaticRefresh->setObjectName(QStringLiteral("ChkAutomaticRefresh"));
    ChkManalRefresh = new QCheckBox(QStringLiteral("手动刷新"), this);
    ChkManalRefresh->setObjectName(QStringLiteral("ChkManalRefresh"));
    ChkManalRefresh->setChecked(true);
    BtnRefresh = new QPushButton(QStringLiteral("刷新"), this);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    buttons->addWidget(ChkAutomaticRefresh);
    buttons->addWidget(ChkManalRefresh);
    buttons->addStretch();
    buttons->addWidget(BtnRefresh);
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (ChkAutomaticRefresh->isChecked())
            Refresh();
    });
    Timer1->start();
    connect(ChkAutomaticRefresh, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            return;
        BtnRefresh->hide();
        ChkManalRefresh->setChecked(false);
    });
    connect(ChkManalRefresh, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            return;
        BtnRefresh->show();
        ChkAutomaticRefresh->setChecked(false);
    });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] {
        if (ChkManalRefresh->isChecked())
            Refresh();
    });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TLiveTakingsForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    Refresh();
}

TLiveTakingsForm::~TLiveTakingsForm() = default;

bool TLiveTakingsForm::Refreshing() const
{
    return m_connection->Busy();
}

void TLiveTakingsForm::Refresh()
{
    // Once a second with "自动刷新": a refresh still reading is left to end, not begun again, so
    // a slow server never queues refreshes behind each other.
    if (m_closing || Refreshing())
        return;
    m_connection->Resume();
    const TBoundSql sql = RunningFiguresSql(CurrentDateTime().date());
    auto figures = std::make_shared<TQuery>();
    // The answer comes back as an event of this form's connection: gone with the form.
    m_connection->RunThen([sql, figures](TReportSession &session) { session.Open(*figures, sql); },
                          [this, figures](std::exception_ptr failure) { ShowFigures(*figures, failure); });
}

void TLiveTakingsForm::ShowFigures(const TQuery &figures, std::exception_ptr failure)
{
    if (m_closing) {
        m_closing = false;
        done(m_closeResult);
        return;
    }
    // Only a close stops a refresh: a stopped one has nothing to show.
    if (m_connection->Cancelled())
        return;
    QStringList values;
    try {
        if (failure)
            std::rethrow_exception(failure);
        values = RunningFigureTexts(figures);
    } catch (const EHallError &e) {
        // Once a second: a lost connection stops the timer instead of raising a box a second.
        Timer1->stop();
        ShowErrorDlg(e.Text());
        emit Refreshed();
        return;
    }
    for (int row = 0; row < values.size(); ++row)
        LstVwRunningData->topLevelItem(row)->setText(1, QString(8, QLatin1Char(' ')) + values[row]);
    emit Refreshed();
}

void TLiveTakingsForm::done(int result)
{
    if (Refreshing()) {
        m_closing = true;
        m_closeResult = result;
        m_connection->Cancel();
        return;
    }
    TBaseForm::done(result);
}

void RegisterRunningData()
{
    RegisterFormClass(QStringLiteral("TF_RunningDataTimeLook"), [] { return new TLiveTakingsForm; });
}
