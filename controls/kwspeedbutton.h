/*
 * A QAbstractButton subclass whose look is held in plain fields: a glyph, the number of images in
 * it, layout, margin, spacing and frame flags. It overrides painting, enter, leave and mouse
 * press, while clicks still reach users through the QAbstractButton signals. Hot() reads one
 * stored flag, whereas FocusHot() is a separate question that depends on an edit's focus.
 */
#pragma once

// The flat speed button with a hover look that the button edits embed.
#include "controls/kwcommon.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

class TKWSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TKWSpeedButton(QWidget *parent = nullptr);

    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);

    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    bool InUQuery() const { return m_inUQuery; }
    void SetInUQuery(bool on);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    bool HideBorder() const { return m_hideBorder; }
    void SetHideBorder(bool hide);
    void SetHoverTracking(bool on) { m_hoverTracking = on; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    // Storing the menu here sets no parent on it. The QPointer turns null when the menu is
    // deleted, so PopupMenu() never returns a dangling pointer.
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    bool Hot() const { return m_hot; }
    // Looks hot while the edit that holds this button (through its button strip) has the focus.
    bool FocusHot() const;

    // The hint is fixed, so a larger glyph does not by itself make a layout give the button more
    // room.
    QSize sizeHint() const override { return QSize(23, 22); }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QPixmap glyphCell() const;

    QPixmap m_glyph;
    int m_numGlyphs = 1;
    TButtonLayout m_layout = blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    bool m_flat = true;
    bool m_inUQuery = false;
    TBorderStyle m_borderStyle = bsSingle;
    bool m_hideBorder = true;
    bool m_hoverTracking = true;
    bool m_hot = false;
    QPointer<QMenu> m_popupMenu;
};
