/*
 * Turns the rows of a bill query into table tiles and makes the view that shows them; the caller
 * brings its own query and decides through canJoin which tiles carry the marker.
 */
#include "desk/tables/linkpanels.h"

#include "controls/kwroomview.h"
#include "core/sqlhelper.h"
#include "desk/map/tilepanel.h"

#include <QScrollBar>

QList<TTableInfo> LinkBillTiles(TQuery &q, const std::function<bool(const TQuery &)> &canJoin)
{
    QList<TTableInfo> tiles;
    for (q.First(); !q.Eof(); q.Next()) {
        // The panels' queries differ in what they show: a column a query lacks stays empty.
        const auto field = [&q](const char *name) {
            return q.FieldIndex(QString::fromLatin1(name)) < 0 ? TField() : q.FieldByName(QString::fromLatin1(name));
        };
        TTableInfo tile;
        tile.BillId = field("bID").AsString();
        tile.TableId = field("bTableID").AsString().toUpper();
        tile.TableName = field("bTableName").AsString().toUpper();
        tile.State = 1;
        const QString mark = field("bUseUnite").AsString();
        // A bill without a link mark shows "*".
        tile.LinkMark = mark.isEmpty() ? QStringLiteral("*") : mark;
        tile.MasterBillNo = field("bMDocNo").AsString();
        tile.Guests = field("bManNum").AsInteger();
        tile.Amount = field("bAmount").AsMoney();
        tile.CanJoin = canJoin(q);
        tiles << tile;
    }
    return tiles;
}

TKWRoomView *NewLinkPanelView(QWidget *parent, const QString &name)
{
    auto *view = new TKWRoomView(parent);
    view->setObjectName(name);
    const QColor back = kMapBackColor;
    // TColor is put together with blue in the high byte and red in the low one, so red 0x10, green
    // 0x20, blue 0x30 give 0x302010.
    view->SetBackColor(TColor(back.blue() << 16 | back.green() << 8 | back.red()));
    // A BoxHeight below 3 would divide to 0 and stop the scrolling, hence the minimum of 1.
    view->verticalScrollBar()->setSingleStep(qMax(1, gCurTableBox.BoxHeight / 3));
    return view;
}
