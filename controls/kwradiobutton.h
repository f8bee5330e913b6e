#pragma once

// The library's base control and its plain buttons: push button, check box, radio button,
// and the pop-up menu.
#include "controls/kwcommon.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

// A control of the library: takes the focus with Tab, has a flat-look switch, and gives the
// form it sits on the library font.
class TKWControl : public QWidget {
    Q_OBJECT
public:
    explicit TKWControl(QWidget *parent = nullptr);

    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);

    bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool tabStop);

protected:
    bool event(QEvent *e) override;

private:
    void giveFormLibraryFont();
    bool m_flat = false;
};

// The platform's push button under the library's name.
class TKWButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// A push button named `name` that Enter does not press by default: the form's own Enter rule
// decides what Enter does.
TKWButton *FormButton(const QString &caption, const QString &name, QWidget *parent);

// The platform's pop-up menu under the library's name.
class TKWPopupMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;
};

using TLeftRight = TAlignment; // taLeftJustify or taRightJustify
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TKWCustomCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TKWCustomCheckBox(QWidget *parent = nullptr);

    TCheckBoxState State() const;
    // Any change of State, by the user or by code, raises OnClick.
    void SetState(TCheckBoxState state);
    bool Checked() const { return State() == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }

    // Kept apart from QCheckBox's tristate, which code setting cbGrayed switches on.
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool allow) { m_allowGrayed = allow; }

    TLeftRight Alignment() const { return m_alignment; }
    void SetAlignment(TLeftRight alignment);

    // Unchecked -> grayed (with AllowGrayed) or checked -> unchecked; grayed -> checked.
    virtual void Toggle();

signals:
    void OnClick();

protected:
    void nextCheckState() override;
    bool m_clicksDisabled = false;

private:
    TLeftRight m_alignment = taRightJustify;
    bool m_allowGrayed = false;
};

class TKWCheckBox : public TKWCustomCheckBox {
    Q_OBJECT
public:
    using TKWCustomCheckBox::TKWCustomCheckBox;
    // Sets Checked without raising OnClick.
    void SetCheckedWithoutClick(bool checked);
};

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
    void SetGroupIndex(int index) { m_groupIndex = index; }
    TRadioButtonLayout Layout() const { return m_layout; }
    void SetLayout(TRadioButtonLayout layout);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool parentColor);
    QColor Color() const;
    void SetColor(QColor color);

    QSize sizeHint() const override { return QSize(121, 18); }

signals:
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
    bool m_parentColor = true;
    QColor m_color;
    bool m_pressed = false;
    TKWMnemonic m_mnemonic;
};

class TKWRadioButton : public TKWCustomRadioButton {
    Q_OBJECT
public:
    using TKWCustomRadioButton::TKWCustomRadioButton;
};
