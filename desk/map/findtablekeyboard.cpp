/*
 * Finds tables while the operator types and reports the chosen one to gFindTableTarget. Each text
 * change runs FindTables and refills the list together with TableIds, whose positions must match
 * the list rows. Enter or a double-click ends in ChooseSelected, which stores the id in
 * gFoundTable, sends a message and hides the window. A timer hides the window after 6 seconds
 * without activity, and losing activation hides it at once. OccupiedOnly lasts for one showing, as
 * deactivation resets it.
 */
#include "desk/map/findtablekeyboard.h"
#include "core/searchtext.h"

#include "desk/deskmessages.h"
#include "tablemap/tableinfo.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

QList<TFoundTable> FindTables(const QString &text, bool occupiedOnly)
{
    // The join leaves out a table whose room doesn't exist.
    QString sql = QStringLiteral("select tID,tName,rID,rName,tState from TableInfo,RoomInfo where tRoomID=rID ");
    if (occupiedOnly)
        sql += QStringLiteral("and tState=1 ");
    // Codes are typed in either case, as the map's LocateTable takes them; a table whose id is
    // the typed code comes first, so Enter on "A1" never picks A10.
    TParameterMaps params{TParameterMap(QStringLiteral("Exact"), text.trimmed())};
    sql += QStringLiteral("and ")
           + SearchCondition({{QStringLiteral("tID"), QStringLiteral("tName")}, {}}, text, params)
           + QStringLiteral(" order by lower(tID) = lower(:Exact) desc, tID");
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(q, sql, params);
    QList<TFoundTable> found;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString id = q.FieldByName(QStringLiteral("tID")).AsString();
        found << TFoundTable{id, FitText(id, 15, 3) + q.FieldByName(QStringLiteral("tName")).AsString()};
    }
    return found;
}

TFindTableKeyboard::TFindTableKeyboard(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_FindTable"));
    setWindowTitle(QStringLiteral("智能键盘"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(180, 248);

    pl_Back = new QWidget(this);
    pl_Back->setGeometry(0, 0, 180, 248);
    pl_Back->setStyleSheet(QStringLiteral("background: white;"));
    lb_Caption = new QLabel(QStringLiteral(" 智能键盘"), pl_Back);
    lb_Caption->setGeometry(0, 0, 180, 26);
    lb_Caption->setStyleSheet(QStringLiteral("background: #2E6DB4; color: white; font-weight: bold;"));
    img_Menu = new QLabel(QStringLiteral("≡"), lb_Caption);
    img_Menu->setGeometry(128, 3, 20, 20);
    img_Close = new QLabel(QStringLiteral("×"), lb_Caption);
    img_Close->setGeometry(154, 3, 20, 20);
    img_Close->setAlignment(Qt::AlignCenter);
    img_Close->setCursor(Qt::PointingHandCursor);
    ed_Find = new QLineEdit(pl_Back);
    ed_Find->setGeometry(4, 30, 172, 24);
    lb_Table = new QListWidget(pl_Back);
    lb_Table->setGeometry(4, 58, 172, 186);
    // The lines are laid out in bytes (an id padded to 15, a Chinese character two): a face
    // whose Chinese characters are exactly two Latin ones wide keeps the names in one column.
    QFont listFont(QStringLiteral("Noto Sans Mono CJK SC"), 9);
    listFont.setStyleHint(QFont::TypeWriter);
    listFont.setFixedPitch(true);
    lb_Table->setFont(listFont);
    lb_Table->setMouseTracking(true);
    lb_sign = new QLabel(pl_Back);
    // Kept hidden: the label serves as the store of the sign that ChooseSelected reads.
    lb_sign->hide();
    tr_Hide = new QTimer(this);
    tr_Hide->setInterval(6000);
    // A QTimer repeats by default, so this one stops itself after firing; Search, RestartHideTimer
    // or the next activation starts it again.
    connect(tr_Hide, &QTimer::timeout, this, [this] {
        if (isVisible())
            hide();
        tr_Hide->stop();
    });
    connect(ed_Find, &QLineEdit::textChanged, this, &TFindTableKeyboard::Search);
    connect(lb_Table, &QListWidget::itemDoubleClicked, this, [this] { ChooseSelected(false); });
    setMouseTracking(true);
    // Mouse events go to the child under the pointer rather than to the form, and the list gets
    // them at its viewport, so the filter is installed there.
    for (QObject *o : {static_cast<QObject *>(lb_Table->viewport()), static_cast<QObject *>(img_Close),
                       static_cast<QObject *>(lb_Caption), static_cast<QObject *>(this)})
        o->installEventFilter(this);
}

void TFindTableKeyboard::RestartHideTimer()
{
    tr_Hide->stop();
    tr_Hide->start();
}

void TFindTableKeyboard::Search()
{
    tr_Hide->stop();
    const QList<TFoundTable> found = FindTables(ed_Find->text(), OccupiedOnly);
    lb_Table->clear();
    TableIds.clear();
    for (const TFoundTable &table : found) {
        lb_Table->addItem(table.Line);
        TableIds << table.Id;
    }
    if (lb_Table->count() > 0)
        lb_Table->setCurrentRow(0);
    tr_Hide->start();
}

void TFindTableKeyboard::ChooseSelected(bool withSign)
{
    const int row = lb_Table->currentRow();
    if (row < 0 || row >= TableIds.size())
        return;
    // Set before sending, because the message call passes only a number and the id travels in this
    // global.
    gFoundTable = TableIds[row];
    int message = WM_FINDTABLE;
    // Only Enter can pass the sign on; a double-click is a plain find. A sign other than +, / or *
    // also leaves WM_FINDTABLE.
    if (withSign) {
        const QString sign = lb_sign->text().trimmed();
        if (sign == QLatin1String("+"))
            message = WM_RECKONTABLE;
        else if (sign == QLatin1String("/"))
            message = WM_RELATTABLE;
        else if (sign == QLatin1String("*"))
            message = WM_UNITETABLE;
    }
    // Sent, not posted: the receiver has finished its command when the finder hides.
    SendDeskMessage(gFindTableTarget.data(), message);
    hide();
}

void TFindTableKeyboard::FormKeyDown(QKeyEvent *event)
{
    RestartHideTimer();
    const int count = lb_Table->count();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (count > 0) {
            const int step = event->key() == Qt::Key_Up ? -1 : 1;
            // Adding count keeps the sum from going negative at the top, and the remainder wraps
            // both ends: with 5 rows, Up on row 0 gives (0 - 1 + 5) % 5 = 4 and Down on row 4
            // gives 10 % 5 = 0.
            lb_Table->setCurrentRow((lb_Table->currentRow() + step + count) % count);
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // Without a match Enter empties the box, and clearing typed text starts a new search
        // through textChanged.
        if (count == 0)
            ed_Find->clear();
        else
            ChooseSelected(!lb_sign->text().trimmed().isEmpty());
        return;
    case Qt::Key_Escape:
        event->accept();
        hide();
        return;
    default: event->ignore();
    }
}

bool TFindTableKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // A move over the list or the form counts as activity and gives another full 6 seconds.
    if (event->type() == QEvent::MouseMove && (watched == this || watched == lb_Table->viewport()))
        RestartHideTimer();
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == img_Close) {
            hide();
            return true;
        }
        // The window has no frame, so the caption stands in for a title bar. The handle is checked
        // because a widget has none until its native window is created.
        if (watched == lb_Caption && windowHandle()) {
            windowHandle()->startSystemMove();
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

bool TFindTableKeyboard::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        ed_Find->setFocus();
        // The cursor goes to the end with nothing selected, so further keys extend the text
        // already there.
        ed_Find->end(false);
        tr_Hide->start();
    } else if (event->type() == QEvent::WindowDeactivate) {
        OccupiedOnly = false;
        hide();
    }
    return TBaseForm::event(event);
}
