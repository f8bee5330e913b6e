#pragma once

// A caption with an optional hot-link look: under the mouse it takes HotColor and an underline.
#include "controls/kwcommon.h"

#include <QLabel>

class TKWLabel : public QLabel {
    Q_OBJECT
public:
    explicit TKWLabel(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    // A changed caption raises OnChange.
    void SetCaption(const QString &caption);
    bool HotLink() const { return m_hotLink; }
    void SetHotLink(bool on);
    QColor HotColor() const { return m_hotColor; }
    void SetHotColor(QColor colour) { m_hotColor = colour; }

signals:
    void OnChange();
    void OnClick();
    void OnDblClick();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool m_hotLink = false;
    QColor m_hotColor = KWColor(0xFF8200);
    QColor m_savedColor;
};
