#pragma once

// "餐台信息": the back office's read-only view of the tables as the front desk draws them, room
// by room and by linked groups and shared tables, with the selected table's details and the
// day's figures. While shown it receives the table-refresh message.

#include "foundation/baseform.h"
#include "tablemap/tablemap.h"

#include <QDateTime>
#include <QImage>
#include <QMap>

class QCheckBox;
class QLabel;
class QTabBar;
class QTabWidget;
class QTimer;
class TKWRoomView;
class TMapImage;

// "hh小时mm分" from the opening time "yyyy-mm-dd hh:mm" to `now`.
QString UsedTimeText(const QString &openTime, const QDateTime &now);

// The figures of "数据统计" by caption, as shown.
QMap<QString, QString> ReadTableFigures(const QDateTime &now);

class Tfrm_TableInfo : public TF_BaseForm {
    Q_OBJECT
public:
    explicit Tfrm_TableInfo(QWidget *parent = nullptr);
    ~Tfrm_TableInfo() override;

    QTabWidget *PageControl1 = nullptr;
    QCheckBox *KWCheckBox1 = nullptr; // "每隔1分钟刷新一次"
    QTabBar *tc_Table = nullptr;
    TKWRoomView *sb_Table = nullptr;
    TMapImage *img_Table = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *tmr_RefreshLabel = nullptr;

    QList<TTableInfo> Tiles;
    QList<TGroupInfo> Groups;
    int SelectedTile = -1;
    int ViewMode = mvPlain;
    int StateFilter = -1;

    // The rooms' tabs again, then the tiles.
    void Reload();
    void Draw();
    void SelectTile(int index);
    void RefreshFigures();
    // The label beside a caption of either page ("餐    台", "上 座 率"...).
    QLabel *Value(const QString &caption) const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowDetails(const TTableInfo *tile);

    QStringList m_roomIds;
    QMap<QString, QLabel *> m_values;
    QImage m_picture;
    bool m_drawing = false;
};

void RegisterTableView();
