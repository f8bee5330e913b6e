#pragma once

// The one-line text edit of the library: a caption label beside it, a flat frame in the
// library's colours, one text line plus 8 pixels high, and Enter moves on to the next control.
#include "controls/kwcaptionlabel.h"
#include "controls/kwcommon.h"
#include "controls/kweditmask.h"

#include <QLineEdit>

#include <functional>

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TKWCustomEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color)
public:
    explicit TKWCustomEdit(QWidget *parent = nullptr);

    QString Caption() const { return m_caption->Caption(); }
    void SetCaption(const QString &caption) { m_caption->SetCaption(caption); }
    TLabelPosition CaptionPosition() const { return m_caption->Position(); }
    void SetCaptionPosition(TLabelPosition position) { m_caption->SetPosition(position); }
    TKWBoundLabel *CaptionLabel() const { return m_caption->Label(); }

    bool TabOnEnter() const { return m_tabOnEnter; }
    void SetTabOnEnter(bool on) { m_tabOnEnter = on; }
    bool AllowNull() const { return m_allowNull; }
    void SetAllowNull(bool allow) { m_allowNull = allow; }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    bool Flated() const { return m_flated; }
    virtual void SetFlated(bool flated);
    TSides BorderSides() const { return m_borderSides; }
    void SetBorderSides(TSides sides);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool parentColor);
    QColor Color() const { return palette().color(QPalette::Base); }

    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask);
    // The text as a form reads it (with a mask: blanks as spaces, literals as the mask says).
    QString Text() const;
    void SetText(const QString &text) { setText(text); }
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase charCase);
    // The character shown for each typed one; a null character shows the text.
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar c);
    void SetMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }

    virtual void SetQueryHighlight(bool on) { m_queryHighlight = on; }
    bool QueryHighlight() const { return m_queryHighlight; }
    virtual void SetRightAlignment(bool on);

    // Handlers that may change or drop the key (set it to 0 / a null character).
    std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar &key)> OnKeyPress;

signals:
    void OnChange();
    void OnClick();
    void OnDblClick();
    void OnEnter();
    void OnExit();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    // Key stages: KeyDown sees every key, KeyPress every typed character (control characters
    // included). Either returns false when it has dealt with the key.
    virtual bool KeyDown(QKeyEvent *e);
    virtual bool KeyPress(QChar &key);
    virtual QRect TextAreaRect() const { return rect(); }
    void applyTextMargins(int right);
    void updateColours();

    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void applyHeightRule();
    void validateMask();

    TKWCaptionLabel *m_caption;
    bool m_tabOnEnter = true;
    bool m_allowNull = true;
    bool m_autoSelect = true;
    bool m_flated = true;
    TSides m_borderSides = AllSides;
    bool m_parentColor = false;
    bool m_queryHighlight = false;
    bool m_rightAlignment = false;
    TEditCharCase m_charCase = ecNormal;
    QChar m_passwordChar;
    QString m_editMask;
    TKWEditMask m_mask;
};

class TKWEdit : public TKWCustomEdit {
    Q_OBJECT
public:
    using TKWCustomEdit::TKWCustomEdit;
};
