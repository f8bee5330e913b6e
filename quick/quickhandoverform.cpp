#include "quick/quickhandoverform.h"

#include "core/gbk.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "devices/core/escpos.h"
#include "devices/receipts.h"
#include "foundation/waitcursor.h"
#include "quick/posloginform.h"
#include "quick/posmessage.h"
#include "quick/quickhandover.h"
#include "touchcontrols/kwtouchbutton.h"
#include "reports/dmreports.h"
#include "reports/frxreport.h"
#include "service/handover.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QSignalBlocker>

std::function<bool()> gQuickReLogin;

namespace {

// The figures in the order shown and printed; the template's variable is the caption without
// its colon (the operator's is "操作员").
const char *const kCaptions[] = {"当班操作员：", "出货仓库：",   "销售单数：",   "销售数量：",  "销售总额：",
                                 "实收金额：",   "现金合计：",   "储值卡合计：", "其它合计：",  "银行卡合计：",
                                 "微信合计：",   "支付宝合计：", "代金券合计：", "营业额合计："};

QString Variable(const QString &caption)
{
    QString name = caption;
    name.chop(1);
    return name == QStringLiteral("当班操作员") ? QStringLiteral("操作员") : name;
}

// The pickers' moments as the receipt prints them.
QString PrintedMoment(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TQuickHandOverForm::TQuickHandOverForm(QWidget *parent) : TTouchForm(parent)
{
    setWindowTitle(QStringLiteral("交班"));
    setFixedSize(640, 640);
    setStyleSheet(QStringLiteral("TQuickHandOverForm { background: #3A6EA5; } QLabel { color: white; }"));
    QFont big = font();
    big.setPixelSize(20);
    setFont(big);

    auto *caption = new QLabel(QStringLiteral("交班时间："), this);
    caption->setGeometry(20, 16, 110, 36);
    StartPicker = new QDateTimeEdit(this);
    EndPicker = new QDateTimeEdit(this);
    int x = 130;
    for (QDateTimeEdit *picker : {StartPicker, EndPicker}) {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        picker->setCalendarPopup(true);
        picker->setGeometry(x, 16, 220, 36);
        x += 240;
    }
    StartPicker->setObjectName(QStringLiteral("StartPicker"));
    EndPicker->setObjectName(QStringLiteral("EndPicker"));

    int y = 70;
    for (const char *c : kCaptions) {
        const QString text = QString::fromUtf8(c);
        auto *label = new QLabel(text, this);
        label->setGeometry(40, y, 160, 30);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *value = new QLabel(this);
        value->setObjectName(Variable(text));
        value->setGeometry(210, y, 300, 30);
        value->setStyleSheet(QStringLiteral("color: #FFE400;"));
        m_values.insert(text, value);
        m_captions << text;
        y += 32;
    }
    auto *note = new QLabel(QStringLiteral("营业额=现金+银行卡+其它+微信+支付宝+代金券"), this);
    note->setGeometry(40, y + 4, 560, 30);

    const char *keys[] = {"查询", "开始交班", "打印小票", "退出"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new TKWTouchButton(this);
        b->SetCaption(QString::fromUtf8(keys[i]));
        b->setObjectName(b->Caption());
        b->SetColor(i == 3 ? QColor(0xD4, 0xD0, 0xC8) : QColor(0x9D, 0xD5, 0xF9));
        b->setGeometry(20 + i * 152, 560, 140, 64);
        if (i == 3) {
            b->SetCancel(true);
            connect(b, &TKWTouchButton::OnClick, this, &QDialog::reject);
        }
        connect(b, &TKWTouchButton::OnClick, this, [this, i] {
            if (i == 0)
                Query();
            else if (i == 1)
                StartHandOver();
            else if (i == 2)
                Print();
        });
    }

    // The start picker's least value reads "无": no hand-over before and no sale yet.
    StartPicker->setMinimumDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    StartPicker->setSpecialValueText(QStringLiteral("无"));
    m_values[m_captions[0]]->setText(gOperatorId);
    m_values[m_captions[1]]->setText(gDepotName);
    // The shift runs from the operator's previous hand-over here, whatever logins came since
    // (a login at "锁屏" included).
    try {
        m_start = HandOverStart(gOperatorId, TSettlementSource::Quick);
    } catch (const EHallError &e) {
        Prompts().Message(TPromptKind::Error, e.Text(), QString());
    }
    ShowOpenShift();
    for (QDateTimeEdit *picker : {StartPicker, EndPicker})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this] { m_ownStart = false; });
}

void TQuickHandOverForm::ShowOpenShift()
{
    m_ownStart = true;
    const QDateTime now = CurrentDateTime();
    {
        const QSignalBlocker quiet(EndPicker);
        EndPicker->setDateTime(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())));
    }
    Query();
    m_shownEnd = End();
}

QString TQuickHandOverForm::Start() const
{
    return m_ownStart ? m_start : DateTimeText(0, StartPicker->dateTime());
}

QString TQuickHandOverForm::PrintedStart() const
{
    return StartPicker->dateTime() == StartPicker->minimumDateTime() ? StartPicker->specialValueText()
                                                                     : PrintedMoment(StartPicker->dateTime());
}

QString TQuickHandOverForm::End() const
{
    return DateTimeText(0, EndPicker->dateTime());
}

void TQuickHandOverForm::Query()
{
    TWaitCursor wait;
    TQuickShiftSums s;
    try {
        // Untouched pickers show the open shift: the sales that no hand-over took yet.
        s = m_ownStart ? ReadQuickShiftSums(m_values[m_captions[0]]->text(), THandOverRows::Open())
                       : ReadQuickShiftSums(m_values[m_captions[0]]->text(), Start(), End());
    } catch (const EHallError &e) {
        Prompts().Message(TPromptKind::Error, e.Text(), QString());
        return;
    }
    if (m_ownStart) {
        m_shownSales = s.DocNos;
        // The previous hand-over, else the first sale of the window, else "无".
        const QString shown = m_start.isEmpty() ? s.First : m_start;
        const QSignalBlocker quiet(StartPicker);
        StartPicker->setDateTime(shown.isEmpty()
                                     ? StartPicker->minimumDateTime()
                                     : QDateTime::fromString(shown.left(16), QStringLiteral("yyyy-MM-dd HH:mm")));
    }
    const Money figures[] = {s.Consume,  s.Income, s.Cash,   s.ICCard,  s.Other,
                             s.BankCard, s.WeChat, s.Alipay, s.Voucher, s.Turnover()};
    m_values[m_captions[2]]->setText(QString::number(s.Sales));
    m_values[m_captions[3]]->setText(PlainNumberText(s.Quantity));
    for (int i = 0; i < 10; ++i)
        m_values[m_captions[4 + i]]->setText(MoneyText(figures[i]));
}

QList<std::pair<QString, QString>> TQuickHandOverForm::Figures() const
{
    QList<std::pair<QString, QString>> figures;
    for (const QString &c : m_captions)
        figures.push_back({c, m_values[c]->text()});
    return figures;
}

void TQuickHandOverForm::Print()
{
    const QString start = PrintedStart();
    const QString end = PrintedMoment(EndPicker->dateTime());
    if (gPosPrint.PosPrintStyle == 1 && TextReceiptPrinterReady()) {
        TReceiptText receipt;
        QStringList &lines = receipt.Lines;
        if (gPosPrint.PosBeginLine > 0)
            lines << QString(gPosPrint.PosBeginLine, QLatin1Char('\n'));
        receipt.TitleLineIndex = int(lines.size());
        receipt.LogoLineIndex = -1;
        lines << FitText(QStringLiteral("交班小票"), ReceiptCharsPerLine(), 5) + QLatin1Char(' ');
        AddReceiptRule(lines);
        lines << QStringLiteral("开始时间：") + start << QStringLiteral("结束时间：") + end;
        // A long depot or operator name wraps under its caption, never to the paper's edge.
        for (const auto &[caption, value] : Figures())
            lines << CaptionedText(caption, value, ReceiptCharsPerLine());
        AddReceiptRule(lines);
        lines << QStringLiteral("打印时间：") + PrintedMoment(CurrentDateTime());
        if (gPosPrint.PosEndLine > 0)
            lines << QString(gPosPrint.PosEndLine, QLatin1Char('\n'));
        ShowTextReceipt(receipt);
    } else if (gPosPrint.PosPrintStyle == 2) {
        try {
            TReport &report = LoadReportTemplate(QStringLiteral("ChangeWork_Pos.fr3"));
            report.SetVariable(QStringLiteral("开始时间"), QuotedStr(start));
            report.SetVariable(QStringLiteral("结束时间"), QuotedStr(end));
            for (const auto &[caption, value] : Figures())
                report.SetVariable(Variable(caption), QuotedStr(value));
            PreviewOrPrint(report, gPosPrint.PosPrint, gPosPrint.Pt_Dyyl);
        } catch (const EReportError &e) {
            Prompts().Message(TPromptKind::Error, e.Text(), QString());
        }
    }
}

bool TQuickHandOverForm::OpenShiftChanged() const
{
    try {
        return ReadQuickShiftSums(m_values[m_captions[0]]->text(), THandOverRows::Open()).DocNos != m_shownSales;
    } catch (const EHallError &e) {
        Prompts().Message(TPromptKind::Error, e.Text(), QString());
        return true;
    }
}

void TQuickHandOverForm::StartHandOver()
{
    // What is handed over is the open shift as the screen shows it: after the pickers queried
    // another window, or once a sale was stored since the screen read it (another counter of the
    // operator's), the screen shows the open shift again and the cashier confirms those figures
    // first.
    const bool moved = !m_ownStart;
    if (moved || OpenShiftChanged()) {
        ShowOpenShift();
        if (ShowPosMessage(moved ? kOpenShiftShownAgain : kOpenShiftChanged, 3) != prOK)
            return;
    }
    // The shift of the operator logged in until now, from its own start whatever the pickers show.
    const THandOverShift shift{TSettlementSource::Quick, gOperatorId, gMachineNo};
    const bool loggedIn =
        gQuickReLogin ? gQuickReLogin() : TPosLoginForm(TPosLoginMode::HandOver, this).exec() == QDialog::Accepted;
    if (!loggedIn)
        return;
    try {
        // Stored at the time the form showed as the shift's end, not at the next login's, with
        // the sales it showed: one stored meanwhile is the next hand-over's.
        QString end = m_shownEnd;
        ConfirmHandOver(shift, QString(), end, QSqlDatabase(), m_shownSales);
    } catch (const EHallError &e) {
        // The shift stays open: the next hand-over of the operator here covers it.
        Prompts().Message(TPromptKind::Error, QStringLiteral("插入 [交班] 记录时发生错误!原因:<br>") + e.Text(),
                          QString());
    }
    accept();
}

bool ShowQuickHandOver()
{
    TQuickHandOverForm form;
    return form.exec() == QDialog::Accepted;
}
