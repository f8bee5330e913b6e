#pragma once

// The animation control of the lock screen. The one movie the suite plays, "clock.swf", is
// drawn here as a ticking clock; a movie it does not know shows nothing. Mouse clicks go to
// the form, never to a player menu.
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class TKWFlash : public QWidget {
    Q_OBJECT
public:
    explicit TKWFlash(QWidget *parent = nullptr);

    // Loads a movie by its file name; true when it plays.
    bool LoadMovie(const QString &fileName);
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }

signals:
    void OnLMouseDown();
    void OnRMouseDown();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void paintClock(QPainter &p);

    bool m_playing = false;
    QTimer m_tick;
    QPointer<QMenu> m_popupMenu;
};
