/*
 * Holds what the button looks like and how far a press has come. Setters with a visible effect ask
 * for a repaint, while SetPopUpMenu only stores the menu for the next press. Clients connect to
 * the signals: a left click gives OnMouseDown, OnMouseUp and then OnClick, the last only when the
 * release falls inside the button.
 */
#pragma once

// The toolbar and command button: a PNG picture with its caption under or beside it, and in
// the top-left corner a badge naming the function key of the same command.
#include "controls/kwcommon.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>

enum TKWPNGButtonLayout { pbsAbove, pbsLeft };
enum TKWPNGButtonStyle { pbsDefault, pbsFlat, pbsNoFrame };

class TKWPNGButton : public QWidget {
    Q_OBJECT
public:
    // Only stateDown can lead to OnClick; stateDisabled follows the widget's enabled flag through
    // changeEvent.
    enum ButtonState { stateUp, stateDown, stateDisabled };

    explicit TKWPNGButton(QWidget *parent = nullptr);

    QImage Picture() const { return m_picture; }
    void SetPicture(const QImage &picture);
    // The picture shown while disabled: a third of the opacity, palette pictures unchanged.
    QImage FaintPicture() const { return m_faint; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    TKWPNGButtonLayout ButtonLayout() const { return m_layout; }
    void SetButtonLayout(TKWPNGButtonLayout layout);
    TKWPNGButtonStyle ButtonStyle() const { return m_style; }
    void SetButtonStyle(TKWPNGButtonStyle style);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    QString HotKey() const { return m_hotKey; }
    void SetHotKey(const QString &key);
    QColor KeyColor() const { return m_keyColor; }
    void SetKeyColor(QColor color);
    QColor KeyBKColor() const { return m_keyBackColor; }
    void SetKeyBKColor(QColor color);
    bool ShowHotKey() const { return m_showHotKey; }
    void SetShowHotKey(bool show);
    QSize BadgeSize() const { return m_badge; }
    QMenu *PopUpMenu() const { return m_popupMenu; }
    void SetPopUpMenu(QMenu *menu) { m_popupMenu = menu; }

    ButtonState State() const { return m_state; }

    // The same size the constructor gives the button.
    QSize sizeHint() const override { return QSize(60, 65); }

signals:
    void OnClick();
    void OnDblClick();
    void OnMouseDown();
    void OnMouseUp();
    void OnMouseEnter();
    void OnMouseExit();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void makeFaintPicture();
    void paintBadge(QPainter &p);

    QImage m_picture;
    // Made from m_picture by makeFaintPicture; null while there is no picture.
    QImage m_faint;
    QString m_caption;
    TKWPNGButtonLayout m_layout = pbsAbove;
    TKWPNGButtonStyle m_style = pbsNoFrame;
    // Pixels the content of a pressed button moves, not the gap between picture and caption.
    int m_spacing = 2;
    ButtonState m_state = stateUp;
    // A move back inside does not set it while the button is held down.
    bool m_inside = false;
    QString m_hotKey;
    QColor m_keyColor;
    QColor m_keyBackColor;
    bool m_showHotKey = true;
    QSize m_badge{14, 16};
    // Not owned; turns null by itself when the menu is deleted, so a press then opens nothing.
    QPointer<QMenu> m_popupMenu;
};
