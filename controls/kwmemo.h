/*
 * Declares the memo, its settings and its signals. Caption calls are passed to m_caption, while
 * the look and the length limit are handled by two private methods that the setters and event
 * handlers share.
 */
#pragma once

// The several-line edit: the platform's memo with a caption label and the flat frame.
#include "controls/kwcaptionlabel.h"

#include <QPlainTextEdit>

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TKWCustomMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color)
public:
    explicit TKWCustomMemo(QWidget *parent = nullptr);

    QString Caption() const { return m_caption->Caption(); }
    void SetCaption(const QString &caption) { m_caption->SetCaption(caption); }
    TLabelPosition CaptionPosition() const { return m_caption->Position(); }
    void SetCaptionPosition(TLabelPosition position) { m_caption->SetPosition(position); }
    TKWBoundLabel *CaptionLabel() const { return m_caption->Label(); }

    void SetFlat(bool flat);
    // Not a stored setting: updateLook writes it, so in the flat look it changes with the focus.
    QColor Color() const { return palette().color(QPalette::Base); }
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    // Inverted, since a memo that takes tabs must not let them move the focus.
    void SetWantTabs(bool want) { setTabChangesFocus(!want); }
    void SetWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }
    // Off: Enter adds no line and goes on to the form (its default button).
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool want) { m_wantReturns = want; }
    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    // Negative values count as 0; text already too long is cut at once.
    void SetMaxLength(int length);
    void SetScrollBars(TScrollStyle bars);

signals:
    // Raised after the text has been cut to the limit.
    void OnChange();
    void OnEnter();
    void OnExit();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    // Must follow every change of m_flat or of the focus.
    void updateLook();
    // Does nothing while the text fits or m_maxLength is 0.
    void keepMaxLength();

    TKWCaptionLabel *m_caption;
    bool m_flat = true;
    bool m_wantReturns = true;
    int m_maxLength = 0;
};

class TKWMemo : public TKWCustomMemo {
    Q_OBJECT
public:
    using TKWCustomMemo::TKWCustomMemo;
};
