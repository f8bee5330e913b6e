#pragma once

// "餐台信息": the back office's read-only view of the tables as the front desk draws them, room
// by room and by linked groups and shared tables, with the selected table's details and the
// day's figures. While shown it receives the table-refresh message.

#include "core/lookups.h"
#include "foundation/baseform.h"
#include "tablemap/billstrip.h"
#include "tablemap/core/tablemap.h"

#include <QDateTime>
#include <QImage>
#include <QMap>

#include <memory>

class QCheckBox;
class QLabel;
class QTabBar;
class QTabWidget;
class QTimer;
class TKWRoomView;
class TMapImage;

// The figures of "数据统计" by caption, as shown.
QMap<QString, QString> ReadTableFigures(const QDateTime &now);

class TTableViewForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTableViewForm(QWidget *parent = nullptr);
    ~TTableViewForm() override;

    QTabWidget *PageControl1 = nullptr;
    QCheckBox *KWCheckBox1 = nullptr; // "每隔1分钟刷新一次"
    QTabBar *tc_Table = nullptr;
    TKWRoomView *sb_Table = nullptr;
    TMapImage *img_Table = nullptr;
    TMapImage *img_Join = nullptr; // the bill panel of a shared table
    QTimer *Timer1 = nullptr;
    QTimer *tmr_RefreshLabel = nullptr;

    QList<TTableInfo> Tiles;
    QList<TGroupInfo> Groups;
    int SelectedTile = -1;
    int ViewMode = mvPlain;
    int StateFilter = -1;
    TBillStrip Strip; // the bill panel's tiles

    // The rooms' tabs again, then the tiles.
    void Reload();
    void Draw();
    // Selects a tile of the map; a shared table with open bills shows its bill panel instead.
    void SelectTile(int index);
    // Selects a tile of the bill panel and shows its details.
    void SelectPanelTile(int index);
    bool PanelShown() const;
    void HidePanel();
    // The arrow keys on the map or, while it shows, on the panel; Esc, page up and page down
    // close the panel. False for the other keys.
    bool MapKeyDown(int key);
    void RefreshFigures();
    // The label beside a caption of either page ("餐    台", "上 座 率"...).
    QLabel *Value(const QString &caption) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowDetails(const TTableInfo *tile);
    // The tables listed in gPendingTables read again, as the front desk's map does.
    void RefreshListedTables();

    QStringList m_roomIds;
    QMap<QString, QLabel *> m_values;
    QImage m_picture;
    bool m_drawing = false;
    // The other stations' table changes, heard while the view shows.
    std::unique_ptr<TTablesListener> m_tables;
};

void RegisterTableView();
