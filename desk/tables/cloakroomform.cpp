/*
 * Keeps the cloakroom's list of deposits on screen and lets the operator add, change, hand out,
 * delete and print them. RunQuery reads the deposits that match the filter into Rows and fills the
 * grid in the same order; the commands find their deposit through Current, which maps the grid's
 * row back to Rows. Adding and changing go through TCloakroomItemDialog, which stores the deposit
 * itself, and the list is then read again. Errors from the deposit service are shown where they
 * are caught, and tickets go to the receipt printer as raw bytes.
 */
#include "desk/tables/cloakroomform.h"

#include "controls/imgbtn.h"
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/lookups/quickrangebutton.h"
#include "desk/deskregistry.h"
#include "devices/core/escpos.h"
#include "devices/posprint.h"
#include "devices/printqueue.h"
#include "devices/core/rawprinter.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/telling.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// Centres by putting half of the free width in front as spaces, rounded down. The time has 19
// characters, so on a line of 30 it gets (30 - 19) / 2 = 5 spaces; a text longer than the line
// gets none. The text is sent as Latin-1, one byte a character, so the number must stay within
// that set.
QByteArray DepositTicketBytes(const QString &number, const QDateTime &moment, int charsPerLine)
{
    const auto centred = [charsPerLine](const QString &text) {
        return QByteArray(std::max((charsPerLine - int(text.size())) / 2, 0), ' ') + text.toLatin1() + '\n';
    };
    // Double height leaves the character width alone, so both lines can be centred with the same
    // line length. The explicit length 3 is needed for the second sequence, whose last byte is
    // zero and would otherwise end the string early. The closing line feeds move the print out
    // past the head.
    return QByteArray("\x1b\x21\x10", 3) + centred(number) + QByteArray("\x1b\x21\x00", 3)
           + centred(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + QByteArray(5, '\n');
}

void PrintDepositTicket(const QString &number)
{
    const QString printer = gPosPrint.PosPrint;
    // An empty setting, the entry "无" and a printer that is not installed all end the call without
    // a message, so saving a deposit goes on undisturbed at a station without a receipt printer.
    if (printer.isEmpty() || printer == QStringLiteral("无") || !AnyPrinterInstalled({printer}))
        return;
    // A raw job has no driver font to measure: the width comes from the receipt paper.
    const int chars = std::max(ReceiptCharsPerLine(), 30);
    if (!SendRawJob(printer, DepositTicketBytes(number, CurrentDateTime(), chars)))
        ShowPrintFailure(kPrinterDriverError);
}

namespace {

QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Draws the button's face in code: a rounded plate in the given colour with the first two
// characters of the tip on it, so "新增寄存" shows "新增" and the full wording stays in the tool tip.
TImgBtn *PictureButton(const QString &name, const QString &tip, QColor colour, QWidget *parent)
{
    auto *button = new TImgBtn(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    QPixmap face(48, 40);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(130));
    p.drawRoundedRect(QRectF(2, 2, 44, 36), 6, 6);
    p.setPen(Qt::white);
    p.drawText(face.rect(), Qt::AlignCenter, tip.left(2));
    // Painting has to be finished before the pixmap is handed to the button.
    p.end();
    button->SetPic(face);
    button->setFixedSize(face.size());
    return button;
}

} // namespace

// The caller sets IsNew and fills the fields before running the dialog; Save then decides between
// adding and changing by that flag.
TCloakroomItemDialog::TCloakroomItemDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_GoodsCheckEdit"));
    setWindowTitle(QStringLiteral("物品寄存信息"));
    setFixedSize(420, 330);
    auto *grid = new QGridLayout(this);
    lb_DocNo = new QLabel(this);
    lb_DocNo->setObjectName(QStringLiteral("lb_DocNo"));
    ed_Name = new TKWEdit(this);
    ed_Res = new TKWEdit(this);
    ed_ResBewrite = new TKWEdit(this);
    mm_Memo = new TKWMemo(this);
    cb_Print = new TKWCheckBox(this);
    cb_Print->setText(QStringLiteral("打印寄存信息"));
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_OK->setToolTip(QStringLiteral("PgDn是PageDown键"));
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    bt_Cancel->setToolTip(QStringLiteral("PgUp是PageUp键"));
    grid->addWidget(Caption(QStringLiteral("寄存单号"), this), 0, 0);
    grid->addWidget(lb_DocNo, 0, 1);
    grid->addWidget(Caption(QStringLiteral("客户姓名"), this), 1, 0);
    grid->addWidget(ed_Name, 1, 1);
    grid->addWidget(Caption(QStringLiteral("物品名称"), this), 2, 0);
    grid->addWidget(ed_Res, 2, 1);
    grid->addWidget(Caption(QStringLiteral("物品描述"), this), 3, 0);
    grid->addWidget(ed_ResBewrite, 3, 1);
    grid->addWidget(Caption(QStringLiteral("寄存备注"), this), 4, 0, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(mm_Memo, 4, 1);
    grid->addWidget(cb_Print, 5, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bt_OK);
    buttons->addWidget(bt_Cancel);
    grid->addLayout(buttons, 6, 0, 1, 2);
    // In a dialog, Enter in an edit would otherwise click an auto-default button and could save a
    // half-filled deposit.
    for (QPushButton *b : {bt_OK, bt_Cancel})
        b->setAutoDefault(false);
    connect(bt_OK, &QPushButton::clicked, this, &TCloakroomItemDialog::Save);
    connect(bt_Cancel, &QPushButton::clicked, this, &TCloakroomItemDialog::reject);
}

void TCloakroomItemDialog::showEvent(QShowEvent *event)
{
    // The base class handles the showing first, so that the focus set afterwards stays on the item
    // name, although the customer's name stands above it.
    TBaseForm::showEvent(event);
    ed_Res->setFocus();
}

// Checks, stores, logs and prints in that order, and closes the dialog only when storing has
// succeeded.
void TCloakroomItemDialog::Save()
{
    TDeposit d;
    d.Id = lb_DocNo->text();
    d.Name = ed_Name->text();
    d.Item = ed_Res->text();
    d.Description = ed_ResBewrite->text();
    d.Memo = mm_Memo->toPlainText();
    // One of item, description and memo is enough. A customer's name alone does not count, and
    // spaces count as empty.
    if (d.Item.trimmed().isEmpty() && d.Description.trimmed().isEmpty() && d.Memo.trimmed().isEmpty()) {
        ShowWarningDlg(QStringLiteral("寄存信息不能为空！"));
        ed_Res->setFocus();
        return;
    }
    try {
        if (IsNew) {
            // The number shown was a preview; another station may have taken it since.
            d.Id = AddDeposit(d, gOperator);
            // NewDeposit reads the number from this label after the dialog has closed, so the
            // label must carry the stored number and not the preview.
            lb_DocNo->setText(d.Id);
        } else {
            ChangeDeposit(d, gOperator);
        }
    } catch (const EHallError &e) {
        // The dialog stays open with everything typed still in it, so the operator can try again.
        ShowErrorDlg(e.Text());
        return;
    }
    if (DM) {
        if (IsNew)
            WriteLogTold(QStringLiteral("添加"),
                         QStringLiteral("寄存物品") + d.Item.trimmed() + QStringLiteral("，寄存单号为") + d.Id);
        else
            WriteLogTold(QStringLiteral("修改"),
                         QStringLiteral("修改寄存物品") + d.Item.trimmed() + QStringLiteral(",寄存单号为") + d.Id);
    }
    // Printed after storing, so the ticket bears the number the deposit really got. A print
    // failure does not undo the deposit.
    if (cb_Print->Checked())
        PrintDepositTicket(d.Id);
    accept();
}

// PageDown and PageUp act like the two buttons whatever field has the focus; other keys go to the
// base form.
void TCloakroomItemDialog::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown) {
        event->accept();
        Save();
    } else if (event->key() == Qt::Key_PageUp) {
        event->accept();
        reject();
    } else {
        TBaseForm::FormKeyDown(event);
    }
}

namespace {

// The columns of the grid in order. The header labels and the values in RunQuery are listed by
// position, so a change here has to be made in both of them too; gcCount stays last because it
// gives the number of columns.
enum { gcID, gcDate, gcName, gcRes, gcBewrite, gcTakeDate, gcTakePwd, gcState, gcWaiter, gcTakeOp, gcMemo, gcCount };

} // namespace

TCloakroomForm::TCloakroomForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_GoodsCheck"));
    setWindowTitle(QStringLiteral("物品寄存"));
    setFixedSize(900, 560);
    auto *tools = new QHBoxLayout;
    bt_New = PictureButton(QStringLiteral("bt_New"), QStringLiteral("新增寄存"), QColor(0x2E, 0x8B, 0x57), this);
    bt_Edit = PictureButton(QStringLiteral("bt_Edit"), QStringLiteral("修改"), QColor(0x2E, 0x6D, 0xB4), this);
    bt_Delete = PictureButton(QStringLiteral("bt_Delete"), QStringLiteral("删除"), QColor(0xB2, 0x22, 0x22), this);
    bt_Print = PictureButton(QStringLiteral("bt_Print"), QStringLiteral("打印"), QColor(0x6A, 0x5A, 0xCD), this);
    bt_Take = PictureButton(QStringLiteral("bt_Take"), QStringLiteral("取走"), QColor(0xD2, 0x69, 0x1E), this);
    KWPNGButton2 =
        PictureButton(QStringLiteral("KWPNGButton2"), QStringLiteral("关闭"), QColor(0x70, 0x70, 0x70), this);
    for (TImgBtn *b : {bt_New, bt_Edit, bt_Delete, bt_Print, bt_Take})
        tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(KWPNGButton2);

    auto *filter = new QHBoxLayout;
    KWDtBegin = new TKWDateEdit(this);
    KWDtEnd = new TKWDateEdit(this);
    ed_Find = new TKWEdit(this);
    ed_Find->setObjectName(QStringLiteral("ed_Find"));
    // Enter in this box starts the query through returnPressed, so it must not move the focus on
    // as Tab does.
    ed_Find->SetTabOnEnter(false);
    ed_Find->setToolTip(QStringLiteral("可以输入物品名称或物品描述或备注或客户姓名或单号或接待人"));
    cb_State = new TKWComboBox(this);
    // The chosen text itself is passed to SearchDeposits, so these entries are filter values as
    // well as captions.
    cb_State->addItems({QStringLiteral("全部"), kDepositKept, kDepositTaken});
    BitBtn1 = new QPushButton(QStringLiteral("查询"), this);
    SpeedButton1 = new TQuickRangeButton(KWDtBegin, KWDtEnd, BitBtn1, this);
    filter->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    filter->addWidget(KWDtBegin);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(KWDtEnd);
    filter->addWidget(new QLabel(QStringLiteral("物品名称："), this));
    filter->addWidget(ed_Find, 1);
    filter->addWidget(new QLabel(QStringLiteral("状态"), this));
    filter->addWidget(cb_State);
    filter->addWidget(BitBtn1);
    filter->addWidget(SpeedButton1);

    ADOCheckRes = new QTableWidget(0, gcCount, this);
    ADOCheckRes->setObjectName(QStringLiteral("ADOCheckRes"));
    ADOCheckRes->setHorizontalHeaderLabels(
        {QStringLiteral("单据号"), QStringLiteral("日期"), QStringLiteral("客户姓名"), QStringLiteral("物品名称"),
         QStringLiteral("物品描述"), QString(), QString(), QStringLiteral("状态"), QStringLiteral("寄存人"),
         QStringLiteral("取走人"), QStringLiteral("备注")});
    // These two columns are filled like the others but hidden, which is why their headers are
    // empty.
    ADOCheckRes->setColumnHidden(gcTakeDate, true);
    ADOCheckRes->setColumnHidden(gcTakePwd, true);
    ADOCheckRes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ADOCheckRes->setSelectionBehavior(QAbstractItemView::SelectRows);
    ADOCheckRes->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *main = new QVBoxLayout(this);
    main->addLayout(tools);
    main->addLayout(filter);
    main->addWidget(ADOCheckRes, 1);
    PrepareGrids(this);

    connect(bt_New, &TImgBtn::OnMouseUp, this, &TCloakroomForm::NewDeposit);
    connect(bt_Edit, &TImgBtn::OnMouseUp, this, &TCloakroomForm::EditDeposit);
    connect(bt_Delete, &TImgBtn::OnMouseUp, this, &TCloakroomForm::DeleteSelected);
    connect(bt_Print, &TImgBtn::OnMouseUp, this, &TCloakroomForm::PrintSelected);
    connect(bt_Take, &TImgBtn::OnMouseUp, this, &TCloakroomForm::TakeDeposit);
    connect(KWPNGButton2, &TImgBtn::OnMouseUp, this, &TCloakroomForm::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &TCloakroomForm::RunQuery);
    connect(ed_Find, &QLineEdit::returnPressed, this, &TCloakroomForm::RunQuery);
    connect(ADOCheckRes, &QTableWidget::cellDoubleClicked, this, &TCloakroomForm::EditDeposit);

    const QDateTime today(CurrentDateTime().date(), QTime(0, 0));
    KWDtBegin->SetDate(today);
    KWDtEnd->SetDate(today);
    // Entry 1 is kDepositKept, so the form opens on today's deposits that are still here. It is
    // chosen before the signal is connected; otherwise the list would be read twice while the form
    // is being built.
    cb_State->setCurrentIndex(1);
    connect(cb_State, &QComboBox::currentIndexChanged, this, &TCloakroomForm::RunQuery);
    RunQuery();
    ed_Find->setFocus();
}

// Rows is assigned once the search has returned, so after an error the old list and the old grid
// remain and still match. Row n of the grid has to stay entry n of Rows, because Current and
// Locate rely on it; sorting the grid alone would make the commands act on the wrong deposit.
void TCloakroomForm::RunQuery()
{
    try {
        Rows =
            SearchDeposits(KWDtBegin->Date().date(), KWDtEnd->Date().date(), ed_Find->text(), cb_State->currentText());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    ADOCheckRes->setRowCount(0);
    for (const TDeposit &d : Rows) {
        const int row = ADOCheckRes->rowCount();
        ADOCheckRes->insertRow(row);
        const QString values[gcCount] = {d.Id,           d.Date,  d.Name,   d.Item,          d.Description, d.TakeDate,
                                         d.TakePassWord, d.State, d.Waiter, d.TakeOperation, d.Memo};
        for (int c = 0; c < gcCount; ++c)
            ADOCheckRes->setItem(row, c, new QTableWidgetItem(values[c]));
    }
    // Gives the commands a deposit to work on straight away.
    if (!Rows.isEmpty())
        ADOCheckRes->selectRow(0);
}

// Null when no row is current. The pointer leads into Rows and is void after the next RunQuery, so
// whatever is needed later has to be copied first.
const TDeposit *TCloakroomForm::Current() const
{
    const int row = ADOCheckRes->currentRow();
    return row >= 0 && row < Rows.size() ? &Rows.at(row) : nullptr;
}

// When the filter leaves the deposit out, nothing matches and the selection remains on the first
// row, where RunQuery put it.
void TCloakroomForm::Locate(const QString &id)
{
    for (int row = 0; row < Rows.size(); ++row)
        if (Rows.at(row).Id == id)
            ADOCheckRes->selectRow(row);
}

// Shows a preview of the next number; the final one is given when the dialog saves, and the row is
// looked up by that.
void TCloakroomForm::NewDeposit()
{
    TCloakroomItemDialog edit(this);
    edit.IsNew = true;
    try {
        edit.lb_DocNo->setText(NewDepositNumber(CurrentDateTime().date()));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    if (edit.exec() != QDialog::Accepted)
        return;
    RunQuery();
    Locate(edit.lb_DocNo->text());
}

void TCloakroomForm::EditDeposit()
{
    const TDeposit *d = Current();
    if (!d)
        return;
    // Copied because RunQuery replaces Rows, into which d points, before the id is needed again.
    const QString id = d->Id;
    TCloakroomItemDialog edit(this);
    edit.IsNew = false;
    edit.lb_DocNo->setText(id);
    edit.ed_Name->setText(d->Name);
    edit.ed_Res->setText(d->Item);
    edit.ed_ResBewrite->setText(d->Description);
    edit.mm_Memo->setPlainText(d->Memo);
    if (edit.exec() != QDialog::Accepted)
        return;
    RunQuery();
    Locate(id);
}

void TCloakroomForm::TakeDeposit()
{
    const TDeposit *d = Current();
    if (!d)
        return;
    // Tests the list as it was last read, which spares the question for a deposit known to be
    // gone; HandOutDeposit below has the final word.
    if (d->State == kDepositTaken) {
        ShowInfoDlg(QStringLiteral("该物品已被[取走]!"));
        return;
    }
    if (ShowConfirmDlg(QStringLiteral("确认客户要取走物品吗？")) != prOK)
        return;
    const TDeposit taken = *d;
    try {
        // Another station may have handed it out since the list was read.
        if (!HandOutDeposit(taken.Id, gOperator)) {
            ShowInfoDlg(QStringLiteral("该物品已被[取走]!"));
            // Read again so that the list catches up with what the other station did.
            RunQuery();
            return;
        }
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    if (DM)
        WriteLogTold(QStringLiteral("POS"),
                     QStringLiteral("取走物品：") + taken.Item + QStringLiteral(",寄存单号为") + taken.Id);
    RunQuery();
}

void TCloakroomForm::DeleteSelected()
{
    const TDeposit *d = Current();
    if (!d)
        return;
    // The copy keeps the item and number for the log without depending on Rows.
    const TDeposit gone = *d;
    // A deposit not yet collected gets a sharper question, since its record goes while the goods
    // are still here.
    if (ShowConfirmDlg(gone.State == kDepositKept ? QStringLiteral("该物品还没取走确定删除吗?")
                                                  : QStringLiteral("确定删除吗?"))
        != prOK)
        return;
    try {
        DeleteDeposit(gone.Id);
    } catch (const EHallError &e) {
        ShowInfoDlg(QStringLiteral("修改物品寄存信息时发生错误!原因:<br><RED>") + e.Text() + QStringLiteral("</C>"));
        return;
    }
    if (DM)
        WriteLogTold(QStringLiteral("删除"),
                     QStringLiteral("寄存物品") + gone.Item + QStringLiteral("，寄存单号为") + gone.Id);
    RunQuery();
    ShowInfoDlg(QStringLiteral("删除成功"));
}

void TCloakroomForm::PrintSelected()
{
    const TDeposit *d = Current();
    if (!d)
        return;
    // Judged by the state in the list as last read.
    if (d->State == kDepositTaken) {
        ShowErrorDlg(QStringLiteral("该物品已被[取走],不能再进行打印!"));
        return;
    }
    PrintDepositTicket(d->Id);
}

// Accepting, rejecting and closing the window all end here in a QDialog, so the column layout is
// saved on each of these ways out.
void TCloakroomForm::done(int result)
{
    SaveGridLayouts(this);
    TBaseForm::done(result);
}

void RegisterCloakroom()
{
    // The main window is looked up at each call, not at registration, and the form is built anew,
    // so it opens with the default filter every time.
    RegisterFunction(35, [] {
        TCloakroomForm form(MainWindowWidget());
        form.exec();
    });
}
