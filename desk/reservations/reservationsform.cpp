/*
 * Shows reservations in a list with two dependent grids, and offers a small chooser for picking
 * one of a table's reservations of today. Query fills the upper grid, its current row decides what
 * ShowTables reads, and the current table decides what ShowGoods reads, so a refresh runs from top
 * to bottom. The commands take the reservation number from the current row, hand the work to the
 * service functions and then query again. Database failures arrive as EHallError and are shown to
 * the user here. RegisterReservations connects both windows and the expiry pass to the rest of the
 * desk.
 */
#include "desk/reservations/reservationsform.h"
#include "controls/kwtimeedit.h"
#include "core/searchtext.h"

#include "controls/kwpngbutton.h"
#include "service/billguard.h"
#include "desk/deskregistry.h"
#include "desk/reservations/reservationdialog.h"
#include "desk/reservations/destinegrid.h"
#include "service/destineops.h"
#include "desk/reservations/reservationslotsform.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "foundation/outcomebox.h"
#include "core/textutil.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A command picture: the command's name on the list's green face (the buttons have no captions).
QImage CommandPicture(const QString &name)
{
    QImage picture(64, 44, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting; otherwise the
    // area outside the rounded corners would show rubbish.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, picture.height());
    face.setColorAt(0, QColor(0x6C, 0xB8, 0x6A));
    face.setColorAt(1, QColor(0x3C, 0x8A, 0x3A));
    p.setBrush(face);
    p.setPen(QColor(0x2E, 0x6E, 0x2C));
    // The half-pixel inset centres the one-pixel outline on whole pixels: for a width of 64 the
    // rectangle runs from 0.5 to 63.5, and the pen covers exactly 0 to 64 without being cut at the
    // edge.
    p.drawRoundedRect(QRectF(0.5, 0.5, picture.width() - 1, picture.height() - 1), 7, 7);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, name);
    return picture;
}

// dID has to stay the first column, because SelectReservation compares the text of column 0. The
// commands read dID, dName and dArriveTime through GridText by field name, so those names must
// match the fields of DestineInfo.
QList<TGridColumn> ReservationColumns()
{
    return {DestineColumn(QStringLiteral("dID"), QStringLiteral("预订单号"), 110),
            DestineColumn(QStringLiteral("dName"), QStringLiteral("客户姓名"), 80),
            DestineColumn(QStringLiteral("dTel"), QStringLiteral("联系手机"), 100),
            DestineColumn(QStringLiteral("dState"), QStringLiteral("预订状态"), 70, 2),
            DestineColumn(QStringLiteral("dNowDate"), QStringLiteral("添加时间"), 120),
            DestineColumn(QStringLiteral("dArriveTime"), QStringLiteral("预抵时间"), 120),
            DestineColumn(QStringLiteral("dSaveTimes"), QStringLiteral("保留时长(分钟)"), 100),
            DestineColumn(QStringLiteral("dMoney"), QStringLiteral("预订押金"), 80, 1),
            DestineColumn(QStringLiteral("dPersonNum"), QStringLiteral("消费人数"), 70),
            DestineColumn(QStringLiteral("dCriterion"), QStringLiteral("餐台标准(人/餐台)"), 120),
            DestineColumn(QStringLiteral("dMemo"), QStringLiteral("备注"), 160),
            HiddenColumn(QStringLiteral("dPeriodTimeID"), QStringLiteral("预订时段编号"), 110),
            HiddenColumn(QStringLiteral("dCancelTime"), QStringLiteral("预订取消时间"), 120),
            HiddenColumn(QStringLiteral("dAutoCancel"), QStringLiteral("是否过期自动取消"), 120),
            HiddenColumn(QStringLiteral("dDate"), QStringLiteral("预订日期"), 80),
            HiddenColumn(QStringLiteral("dTime"), QStringLiteral("dTime"), 60)};
}

// tID is hidden but must remain in the list: ShowGoods takes it from the current row to find the
// dishes of that table.
QList<TGridColumn> TableColumns()
{
    return {DestineColumn(QStringLiteral("tRoomID"), QStringLiteral("餐厅"), 70),
            DestineColumn(QStringLiteral("tTabelID"), QStringLiteral("餐台"), 70),
            DestineColumn(QStringLiteral("tState"), QStringLiteral("状态"), 70, 2),
            HiddenColumn(QStringLiteral("tID"), QStringLiteral("tID"), 120),
            HiddenColumn(QStringLiteral("tBillID"), QStringLiteral("tBillID"), 110),
            HiddenColumn(QStringLiteral("tMoney"), QStringLiteral("消费金额"), 80, 1)};
}

// The rows come from the join in ShowGoods, so a column here may name a field of DestineGoods or
// of GoodsInfo.
QList<TGridColumn> GoodsColumns()
{
    return {DestineColumn(QStringLiteral("gGoodsID"), QStringLiteral("商品编号"), 70),
            DestineColumn(QStringLiteral("gName"), QStringLiteral("商品名称"), 110),
            DestineColumn(QStringLiteral("gUnit"), QStringLiteral("单位"), 50),
            DestineColumn(QStringLiteral("gSpec"), QStringLiteral("规格型号"), 70),
            DestineColumn(QStringLiteral("gGoodsPrice"), QStringLiteral("单价"), 65, 1),
            DestineColumn(QStringLiteral("gGoodsNum"), QStringLiteral("数量"), 55),
            DestineColumn(QStringLiteral("gGoodsMoney"), QStringLiteral("总额"), 70, 1),
            HiddenColumn(QStringLiteral("id"), QStringLiteral("id"), 50),
            HiddenColumn(QStringLiteral("gBillTableID"), QStringLiteral("gBillTableID"), 120)};
}

} // namespace

// Builds the controls first and connects them afterwards, since the connections need the buttons
// and grids to exist. The constructor makes no call to Query itself.
TReservationsForm::TReservationsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_DestineManage"));
    setWindowTitle(QStringLiteral("预订管理"));
    // The controls are placed by absolute coordinates worked out for this size: the lower boxes
    // end at 372 + 240 = 612 and the right one at 316 + 576 = 892. A change of size means moving
    // them by hand.
    setFixedSize(900, 620);
    auto *l = new QLabel(QStringLiteral("查询条件："), this);
    l->setGeometry(8, 10, 70, 22);
    ed_Find = new QLineEdit(this);
    ed_Find->setToolTip(QStringLiteral("可以输入客户姓名、联系电话查询"));
    ed_Find->setGeometry(78, 10, 150, 22);
    l = new QLabel(QStringLiteral("预订时间："), this);
    l->setGeometry(240, 10, 70, 22);
    // Read once so that both ends of the range rest on the same day. On 31 March the range is 1
    // March 00:00:00 to 31 March 23:59:59; an arrival after today is listed only once the end date
    // is moved forward.
    const QDate today = CurrentDateTime().date();
    de_From = new QDateEdit(today.addDays(-30), this);
    de_From->setGeometry(310, 10, 100, 22);
    te_From = new TKWTimeEdit(QTime(0, 0, 0), this);
    te_From->setGeometry(412, 10, 80, 22);
    l = new QLabel(QStringLiteral("至"), this);
    l->setGeometry(496, 10, 16, 22);
    de_To = new QDateEdit(today, this);
    de_To->setGeometry(514, 10, 100, 22);
    te_To = new TKWTimeEdit(QTime(23, 59, 59), this);
    te_To->setGeometry(616, 10, 80, 22);
    for (QDateEdit *d : {de_From, de_To}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit *t : {te_From, te_To})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    cb_Valid = new QCheckBox(QStringLiteral("只显示有效预订"), this);
    cb_Valid->setGeometry(704, 10, 130, 22);
    cb_Valid->setChecked(true);

    // Each entry ties a member pointer to its object name and caption, and the order of entries is
    // the order on screen from left to right. A new command needs an entry here and a connection
    // further down.
    const struct {
        TKWPNGButton **button;
        const char *name, *picture;
    } buttons[] = {{&KWPNGButton7, "KWPNGButton7", "添加"}, {&KWPNGButton1, "KWPNGButton1", "查询"},
                   {&KWPNGButton2, "KWPNGButton2", "修改"}, {&KWPNGButton3, "KWPNGButton3", "取消"},
                   {&KWPNGButton4, "KWPNGButton4", "恢复"}, {&KWPNGButton9, "KWPNGButton9", "退押金"},
                   {&KWPNGButton8, "KWPNGButton8", "设置"}, {&KWPNGButton5, "KWPNGButton5", "关闭"}};
    int x = 8;
    for (const auto &b : buttons) {
        *b.button = new TKWPNGButton(this);
        (*b.button)->setObjectName(QLatin1String(b.name));
        (*b.button)->SetPicture(CommandPicture(QString::fromUtf8(b.picture)));
        (*b.button)->setGeometry(x, 40, 68, 50);
        // Buttons are 68 wide and stepped by 74, which leaves a gap of 6. The eighth starts at 8 +
        // 7 * 74 = 526 and ends at 594, well inside the window.
        x += 74;
    }
    grid_Destine = NewDestineGrid(this, QStringLiteral("grd_Destine"), ReservationColumns());
    grid_Destine->setGeometry(8, 96, 884, 270);
    auto *gbt = new QGroupBox(QStringLiteral("预订餐台信息"), this);
    gbt->setGeometry(8, 372, 300, 240);
    grid_Tables = NewDestineGrid(gbt, QStringLiteral("grd_DestineTable"), TableColumns());
    grid_Tables->setGeometry(6, 20, 288, 212);
    auto *gbg = new QGroupBox(QStringLiteral("相关餐台预订商品详细"), this);
    gbg->setGeometry(316, 372, 576, 240);
    grid_Goods = NewDestineGrid(gbg, QStringLiteral("grd_DestineGoods"), GoodsColumns());
    grid_Goods->setGeometry(6, 20, 564, 212);

    // The reservation grid's pop-up; only the column chooser and "取消预订" act.
    pm_Destine = new QMenu(this);
    pm_Destine->setObjectName(QStringLiteral("pm_Destine"));
    pm_Destine->addAction(QStringLiteral("添加预订"));
    pm_Destine->addAction(QStringLiteral("修改预订"));
    pm_Destine->addAction(QStringLiteral("取消预订"), this, &TReservationsForm::CancelSelected);
    pm_Destine->addAction(QStringLiteral("恢复预订"));
    pm_Destine->addAction(QStringLiteral("退还押金"), this, &TReservationsForm::RefundSelected);
    pm_Destine->addAction(QStringLiteral("预订设置"));
    pm_Destine->addSeparator();
    pm_Destine->addAction(QStringLiteral("设置显示列"), this, [this] { ChooseGridColumns(grid_Destine); });
    // Without this policy the view does not emit customContextMenuRequested, and the pop-up would
    // not appear. The signal of a scroll area gives its position in viewport coordinates, which is
    // why the handler maps it through the viewport and not through the view.
    grid_Destine->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_Destine->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pm_Destine->popup(grid_Destine->View()->viewport()->mapToGlobal(at)); });

    connect(KWPNGButton7, &TKWPNGButton::OnClick, this, &TReservationsForm::AddReservation);
    connect(KWPNGButton1, &TKWPNGButton::OnClick, this, &TReservationsForm::Query);
    connect(KWPNGButton2, &TKWPNGButton::OnClick, this, &TReservationsForm::ModifyReservation);
    OnRowDoubleClick(grid_Destine, [this] { ModifyReservation(); });
    connect(KWPNGButton3, &TKWPNGButton::OnClick, this, &TReservationsForm::CancelSelected);
    connect(KWPNGButton4, &TKWPNGButton::OnClick, this, &TReservationsForm::RestoreSelected);
    connect(KWPNGButton9, &TKWPNGButton::OnClick, this, &TReservationsForm::RefundSelected);
    connect(KWPNGButton8, &TKWPNGButton::OnClick, this, [this] {
        TReservationSlotsForm list(this);
        list.exec();
    });
    connect(KWPNGButton5, &TKWPNGButton::OnClick, this, &QDialog::reject);
    // clicked is emitted for the user's action but not for setChecked, so code may set the box
    // without starting a query.
    connect(cb_Valid, &QCheckBox::clicked, this, &TReservationsForm::Query);
    // These two hooks form the chain from reservation to tables to dishes. ShowTables also calls
    // ShowGoods directly, so the dish grid is read again even if the table grid reports no change
    // of row.
    OnCurrentRow(grid_Destine, [this] { ShowTables(); });
    OnCurrentRow(grid_Tables, [this] { ShowGoods(); });
    PrepareGrids(this);
}

// Both accept and reject of a QDialog end in done, and the close button is connected to reject, so
// the grid layouts are saved here whichever result closes the window.
void TReservationsForm::done(int result)
{
    SaveGridLayouts(this);
    TBaseForm::done(result);
}

// Return in the search field runs the query. Giving true consumes the key, so neither the field
// nor the dialog handles it as well.
bool TReservationsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_Find && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        Query();
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

// Lists the reservations whose arrival lies in the chosen range and that match the search text,
// then refreshes the dependent grids.
void TReservationsForm::Query()
{
    // The bounds are passed to the minute, so the seconds shown in the time fields have no effect:
    // 23:59:59 is sent as 23:59.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    // A ticked box sends all = 0, which leaves only rows with dState = 0. An unticked box sends 1,
    // which makes the first half of the "or" true for every row and switches the state test off.
    TParameterMaps params{{QStringLiteral("b"), QDateTime(de_From->date(), te_From->time()).toString(format)},
                          {QStringLiteral("e"), QDateTime(de_To->date(), te_To->time()).toString(format)},
                          {QStringLiteral("all"), cb_Valid->isChecked() ? 0 : 1}};
    // The resulting text is appended straight after "and" in the statement, so it must be a
    // complete condition for an empty search field too.
    const QString match = SearchCondition(
        {{QStringLiteral("dName"), QStringLiteral("dTel"), QStringLiteral("dID"), QStringLiteral("dMemo")},
         {QStringLiteral("dNameJm")}},
        ed_Find->text(), params);
    try {
        ShowRows(
            grid_Destine,
            OpenSqlOn(QSqlDatabase(),
                      QStringLiteral(
                          "select * from DestineInfo where dArriveTime between :b and :e and (:all = 1 or dState = 0) "
                          "and ")
                          + match,
                      params));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // Runs after a failed query as well, so the lower grids are read for whatever row is then
    // current.
    ShowTables();
}

// Finds the tables by tBillID, which holds the reservation's dID. The goods follow even when this
// read fails.
void TReservationsForm::ShowTables()
{
    try {
        ShowRows(grid_Tables,
                 OpenSqlOn(QSqlDatabase(), QStringLiteral("select * from DestineTable where tBillID=:dID order by tID"),
                           {{QStringLiteral("dID"), GridText(grid_Destine, QStringLiteral("dID"))}}));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    ShowGoods();
}

// Reads the dishes booked for the current table. The join leaves out a dish whose gGoodsID has no
// entry in GoodsInfo.
void TReservationsForm::ShowGoods()
{
    try {
        ShowRows(grid_Goods,
                 OpenSqlOn(QSqlDatabase(),
                           QStringLiteral(
                               "select * from DestineGoods,GoodsInfo where (DestineGoods.gGoodsID=GoodsInfo.gID) and "
                               "(DestineGoods.gBillTableID=:tID) order by id"),
                           {{QStringLiteral("tID"), GridText(grid_Tables, QStringLiteral("tID"))}}));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

// Makes the first row with this number current again after a reload. If the new result does not
// contain it, for instance because the arrival was moved out of the range, the current row stays
// as Query left it.
void TReservationsForm::SelectReservation(const QString &destId)
{
    // The number is the first column; rows as the person sees them.
    const QAbstractItemModel *rows = grid_Destine->View()->model();
    for (int r = 0; r < rows->rowCount(); ++r)
        if (rows->index(r, 0).data().toString().trimmed() == destId) {
            // The index comes from the view's own model, as setCurrentIndex requires; an index of
            // an underlying source model would not be accepted.
            grid_Destine->View()->setCurrentIndex(rows->index(r, 0));
            return;
        }
}

namespace {

// An empty text from MarkTodaysReservedTables means success. An error is only reported: it neither
// undoes the reservation nor stops the caller.
void MarkReservedTables()
{
    if (const QString error = MarkTodaysReservedTables(); !error.isEmpty())
        ShowErrorDlg(error);
}

} // namespace

// The dialog starts in TEditKind::Add by default, so nothing has to be set before exec. Leaving it
// without accepting keeps the list as it is.
void TReservationsForm::AddReservation()
{
    TReservationDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Query();
    MarkReservedTables();
}

void TReservationsForm::ModifyReservation()
{
    // Kept in a local variable because Query reloads the grid; reading the current row afterwards
    // could give a different reservation.
    const QString destId = GridText(grid_Destine, QStringLiteral("dID"));
    if (destId.isEmpty())
        return;
    TReservationDialog dialog(this);
    try {
        // Must precede exec, since it fills the fields and makes the working copy. If it fails,
        // the dialog is never shown.
        dialog.LoadForModify(destId);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    Query();
    SelectReservation(destId);
    MarkReservedTables();
}

// Cancels the current reservation after a question; without a selected row the first test ends the
// method before anything is asked. The service call gives back the tables concerned, and an empty
// text means there is nobody to notify.
void TReservationsForm::CancelSelected()
{
    const QString destId = GridText(grid_Destine, QStringLiteral("dID"));
    if (destId.isEmpty() || ShowConfirmDlg(QStringLiteral("您确认要取消您所选的预订吗？")) == 2)
        return;
    QString tables;
    try {
        tables = CancelReservation(destId, GridText(grid_Destine, QStringLiteral("dName")));
    } catch (const EHallError &e) {
        // Rolled back: the list still shows what is stored.
        ShowActionFailure(QStringLiteral("取消预订单 ") + destId + QLatin1Char(' '), e);
        return;
    }
    Query();
    if (!tables.isEmpty())
        NotifyTableStatesChanged(tables);
}

// Follows the same course as CancelSelected, but also passes the arrival time. Name and time come
// from the grid, so they are the values of the last query.
void TReservationsForm::RestoreSelected()
{
    const QString destId = GridText(grid_Destine, QStringLiteral("dID"));
    if (destId.isEmpty() || ShowConfirmDlg(QStringLiteral("您确认要恢复您所选的预订吗？")) == 2)
        return;
    QString tables;
    try {
        tables = RestoreReservation(destId, GridText(grid_Destine, QStringLiteral("dName")),
                                    GridText(grid_Destine, QStringLiteral("dArriveTime")));
    } catch (const EHallError &e) {
        ShowActionFailure(QStringLiteral("恢复预订单 ") + destId + QLatin1Char(' '), e);
        return;
    }
    Query();
    if (!tables.isEmpty())
        NotifyTableStatesChanged(tables);
}

// The steps go from permission to a fresh read of the deposit, a possible refusal, the question
// and finally the refund. Each one can end the method, and up to the last nothing has been paid
// back.
void TReservationsForm::RefundSelected()
{
    const QString destId = GridText(grid_Destine, QStringLiteral("dID"));
    // The money leaves the drawer as a deposit given back: the deposit command's right.
    if (destId.isEmpty() || !PermitDeskAction(6))
        return;
    TRefundableDeposit deposit;
    try {
        // Read by number at this moment instead of taken from the dMoney column, which may be
        // older. The question and the refund then use this same deposit, so the amount paid back
        // is the one put to the user.
        deposit = ReadRefundableDeposit(destId);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    if (const QString refusal = DepositRefundRefusal(deposit); !refusal.isEmpty()) {
        ShowWarningDlg(refusal);
        return;
    }
    if (ShowConfirmDlg(DepositRefundQuestion(destId, deposit)) != prOK)
        return;
    try {
        RefundReservationDeposit(destId, deposit.Amount);
    } catch (const EHallError &e) {
        ShowActionFailure(QStringLiteral("退还预订单 ") + destId + QStringLiteral(" 的押金"), e);
    }
    // Unlike cancelling and restoring, this also runs after a failure, so the list shows what is
    // stored in either case.
    Query();
    SelectReservation(destId);
}

// Fills the list with today's reservations of one table. Entry i of m_ids belongs to row i of the
// tree, so the rows must not be sorted or removed without changing m_ids in the same way.
TReservationOpenForm::TReservationOpenForm(const QString &tableId, QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_DestineOpen"));
    setWindowTitle(QStringLiteral("预订开单"));
    setFixedSize(460, 320);
    auto *caption = new QLabel(QStringLiteral("选择预订宾客"), this);
    caption->setGeometry(8, 6, 444, 26);
    caption->setFrameShape(QFrame::Panel);
    caption->setFrameShadow(QFrame::Raised);
    caption->setAlignment(Qt::AlignCenter);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    lv_Guests = new QTreeWidget(this);
    lv_Guests->setGeometry(8, 34, 444, 230);
    lv_Guests->setRootIsDecorated(false);
    lv_Guests->setHeaderLabels(
        {QStringLiteral("宾客姓名"), QStringLiteral("联系电话"), QStringLiteral("预留时间"), QStringLiteral("备注")});
    // The last column gets no width because a tree's header stretches its last section by default:
    // the first three take 330 of the 444 pixels and the memo gets the remainder.
    for (const auto &[column, width] : {std::pair{0, 100}, std::pair{1, 100}, std::pair{2, 130}})
        lv_Guests->setColumnWidth(column, width);
    btn_Open = new QPushButton(QStringLiteral("开台(PgDn)"), this);
    btn_Open->setToolTip(QStringLiteral("PgDn是PageDown键"));
    btn_Open->setGeometry(240, 276, 100, 30);
    btn_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    btn_Cancel->setToolTip(QStringLiteral("PgUp是PageUp键"));
    btn_Cancel->setGeometry(350, 276, 100, 30);
    try {
        // The reservations are fetched before the first row is made, so a failed read leaves the
        // list empty; the window still opens with it.
        for (const TReservationChoice &c : TodaysReservationsOfTable(tableId)) {
            auto *item = new QTreeWidgetItem(lv_Guests, {c.Name, c.Tel, c.CancelTime, c.Memo});
            // ItemIsUserCheckable is left out on purpose of the click handler: with it, a click on
            // the box itself would be toggled once by Qt and once by the handler, and end up
            // unchanged.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable); // the click below ticks it
            item->setCheckState(0, Qt::Unchecked);
            m_ids << c.Id;
        }
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // A click toggles an entry; ticking one unticks the others.
    connect(lv_Guests, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // With A ticked, a click on B ticks B and clears A; a second click on B leaves nothing
        // ticked. At most one entry is therefore ticked at a time.
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        if (item->checkState(0) == Qt::Checked)
            for (int i = 0; i < lv_Guests->topLevelItemCount(); ++i)
                if (lv_Guests->topLevelItem(i) != item)
                    lv_Guests->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    });
    connect(btn_Open, &QPushButton::clicked, this, [this] {
        // Cleared first, so that no earlier choice survives. With nothing ticked the window is
        // still accepted and DestID stays empty, which callers must tell apart from a cancelled
        // window.
        DestID.clear();
        for (int i = 0; i < lv_Guests->topLevelItemCount(); ++i)
            if (lv_Guests->topLevelItem(i)->checkState(0) == Qt::Checked) {
                DestID = m_ids.value(i);
                break;
            }
        accept();
    });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The page keys go through click, so they take the same path as the mouse and do nothing while a
// button is disabled. Other keys are left to the base form.
void TReservationOpenForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown) {
        btn_Open->click();
        event->accept();
    } else if (event->key() == Qt::Key_PageUp) {
        btn_Cancel->click();
        event->accept();
    } else {
        TBaseForm::FormKeyDown(event);
    }
}

void RegisterReservations()
{
    DeskServices().RefreshReservationStates = [] { StartReservationExpiryPass(); };
    // Gives false when the chooser is cancelled and leaves destId untouched. True only says that
    // it was accepted: destId is empty if no guest was ticked.
    DeskServices().ChooseReservation = [](const QString &tableId, QString &destId) {
        TReservationOpenForm chooser(tableId);
        if (chooser.exec() != QDialog::Accepted)
            return false;
        destId = chooser.DestID;
        return true;
    };
    // The property on the timer records that the pass is already connected, so a second
    // registration does not make it run twice per tick. Without a data module or timer this step
    // is skipped.
    if (DM && DM->Timer_Destine && !DM->Timer_Destine->property("reservationPass").toBool()) {
        DM->Timer_Destine->setProperty("reservationPass", true);
        // The timer is also the context object, so the connection ends together with it.
        QObject::connect(DM->Timer_Destine, &QTimer::timeout, DM->Timer_Destine, [] { StartReservationExpiryPass(); });
    }
    // The list is created anew for each call and lives until exec returns, so filters and
    // selection do not carry over through this object.
    RegisterFunction(33, [] {
        TReservationsForm list;
        list.exec();
    });
}
