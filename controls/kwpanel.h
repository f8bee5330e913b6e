/*
 * Declares a panel that draws its own face, frame, corners and caption and reports clicks. The
 * contents margins are derived from several of its fields, so inside the class too those fields
 * should change through their setters. The flat look is the default and the only one that paints
 * gradient, transparency, border sides and rounded corners; the other look draws bevels in the
 * platform's manner.
 */
#pragma once

// The flat panel. Its client rectangle (contentsRect) is where aligned children go.
#include "controls/kwalign.h"
#include "controls/kwcommon.h"

#include <QWidget>

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// Bits to be combined: rtTop | rtBottom rounds all four corners, 0 none. A corner is rounded only
// when both of its sides are in BorderSides.
enum TRoundStyle { rtTop = 1, rtBottom = 2 };
using TRoundStyles = unsigned;
// vsGradient shows only while Flated is on and Transparent is off, and it covers the area inside
// BorderWidth.
enum TVisualStyle { vsClassic, vsGradient };

// The platform panel's face: filled with Color, the outer bevel, a border of BorderWidth in
// Color, the inner bevel. Returns the rectangle inside them.
QRect DrawPanelFace(QPainter &p, const QRect &rect, QColor color, TBevelCut outer, TBevelCut inner, int bevelWidth,
                    int borderWidth);

class TKWCustomPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color)
public:
    explicit TKWCustomPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    QColor Color() const { return m_color; }
    void SetColor(QColor color);
    QColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(QColor color);
    TSides BorderSides() const { return m_borderSides; }
    void SetBorderSides(TSides sides);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    bool Flated() const { return m_flated; }
    void SetFlated(bool flated);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    TRoundStyles RoundStyle() const { return m_roundStyle; }
    void SetRoundStyle(TRoundStyles style);
    TVisualStyle VisualStyle() const { return m_visualStyle; }
    void SetVisualStyle(TVisualStyle style);
    QColor GradientColorStart() const { return m_gradientStart; }
    void SetGradientColorStart(QColor color);
    QColor GradientColorStop() const { return m_gradientStop; }
    void SetGradientColorStop(QColor color);
    TGradientDirection GradientDirection() const { return m_gradientDirection; }
    void SetGradientDirection(TGradientDirection direction);

    // The same size as the constructor sets.
    QSize sizeHint() const override { return QSize(185, 41); }

signals:
    // Sent when the left button is released inside the panel.
    void OnClick();
    // Sent for a double click with any button.
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    // Must run after a change to the border's sides or width, the bevels or the round style, as
    // the contents margins are computed from these.
    void updateClientRect();
    void paintFlat(QPainter &p);
    void paintRoundCorners(QPainter &p, const QRect &r);
    void paintCaption(QPainter &p);

    QString m_caption;
    TAlignment m_alignment = taCenter;
    QColor m_color;
    QColor m_borderColor;
    TSides m_borderSides = AllSides;
    int m_borderWidth = 0;
    // In the flat look any value but bvNone, here or in m_bevelOuter, turns on the border frame.
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    bool m_flated = true;
    bool m_transparent = false;
    TRoundStyles m_roundStyle = 0;
    TVisualStyle m_visualStyle = vsClassic;
    QColor m_gradientStart;
    QColor m_gradientStop;
    TGradientDirection m_gradientDirection = gdHorizontalEnd;
};

class TKWPanel : public TKWCustomPanel {
    Q_OBJECT
public:
    using TKWCustomPanel::TKWCustomPanel;
};
