#pragma once

// Edits with buttons at their right end: the strip holding an extra button and spin
// buttons, the button edit, and the pop-up edit that drops a panel under itself.
#include "controls/kwedit.h"
#include "controls/kwspeedbutton.h"
#include "controls/kwspinbuttons.h"

#include <QKeySequence>
#include <QPointer>

class TKWCustomButtonEdit;

// The strip at the right end of a button edit: spin buttons, then the extra button.
class TKWCustomButtonPair : public QWidget {
    Q_OBJECT
public:
    TKWCustomButtonPair(TKWCustomEdit *edit, bool extraVisible, bool spinVisible);

    TKWSpeedButton *ExtraButton() const { return m_extra; }
    TKWSpinButtons *SpinButtons() const { return m_spin; }
    bool ExtraVisible() const { return m_extraVisible; }
    bool SpinVisible() const { return m_spinVisible; }
    void SetExtraVisible(bool visible);
    void SetSpinVisible(bool visible);
    // The width the visible buttons need.
    int ButtonsWidth() const;
    void SetFlat(bool flat);

signals:
    void ExtraClick();
    void UpLeftClick();
    void DownRightClick();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void layOut();

    TKWSpeedButton *m_extra;
    TKWSpinButtons *m_spin;
    bool m_extraVisible;
    bool m_spinVisible;
};

// The extra button as a form sets it up.
class TFirstButton {
public:
    explicit TFirstButton(TKWCustomButtonEdit *edit) : m_edit(edit) {}
    int NumGlyphs() const;
    void SetNumGlyphs(int count);
    QString Hint() const;
    void SetHint(const QString &hint);
    TButtonKind Kind() const;
    void SetKind(TButtonKind kind);
    bool Visible() const;
    void SetVisible(bool visible);
    int Width() const;
    void SetWidth(int width);
    QPixmap Glyph() const;
    void SetGlyph(const QPixmap &glyph);

private:
    TKWCustomButtonEdit *m_edit;
};

// The spin buttons as a form sets them up.
class TSecondButton {
public:
    explicit TSecondButton(TKWCustomButtonEdit *edit) : m_edit(edit) {}
    QString Hint() const;
    void SetHint(const QString &hint);
    bool Visible() const;
    void SetVisible(bool visible);
    int Width() const;
    void SetWidth(int width);

private:
    TKWCustomButtonEdit *m_edit;
};

class TKWCustomButtonEdit : public TKWCustomEdit {
    Q_OBJECT
public:
    TKWCustomButtonEdit(QWidget *parent, bool extraVisible, bool spinVisible);

    TKWCustomButtonPair *ButtonPair() const { return m_pair; }
    TKWSpeedButton *ExtraButton() const { return m_pair->ExtraButton(); }
    TKWSpinButtons *SpinButtons() const { return m_pair->SpinButtons(); }
    TFirstButton *FirstBtn() { return &m_firstBtn; }
    TSecondButton *SecondBtn() { return &m_secondBtn; }

    // Button k: 1 the extra button, any other value the spin buttons.
    bool ButtonVisible(int k) const;
    void SetButtonVisible(int k, bool visible);
    int ButtonWidth(int k) const;
    void SetButtonWidth(int k, int width);
    QString ButtonHint(int k) const;
    void SetButtonHint(int k, const QString &hint);

    QPixmap Glyph() const { return ExtraButton()->Glyph(); }
    void SetGlyph(const QPixmap &glyph);
    int NumGlyphs() const { return ExtraButton()->NumGlyphs(); }
    void SetNumGlyphs(int count) { ExtraButton()->SetNumGlyphs(count); }
    TButtonKind GlyphKind() const { return m_glyphKind; }
    void SetGlyphKind(TButtonKind kind);
    QKeySequence ShortCut() const { return m_shortCut; }
    void SetShortCut(const QKeySequence &shortCut) { m_shortCut = shortCut; }
    // Off: the text cannot be typed, pasted or cut; only the buttons change it.
    void SetTyping(bool on) { m_typing = on; }

    void SetFlated(bool flated) override;
    void SetQueryHighlight(bool on) override;
    void SetRightAlignment(bool on) override;

signals:
    void OnBtnClick();
    void OnUpLeftClick();
    void OnDownRightClick();

protected:
    virtual void ExtraButtonClick();
    virtual void UpLeftClick();
    virtual void DownRightClick();
    void LayOutButtons();
    QRect TextAreaRect() const override;

    bool KeyDown(QKeyEvent *e) override;
    bool KeyPress(QChar &key) override;
    void resizeEvent(QResizeEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void repaintButtons();

    TKWCustomButtonPair *m_pair;
    TFirstButton m_firstBtn{this};
    TSecondButton m_secondBtn{this};
    TButtonKind m_glyphKind = bkCustom;
    QKeySequence m_shortCut;
    bool m_typing = true;
};

class TKWButtonEdit : public TKWCustomButtonEdit {
    Q_OBJECT
public:
    explicit TKWButtonEdit(QWidget *parent = nullptr);
};

// The borderless window that shows a pop-up edit's panel; Esc or a click elsewhere hides it.
class TKWPopForm : public QWidget {
    Q_OBJECT
public:
    explicit TKWPopForm(QWidget *owner);
    void ShowAt(QPoint topLeft);

signals:
    void Hidden();

protected:
    void hideEvent(QHideEvent *e) override;
};

// Where the pop-up form opens: under the edit, above it when the panel would leave the
// screen at the bottom, right edges lined up when it would leave at the right.
QPoint PopupPosition(QPoint editOrigin, QSize editSize, QSize panelSize, QSize screenSize);

class TKWPopupEdit : public TKWCustomButtonEdit {
    Q_OBJECT
public:
    explicit TKWPopupEdit(QWidget *parent = nullptr);

    QWidget *PopupControl() const { return m_popupControl; }
    // The panel moves into the pop-up form (and goes with it); a panel replaced by another
    // goes back to the parent it came from.
    void SetPopupControl(QWidget *control);
    TKWPopForm *PopForm() const { return m_popForm; }
    void DropDown();

signals:
    void OnPopUp();
    void OnCloseUp();

protected:
    void ExtraButtonClick() override { DropDown(); }

private:
    void returnPopupControl();

    QPointer<QWidget> m_popupControl;
    QPointer<QWidget> m_popupOwner;
    TKWPopForm *m_popForm;
};
