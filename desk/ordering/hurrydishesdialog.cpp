/*
 * Lets the person tick which dishes of one bill to hurry and hands the ticks on for the tickets.
 * Items is the record of what is ticked: ChooseMode loads it anew when the mode changes, a click,
 * SetAll or Invert changes it, and ShowItems then rebuilds the visible list from it. Confirm
 * closes the dialog only with something ticked, after which HurryWholeTable reads Mode() and Items
 * from it.
 */
#include "desk/ordering/hurrydishesdialog.h"

#include "devices/kitchentickets.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

THurryDishesDialog::THurryDishesDialog(const QString &billId, QWidget *parent) : TBaseForm(parent), m_billId(billId)
{
    setObjectName(QStringLiteral("F_FoodHasten"));
    setWindowTitle(QStringLiteral("催菜选择"));
    resize(560, 440);
    lbx_Type = new QListWidget(this);
    lbx_Type->setObjectName(QStringLiteral("lbx_Type"));
    lbx_Type->setGeometry(8, 8, 120, 380);
    lbx_Type->addItems({QStringLiteral("按类别"), QStringLiteral("按菜品"), QStringLiteral("等叫菜品")});
    lv_Items = new QListWidget(this);
    lv_Items->setObjectName(QStringLiteral("lv_Items"));
    lv_Items->setGeometry(136, 8, 416, 380);
    cb_All = new QCheckBox(QStringLiteral("全选(+)"), this);
    cb_All->setGeometry(136, 398, 80, 30);
    bt_Invert = new QPushButton(QStringLiteral("反选(-)"), this);
    bt_Invert->setGeometry(220, 398, 80, 32);
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_OK->setGeometry(340, 398, 100, 32);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    bt_Cancel->setGeometry(450, 398, 100, 32);

    connect(lbx_Type, &QListWidget::currentRowChanged, this, [this] { ChooseMode(); });
    // The list row number is also the index in Items, because ShowItems adds one row for each item
    // in the same order.
    connect(lv_Items, &QListWidget::itemClicked, this, [this](QListWidgetItem *row) {
        THastenItem &item = Items[lv_Items->row(row)];
        item.Selected = !item.Selected;
        ShowItems();
    });
    // Bound to clicked, not toggled: ShowItems sets this box itself, and with toggled, unticking
    // one of three dishes would run SetAll(false) and clear the other two.
    connect(cb_All, &QCheckBox::clicked, this, [this](bool on) { SetAll(on); });
    connect(bt_Invert, &QPushButton::clicked, this, [this] { Invert(); });
    connect(bt_OK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the connections, since this first row change is what loads mode 0.
    lbx_Type->setCurrentRow(0);
}

int THurryDishesDialog::Mode() const
{
    // currentRow is -1 while no row is chosen; that counts as mode 0.
    return qMax(0, lbx_Type->currentRow());
}

void THurryDishesDialog::ChooseMode()
{
    try {
        Items = LoadHastenItems(m_billId, Mode());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        // Without this, the ticks of the former mode could be confirmed under the new one.
        Items.clear();
    }
    ShowItems();
    lv_Items->setFocus();
}

void THurryDishesDialog::ShowItems()
{
    // clear() loses the current row, so it is kept here and put back after the rebuild.
    const int current = lv_Items->currentRow();
    lv_Items->clear();
    // An empty list does not count as all ticked.
    bool all = !Items.isEmpty();
    for (const THastenItem &item : Items) {
        auto *row = new QListWidgetItem(item.Text, lv_Items);
        row->setCheckState(item.Selected ? Qt::Checked : Qt::Unchecked);
        all = all && item.Selected;
    }
    lv_Items->setCurrentRow(current);
    cb_All->setChecked(all);
}

void THurryDishesDialog::SetAll(bool on)
{
    for (THastenItem &item : Items)
        item.Selected = on;
    ShowItems();
}

void THurryDishesDialog::Invert()
{
    for (THastenItem &item : Items)
        item.Selected = !item.Selected;
    ShowItems();
}

void THurryDishesDialog::Confirm()
{
    // The hurry itself goes with its tickets (HurryWholeTable); nothing ticked is nothing to hurry.
    if (std::none_of(Items.begin(), Items.end(), [](const THastenItem &item) { return item.Selected; }))
        return;
    accept();
}

void THurryDishesDialog::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        event->accept();
        Confirm();
        return;
    case Qt::Key_PageUp:
        event->accept();
        reject();
        return;
    case Qt::Key_Plus:
        event->accept();
        SetAll(cb_All->isChecked());
        return;
    case Qt::Key_Minus:
        event->accept();
        Invert();
        return;
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}

void HurryWholeTable(const QString &billId, QWidget *parent)
{
    THurryDishesDialog dialog(billId, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Counted and told once the tickets are out: a failed one says so alone.
    HurryTableWhenPrinted(billId, dialog.Mode(), dialog.Items,
                          TellSuccessWhenPrinted(QStringLiteral("整桌催菜成功！")));
}
