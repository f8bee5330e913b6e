/*
 * Declares a self-painted radio button that needs no group object: exclusion is worked out among
 * the parent's children whenever a button becomes checked. Setters that affect the look ask for a
 * repaint, and the private painting methods read the stored state.
 */
#pragma once

#include "controls/kwcommon.h"
#include "controls/kwcontrol.h"
#include "controls/kwmnemonic.h"

// The side the mark is on; the caption takes the rest and is aligned to the same side.
enum TRadioButtonLayout { RadioLeft, RadioRight };

// An owner-drawn radio button. Buttons of one parent and one GroupIndex exclude each other;
// code may leave all of them unchecked.
class TKWCustomRadioButton : public TKWControl {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color)
public:
    explicit TKWCustomRadioButton(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);
    int GroupIndex() const { return m_groupIndex; }
    // Only stores the number; the new group's buttons are cleared when this one next becomes
    // checked.
    void SetGroupIndex(int index) { m_groupIndex = index; }
    TRadioButtonLayout Layout() const { return m_layout; }
    void SetLayout(TRadioButtonLayout layout);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool parentColor);
    QColor Color() const;
    void SetColor(QColor color);

    // Matches the size set in the constructor; change both together.
    QSize sizeHint() const override { return QSize(121, 18); }

signals:
    // Comes from a completed mouse click, not from SetChecked.
    void OnClick();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    QRect markRect() const;
    QRect textRect() const;
    void paintMark(QPainter &p);
    void paintText(QPainter &p);
    void paintFocusMarker(QPainter &p);

    QString m_caption;
    bool m_checked = false;
    int m_groupIndex = 0;
    TRadioButtonLayout m_layout = RadioLeft;
    // While true, it overrides m_color.
    bool m_parentColor = true;
    QColor m_color;
    // True from an accepted left press until the release or a change of the enabled state.
    bool m_pressed = false;
    TKWMnemonic m_mnemonic;
};

class TKWRadioButton : public TKWCustomRadioButton {
    Q_OBJECT
public:
    using TKWCustomRadioButton::TKWCustomRadioButton;
};
