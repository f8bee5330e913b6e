#pragma once

// The several-line edit: the platform's memo with a caption label and the flat frame.
#include "controls/kwcaptionlabel.h"

#include <QPlainTextEdit>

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

    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    QColor Color() const { return palette().color(QPalette::Base); }
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    void SetWantTabs(bool want) { setTabChangesFocus(!want); }
    void SetWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }

signals:
    void OnChange();
    void OnEnter();
    void OnExit();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    bool event(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void updateLook();

    TKWCaptionLabel *m_caption;
    bool m_flat = true;
};

class TKWMemo : public TKWCustomMemo {
    Q_OBJECT
public:
    using TKWCustomMemo::TKWCustomMemo;
};
