/*
 * Shows the table map as coloured tiles with state filters and an area column. The constructor
 * only builds the widgets; RunWelcome then loads settings, areas and tiles behind the splash.
 * StateFilter and the selected area are the shared state that BuildTableMap reads on each full
 * rebuild. RefreshTables is the lighter path: a WM_REFRESHTABLE event recolours just the tiles
 * named in gPendingTables.
 */
#include "order/ordermain.h"

#include "controls/kwcommon.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "foundation/startupservices.h"
#include "foundation/welcome.h"
#include "order/pfunction.h"
#include "order/tableactions.h"
#include "order/tablemapdata.h"
#include "quick/kwtouchbutton.h"
#include "quick/kwtouchview.h"
#include "touchcore/posoptions.h"
#include "touchcore/resstr.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr TColor kAreaColor = 0xF9D59D;

// The state travels with the button as a property, which the click handler reads back into
// StateFilter; -1 stands for all tables.
TKWTouchButton *FilterButton(QWidget *parent, const char *name, int state)
{
    auto *b = new TKWTouchButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("state", state);
    b->setMinimumHeight(56);
    QFont f = b->font();
    f.setPixelSize(20);
    f.setBold(true);
    b->setFont(f);
    return b;
}

void SetTileFont(TTouchItem *item)
{
    // The font is copied, changed and assigned back, so the item's other font settings stay.
    QFont f = item->Font;
    f.setPointSize(12);
    item->Font = f;
    item->FontColor = Qt::black;
}

} // namespace

Tfrm_Main::Tfrm_Main(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(gProductTitle + QStringLiteral("v5.3"));
    MakeFullScreen(this);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x1E, 0x3C, 0x5A));
    setPalette(p);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *filters = new QHBoxLayout;
    bt_ShowAll = FilterButton(this, "bt_ShowAll", -1);
    bt_Null = FilterButton(this, "bt_Null", 0);
    bt_Use = FilterButton(this, "bt_Use", 1);
    bt_Destine = FilterButton(this, "bt_Destine", 2);
    for (TKWTouchButton *b : {bt_ShowAll, bt_Null, bt_Use, bt_Destine}) {
        filters->addWidget(b);
        connect(b, &TKWTouchButton::OnClick, this, [this, b] {
            // Stored before the rebuild, because BuildTableMap takes its filter from this member.
            StateFilter = b->property("state").toInt();
            RunTouchAction([this] { BuildTableMap(); });
        });
    }
    layout->addLayout(filters);

    auto *middle = new QHBoxLayout;
    tv_Tables = new TKWTouchView(this);
    tv_Tables->setObjectName(QStringLiteral("tv_Tables"));
    tv_Tables->SetRowCount(6);
    tv_Tables->SetColCount(7);
    tv_Tables->SetHorizonButtonSpace(2);
    tv_Tables->SetVerticalButtonSpace(2);
    middle->addWidget(tv_Tables, 1);
    tv_Area = new TKWTouchView(this);
    tv_Area->setObjectName(QStringLiteral("tv_Area"));
    tv_Area->SetRowCount(8);
    tv_Area->SetColCount(1);
    tv_Area->setFixedWidth(160);
    middle->addWidget(tv_Area);
    connect(tv_Area, &TKWTouchView::OnItemClick, this, [this] { RunTouchAction([this] { BuildTableMap(); }); });
    connect(tv_Tables, &TKWTouchView::OnItemClick, this, [](TKWTouchView *, int, TTouchItem *item) {
        // Copied out first: BuildTableMap clears the tiles, so the item may be gone before the
        // action has finished.
        const QString id = item->ID;
        const int state = item->State;
        RunTouchAction([&] { ActOnTable(id, state); });
    });
    layout->addLayout(middle, 1);

    auto *status = new QHBoxLayout;
    auto *version = new QLabel(gProductTitle + QStringLiteral("v5.3"), this);
    gs_Site = new QLabel(this);
    RzStatusPane1 = new QLabel(this);
    for (QLabel *l : {version, gs_Site, RzStatusPane1}) {
        l->setStyleSheet(QStringLiteral("color: white;"));
        status->addWidget(l);
    }
    status->addStretch(1);
    layout->addLayout(status);
    // Never shown; it gives the SMS service a label to write to, and RunWelcome copies the text to
    // the status line.
    Label_SMS = new QLabel(this);
    Label_SMS->hide();
}

// The steps run in list order, and the map comes last because it depends on the settings loaded by
// the first. The lambdas use this window, which is alive throughout because exec() returns before
// the function does.
bool Tfrm_Main::RunWelcome(int waitMs)
{
    QList<TStartupStep> steps{
        {QStringLiteral("正在加载系统参数...."), [] {
             LoadStationSettings();
             QApplication::processEvents();
             return true;
         }, waitMs},
        {QStringLiteral("正在登录短信账户...."), [this] {
             // The service is an optional callback; when it is not set, the status pane simply
             // takes the label's present text.
             if (StartupServices().LoadSmsSettings)
                 StartupServices().LoadSmsSettings(Label_SMS);
             RzStatusPane1->setText(Label_SMS->text());
             return true;
         }, waitMs},
        {QStringLiteral("正在更新餐台信息...."), [this] {
             QApplication::processEvents();
             LoadAreas();
             BuildTableMap();
             return true;
         }, 0},
    };
    TF_Welcome welcome(steps);
    welcome.Title = QStringLiteral("沃岚触摸屏点菜");
    welcome.exec();
    // Filled after the splash, once the settings step has had its turn. Both values go in with a
    // single arg() call, so a "%1" inside the site name is not replaced.
    gs_Site->setText(QStringLiteral(" 站点: [%1]%2 ").arg(PosOptions().SiteID, PosOptions().SiteName));
    return gStartupAbort == 0;
}

void Tfrm_Main::LoadAreas()
{
    tv_Area->BeginUpdate();
    tv_Area->Clear();
    // The first entry has an empty ID, which means no restriction by area.
    QList<TMapArea> areas{{QString(), ResText(QStringLiteral("All"))}};
    areas += LoadMapAreas();
    for (const TMapArea &area : areas) {
        TTouchItem *item = tv_Area->Items().Add(area.Name);
        item->ID = area.ID;
        item->SetColor(KWColor(kAreaColor));
        SetTileFont(item);
    }
    tv_Area->EndUpdate();
    tv_Area->SetItemIndex(0);
}

void Tfrm_Main::BuildTableMap()
{
    tv_Area->setVisible(PosOptions().ShowTableArea);
    QString room;
    // isVisibleTo asks whether the column is hidden itself, so the answer is right even before
    // this window is on screen. Index 0 is "All" and -1 is no selection; both leave the room
    // empty. A hidden column does the same, so no invisible choice can narrow the map.
    if (tv_Area->isVisibleTo(this) && tv_Area->GetItemIndex() > 0)
        room = tv_Area->GetSelectedItem()->ID;
    tv_Tables->BeginUpdate();
    tv_Tables->Clear();
    for (const TMapTable &table : LoadMapTables(StateFilter, room)) {
        TTouchItem *item = tv_Tables->Items().Add(table.Name);
        item->ID = table.ID;
        item->State = table.State;
        item->SetColor(TableStateColor(table.State));
        SetTileFont(item);
    }
    tv_Tables->EndUpdate();
    // No tile stays selected after a rebuild.
    tv_Tables->SetItemIndex(-1);
    // Counted without the filter or the area, so the captions give totals even when the map shows
    // only part of the tables.
    const TMapCounts counts = CountMapTables();
    bt_ShowAll->SetCaption(QStringLiteral("  ") + FormatResText(ResText(QStringLiteral("b_AllTable")), {counts.All}));
    bt_Null->SetCaption(QStringLiteral("  ") + FormatResText(ResText(QStringLiteral("b_NullTable")), {counts.Free}));
    bt_Use->SetCaption(QStringLiteral("  ") + FormatResText(ResText(QStringLiteral("b_UseTable")), {counts.Used}));
    bt_Destine->SetCaption(QStringLiteral("  ") + FormatResText(ResText(QStringLiteral("b_Destine")), {counts.Reserved}));
}

// Only tiles already on the map change. A table without a tile is passed over, and a tile whose
// new state no longer fits the filter stays until the next BuildTableMap.
void Tfrm_Main::RefreshTables(const QString &list)
{
    for (const TMapTable &table : LoadTableStates(NoticeTableIds(list))) {
        for (int i = 0; i < tv_Tables->Items().Count(); ++i) {
            TTouchItem *item = tv_Tables->Items()[i];
            // The tile's ID is trimmed for the comparison, so padding from the database does not
            // prevent a match.
            if (item->ID.trimmed() != table.ID)
                continue;
            item->State = table.State;
            item->SetColor(TableStateColor(table.State));
        }
    }
}

bool Tfrm_Main::event(QEvent *event)
{
    if (event->type() != WM_REFRESHTABLE)
        return QWidget::event(event);
    // Taken and cleared before the refresh, so ids added while it runs are kept for the next event
    // instead of being wiped.
    const QString pending = gPendingTables;
    gPendingTables.clear();
    RefreshTables(pending);
    return true;
}
