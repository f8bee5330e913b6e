#pragma once

// The check box: every change of its state is a click.
#include "controls/kwcommon.h"

#include <QCheckBox>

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
