/*
 * Declares a scroll area with either a hand-drawn flat ring or the style's own frame, a background
 * colour and a signal for the mouse leaving.
 */
#pragma once

#include "controls/kwcommon.h"

#include <QScrollArea>

class TKWScrollBox : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color)
public:
    explicit TKWScrollBox(QWidget *parent = nullptr);
    bool Flated() const { return m_flated; }
    void SetFlated(bool flated);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    QColor Color() const { return m_color; }
    void SetColor(QColor color);

signals:
    void OnMouseLeave();

protected:
    bool event(QEvent *e) override;

private:
    void updateLook();

    /* Chooses the ring over the style's frame; bsNone removes both. */
    bool m_flated = true;
    TBorderStyle m_borderStyle = bsSingle;
    QColor m_color;
};
