/*
 * Shows a bill's lines beside a column of buttons whose meaning depends on m_level: 1 is the
 * start, 2 works on the chosen line, 3 on discounts, 4 shows totals, 6 holds the kitchen's
 * actions, 0 is a choice list and 8 marks the dishes of a pending order. A touch goes to
 * buttonClick, which asks the operator, calls the order service and reloads the lines after a
 * change to them. Rows point into m_lines, or at level 8 at the caller's dishes, so pointers taken
 * before a reload end with it. Table notices wait while another modal window is on top.
 */
#include "order/touchbillform.h"

#include "core/bounds.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/tellwhenfree.h"
#include "service/orderlines.h"
#include "service/orderops.h"
#include "order/touchdishorderform.h"
#include "order/pfunction.h"
#include "order/tableactions.h"
#include "order/touchprint.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/kwtouchgrid.h"
#include "touch/touchkeypad.h"
#include "touchcore/posoptions.h"
#include "touchcore/resstr.h"
#include "touchcore/touchoperator.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// The buttons by place in `bt_`, then ".", "-" and "+".
enum { kDot = 10, kUp = 11, kDown = 12, kButtons = 13 };

// The buttons each level shows (bit n: button n above); level 0 adds its entries' buttons.
int ShownButtons(int level)
{
    // Bit n stands for button n: level 3 gives 1 + 2 + 4 = 7, level 4 gives 1 + 32 = 33.
    auto bits = [](std::initializer_list<int> buttons) {
        int mask = 0;
        for (int b : buttons)
            mask |= 1 << b;
        return mask;
    };
    switch (level) {
    case 0: return bits({kDot, 0, kUp, kDown});
    case 1: return bits({kDot, 0, 1, 2, 3, 4, 6, 7, kUp, kDown});
    case 2: return bits({0, 1, 2, 3, 4, kUp, kDown});
    case 3: return bits({0, 1, 2});
    case 4: return bits({0, 5});
    case 6: return bits({0, 1, 2, 3, 4, kUp, kDown});
    case 8: return bits({0, 1, 2, 6, 7, kUp, kDown});
    default: return 0;
    }
}

// The fixed columns after 菜品: 数量, 价格, 小计, 时间, 员工 and the state picture; 编号 before it
// is as wide as the longest goods id shown (a 13-digit bar code whole), at least 60.
constexpr int kFixedColumns = 60 + 70 + 70 + 80 + 80 + 30;
// The least width of the id column; fitColumns widens it for longer ids.
constexpr int kIdColumn = 60;
// The width kept free at the right edge for the buttons; the grid and the totals end to the left
// of it.
constexpr int kButtonColumn = 160;

// The state picture: a coloured mark with the state's first character.
void DrawKitchenState(QPainter &canvas, const QRect &cell, int state)
{
    // States other than -1, 1 and 3 leave the cell empty, and they return before the painter is
    // touched.
    QString mark;
    QColor color;
    if (state == -1) {
        mark = QStringLiteral("免");
        color = QColor(0xC0, 0x30, 0x30);
    } else if (state == 1) {
        mark = QStringLiteral("等");
        color = QColor(0x30, 0x60, 0xC0);
    } else if (state == 3) {
        mark = QStringLiteral("催");
        color = QColor(0xE0, 0x80, 0x00);
    } else {
        return;
    }
    // The circle fits the smaller side with a margin: a cell of 30 by 24 gives a side of 20 and a
    // letter of 14 pixels. The letter never gets smaller than 8.
    const int side = qMin(cell.width(), cell.height()) - 4;
    const QRect r(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
    // The painter is the grid's own, so pen, brush, font and render hint must be put back for the
    // cells drawn after this one.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(color);
    canvas.drawEllipse(r);
    canvas.setPen(Qt::white);
    QFont f = canvas.font();
    f.setPixelSize(qMax(8, side - 6));
    canvas.setFont(f);
    canvas.drawText(r, Qt::AlignCenter, mark);
    canvas.restore();
}

} // namespace

namespace {

// The order screens open now (a pending view among them, which follows nothing).
QList<TTouchBillForm *> &OpenBillForms()
{
    static QList<TTouchBillForm *> forms;
    return forms;
}

} // namespace

void FollowTableNotice(const QStringList &tables)
{
    // Walks a copy of the list: a form may show a message while it follows the notice, and forms
    // that open or close meanwhile change the list itself.
    for (TTouchBillForm *form : QList<TTouchBillForm *>(OpenBillForms()))
        form->TablesChanged(tables);
}

TTouchBillForm::TTouchBillForm(QWidget *parent) : TTouchForm(parent)
{
    OpenBillForms() << this;
    // The signal comes from QObject's destructor, when this class's own members are gone already.
    // The pointer therefore serves just as the key to remove and must not be used to reach the
    // form.
    connect(this, &QObject::destroyed, [this] { OpenBillForms().removeAll(this); });
    // The waiter stays here between orders: a kitchen printer's late failure is told over it
    // (it often opens only as the first order's dish screen closes).
    MarkWorkingScreen(this);
    setObjectName(QStringLiteral("frm_AddFoodMain"));
    MakeFullScreen(this);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x1E, 0x3C, 0x5A));
    setPalette(p);

    grd_DishList = new TKWTouchGrid(this);
    grd_DishList->setObjectName(QStringLiteral("grd_DishList"));
    grd_DishList->SetItemHeight(24);
    grd_DishList->SetTitleHeight(28);
    grd_DishList->SetItemFont(TouchBoldFont(15));
    grd_DishList->SetTitleFont(TouchBoldFont(15));
    grd_DishList->SetColor(Qt::white);
    // The order must match the SubItems that reloadLines and fillPendingRows set; fitColumns sets
    // the widths of columns 0 and 1, and column 7 is painted by the handler below.
    const struct {
        const char *caption;
        int width;
        TAlignment alignment;
    } columns[] = {{"编号", 60, taLeftJustify},  {"菜品", 200, taLeftJustify},
                   {"数量", 60, taRightJustify}, {"价格", 70, taRightJustify},
                   {"小计", 70, taRightJustify}, {"时间", 80, taCenter},
                   {"员工", 80, taLeftJustify},  {"", 30, taCenter}};
    for (const auto &c : columns) {
        TKWListColumn *column = grd_DishList->Columns().Add();
        column->SetCaption(QString::fromUtf8(c.caption));
        column->SetWidth(c.width);
        column->SetAlignment(c.alignment);
    }
    connect(grd_DishList, &TKWTouchGrid::OnDrawSubItem, this,
            [](TKWTouchGrid *, QPainter *canvas, QRect rect, TKWGridItem *item, int column, bool &defaultDraw) {
                // Column 7 has no text of its own: the state is read from the row's dish at
                // painting time, so a changed KitchenState needs no more than a repaint.
                if (column != 7 || !item->Data())
                    return;
                defaultDraw = false;
                DrawKitchenState(*canvas, rect, static_cast<TDish *>(item->Data())->KitchenState);
            });
    // At level 2 the caption of button 2 depends on the chosen line, given away already or not, so
    // a new selection renews the captions.
    connect(grd_DishList, &TKWTouchGrid::OnSelectItem, this, [this] {
        if (m_level == 2)
            setCaptions();
    });

    // Buttons 0 to 9 and the three special ones are made alike; n runs through the same numbers
    // that ShownButtons and buttonClick use. The digit key comes from '0' + n, which holds because
    // the special numbers are dealt with before it.
    for (int n = 0; n < kButtons; ++n) {
        auto *b = new TKWTouchButton(this);
        b->setFont(TouchBoldFont(20));
        b->SetTitleFont(TouchBoldFont(12));
        b->SetColor(KWColor(0xF9D59D));
        const QChar key = n == kDot    ? QLatin1Char('.')
                          : n == kUp   ? QLatin1Char('-')
                          : n == kDown ? QLatin1Char('+')
                                       : QChar('0' + n);
        b->HotKey().SetKey(key);
        b->setObjectName(n == kDot    ? QStringLiteral("bt_Dot")
                         : n == kUp   ? QStringLiteral("bt_Up")
                         : n == kDown ? QStringLiteral("bt_Down")
                                      : QStringLiteral("bt_%1").arg(n));
        // A notice that arrived during the button's prompts was put off, so it is followed here as
        // soon as the action is over.
        connect(b, &TKWTouchButton::OnClick, this, [this, n] {
            buttonClick(n);
            followIfPending();
        });
        if (n < 10)
            bt_[n] = b;
    }
    // The array bt_ holds just the ten digits; these three are fetched by the object names given
    // in the loop.
    bt_Dot = findChild<TKWTouchButton *>(QStringLiteral("bt_Dot"));
    bt_Up = findChild<TKWTouchButton *>(QStringLiteral("bt_Up"));
    bt_Down = findChild<TKWTouchButton *>(QStringLiteral("bt_Down"));
    bt_Dot->setFont(TouchBoldFont(16));
    bt_Up->SetCaption(QStringLiteral("▲"));
    bt_Down->SetCaption(QStringLiteral("▼"));
    bt_[0]->SetColor(KWColor(0x625EF7));

    pl_CalcBill = new TKWTouchPanel(this);
    pl_CalcBill->setObjectName(QStringLiteral("pl_CalcBill"));
    pl_CalcBill->SetColor(KWColor(0xEAEBC2));
    const char *heads[] = {"折扣方案", "原价合计", "折扣金额", "抹零金额", "总  价"};
    // Five rows 40 pixels apart: the last starts at 12 + 160 = 172 and ends at 206, inside the
    // panel's height of 220. The index of lb_Calc is relied on by showTotals and printTempBill.
    for (int i = 0; i < 5; ++i) {
        auto *head = new QLabel(QString::fromUtf8(heads[i]), pl_CalcBill);
        head->setFont(TouchBoldFont(20));
        head->setGeometry(16, 12 + i * 40, 120, 34);
        lb_Calc[i] = new QLabel(pl_CalcBill);
        lb_Calc[i]->setFont(TouchBoldFont(20));
        lb_Calc[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lb_Calc[i]->setGeometry(140, 12 + i * 40, 200, 34);
    }
    pl_CalcBill->resize(360, 220);
    pl_CalcBill->hide();
    setColumnCaptions();
    setLevel(1);
}

TOrder &TTouchBillForm::order() const
{
    return OrderService();
}

void TTouchBillForm::resizeEvent(QResizeEvent *event)
{
    TTouchForm::resizeEvent(event);
    placeLinesAndTotals();
    fitColumns();
    // Top to bottom: ".", 1 … 9, "-", "+", 0; a hidden button leaves its place empty.
    const int order[kButtons] = {kDot, 1, 2, 3, 4, 5, 6, 7, 8, 9, kUp, kDown, 0};
    // A height of 768 gives 760 / 13 = 58 per place, of which the button takes 55. The column is
    // laid out for all the buttons whatever the level shows, so a button keeps its place when the
    // level changes.
    const int slot = (height() - 8) / kButtons;
    for (int i = 0; i < kButtons; ++i) {
        const int n = order[i];
        TKWTouchButton *b = n == kDot ? bt_Dot : n == kUp ? bt_Up : n == kDown ? bt_Down : bt_[n];
        b->setGeometry(width() - kButtonColumn - 4, 4 + i * slot, kButtonColumn, slot - 3);
    }
}

void TTouchBillForm::TablesChanged(const QStringList &tables)
{
    // The pending view shows dishes held by the caller and not the bill's lines, so there is
    // nothing to reload for it.
    if (!m_head.Found || m_level == 8)
        return;
    bool named = false;
    // One matching id is enough. Blanks around the notice's id and the case of its letters do not
    // count.
    for (const QString &id : tables)
        named = named || id.trimmed().compare(m_head.TableID, Qt::CaseInsensitive) == 0;
    if (!named)
        return;
    // Never under a prompt or the dish screen of its own: what they act on stays as they showed it.
    if (QApplication::activeModalWidget() != this) {
        // One flag is enough for several notices, since followBill reads the whole bill again. It
        // is taken up after the next button action or when this window becomes active.
        m_followPending = true;
        return;
    }
    RunTouchAction([this] { followBill(); });
}

bool TTouchBillForm::event(QEvent *event)
{
    const bool done = TTouchForm::event(event);
    // On top again: the form over it has closed by now, or closes in this turn of the loop.
    if (m_followPending && event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { followIfPending(); });
    return done;
}

void TTouchBillForm::followIfPending()
{
    // Called after button actions as well as from the timer, so the state is tested afresh: the
    // form may have been closed by then, or another modal window may be on top again.
    if (m_followPending && isVisible() && QApplication::activeModalWidget() == this)
        RunTouchAction([this] { followBill(); });
}

void TTouchBillForm::followBill()
{
    // Cleared before the reading, so that a notice arriving while one of the messages below is
    // open sets it again and is not lost.
    m_followPending = false;
    const TOrderBillHead head = LoadOrderBillHead(m_billId);
    // The bill has been closed elsewhere. A settled one gets its own message with the table's id,
    // and in both cases the form closes, since its buttons would act on a bill no longer open.
    if (!head.Found || !head.Open) {
        if (head.Settled)
            InfoResFmt(QStringLiteral("R037"), {m_head.TableID});
        else
            ErrorRes(QStringLiteral("NotFindBill"));
        done(prCancel);
        return;
    }
    // Copied field by field: ServiceFee keeps the value that GetBillAgio gave, which showTotals
    // uses, and is not replaced by the one just loaded.
    m_head.RoomID = head.RoomID;
    m_head.RoomName = head.RoomName;
    m_head.TableID = head.TableID;
    m_head.TableName = head.TableName;
    m_head.Guests = head.Guests;
    m_head.ServiceRate = head.ServiceRate;
    m_head.RoomType = head.RoomType;
    setColumnCaptions();
    // At level 0 the rows stay as they are; a reason picked there acts on m_pendingLine and not on
    // the selection.
    if (m_level != 0) {
        // The line the waiter chose stays chosen wherever it now stands; one returned or moved
        // meanwhile leaves none chosen, and he is told, so no action falls on a line he never
        // picked.
        const int chosen = selectedLine();
        // The name is copied before the reload, because selectedDish points into m_lines, which
        // the reload replaces.
        const QString chosenName = chosen == kNoLine ? QString() : selectedDish()->GoodsName;
        reloadLines(chosen == kNoLine ? kFirstRow : chosen);
        if (chosen != kNoLine && selectedLine() == kNoLine)
            Prompts().Message(TPromptKind::Info, ChosenLineGoneText(chosenName), QString());
    }
    // The same buttons as before: a follow never changes what lies under a finger.
    if (m_level == 4)
        setLevel(4);
    else
        setCaptions();
}

void TTouchBillForm::fitColumns()
{
    // Must be the font the rows are drawn with, or the measured ids would not fit.
    const QFontMetrics metrics(TouchBoldFont(15));
    int idWidth = kIdColumn;
    for (int i = 0; i < grd_DishList->Items().Count(); ++i)
        idWidth = qMax(idWidth, metrics.horizontalAdvance(grd_DishList->Items()[i]->SubItems().value(0)) + 12);
    grd_DishList->Columns()[0]->SetWidth(idWidth);
    const int gridWidth = width() - kButtonColumn - 12;
    // With a form 1024 wide the grid gets 1024 - 160 - 12 = 852, and the dish names 852 - 60 - 390
    // - 4 = 398. A longer id takes its extra width from the names, down to 60.
    grd_DishList->Columns()[1]->SetWidth(qMax(60, gridWidth - idWidth - kFixedColumns - 4));
}

void TTouchBillForm::placeLinesAndTotals()
{
    const int gridWidth = width() - kButtonColumn - 12;
    // A visible totals panel takes 220 + 4 = 224 pixels from the grid's height; once it is hidden
    // the grid gets them back at the next call.
    const int totals = pl_CalcBill->isVisible() ? pl_CalcBill->height() + 4 : 0;
    grd_DishList->setGeometry(4, 4, gridWidth, height() - 8 - totals);
    pl_CalcBill->move(4 + gridWidth - pl_CalcBill->width(), height() - 4 - pl_CalcBill->height());
}

bool TTouchBillForm::checked(bool done)
{
    // Gives its argument back, so a call to the order service can stand right inside the
    // condition. The error text is read at once, before a further call to the service.
    if (!done)
        ErrorResFmt(QStringLiteral("Info"), {order().GetLastError()});
    return done;
}

void TTouchBillForm::LoadBill(const QString &billId)
{
    // An empty id or the bill already loaded changes nothing, not even the level.
    if (billId.isEmpty() || billId == m_billId)
        return;
    m_billId = billId;
    m_head = LoadOrderBillHead(billId);
    QString schemeUser, moneyUser, feeUser;
    // GetBillAgio writes into a copy, so a failed call leaves the fee that came with the bill's
    // head.
    bool fee = m_head.ServiceFee;
    if (checked(order().GetBillAgio(billId, m_agioId, m_agioName, schemeUser, m_agioMoney, moneyUser, fee, feeUser)))
        m_head.ServiceFee = fee;
    setColumnCaptions();
    reloadLines(kFirstRow);
    setLevel(1);
    // A bill without lines goes straight on to ordering, before this form is shown. With
    // DishOverLogout that sets m_closeAtOnce, which ShowTableOrder tests before it runs the form.
    if (m_head.Found && !m_head.HasLines)
        dotClick();
}

void TTouchBillForm::ShowPending(const QList<TDish *> &dishes)
{
    // The list holds the caller's pointers, and markPending writes the marks into those dishes, so
    // they must outlive the form.
    m_pending = dishes;
    fillPendingRows();
    setLevel(8);
}

void TTouchBillForm::setColumnCaptions()
{
    // The table's id replaces the heading of the id column, and the guest count stands before the
    // heading of the dish column. Called again whenever the head's table or guests change.
    if (!m_head.TableID.isEmpty())
        grd_DishList->Columns()[0]->SetCaption(m_head.TableID);
    if (m_head.Found)
        grd_DishList->Columns()[1]->SetCaption(ResFormat(QStringLiteral("GuestQty"), {m_head.Guests})
                                               + QString(18, QLatin1Char(' ')) + ResText(QStringLiteral("l_Dish")));
}

void TTouchBillForm::reloadLines(int keepLine)
{
    m_lines = LoadOrderLines(m_billId, PosOptions().NaturalOrder);
    grd_DishList->Items().BeginUpdate();
    grd_DishList->Items().Clear();
    // By reference, because each row keeps the address of its line's dish. A copy would leave the
    // rows pointing at a variable that is gone, and changing m_lines without refilling the grid
    // would do the same.
    for (TScreenLine &line : m_lines) {
        const TDish &d = line.Dish;
        TKWGridItem *row = grd_DishList->Items().Add();
        // A dish the kitchen never got says so on its row, and one it may have says that: the
        // next send or the cashier asks.
        const QString unsent = UnsentRowMark(line.Unsent, line.Unconfirmed);
        // The quantity is shown from the line's Money value, so part quantities count: 1.5 at 8.80
        // makes 13.20, rounded to two places.
        row->SetSubItems({d.GoodsID, d.GoodsName + line.Memo + unsent, PlainNumberText(line.Qty), PosMoneyText(d.Price),
                          PosMoneyText((line.Qty * d.Price).Rounded(2)), line.BeginTime.right(5), line.WaiterName,
                          QString()});
        row->SetData(&line.Dish);
    }
    grd_DishList->Items().EndUpdate();
    fitColumns();
    grd_DishList->SetTopIndex(0);
    // kFirstRow takes row 0; otherwise the line is sought by its LineNo, since its row may have
    // moved. If it is not found, row stays -1 and no row is selected, which followBill relies on.
    // An empty bill fails the count test below.
    int row = keepLine == kFirstRow ? 0 : -1;
    for (int i = 0; row < 0 && i < int(m_lines.size()); ++i)
        if (m_lines[i].Dish.LineNo == keepLine)
            row = i;
    if (row >= 0 && row < grd_DishList->Items().Count()) {
        // Turns to the page that holds the row: with 20 rows a page, row 25 is on page 1. The
        // lower limit of 1 avoids a division by zero when the grid has no room for a row.
        grd_DishList->SetPageIndex(row / std::max(1, grd_DishList->RowsPerPage()));
        grd_DishList->SelectItem(row);
    }
    // Needed when no row was selected, as the caption of button 2 would otherwise still speak of
    // the former line.
    if (m_level == 2)
        setCaptions();
}

int TTouchBillForm::selectedLine() const
{
    const TDish *d = selectedDish();
    return d ? d->LineNo : kNoLine;
}

TDish *TTouchBillForm::chosenDish()
{
    // As selectedDish, but tells the waiter to choose first; callers just return on null.
    TDish *d = selectedDish();
    if (!d)
        InfoRes(QStringLiteral("SelectDishFirst"));
    return d;
}

void TTouchBillForm::fillPendingRows()
{
    grd_DishList->Items().BeginUpdate();
    grd_DishList->Items().Clear();
    for (TDish *d : m_pending) {
        TKWGridItem *row = grd_DishList->Items().Add();
        // The surcharge is added once per row and not per piece: 2 at 10 with a surcharge of 3
        // make 23.
        row->SetSubItems({d->GoodsID, d->GoodsName + d->Taste, QString::number(d->Quantity),
                          PosMoneyText(d->UnitPrice()), PosMoneyText(d->Price * d->Quantity + d->Surcharge), d->Time,
                          d->WaiterID, QString()});
        // The row points to the caller's dish itself, so a mark set on it is painted without
        // refilling the grid.
        row->SetData(d);
    }
    grd_DishList->Items().EndUpdate();
    fitColumns();
    grd_DishList->SetTopIndex(0);
    grd_DishList->SelectItem(0);
}

TDish *TTouchBillForm::selectedDish() const
{
    const TKWGridItem *row = grd_DishList->GetSelectedItem();
    return row ? static_cast<TDish *>(row->Data()) : nullptr;
}

Money TTouchBillForm::selectedQty() const
{
    // Row i shows m_lines[i], as reloadLines adds them in the same order, so the index finds the
    // line's exact Money quantity. At level 8 the rows belong to m_pending and the index would hit
    // the wrong list, hence zero.
    const int index = grd_DishList->GetSelectedIndex();
    if (m_level == 8 || index < 0 || index >= m_lines.size())
        return Money();
    return m_lines[index].Qty;
}

void TTouchBillForm::setLevel(int level)
{
    // Set first, because setCaptions below reads it. The totals are hidden on each change and come
    // back through showTotals at level 4; the titles are cleared because readAgioCaptions alone
    // fills them.
    m_level = level;
    pl_CalcBill->hide();
    placeLinesAndTotals();
    for (int n = 1; n <= 5; ++n)
        bt_[n]->SetTitle(QString());
    // While the choice list shows, the rows cannot be touched.
    grd_DishList->setAttribute(Qt::WA_TransparentForMouseEvents, level == 0);
    setCaptions();
}

void TTouchBillForm::setCaptions()
{
    const int shown = ShownButtons(m_level);
    // Visibility is set anew for the ten digits, so buttons that a choice page showed do not stay
    // behind.
    for (int n = 0; n < 10; ++n)
        bt_[n]->setVisible(shown & (1 << n));
    bt_Dot->setVisible(shown & (1 << kDot));
    bt_Up->setVisible(shown & (1 << kUp));
    bt_Down->setVisible(shown & (1 << kDown));
    bt_[0]->SetCaption(QStringLiteral("退出"));
    auto caption = [this](int n, const char *key) { bt_[n]->SetCaption(ResText(QLatin1String(key))); };
    switch (m_level) {
    case 0:
        bt_Dot->SetCaption(ResText(QStringLiteral("b_PleaseSelect")));
        // Sets the visibility of buttons 1 to 9 itself; the mask for level 0 holds none of them.
        showChoicePage();
        break;
    case 1:
        bt_Dot->SetCaption(m_head.TableID + QStringLiteral("\n") + ResText(QStringLiteral("b_AddDish")));
        caption(1, "b_Edit");
        caption(2, "b_GuestQty");
        caption(3, "b_Agio");
        caption(4, "b_ViewBill");
        caption(6, "b_CookRoom");
        caption(7, "b_ChangTable");
        break;
    case 2: {
        bt_[1]->SetCaption(QStringLiteral("取消菜品"));
        const TDish *d = selectedDish();
        // A line with LineState 2 is given away already, so the same button offers to cancel that.
        // With no line chosen the general caption stands.
        caption(2, !d ? "b_Free" : d->LineState == 2 ? "CancelFreeDish" : "FreeDish");
        caption(3, "b_EditQty");
        caption(4, "b_EditPrice");
        break;
    }
    case 3:
        // If the bill's discount cannot be read, the form falls back to level 1. This calls
        // setCaptions once more from inside itself and ends there, as level 1 reads nothing from
        // the service.
        if (!readAgioCaptions())
            setLevel(1);
        break;
    case 4:
        caption(5, "b_TempBill");
        showTotals();
        break;
    case 6:
        caption(1, "b_QuickDish");
        caption(2, "b_SortQuick");
        caption(3, "b_WaitQuick");
        caption(4, "b_AllQuick");
        break;
    case 8:
        caption(1, "b_Wait");
        caption(2, "b_NotMake");
        caption(6, "b_AllWait");
        caption(7, "b_AllNotMake");
        break;
    default: break;
    }
}

bool TTouchBillForm::readAgioCaptions()
{
    QString schemeUser, moneyUser, feeUser;
    bool fee = false;
    // Refreshes the members as well as the captions: agioScheme, roundOff and showTotals work with
    // m_agioId and m_agioMoney as read here.
    if (!checked(order().GetBillAgio(m_billId, m_agioId, m_agioName, schemeUser, m_agioMoney, moneyUser, fee, feeUser)))
        return false;
    m_head.ServiceFee = fee;
    // An empty scheme id means no discount. Otherwise the button bears the scheme's name, with the
    // user who set it as its title, and a touch takes the scheme off.
    bt_[1]->SetCaption(m_agioId.isEmpty() ? ResText(QStringLiteral("b_AgioRate")) : m_agioName);
    bt_[1]->SetTitle(order().GetUserName(schemeUser));
    bt_[2]->SetCaption(m_agioMoney.IsZero() ? QStringLiteral("抹零") : PosMoneyText(m_agioMoney));
    bt_[2]->SetTitle(order().GetUserName(moneyUser));
    return true;
}

void TTouchBillForm::buttonClick(int n)
{
    // The arrows are handled before the levels. On the choice list they turn pages, and a step
    // past the first or last page does nothing; elsewhere they move the selected line by one.
    if (n == kUp || n == kDown) {
        const int step = n == kUp ? -1 : 1;
        if (m_level == 0) {
            const int page = m_choicePage + step;
            if (page >= 0 && page < ChoicePageCount(m_choices.size())) {
                m_choicePage = page;
                showChoicePage();
            }
        } else {
            grd_DishList->SelectItem(grd_DishList->GetSelectedIndex() + step);
        }
        return;
    }
    switch (m_level) {
    case 0:
        if (n == 0)
            leaveChoice();
        else if (n >= 1 && n <= 9)
            takeChoice(n);
        return;
    case 1:
        switch (n) {
        case kDot: dotClick(); return;
        case 0: done(prCancel); return;
        case 1: setLevel(2); return;
        case 2: editGuestQty(); return;
        case 3: setLevel(3); return;
        case 4: setLevel(4); return;
        case 6: setLevel(6); return;
        case 7: changeTable(); return;
        default: return;
        }
    case 8:
        switch (n) {
        case 0: done(prCancel); return;
        case 1: markPending(1, false); return;
        case 2: markPending(-1, false); return;
        case 6: markPending(1, true); return;
        case 7: markPending(-1, true); return;
        default: return;
        }
    default: break;
    }
    // Levels 0, 1 and 8 have returned above, so here 0 leads from a lower level back to level 1
    // and does not close the form.
    if (n == 0) {
        setLevel(1);
        return;
    }
    if (m_level == 2) {
        switch (n) {
        case 1: returnOrGive(false); return;
        case 2: returnOrGive(true); return;
        case 3: editQty(); return;
        case 4: editPrice(); return;
        default: return;
        }
    }
    if (m_level == 3) {
        if (n == 1)
            agioScheme();
        else if (n == 2)
            roundOff();
        return;
    }
    if (m_level == 4 && n == 5) {
        printTempBill();
        return;
    }
    if (m_level == 6) {
        const QString who = CurrentOperator().ID;
        bool ok = false;
        switch (n) {
        case 1:
            // The null result of chosenDish has told the waiter already. QuickDish takes the
            // line's number as text.
            if (!chosenDish())
                return;
            ok = order().QuickDish(m_billId, QString::number(selectedDish()->LineNo), who);
            break;
        case 2: openChoice(ckGoodsTypes); return;
        case 3: ok = order().WaitQuick(m_billId, who); break;
        case 4: ok = order().AllQuick(m_billId, who); break;
        default: return;
        }
        // Reached just by the three kitchen calls; opening the choice list has returned before
        // this. The reload brings the new kitchen states into the rows and keeps the chosen line.
        if (checked(ok))
            reloadLines(selectedLine());
    }
}

void TTouchBillForm::dotClick()
{
    if (!CurrentOperator().CanOrderDish())
        return;
    // Taken before the dish screen opens, so the same line can be chosen again afterwards; with no
    // lines or none chosen the first row is used.
    const int kept = m_lines.isEmpty() || selectedLine() == kNoLine ? kFirstRow : selectedLine();
    ShowFoodAdd(m_billId, m_head.Guests);
    if (PosOptions().DishOverLogout) {
        CurrentOperator().Logout();
        // When LoadBill called this the form is not running yet, and done would not stop a later
        // exec. The flag tells ShowTableOrder not to start it; a visible form is closed right
        // here.
        m_closeAtOnce = true;
        if (isVisible())
            done(prCancel);
        return;
    }
    reloadLines(kept);
}

void TTouchBillForm::editGuestQty()
{
    int guests = m_head.Guests;
    // An unchanged number is not sent to the service. EditGuestQty gets both the old count, as
    // this screen knows it, and the new one.
    if (!InputResGuests(QStringLiteral("InputNewGuestQty"), guests) || guests == m_head.Guests)
        return;
    // The order's text says what failed already ("修改餐台人数失败!原因:"): shown as it stands.
    if (!order().EditGuestQty(m_billId, m_head.Guests, guests)) {
        ErrorResFmt(QStringLiteral("Info"), {order().GetLastError()});
        return;
    }
    m_head.Guests = guests;
    setColumnCaptions();
}

void TTouchBillForm::returnOrGive(bool give)
{
    // Points into m_lines. It stays valid through the prompts below because TablesChanged reloads
    // nothing while another modal window is on top; after a reload it must not be used.
    const TDish *d = chosenDish();
    if (!d)
        return;
    if (!(give ? CurrentOperator().CanFreeDish() : CurrentOperator().CanBackDish()))
        return;
    // These three members carry the operation over the choice of a reason, which comes back
    // through takeChoice in a later touch. runLineOperation reads them, and openChoice reads
    // m_giving too.
    m_giving = give;
    m_pendingLine = d->LineNo;
    m_pendingQty = Money::FromInt(1);
    // Giving a line that is given already takes the gift back. It covers the line's whole
    // quantity, asks for no reason and goes through FreeDish again, as m_giving is true.
    if (give && d->LineState == 2) {
        if (AskResFmt(QStringLiteral("AskCancelFreeDish"),
                      {m_head.TableName, d->GoodsName, QVariant::fromValue(selectedQty()), d->Unit}, 1)
            != prOK)
            return;
        m_pendingQty = selectedQty();
        runLineOperation(QString());
        return;
    }
    // A return is told its refusal before anything is asked (the rule reads the line's kitchen
    // state as it is now); a dish never sent is deleted, so no reason is asked for it.
    TTakeOff way = TTakeOff::Return;
    if (!give) {
        if (!checked(order().TakeOffOf(m_billId, m_pendingLine, way)))
            return;
        if (const QString refusal = TakeOffRefusal(way); !refusal.isEmpty()) {
            InfoResFmt(QStringLiteral("Info"), {refusal});
            return;
        }
    }
    // Below 2 there is nothing to choose and the quantity stays 1, also for a line of 1.5. A
    // number of 0 or less ends the operation.
    if (selectedQty() >= Money::FromInt(2)) {
        int qty = 1;
        if (!InputResInt(give ? QStringLiteral("InputFreeQty") : QStringLiteral("InputCancelQty"), qty) || qty <= 0)
            return;
        m_pendingQty = Money::FromInt(qty);
    }
    // The money given away is the line's: the question names it and the quantity.
    if (AskResFmt(give ? QStringLiteral("AskFreeDish") : QStringLiteral("AskBackDish"),
                  {m_head.TableName, d->GoodsName, QVariant::fromValue(m_pendingQty), d->Unit}, 1)
        != prOK)
        return;
    // With a reason required the operation waits for the choice list; otherwise it runs at once
    // with an empty reason.
    if (give ? PosOptions().FreeDishNeedMemo : (PosOptions().CancelDishNeedMemo && way != TTakeOff::Delete))
        openChoice(ckReasons);
    else
        runLineOperation(QString());
}

void TTouchBillForm::runLineOperation(const QString &reason)
{
    const bool ok = m_giving ? order().FreeDish(m_billId, m_pendingLine, m_pendingQty, reason)
                             : order().BackDish(m_billId, m_pendingLine, m_pendingQty, reason);
    // The rows are reloaded after a success alone; the line keeps its selection if it still
    // exists, for instance after a return of 1 from 3.
    if (checked(ok))
        reloadLines(m_pendingLine);
}

void TTouchBillForm::editQty()
{
    const TDish *d = chosenDish();
    if (!d)
        return;
    // The line's kitchen state as it is now decides before the quantity is asked.
    QString refusal;
    if (!checked(order().QuantityRefusalOf(m_billId, d->LineNo, refusal)))
        return;
    if (!refusal.isEmpty()) {
        InfoResFmt(QStringLiteral("Info"), {refusal});
        // The reload lets the row show the line as it now stands, since the refusal comes from its
        // present state and not from what was displayed.
        reloadLines(d->LineNo);
        return;
    }
    if (!d->QtyNotSure) {
        InfoRes(QStringLiteral("DishNotEditQty"));
        return;
    }
    int qty = d->Quantity;
    if (!InputResInt(QStringLiteral("InputNewQty"), qty))
        return;
    const int line = d->LineNo;
    if (checked(order().EditDishQty(m_billId, line, Money::FromInt(qty))))
        reloadLines(line);
}

void TTouchBillForm::editPrice()
{
    const TDish *d = chosenDish();
    if (!d)
        return;
    // The dish itself must allow a price change before the operator's right is tested.
    // PriceRefusal is handed to the input below to judge the typed price, and the last question
    // names the old and the new one.
    if (!d->ModPrice) {
        InfoRes(QStringLiteral("DishNotEditPrice"));
        return;
    }
    if (!CurrentOperator().CanEditPrice())
        return;
    Money price = d->Price;
    if (!InputResMoney(QStringLiteral("InputNewPrice"), price, PriceRefusal))
        return;
    if (AskResFmt(QStringLiteral("AskEditPrice"),
                  {m_head.TableName, d->GoodsName, PosMoneyText(d->Price), PosMoneyText(price)}, 1)
        != prOK)
        return;
    const int line = d->LineNo;
    if (checked(order().EditDishPrice(m_billId, line, price)))
        reloadLines(line);
}

void TTouchBillForm::agioScheme()
{
    // The button works as a switch: without a scheme it opens the list of schemes, with one it
    // takes the scheme off by sending an empty id.
    if (m_agioId.isEmpty()) {
        openChoice(ckSchemes);
        return;
    }
    if (!CurrentOperator().CanSelectAgio())
        return;
    checked(order().EditAgio(m_billId, QString()));
    // Read again even after a failure, so the buttons show what the bill holds.
    readAgioCaptions();
}

void TTouchBillForm::roundOff()
{
    if (!CurrentOperator().CanTruncMoney())
        return;
    Money amount = m_agioMoney;
    if (!InputResMoney(QStringLiteral("InputAgioPrice"), amount,
                       [](Money typed) { return AmountRefusal(typed, QStringLiteral("抹零金额"), false); }))
        return;
    const Money highest = CurrentOperator().MaxRound;
    // An amount above the operator's limit is lowered to it and not rejected: with a limit of 5 a
    // typed 8 is told as too high, and the question that follows asks about 5.
    if (amount > highest) {
        InfoResFmt(QStringLiteral("MaxTruncError"), {QVariant::fromValue(highest)});
        amount = highest;
    }
    if (AskResFmt(QStringLiteral("AskAgioMoney"), {m_head.TableName, PosMoneyText(amount)}, 1) != prOK)
        return;
    checked(order().EditAgioMoney(m_billId, amount));
    readAgioCaptions();
}

void TTouchBillForm::showTotals()
{
    // The room's service rate is a percentage; it counts only while the bill pays the fee.
    const Money rate = m_head.ServiceFee ? Money::FromUnits(m_head.ServiceRate.Units() / 100) : Money();
    // A service rate of 10 goes in as 0.10, and as zero when the bill pays no fee. If the
    // calculation fails, the panel stays hidden, as setLevel has hidden it before.
    if (!checked(order().CalcBill(m_billId, m_agioId, m_agioMoney, rate, m_head.RoomType, m_sums)))
        return;
    lb_Calc[0]->setText(m_agioId.isEmpty() ? ResText(QStringLiteral("Nothing")) : m_agioName);
    lb_Calc[1]->setText(PosMoneyText(m_sums.GoodsSum));
    // AgioSum includes the amount rounded off, which has its own row: an AgioSum of 15 with 5
    // rounded off shows 10 here and 5 below.
    lb_Calc[2]->setText(PosMoneyText(m_sums.AgioSum - m_agioMoney));
    lb_Calc[3]->setText(PosMoneyText(m_agioMoney));
    lb_Calc[4]->setText(PosMoneyText(m_sums.Total));
    pl_CalcBill->show();
    pl_CalcBill->raise();
    // Must follow show, because it leaves room for the panel only if it is visible.
    placeLinesAndTotals();
}

void TTouchBillForm::printTempBill()
{
    TTempBill bill;
    bill.Receipt = LoadReceiptSettings();
    bill.Width = PosOptions().CharCount;
    bill.RoomID = m_head.RoomID;
    bill.RoomName = m_head.RoomName;
    bill.TableID = m_head.TableID;
    bill.TableName = m_head.TableName;
    bill.Groups = LoadTempBillGroups(m_billId);
    // The amounts are taken from the labels, so the paper bears the figures on the screen. They
    // are filled by showTotals on entering level 4, the one level that offers this button.
    bill.SchemeText = lb_Calc[0]->text();
    bill.GoodsText = lb_Calc[1]->text();
    bill.ReductionText = lb_Calc[2]->text();
    bill.RoundText = lb_Calc[3]->text();
    bill.DueText = lb_Calc[4]->text();
    bill.OperatorID = CurrentOperator().ID;
    bill.OperatorName = CurrentOperator().Name;
    bill.Now = PosNowText(1);
    PrintRawText(TempBillLines(bill), bill.Receipt.Copies);
}

void TTouchBillForm::changeTable()
{
    if (!CurrentOperator().CanChangeTable())
        return;
    QString target;
    if (!InputResText(QStringLiteral("InputNewTableID"), target))
        return;
    // State -1 covers two cases: an empty error text means there is no such table, otherwise the
    // call itself failed and its text is shown.
    const int state = order().GetTableState(target);
    if (state == -1) {
        if (order().GetLastError().isEmpty())
            ErrorResFmt(QStringLiteral("NotFindTable"), {target});
        else
            ErrorResFmt(QStringLiteral("Info"), {order().GetLastError()});
        return;
    }
    // The bill can move to a free table alone; for another state the message names that state.
    if (state != 0) {
        ErrorResFmt(QStringLiteral("NotChangTable"), {order().GetTableStateName(state)});
        return;
    }
    // The waiter confirms the move he typed: from which table to which.
    if (AskResFmt(QStringLiteral("AskChangTable"), {m_head.TableName, target.trimmed().toUpper()}, 1) != prOK)
        return;
    if (!order().ChangeTable(m_billId, target)) {
        ErrorResFmt(QStringLiteral("Info"), {order().GetLastError()}); // "调换餐台失败!原因:" and why
        return;
    }
    TQuery table;
    if (!order().GetTableInfo(table, target.toUpper())) {
        ErrorResFmt(QStringLiteral("NotFindTable"), {target});
        return;
    }
    // The id and name are taken from the service and not from the typed text, which may differ in
    // case.
    m_head.TableID = table.FieldByName(QStringLiteral("TableID")).AsString().trimmed();
    m_head.TableName = table.FieldByName(QStringLiteral("TableName")).AsString().trimmed();
    setColumnCaptions();
    // Level 1 shows the table's id on the dot button, so that caption changes too.
    setCaptions();
}

void TTouchBillForm::markPending(int mark, bool all)
{
    // For the whole list the mark is simply set; on a single dish it works as a switch, so a
    // second touch with the same mark sets the state back to 0.
    if (all) {
        for (TDish *d : m_pending)
            d->KitchenState = mark;
    } else if (TDish *d = chosenDish()) {
        d->KitchenState = d->KitchenState == mark ? 0 : mark;
    }
    grd_DishList->update();
}

void TTouchBillForm::openChoice(int kind)
{
    m_choiceKind = kind;
    // m_giving picks the kind of reasons, so returnOrGive must have set it before this is called
    // for ckReasons.
    m_choices = LoadChoiceEntries(kind, m_giving ? 5 : 4, m_billId);
    m_choicePage = 0;
    // An empty list ends in a message, for reasons and schemes, and the return to the former
    // level. A return or gift that needs a reason is therefore not carried out.
    if (m_choices.isEmpty()) {
        if (kind == ckReasons)
            InfoRes(m_giving ? QStringLiteral("NotSetFreeWhys") : QStringLiteral("NotSetCancelWhys"));
        else if (kind == ckSchemes)
            InfoRes(QStringLiteral("NotSetAgio"));
        leaveChoice();
        return;
    }
    setLevel(0);
}

void TTouchBillForm::showChoicePage()
{
    const QList<TChoiceEntry> page = ChoicePage(m_choices, m_choicePage);
    for (int n = 1; n <= 9; ++n) {
        // Button n bears entry n - 1 of the page. A last page of 4 entries shows buttons 1 to 4,
        // and the others are hidden with their captions emptied.
        bt_[n]->setVisible(n <= page.size());
        bt_[n]->SetCaption(n <= page.size() ? page[n - 1].Name : QString());
    }
}

void TTouchBillForm::takeChoice(int n)
{
    const QList<TChoiceEntry> page = ChoicePage(m_choices, m_choicePage);
    if (n > page.size())
        return;
    const QString id = page[n - 1].ID;
    // The id means a reason, a scheme or a goods type, depending on the kind the list was opened
    // for. The list closes afterwards in each case, also when the question was declined or the
    // call failed.
    if (m_choiceKind == ckReasons) {
        runLineOperation(id);
    } else if (m_choiceKind == ckSchemes) {
        if (CurrentOperator().CanSelectAgio()
            && AskResFmt(QStringLiteral("AskAgio"), {m_head.TableName, page[n - 1].Name}, 1) == prOK)
            checked(order().EditAgio(m_billId, id));
    } else if (checked(order().MenuTypeQuick(m_billId, id, CurrentOperator().ID))) {
        reloadLines(selectedLine());
    }
    leaveChoice();
}

void TTouchBillForm::leaveChoice()
{
    // Back to the level the list was opened from. Entering level 3 reads the discount again, so a
    // scheme just chosen appears on its button.
    setLevel(m_choiceKind == ckReasons ? 2 : m_choiceKind == ckSchemes ? 3 : 6);
}

bool TTouchBillForm::FormKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    const bool back = key == Qt::Key_PageUp || key == Qt::Key_Left;
    const bool on = key == Qt::Key_PageDown || key == Qt::Key_Right;
    if (m_level == 0) {
        if (back || key == Qt::Key_Up) {
            // Clicks the button instead of calling the paging code, so the key takes the same way
            // as a touch, the pending follow included.
            bt_Up->Click();
            return true;
        }
        if (on || key == Qt::Key_Down) {
            bt_Down->Click();
            return true;
        }
    } else {
        const int last = grd_DishList->Items().Count() - 1;
        auto select = [this](int row) {
            // The page is set before the row is selected, so that the chosen row is in view.
            grd_DishList->SetPageIndex(row / grd_DishList->RowsPerPage());
            grd_DishList->SelectItem(row);
        };
        if (back || on) {
            // An empty grid ignores the key, yet the key still counts as handled.
            if (last >= 0)
                back ? grd_DishList->PriorPage() : grd_DishList->NextPage();
            return true;
        }
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            if (last >= 0)
                select(key == Qt::Key_Home ? 0 : last);
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            grd_DishList->SelectItem(grd_DishList->GetSelectedIndex() + (key == Qt::Key_Up ? -1 : 1));
            return true;
        }
    }
    // Escape closes the form from whatever level, unlike button 0, which goes back one step from
    // the lower ones.
    if (key == Qt::Key_Escape) {
        done(prCancel);
        return true;
    }
    return TTouchForm::FormKeyPress(event);
}

void ShowTableOrder(const QString &billId)
{
    TTouchBillForm form(QApplication::activeWindow());
    form.LoadBill(billId);
    // exec returns when the form closes, which also ends the form and takes it off the list of
    // open ones.
    if (!form.CloseAtOnce())
        form.exec();
}

void ShowPendingDishes(const QString &billId, const QList<TDish *> &dishes)
{
    TTouchBillForm form(QApplication::activeWindow());
    // The bill's id is set without LoadBill, so no lines are read for this view. The outcome is
    // the marks left in the caller's dishes.
    form.SetBillId(billId);
    form.ShowPending(dishes);
    form.exec();
}
