/*
 * Lets the user edit the period list in a two-column tree of name and range text. The constructor
 * fills the tree from ReadPeriods, and adding, changing and deleting touch only its rows.
 * BtnSaveClick rebuilds the stored text from the rows and writes it, so closing with BtnClose
 * leaves the stored periods as they were. The tree is the form's only copy of the data, and its
 * row order is the order in which periods are saved and later reported.
 */
#include "reports/forms/periodsettingsform.h"

#include "core/prompts.h"
#include "reports/forms/perioddialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton *Button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // The object name lets a button be found by name, apart from its caption.
    b->setObjectName(name);
    return b;
}

} // namespace

TPeriodSettingsForm::TPeriodSettingsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_PeriodSetting"));
    setWindowTitle(QStringLiteral("时段设置"));
    auto *layout = new QHBoxLayout(this);
    LstVwPeriodSetting = new QTreeWidget(this);
    LstVwPeriodSetting->setObjectName(QStringLiteral("LstVwPeriodSetting"));
    LstVwPeriodSetting->setHeaderLabels({QStringLiteral("时段名称"), QStringLiteral("时段")});
    LstVwPeriodSetting->setRootIsDecorated(false);
    LstVwPeriodSetting->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing in place is off, so the range text changes only through the dialog, which the double
    // click opens.
    LstVwPeriodSetting->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstVwPeriodSetting->header()->resizeSection(0, 120);
    layout->addWidget(LstVwPeriodSetting, 1);
    auto *buttons = new QVBoxLayout;
    BtnAppend = Button(QStringLiteral("增加"), QStringLiteral("BtnAppend"), this);
    BtnDelete = Button(QStringLiteral("删除"), QStringLiteral("BtnDelete"), this);
    BtnSave = Button(QStringLiteral("保存"), QStringLiteral("BtnSave"), this);
    BtnClose = Button(QStringLiteral("关闭"), QStringLiteral("BtnClose"), this);
    for (QPushButton *b : {BtnAppend, BtnDelete, BtnSave, BtnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(BtnAppend, &QPushButton::clicked, this, [this] { BtnAppendClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    // Closes with the same dialog result as saving, so a caller can't tell from exec() whether
    // anything was written.
    connect(BtnClose, &QPushButton::clicked, this, [this] { accept(); });
    connect(LstVwPeriodSetting, &QTreeWidget::itemDoubleClicked, this, [this] { LstVwPeriodSettingDblClick(); });
    for (const TPeriod &p : ReadPeriods())
        AddItem(p);
    setFixedSize(400, 260);
}

void TPeriodSettingsForm::AddItem(const TPeriod &period)
{
    LstVwPeriodSetting->addTopLevelItem(new QTreeWidgetItem({period.Name, period.Range()}));
}

void TPeriodSettingsForm::BtnAppendClick()
{
    // A new period starts as "00:00" to "00:00" with no name; the row is added only when the
    // dialog is accepted.
    TPeriodDialog dialog(TPeriod{QString(), QStringLiteral("00:00"), QStringLiteral("00:00")}, this);
    if (dialog.exec() == QDialog::Accepted)
        AddItem(dialog.Period());
}

void TPeriodSettingsForm::LstVwPeriodSettingDblClick()
{
    QTreeWidgetItem *item = LstVwPeriodSetting->currentItem();
    if (!item)
        return;
    // The row holds the range as text only. Wrapping it as a group with an empty name lets
    // ParsePeriods take it apart: "从06:00到10:00" becomes "[|从06:00到10:00]", with the bar at 1 and
    // the times at 3 and 9. The name comes from column 0 afterwards.
    const QList<TPeriod> parsed = ParsePeriods(QStringLiteral("[|") + item->text(1) + QStringLiteral("]"));
    // value(0) gives an empty period when nothing was parsed, where at(0) would fail.
    TPeriod current = parsed.value(0);
    current.Name = item->text(0);
    TPeriodDialog dialog(current, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    item->setText(0, dialog.Period().Name);
    item->setText(1, dialog.Period().Range());
}

void TPeriodSettingsForm::BtnDeleteClick()
{
    QTreeWidgetItem *item = LstVwPeriodSetting->currentItem();
    // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed.
    if (item && ShowConfirmDlg(QStringLiteral("确定要删除吗？")) == 1)
        delete item;
}

void TPeriodSettingsForm::BtnSaveClick()
{
    QString text;
    for (int i = 0; i < LstVwPeriodSetting->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LstVwPeriodSetting->topLevelItem(i);
        text += QLatin1Char('[') + item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char(']');
    }
    if (!WritePeriods(ParsePeriods(text)))
        ShowErrorDlg(QStringLiteral("时段保存失败"));
    accept();
}
