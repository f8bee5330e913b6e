/*
 * Moves dish lines from one open bill to another. Prepare lists the source bill, the drop-down
 * over FillBills and ChooseBill sets Target, and MoveRow then shifts rows between the two grids on
 * screen without touching the database. Only ConfirmMoveItems writes: it either moves the lines
 * standing in the target grid or, when the source grid is empty and the person agrees, moves
 * everything and withdraws the source table. The line id travels with each row as hidden data, and
 * it is this id, not the visible text, that names a line when saving.
 */
#include "desk/ordering/movedishesform.h"

#include "controls/kwbuttonedit.h"
#include "controls/kwedit.h"
#include "service/billguard.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/telling.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Grids made here cannot be edited in place, which leaves double click and Enter free to mean
// moving a line or choosing a bill. One whole row is selected at a time, matching handlers that
// work on the current row.
QTableWidget *NewGrid(QWidget *parent, const QStringList &columns, const QString &name)
{
    auto *grid = new QTableWidget(0, columns.size(), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(columns);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return grid;
}

// Appends at the end. The key is stored on the item in column 0, so texts must hold at least one
// entry; MoveRow, and ConfirmMoveItems for the line ids, read it back from there.
void AddRow(QTableWidget *grid, const QStringList &texts, const QVariant &key)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int c = 0; c < texts.size(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(texts[c].trimmed()));
    grid->item(row, 0)->setData(Qt::UserRole, key);
}

// Qt reports the main key as Return and the keypad key as Enter; both count.
bool IsEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TMoveDishesForm::TMoveDishesForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_TurnBill"));
    setWindowTitle(QStringLiteral("转单"));
    // Both line grids share these columns, which lets MoveRow copy a row cell by cell in either
    // direction.
    const QStringList lineColumns{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"),
                                  QStringLiteral("数量"), QStringLiteral("折后单价")};
    auto *grid = new QGridLayout(this);

    gb_Source = new QGroupBox(QStringLiteral("原账单消费"), this);
    auto *sourceBox = new QVBoxLayout(gb_Source);
    lb_Source = new QLabel(QStringLiteral("单号："), gb_Source);
    grd_Source = NewGrid(gb_Source, lineColumns, QStringLiteral("grd_Source"));
    sourceBox->addWidget(lb_Source);
    sourceBox->addWidget(grd_Source);

    gb_Target = new QGroupBox(QStringLiteral("目标账单消费"), this);
    auto *targetBox = new QVBoxLayout(gb_Target);
    lb_Target = new QLabel(QStringLiteral("单号："), gb_Target);
    grd_Target = NewGrid(gb_Target, lineColumns, QStringLiteral("grd_Target"));
    targetBox->addWidget(lb_Target);
    targetBox->addWidget(grd_Target);

    bt_Right = new QPushButton(QStringLiteral("→"), this);
    bt_Left = new QPushButton(QStringLiteral("←"), this);
    auto *arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(bt_Right);
    arrows->addWidget(bt_Left);
    arrows->addStretch(1);

    auto *chooser = new QGroupBox(QStringLiteral("选择要转入消费项目的餐台"), this);
    auto *chooserGrid = new QGridLayout(chooser);
    ed_Table = new TKWPopupEdit(chooser);
    ed_Table->setObjectName(QStringLiteral("ed_Table"));
    ed_Table->setFixedWidth(160);
    lb_RoomName = new QLabel(chooser);
    lb_TableName = new QLabel(chooser);
    lb_BillId = new QLabel(chooser);
    chooserGrid->addWidget(new QLabel(QStringLiteral("选择餐台"), chooser), 0, 0);
    chooserGrid->addWidget(ed_Table, 0, 1);
    chooserGrid->addWidget(new QLabel(QStringLiteral("餐  厅"), chooser), 0, 2);
    chooserGrid->addWidget(lb_RoomName, 0, 3);
    chooserGrid->addWidget(new QLabel(QStringLiteral("餐  台"), chooser), 0, 4);
    chooserGrid->addWidget(lb_TableName, 0, 5);
    chooserGrid->addWidget(new QLabel(QStringLiteral("账单号"), chooser), 0, 6);
    chooserGrid->addWidget(lb_BillId, 0, 7);

    KWButton1 = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    // Stays disabled until ChooseBill has set Target, so neither the button nor PageDown can
    // confirm without a target bill.
    KWButton1->setEnabled(false);
    KWButton2 = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(KWButton1);
    buttons->addWidget(KWButton2);

    grid->addWidget(chooser, 0, 0, 1, 3);
    grid->addWidget(gb_Source, 1, 0);
    grid->addLayout(arrows, 1, 1);
    grid->addWidget(gb_Target, 1, 2);
    grid->addLayout(buttons, 2, 0, 1, 3);
    setFixedSize(860, 520);

    // The drop-down: a filter over the open bills.
    pl_Choose = new QWidget(this);
    pl_Choose->setFixedSize(620, 260);
    auto *panel = new QVBoxLayout(pl_Choose);
    panel->setContentsMargins(2, 2, 2, 2);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("餐台编号  "), pl_Choose));
    ed_Filter = new TKWEdit(pl_Choose);
    ed_Filter->setObjectName(QStringLiteral("ed_Filter"));
    filterRow->addWidget(ed_Filter);
    bt_ChooseOK = new QPushButton(QStringLiteral("确定"), pl_Choose);
    bt_ChooseCancel = new QPushButton(QStringLiteral("取消"), pl_Choose);
    filterRow->addWidget(bt_ChooseOK);
    filterRow->addWidget(bt_ChooseCancel);
    panel->addLayout(filterRow);
    grd_Bills = NewGrid(pl_Choose,
                        {QStringLiteral("账单号"), QStringLiteral("餐厅编号"), QStringLiteral("餐厅"),
                         QStringLiteral("餐台编号"), QStringLiteral("餐台"), QStringLiteral("进店时间"),
                         QStringLiteral("人数")},
                        QStringLiteral("grd_Bills"));
    panel->addWidget(grd_Bills);
    ed_Table->SetPopupControl(pl_Choose);

    // These widgets are watched so that eventFilter sees their keys first and can give Enter and
    // the signs a meaning of their own.
    for (QObject *o : std::initializer_list<QObject *>{grd_Source, grd_Target, grd_Bills, ed_Filter, ed_Table})
        o->installEventFilter(this);
    // Clearing an empty filter sends no textChanged, so FillBills is called outright to have the
    // list current at each opening.
    connect(ed_Table, &TKWPopupEdit::OnPopUp, this, [this] {
        ed_Filter->clear();
        FillBills();
        ed_Filter->setFocus();
    });
    connect(ed_Filter, &QLineEdit::textChanged, this, &TMoveDishesForm::FillBills);
    connect(grd_Bills, &QTableWidget::cellDoubleClicked, this, [this](int row) { ChooseBill(row); });
    connect(bt_ChooseOK, &QPushButton::clicked, this, [this] { ChooseBill(grd_Bills->currentRow()); });
    connect(bt_ChooseCancel, &QPushButton::clicked, this, [this] {
        if (ed_Table->PopForm())
            ed_Table->PopForm()->hide();
    });
    connect(grd_Source, &QTableWidget::cellDoubleClicked, this, [this] { MoveRow(grd_Source, grd_Target); });
    connect(grd_Target, &QTableWidget::cellDoubleClicked, this, [this] { MoveRow(grd_Target, grd_Source); });
    connect(bt_Right, &QPushButton::clicked, this, [this] { MoveRow(grd_Source, grd_Target); });
    connect(bt_Left, &QPushButton::clicked, this, [this] { MoveRow(grd_Target, grd_Source); });
    connect(KWButton1, &QPushButton::clicked, this, &TMoveDishesForm::ConfirmMoveItems);
    connect(KWButton2, &QPushButton::clicked, this, &QDialog::reject);
}

// Call this before exec: FillBills and ConfirmMoveItems both depend on SourceBillId. It empties
// the source grid only, not Target or the target grid, so it expects a new form for each bill, as
// MoveDishesCommand makes.
void TMoveDishesForm::Prepare(const QString &billId)
{
    SourceBillId = billId;
    lb_Source->setText(QStringLiteral("单号：") + billId);
    TQuery q =
        OpenSqlOn(QSqlDatabase(),
                  QStringLiteral("select dID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dAgioPrice from BillDetail "
                                 "where dBillID = :bill order by dID"),
                  {{QStringLiteral("bill"), billId}});
    grd_Source->setRowCount(0);
    for (q.First(); !q.Eof(); q.Next())
        AddRow(grd_Source,
               {q.FieldByName(QStringLiteral("dGoodsID")).AsString(),
                q.FieldByName(QStringLiteral("dGoodsName")).AsString(),
                q.FieldByName(QStringLiteral("dGoodsUnit")).AsString(),
                PlainNumberText(q.FieldByName(QStringLiteral("dGoodsNum")).AsMoney()),
                MoneyText(q.FieldByName(QStringLiteral("dAgioPrice")).AsMoney())},
               q.FieldByName(QStringLiteral("dID")).AsInteger());
    // The first line becomes current, so Enter or the arrow button has a row to move as soon as a
    // target is chosen.
    if (grd_Source->rowCount() > 0)
        grd_Source->selectRow(0);
    ed_Table->setFocus();
}

// Runs at each opening of the drop-down and at each change of the filter text, replacing the whole
// list.
void TMoveDishesForm::FillBills()
{
    TQuery q;
    OpenMoveTargets(q, SourceBillId, ed_Filter->text());
    grd_Bills->setRowCount(0);
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList texts;
        // ChooseBill picks its values by position in this list (0 bill, 2 room name, 3 table id, 4
        // table name), and the headers of grd_Bills follow the same order.
        for (const char *column : {"bID", "bRoomID", "bRoomName", "bTableID", "bTableName", "bInTime", "bManNum"})
            texts << q.FieldByName(QString::fromLatin1(column)).AsString();
        AddRow(grd_Bills, texts, texts[0]);
    }
    if (grd_Bills->rowCount() > 0)
        grd_Bills->selectRow(0);
}

// Makes the bill in this row the target. Lines already placed in the target grid stay there, so
// they go to whichever bill was chosen last.
void TMoveDishesForm::ChooseBill(int row)
{
    // With an empty list the current row is -1 and nothing is chosen; the drop-down stays open.
    if (row < 0 || row >= grd_Bills->rowCount())
        return;
    const auto text = [this, row](int column) { return grd_Bills->item(row, column)->text(); };
    Target = {text(0), text(3), text(4)};
    lb_RoomName->setText(text(2));
    lb_TableName->setText(text(4));
    lb_BillId->setText(text(0));
    lb_Target->setText(QStringLiteral("单号：") + text(0));
    ed_Table->setText(text(3));
    KWButton1->setEnabled(true);
    if (ed_Table->PopForm())
        ed_Table->PopForm()->hide();
    // The focus goes to the source lines, where Enter moves them one after another.
    grd_Source->setFocus();
}

// Works in both directions, so a line moved by mistake can be sent back. It returns at the end of
// the grid, not at its old place, which does no harm because saving goes by line id.
void TMoveDishesForm::MoveRow(QTableWidget *from, QTableWidget *to)
{
    const int row = from->currentRow();
    if (Target.BillId.isEmpty() || row < 0 || row >= from->rowCount())
        return;
    // Texts and key are read before removeRow, which deletes the items of the row.
    QStringList texts;
    for (int c = 0; c < from->columnCount(); ++c)
        texts << from->item(row, c)->text();
    AddRow(to, texts, from->item(row, 0)->data(Qt::UserRole));
    from->removeRow(row);
    // Keeps the cursor near the gap. After row 0 of three is moved, the next line is the new row
    // 0; after row 2 of three, two rows remain and min(2, 1) gives row 1.
    if (from->rowCount() > 0)
        from->setCurrentCell(qMin(row, from->rowCount() - 1), 0);
}

// Takes one of two paths. An emptied source grid leads to the question whether to withdraw the
// source table; agreeing moves the whole bill. Refusing falls through to the plain move, which
// then carries all the lines in the target grid and leaves the table in place.
void TMoveDishesForm::ConfirmMoveItems()
{
    const TQuery source =
        OpenSqlOn(QSqlDatabase(), QStringLiteral("select bTableID, bTableName from BillInfo where bID = :id"),
                  {{QStringLiteral("id"), SourceBillId}});
    const QString sourceTable = source.FieldByName(QStringLiteral("bTableID")).AsString();
    const QString s = QStringLiteral("[") + sourceTable + QStringLiteral("]")
                      + source.FieldByName(QStringLiteral("bTableName")).AsString();
    const QString targetText = QStringLiteral("[") + Target.TableId + QStringLiteral("]") + Target.TableName;
    // Both table ids, each quoted and followed by a comma: for tables A1 and B2 this gives
    // 'A1','B2', with the last comma kept. Either path passes the same text on.
    const QString refresh =
        QStringLiteral("'") + sourceTable + QStringLiteral("','") + Target.TableId + QStringLiteral("',");
    // The row count is tested first, so the question is asked only when no line is left in the
    // source grid.
    if (grd_Source->rowCount() == 0
        && ShowConfirmDlg(s + QStringLiteral(" 的消费项目已经全部转入 [") + Target.TableId + QStringLiteral("] ")
                          + Target.TableName + QStringLiteral(" 中!是否将 ") + s + QStringLiteral(" 退台?"))
               == prOK) {
        try {
            MoveAllLinesAndWithdraw(SourceBillId, Target);
        } catch (const EHallError &e) {
            ShowErrorDlg(QStringLiteral("退台时发生错误!原因:<br>") + e.Text());
            // The dialog stays open after a failed withdrawal, with both grids as they were.
            return;
        }
        // The log entry is written only when the data module exists; the finished move does not
        // depend on it.
        if (DM)
            WriteLogTold(QStringLiteral("POS"), QStringLiteral("将 ") + s + QStringLiteral(" 的消费项目全部转入 ")
                                                    + targetText + QStringLiteral(" 后进行退台! 账单号: [")
                                                    + SourceBillId + QStringLiteral("]"));
        NotifyTablesChanged(refresh);
        accept();
        return;
    }
    // These are the dID values that Prepare stored with the rows, brought along by MoveRow.
    QList<int> lines;
    for (int row = 0; row < grd_Target->rowCount(); ++row)
        lines << grd_Target->item(row, 0)->data(Qt::UserRole).toInt();
    try {
        // An exception here skips the notice to the tables, since control goes straight to the
        // handler.
        MoveBillLines(SourceBillId, Target, lines);
        NotifyTablesChanged(refresh);
    } catch (const EHallError &e) {
        // Nothing moved; the person learns why rather than finding the lines still here.
        ShowErrorDlg(e.Text());
    }
    // The plain move closes with the rejected result even when it succeeds; accept() is kept for
    // the case where the source table was withdrawn.
    reject();
}

// Gives the form a path by Enter alone: from the table box to the drop-down, from the filter to
// the bill list, from the list to the chosen bill, then line by line from the source grid.
// Returning true keeps the key from the widget itself.
bool TMoveDishesForm::eventFilter(QObject *watched, QEvent *event)
{
    // This test also protects the cast below, which is valid for key events only.
    if (event->type() != QEvent::KeyPress)
        return TBaseForm::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = IsEnter(key);
    if (watched == grd_Source && enter) {
        MoveRow(grd_Source, grd_Target);
        return true;
    }
    if (watched == grd_Target && enter) {
        MoveRow(grd_Target, grd_Source);
        return true;
    }
    if (watched == ed_Table && enter) {
        ed_Table->DropDown();
        return true;
    }
    if (watched == ed_Filter && enter) {
        grd_Bills->setFocus();
        return true;
    }
    if (watched == grd_Bills && enter) {
        ChooseBill(grd_Bills->currentRow());
        return true;
    }
    // In the drop-down, plus and minus press its two buttons, and the asterisk below leads back to
    // the filter. None of the three can therefore be typed into the filter text.
    if ((watched == ed_Filter || watched == grd_Bills) && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
        (key->key() == Qt::Key_Plus ? bt_ChooseOK : bt_ChooseCancel)->click();
        return true;
    }
    if ((watched == ed_Filter || watched == grd_Bills) && key->key() == Qt::Key_Asterisk) {
        ed_Filter->setFocus();
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

// Left and Right jump between the two line grids; the page keys stand for the two buttons at the
// bottom.
void TMoveDishesForm::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        event->accept();
        grd_Source->setFocus();
        return;
    case Qt::Key_Right:
        event->accept();
        grd_Target->setFocus();
        return;
    case Qt::Key_PageDown:
        event->accept();
        // Until a target is chosen the key is swallowed without effect.
        if (KWButton1->isEnabled())
            KWButton1->click();
        return;
    case Qt::Key_PageUp:
        event->accept();
        KWButton2->click();
        return;
    default: TBaseForm::FormKeyDown(event);
    }
}

// True means the source bill was moved whole and its table withdrawn. Moving single lines,
// cancelling and a failed move all give false, so a caller cannot tell from false that the bill is
// unchanged.
bool MoveDishesCommand(const QString &billId)
{
    TMoveDishesForm dialog;
    dialog.Prepare(billId);
    return dialog.exec() == QDialog::Accepted;
}
