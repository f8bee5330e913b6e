/*
 * Changes the state of the table in gCurTableInfo through a dialog with one button per target
 * state. The command first turns away an occupied table, then Prepare shows the present state and
 * disables its button, and a click passes the new state to SetTableState, logs it and closes the
 * dialog. Both the dialog and the command read the global table info, so it must describe the
 * intended table before the command starts.
 */
#include "desk/tables/tablestatedialog.h"

#include "desk/tables/tabledialogparts.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "service/billguard.h"
#include "desk/deskregistry.h"
#include "desk/tables/opentableform.h"
#include "service/openbill.h"
#include "tablemap/tableinfo.h"
#include "service/tabletransfer.h"
#include "tablemap/tilepainter.h"
#include "devices/kitchentickets.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "tablemap/core/tablemap.h"
#include "foundation/telling.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TTableStateDialog::TTableStateDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ChangeState"));
    setWindowTitle(QStringLiteral("修改餐台状态"));
    auto *grid = new QGridLayout(this);
    lbl_TableNo = TableNameLabel(this);
    img_State = new QLabel(this);
    img_State->setFixedSize(48, 48);
    grid->addWidget(img_State, 0, 0);
    grid->addWidget(lbl_TableNo, 0, 1, 1, 3);
    // Each row ties a member pointer to its caption and state, so the loop can create the button
    // and store it in the member.
    const struct {
        TKWPNGButton **Button;
        const char *Caption;
        int State;
    } buttons[] = {{&bt_2, "转为预订", 2}, {&bt_3, "转为脏台", 3}, {&bt_4, "转为停用", 4}, {&bt_0, "转为空闲", 0}};
    int column = 0;
    for (const auto &b : buttons) {
        auto *button = new TKWPNGButton(this);
        button->setObjectName(QStringLiteral("bt_%1").arg(b.State));
        button->SetCaption(QString::fromUtf8(b.Caption));
        button->SetPicture(StatePicture(b.State).toImage());
        button->setFixedSize(72, 72);
        // The state is captured by value because the array is gone once the constructor returns.
        connect(button, &TKWPNGButton::OnClick, this, [this, state = b.State] { ChangeState(state); });
        grid->addWidget(button, 1, column++);
        *b.Button = button;
    }
}

void TTableStateDialog::Prepare()
{
    lbl_TableNo->setText(gCurTableInfo.TableId);
    const int state = gCurTableInfo.State;
    // All buttons are enabled first, so a repeated call does not leave the button of an earlier
    // state disabled.
    for (TKWPNGButton *b : {bt_2, bt_3, bt_4, bt_0})
        b->setEnabled(true);
    // For state 3 this finds bt_3; a state without a button leaves all four enabled and the
    // picture unchanged.
    TKWPNGButton *current = state == 2 ? bt_2 : state == 3 ? bt_3 : state == 4 ? bt_4 : state == 0 ? bt_0 : nullptr;
    if (current) {
        current->setEnabled(false);
        img_State->setPixmap(StatePicture(state));
    }
}

void TTableStateDialog::ChangeState(int state)
{
    const QString id = gCurTableInfo.TableId;
    // Read before the change, so the messages name the state the table is leaving.
    const QString oldName = GetTableStateName(gCurTableInfo.State);
    try {
        SetTableState(id, state);
        LogTableCommand(QStringLiteral("将餐台 [") + id + QStringLiteral("]") + oldName + QStringLiteral(" 状态修改为 ")
                        + GetTableStateName(state));
    } catch (const ERefused &e) {
        ShowErrorDlg(e.Text());
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("将餐台 [") + id + QStringLiteral("]") + oldName + QStringLiteral(" 转为 ")
                     + GetTableStateName(state) + QStringLiteral(" 时发生错误!原因:") + e.Text());
    }
    accept();
}

int ChangeTableStateCommand()
{
    if (gCurTableInfo.State == tsOccupied) {
        ShowInfoDlg(QStringLiteral("该餐台正在消费,不能修改状态!"));
        // An occupied table is refused before a dialog exists; otherwise the result is 1 after a
        // state button and 0 after a cancel.
        return 2;
    }
    TTableStateDialog dialog;
    dialog.Prepare();
    return dialog.exec();
}
