/*
 * Copies dishes from another table's bill into the current one and afterwards offers to link the
 * two bills. CopyDishesFromTable runs its dialogs in sequence (table, then bill if the table has
 * several, then dishes) and passes the form's Items on to CopyItemsToBill. Inside the form, Items
 * holds the real state: clicks, check boxes and keys change its Selected and UseMemo flags, and
 * ShowItems then rebuilds the list widget from it. OfferCopySourceLink is a separate step that
 * needs the source bill id handed back by the copy.
 */
#include "desk/ordering/copydishesform.h"

#include "service/billguard.h"
#include "service/orderlines.h"
#include "service/orderops.h"
#include "service/tablelink.h"
#include "desk/tables/tablebillpicker.h"
#include "desk/tables/tablepicker.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

// ---------------------------------------------------------------- the list

namespace {

QImage TickPicture()
{
    // Same size as the icon size set on lv_Items, so the tick is drawn without scaling.
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x90, 0x20), 3));
    p.drawPolyline(QPolygonF({{3, 10}, {8, 15}, {17, 4}}));
    return image;
}

} // namespace

TCopyDishesForm::TCopyDishesForm(const QString &sourceBillId, QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_SelectFood"));
    setWindowTitle(QStringLiteral("复制餐台中的菜品"));
    resize(640, 520);
    pl_Title = new QLabel(this);
    pl_Title->setGeometry(8, 6, 624, 28);
    lv_Items = new QListWidget(this);
    lv_Items->setObjectName(QStringLiteral("lv_Items"));
    lv_Items->setGeometry(8, 40, 624, 420);
    lv_Items->setIconSize(QSize(20, 20));
    cb_AllMemo = new QCheckBox(QStringLiteral("全部需要备注(*)"), this);
    cb_AllMemo->setGeometry(8, 470, 120, 26);
    cb_AllMemo->setChecked(true);
    cb_ToggleMemo = new QCheckBox(QStringLiteral("点击切换备注(/)"), this);
    cb_ToggleMemo->setGeometry(130, 470, 120, 26);
    cb_All = new QCheckBox(QStringLiteral("全选(+)"), this);
    cb_All->setGeometry(252, 470, 70, 26);
    cb_All->setChecked(true);
    bt_Invert = new QPushButton(QStringLiteral("反选(-)"), this);
    bt_Invert->setGeometry(324, 468, 70, 30);
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_OK->setGeometry(420, 468, 100, 30);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    bt_Cancel->setGeometry(530, 468, 100, 30);

    // The bill is read only for the title. If it is not found the title stays empty and the dish
    // list is loaded all the same.
    const TQuery bill = OpenSqlOn(
        QSqlDatabase(), QStringLiteral("select bTableID, bTableName, bRoomName from BillInfo where bID = :bill"),
        {{QStringLiteral("bill"), sourceBillId}});
    if (!bill.IsEmpty())
        pl_Title->setText(QStringLiteral("  请选择要复制的菜品        餐台:[") + bill.Value(0, 0).toString()
                          + QStringLiteral("]") + bill.Value(0, 1).toString() + QStringLiteral("        区域:")
                          + bill.Value(0, 2).toString());
    // Row n of the list widget always stands for Items[n]; Toggle relies on that, so the list must
    // not be sorted or filtered on its own.
    Items = LoadCopyItems(sourceBillId);
    ShowItems();

    // The item is turned into a row number first, because Toggle ends in ShowItems, which deletes
    // every list item, this one included.
    connect(lv_Items, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { Toggle(lv_Items->row(item)); });
    // Sets the note flag of every dish to the box's state and so overrides whatever was switched
    // row by row before.
    connect(cb_AllMemo, &QCheckBox::clicked, this, [this](bool on) {
        for (TCopyItem &item : Items)
            item.UseMemo = on;
        ShowItems();
    });
    // This box works like a button: SelectAll ticks it again, so a click on the ticked box also
    // selects everything. Since setChecked does not emit clicked, that causes no second call.
    connect(cb_All, &QCheckBox::clicked, this, [this] { SelectAll(); });
    connect(bt_Invert, &QPushButton::clicked, this, [this] { Invert(); });
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds all rows from Items; every change to a flag has to be followed by a call to it, or the
// screen shows the old state.
void TCopyDishesForm::ShowItems()
{
    // Built on the first call and then shared by all rows and later forms. A QPixmap needs the
    // running application, so it cannot be a global constant.
    static const QIcon tick(QPixmap::fromImage(TickPicture()));
    // clear() drops the current row, so it is remembered here and restored at the end. On the
    // first call it is -1, which leaves no row current.
    const int current = lv_Items->currentRow();
    lv_Items->clear();
    for (const TCopyItem &item : Items) {
        QString text = item.Name + QStringLiteral("  ") + PlainNumberText(item.Quantity) + QStringLiteral("(")
                       + item.Unit + QStringLiteral(")  单价:") + PlainNumberText(item.Price)
                       + QStringLiteral("\n备注:");
        if (item.UseMemo)
            text += item.Memo;
        auto *row = new QListWidgetItem(item.Selected ? tick : QIcon(), text, lv_Items);
        row->setSizeHint(QSize(0, 40));
    }
    lv_Items->setCurrentRow(current);
}

// Flips one dish, and with cb_ToggleMemo ticked its note flag as well. The two flags flip
// independently: a dish that is selected with its note switched off becomes unselected with its
// note switched on.
void TCopyDishesForm::Toggle(int row)
{
    if (row < 0 || row >= Items.size())
        return;
    Items[row].Selected = !Items[row].Selected;
    if (cb_ToggleMemo->isChecked())
        Items[row].UseMemo = !Items[row].UseMemo;
    ShowItems();
}

void TCopyDishesForm::SelectAll()
{
    cb_All->setChecked(true);
    for (TCopyItem &item : Items)
        item.Selected = true;
    ShowItems();
}

void TCopyDishesForm::Invert()
{
    for (TCopyItem &item : Items)
        item.Selected = !item.Selected;
    ShowItems();
}

// Star, plus, minus and slash count only from the keypad; from the main keyboard they go to the
// base form like any other key.
void TCopyDishesForm::FormKeyDown(QKeyEvent *event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        accept();
        return;
    case Qt::Key_PageUp:
        event->accept();
        reject();
        return;
    case Qt::Key_Asterisk:
        if (keypad) {
            event->accept();
            // click() rather than setChecked(), because the handler that updates Items hangs on
            // the clicked signal.
            cb_AllMemo->click();
            return;
        }
        break;
    case Qt::Key_Plus:
        if (keypad) {
            event->accept();
            SelectAll();
            return;
        }
        break;
    case Qt::Key_Minus:
        if (keypad) {
            event->accept();
            Invert();
            return;
        }
        break;
    case Qt::Key_Slash:
        if (keypad) {
            event->accept();
            // A plain toggle is enough here: nothing is connected to this box, Toggle just reads
            // its state at the next click.
            cb_ToggleMemo->toggle();
            return;
        }
        break;
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}

// Cancelling any of the dialogs returns false and leaves sourceBillId as it was; it is assigned
// only once the dish list has been accepted.
bool CopyDishesFromTable(const TOrderBill &bill, QString &sourceBillId, QWidget *parent)
{
    TTablePicker tables(parent);
    tables.pl_Title->setText(QStringLiteral("  从下列餐台账单中复制已点菜品"));
    tables.StateFilter = 1;
    if (tables.exec() != QDialog::Accepted)
        return false;
    const QStringList bills = OpenBillsOfTable(tables.SelectedTableId);
    if (bills.isEmpty()) {
        ShowErrorDlg(QStringLiteral("所选餐台无账单信息！"));
        return false;
    }
    // A table with one bill needs no further question. With two or more, the user's choice in the
    // second picker replaces this first one.
    QString source = bills.first();
    if (bills.size() > 1) {
        TTableBillPicker joined(parent);
        joined.SourceTableId = tables.SelectedTableId;
        if (joined.exec() != QDialog::Accepted)
            return false;
        source = joined.SelectedBillId;
    }
    TCopyDishesForm dishes(source, parent);
    if (dishes.exec() != QDialog::Accepted)
        return false;
    sourceBillId = source;
    try {
        // The whole list is passed, unticked dishes included; the Selected and UseMemo flags of
        // each item carry the user's choice.
        CopyItemsToBill(dishes.Items, bill.BillId, bill.Waiter);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    return true;
}

// The result does not depend on the answer to the question: the table is returned whether the
// bills were linked, already belonged together or were left apart. Only a source bill that cannot
// be found gives an empty string.
QString OfferCopySourceLink(const QString &billId, const QString &sourceBillId)
{
    const TQuery source =
        OpenSqlOn(QSqlDatabase(), QStringLiteral("select bTableID, bTableName from BillInfo where bID = :bill"),
                  {{QStringLiteral("bill"), sourceBillId}});
    if (source.IsEmpty())
        return QString();
    const QString tableId = source.Value(0, 0).toString();
    // The group check stands first so that bills already linked raise no question.
    if (!InOneLinkGroup(billId, sourceBillId)
        && ShowConfirmDlg(QStringLiteral("是否要与复制菜品的餐桌 <RED>[") + tableId + QStringLiteral("]")
                          + source.Value(0, 1).toString() + QStringLiteral("</C> 关联?"))
               == 1) {
        try {
            LinkBills(billId, sourceBillId);
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
        }
    }
    // For table id A5 the result is 'A5', with the quotes and the trailing comma included.
    return QStringLiteral("'") + tableId + QStringLiteral("',");
}
