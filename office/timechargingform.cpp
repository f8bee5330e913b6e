/*
 * Lets the user choose how started time units are charged, with one group of four rules for the
 * "钟" and one for hours. The constructor reads the SystemSet row and checks the buttons whose
 * flags are set; btnSaveClick turns the checked buttons back into two indexes for
 * SaveTimeCharging. OpenTimeSettings runs the form as a modal dialog.
 */
#include "office/timechargingform.h"
#include "office/core/settingsdata.h"

#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "foundation/waitcursor.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

TTimeChargingForm::TTimeChargingForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_TimeSet"));
    setWindowTitle(QStringLiteral("计时设置"));
    auto *layout = new QVBoxLayout(this);
    // The position ties text, flag name and button together and is also what gets saved, so these
    // texts must stay in the order of BellRuleFlags and HourRuleFlags. By the texts, 0.7 of a unit
    // counts as 1, as 0.5, as 1 or exactly, in that order, and 0.3 as 0.5, 0, 1 or exactly.
    const QString bellTexts[] = {
        QStringLiteral("不足半个\"钟\"，按照半个\"钟\"计算，超过半个\"钟\"但不足一个\"钟\"，按照一个\"钟\"计算"),
        QStringLiteral("不足半个\"钟\"算做零，超过半个\"钟\"但不足一个\"钟\"，按照半个\"钟\"计算"),
        QStringLiteral("不足一个\"钟\"按照一个\"钟\"计算"), QStringLiteral("精确到\"分钟\"准确计算")};
    const QString hourTexts[] = {QStringLiteral("不足0.5小时，按照0.5小时计算；超过0.5小时但不足1小时，按照1小时计算"),
                                 QStringLiteral("不足0.5小时，按照0小时计算；超过0.5小时但不足1小时，按照0.5小时计算"),
                                 QStringLiteral("不足小时，按照1小时计算"), QStringLiteral("精确到\"分钟\"准确计算")};
    TWaitCursor wait;
    TQuery q;
    TSqlHelper().OpenQuery(q, QStringLiteral("select * from SystemSet limit 1"));
    // Builds one group and checks its button from the row in `q`, so the query must be open before
    // the calls below. The button group is exclusive: if several flags are set, the last one wins.
    // With no flag set, or no row at all, nothing is checked.
    const auto group = [&](const QString &caption, const QString *texts, const QStringList &flags,
                           QRadioButton **buttons) {
        auto *box = new QGroupBox(caption, this);
        auto *boxLayout = new QVBoxLayout(box);
        auto *exclusive = new QButtonGroup(box);
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new QRadioButton(texts[i], box);
            buttons[i]->setObjectName(flags[i]);
            exclusive->addButton(buttons[i]);
            boxLayout->addWidget(buttons[i]);
            if (!q.IsEmpty())
                buttons[i]->setChecked(q.FieldByName(flags[i]).AsInteger() != 0);
        }
        layout->addWidget(box);
    };
    group(QStringLiteral("钟的计算设置"), bellTexts, BellRuleFlags(), rbBell);
    group(QStringLiteral("小时的计算设置"), hourTexts, HourRuleFlags(), rbHour);
    auto *note = new QLabel(
        QStringLiteral("备注：对于不同的商品或菜品，\"钟\"所代表的时间长度可能并不相同，请在\"商品\"的设置中进行设置"),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TTimeChargingForm::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
}

// Each index is the position of the checked button, and -1 is passed on for a group without a
// choice. Both groups go into one call. The dialog stays open after success as well as after a
// failure, so the choice can be changed and saved again.
void TTimeChargingForm::btnSaveClick()
{
    TWaitCursor wait;
    try {
        int bell = -1, hour = -1;
        for (int i = 0; i < 4; ++i) {
            if (rbBell[i]->isChecked())
                bell = i;
            if (rbHour[i]->isChecked())
                hour = i;
        }
        SaveTimeCharging(bell, hour);
        ShowTipBox(QStringLiteral("保存成功！"));
    } catch (const std::exception &e) {
        ShowTipBox(QStringLiteral("保存失败:") + QString::fromUtf8(e.what()));
    }
}

void OpenTimeSettings(QWidget *parent)
{
    // The form lives on the stack and exec returns when it closes; leaving by "退出" saves nothing.
    TTimeChargingForm form(parent);
    form.exec();
}
