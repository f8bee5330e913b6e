#include "controls/kwcheckbox.h"

TKWCustomCheckBox::TKWCustomCheckBox(QWidget *parent) : QCheckBox(parent)
{
    resize(97, 17);
    setFocusPolicy(Qt::StrongFocus);
    // Unlike the platform's check box, every change of the state counts as a click,
    // whether the user or the code made it.
    connect(this, &QCheckBox::stateChanged, this, [this] {
        if (!m_clicksDisabled)
            emit OnClick();
    });
}

TCheckBoxState TKWCustomCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TKWCustomCheckBox::SetState(TCheckBoxState state)
{
    setCheckState(state == cbChecked ? Qt::Checked : state == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TKWCustomCheckBox::SetAlignment(TLeftRight alignment)
{
    m_alignment = alignment;
    // Left-justified means the caption stands left of the box.
    setLayoutDirection(alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TKWCustomCheckBox::Toggle()
{
    switch (State()) {
    case cbUnchecked: SetState(AllowGrayed() ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TKWCustomCheckBox::nextCheckState()
{
    Toggle();
}

void TKWCheckBox::SetCheckedWithoutClick(bool checked)
{
    if (checked == Checked())
        return;
    m_clicksDisabled = true;
    SetChecked(checked);
    m_clicksDisabled = false;
}
