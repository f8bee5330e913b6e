/*
 * Builds the clean-up dialog and, on its button, turns the ticked boxes into one TCleanupChoice
 * that RunDataCleanup carries out. The constructor only lays out the boxes and the date range;
 * nothing is deleted before StartClick has its confirmation. StartClick copies the controls into
 * the choice, picks the log text and passes a callback that asks again about unsettled tables. The
 * outcome comes back as done, not done or an EHallError, and only done and the error show a
 * message.
 */
#include "office/datacleanupform.h"
#include "controls/kwtimeedit.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/quickrangebutton.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/waitcursor.h"
#include "foundation/listpage.h"
#include "office/core/maintenance.h"
#include "reports/dmreports.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// A piece of a check box's caption that the box's controls interrupt ("删除 … 至 … 之间…"):
// a click on it ticks or unticks the box, as a click on the box's own text does.
class TCaptionPart : public QLabel {
public:
    TCaptionPart(const QString &text, QCheckBox *box, QWidget *parent) : QLabel(text, parent), m_box(box) {}

protected:
    // The tick comes on release and only while the pointer is still over the label, so pressing
    // and then dragging away cancels it, as on a button. click() toggles the box and emits its
    // click signals too, which setChecked would not.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_box->click();
        QLabel::mouseReleaseEvent(event);
    }

private:
    QCheckBox *m_box;
};

} // namespace

TDataCleanupForm::TDataCleanupForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_DataDel"));
    setWindowTitle(QStringLiteral("数据清理"));
    auto *layout = new QVBoxLayout(this);
    const auto check = [this, layout](const QString &caption, const QString &name) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(name);
        layout->addWidget(box);
        return box;
    };
    KWCheckBox4 = check(QStringLiteral("删除所有商品信息"), QStringLiteral("KWCheckBox4"));
    KWCheckBox5 = check(QStringLiteral("删除所有餐台信息"), QStringLiteral("KWCheckBox5"));
    KWCheckBox6 = check(QStringLiteral("删除所有会员信息"), QStringLiteral("KWCheckBox6"));
    KWCheckBox7 = check(QStringLiteral("删除所有会员充值信息和转账信息"), QStringLiteral("KWCheckBox7"));
    // This row is built by hand because the caption of KWCheckBox8 is broken up by the date and
    // time edits, which a check box's own text cannot hold.
    auto *range = new QHBoxLayout;
    KWCheckBox8 = new QCheckBox(QStringLiteral("删除"), this);
    KWCheckBox8->setObjectName(QStringLiteral("KWCheckBox8"));
    KWDateEdit1 = new TKWDateEdit(this);
    KWDateEdit1->setObjectName(QStringLiteral("KWDateEdit1"));
    KWDateEdit2 = new TKWDateEdit(this);
    KWDateEdit2->setObjectName(QStringLiteral("KWDateEdit2"));
    // One reading serves all four edits, so date and time cannot come from two sides of midnight.
    // Opened at 14:35, the range runs from today 14:35 to today 14:35 until the user changes it.
    const QDateTime now = CurrentDateTime();
    DateTimePicker1 = new TKWTimeEdit(now.time(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new TKWTimeEdit(now.time(), this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QTimeEdit *t : {DateTimePicker1, DateTimePicker2})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    KWDateEdit1->SetDate(QDateTime(now.date(), QTime(0, 0)));
    KWDateEdit2->SetDate(QDateTime(now.date(), QTime(0, 0)));
    range->addWidget(KWCheckBox8);
    range->addWidget(KWDateEdit1);
    range->addWidget(DateTimePicker1);
    lblRangeTo = new TCaptionPart(QStringLiteral("至"), KWCheckBox8, this);
    range->addWidget(lblRangeTo);
    range->addWidget(KWDateEdit2);
    range->addWidget(DateTimePicker2);
    lblRangeEnd = new TCaptionPart(QStringLiteral(" 之间的所有营业数据(包括结账信息，交班信息)"), KWCheckBox8, this);
    range->addWidget(lblRangeEnd);
    layout->addLayout(range);
    KWCheckBox9 = check(QStringLiteral("清空所有数据"), QStringLiteral("KWCheckBox9"));
    auto *note = new QLabel(QStringLiteral("注意：选择此项将清空所有已输入的数据"), this);
    note->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    layout->addWidget(note);
    KWCheckBox1 = check(QStringLiteral("初始化管理员“admin”密码为空"), QStringLiteral("KWCheckBox1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    KWButton1 = new TKWButton(QStringLiteral("开始清理"), this);
    KWButton1->setObjectName(QStringLiteral("KWButton1"));
    // Enter in one of the edits must not start the clean-up, hence no auto-default button.
    KWButton1->setAutoDefault(false);
    buttons->addWidget(KWButton1);
    layout->addLayout(buttons);
    connect(KWButton1, &QPushButton::clicked, this, &TDataCleanupForm::StartClick);
}

void TDataCleanupForm::StartClick()
{
    if (ShowConfirmDlg(QStringLiteral("您确定要<RED>删除</C>您所选的所有数据吗？")) == prCancel)
        return;
    TCleanupChoice c;
    c.Tables = KWCheckBox5->isChecked();
    c.AdminPassword = KWCheckBox1->isChecked();
    c.Goods = KWCheckBox4->isChecked();
    c.Members = KWCheckBox6->isChecked();
    c.TopUps = KWCheckBox7->isChecked();
    c.Range = KWCheckBox8->isChecked();
    const QString day1 = KWDateEdit1->Date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString day2 = KWDateEdit2->Date().toString(QStringLiteral("yyyy-MM-dd"));
    // The bounds passed on stop at the minute while the log text below keeps the seconds: a picker
    // at 14:35:50 gives 14:35 here and 14:35:50 there.
    c.From = day1 + QLatin1Char(' ') + DateTimePicker1->time().toString(QStringLiteral("HH:mm"));
    c.To = day2 + QLatin1Char(' ') + DateTimePicker2->time().toString(QStringLiteral("HH:mm"));
    c.Everything = KWCheckBox9->isChecked();
    // The description of the last option chosen, in the order they run.
    const std::pair<bool, QString> texts[] = {
        {c.Tables, QStringLiteral("删除所有餐台信息")},
        {c.Goods, QStringLiteral("删除所有商品信息")},
        {c.Members, QStringLiteral("删除所有会员信息")},
        {c.TopUps, QStringLiteral("删除所有会员充值信息和转账信息")},
        {c.Range, QStringLiteral("删除") + day1 + QLatin1Char(' ')
                      + DateTimePicker1->time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("至") + day2
                      + QLatin1Char(' ') + DateTimePicker2->time().toString(QStringLiteral("HH:mm:ss"))
                      + QStringLiteral("之间的所有营业数据")},
        {c.Everything, QStringLiteral("清空所有数据")}};
    // Each chosen entry overwrites the one before: with tables and members ticked the text names
    // the members, and ticking everything wins over the rest. The password reset has no entry, so
    // alone it leaves LogText as TCleanupChoice set it up.
    for (const auto &[chosen, text] : texts)
        if (chosen)
            c.LogText = text;
    // Held in an optional so that the cursor can be given back before the result box opens rather
    // than at the end of the function.
    std::optional<TWaitCursor> wait(std::in_place);
    try {
        // RunDataCleanup decides whether to put this question; answering Cancel hands it false. A
        // false result of the clean-up itself ends without a message.
        const bool done = RunDataCleanup(c, [] {
            return ShowConfirmDlg(
                       QStringLiteral("当前餐厅内还有未结账的餐台，您确定要<RED>删除所有餐台和未结账的账单</C>吗？"))
                   != prCancel;
        });
        wait.reset();
        if (done)
            ShowTipBox(QStringLiteral("清除完成！"));
    } catch (const EHallError &e) {
        wait.reset();
        ShowTipBox(QStringLiteral("清除失败！") + e.Text());
    }
}
