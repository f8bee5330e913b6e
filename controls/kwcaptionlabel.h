#pragma once

// The caption label that every edit, memo and combo box carries beside or above itself.
#include <QLabel>
#include <QObject>
#include <QPointer>

enum TLabelPosition { lpTop, lpLeft };

// The label itself: transparent, and its mnemonic focuses the control it names.
class TKWBoundLabel : public QLabel {
    Q_OBJECT
public:
    explicit TKWBoundLabel(QWidget *control);
};

// Keeps a control's label on the control's parent, beside it (gap 8) or above it (gap 4),
// visible and enabled with it. The label dies with the control.
class TKWCaptionLabel : public QObject {
    Q_OBJECT
public:
    // `leftTop` is the label's offset from the control's top for lpLeft; -1 centres it.
    explicit TKWCaptionLabel(QWidget *control, int leftTop = -1);
    ~TKWCaptionLabel() override;

    QString Caption() const;
    void SetCaption(const QString &caption);
    TLabelPosition Position() const { return m_position; }
    void SetPosition(TLabelPosition position);
    TKWBoundLabel *Label() const { return m_label; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void follow();

    QWidget *m_control;
    QPointer<TKWBoundLabel> m_label;
    TLabelPosition m_position = lpLeft;
    int m_leftTop;
};
