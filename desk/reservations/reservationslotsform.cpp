/*
 * Shows the rows of SetDestineTime in a grid and adds, changes or deletes them. Add and Modify
 * share one dialog: for Modify the list copies the current row's cells into it through Edit before
 * exec, and Save picks insert or update by Mode. Writing goes through SaveReservationSlot and
 * DeleteReservationSlot, which report failure by throwing EHallError. After a write the list
 * queries the table again instead of patching the grid, so it shows what the database holds, not
 * what was typed.
 */
#include "desk/reservations/reservationslotsform.h"
#include "controls/kwtimeedit.h"

#include "desk/reservations/destinegrid.h"
#include "service/destineops.h"
#include "core/prompts.h"
#include "foundation/outcomebox.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

TReservationSlotDialog::TReservationSlotDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_AddSetDes"));
    setWindowTitle(QStringLiteral("添加预订时段"));
    setFixedSize(300, 190);
    auto *group = new QGroupBox(QStringLiteral("预订时段信息"), this);
    group->setGeometry(8, 8, 284, 130);
    // The group box is the parent, so it places the labels in its own coordinates and deletes them
    // with itself.
    auto label = [group](const QString &text, int y) {
        auto *l = new QLabel(text, group);
        l->setGeometry(12, y, 70, 22);
    };
    label(QStringLiteral("时段名称"), 24);
    label(QStringLiteral("起始时间"), 60);
    label(QStringLiteral("结束时间"), 96);
    ed_Name = new QLineEdit(group);
    ed_Name->setGeometry(84, 24, 184, 22);
    te_Begin = new TKWTimeEdit(QTime(6, 0), group);
    te_Begin->setDisplayFormat(QStringLiteral("HH:mm"));
    te_Begin->setGeometry(84, 60, 100, 22);
    te_End = new TKWTimeEdit(QTime(10, 0), group);
    te_End->setDisplayFormat(QStringLiteral("HH:mm"));
    te_End->setGeometry(84, 96, 100, 22);
    btn_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    btn_OK->setToolTip(QStringLiteral("PgDn是PageDown键"));
    btn_OK->setGeometry(60, 150, 100, 28);
    btn_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    btn_Cancel->setToolTip(QStringLiteral("PgUp是PageUp键"));
    btn_Cancel->setGeometry(176, 150, 100, 28);
    connect(btn_OK, &QPushButton::clicked, this, &TReservationSlotDialog::Save);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Must run before exec: Mode and SlotId make Save change this row instead of adding one. The times
// must read as HH:mm, such as "06:30"; other text gives an invalid QTime, which QTimeEdit ignores,
// keeping the constructor's 06:00 or 10:00.
void TReservationSlotDialog::Edit(const QString &id, const QString &name, const QString &begin, const QString &end)
{
    Mode = TEditKind::Modify;
    SlotId = id;
    setWindowTitle(QStringLiteral("修改预订时段"));
    ed_Name->setText(name);
    te_Begin->setTime(QTime::fromString(begin, QStringLiteral("HH:mm")));
    te_End->setTime(QTime::fromString(end, QStringLiteral("HH:mm")));
}

// Return walks from name to start to end to the OK button. Returning true swallows the key, which
// would otherwise go on to the dialog and could press its default button while the user is still
// filling in fields.
bool TReservationSlotDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        if (watched == ed_Name)
            te_Begin->setFocus();
        else if (watched == te_Begin)
            te_End->setFocus();
        else if (watched == te_End)
            btn_OK->setFocus();
        else
            return TBaseForm::eventFilter(watched, event);
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

// Goes through click(), so the keys run the same slots as the mouse and do nothing while a button
// is disabled.
void TReservationSlotDialog::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown) {
        btn_OK->click();
        event->accept();
    } else if (event->key() == Qt::Key_PageUp) {
        btn_Cancel->click();
        event->accept();
    } else {
        TBaseForm::FormKeyDown(event);
    }
}

void TReservationSlotDialog::Save()
{
    try {
        // When the call throws, neither the assignment nor accept() happens: SlotId keeps its old
        // value, and a second try works on the same slot.
        SlotId =
            SaveReservationSlot(Mode == TEditKind::Modify, SlotId, ed_Name->text(), te_Begin->time(), te_End->time());
        accept();
    } catch (const EHallError &e) {
        // Rolled back: the dialog stays open with what was typed.
        ShowActionFailure(Mode == TEditKind::Modify ? QStringLiteral("修改预订时段") : QStringLiteral("添加预订时段"),
                          e);
    }
}

TReservationSlotsForm::TReservationSlotsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_SetDestine"));
    setWindowTitle(QStringLiteral("预订设置"));
    setFixedSize(520, 340);
    grid = NewDestineGrid(this, QStringLiteral("grd_SetDestine"),
                          {DestineColumn(QStringLiteral("sID"), QStringLiteral("编号"), 120),
                           DestineColumn(QStringLiteral("sName"), QStringLiteral("预订时段名称"), 130),
                           DestineColumn(QStringLiteral("sBeginTime"), QStringLiteral("预订起始时间"), 100),
                           DestineColumn(QStringLiteral("sEndTime"), QStringLiteral("预订结束时间"), 100)});
    grid->setGeometry(8, 8, 504, 280);
    // Each button is 80 wide with a gap of 10, so they start at 110, 200, 290 and 380, and the
    // last ends at 460 inside the 520 wide form.
    int x = 110;
    for (const QString &caption :
         {QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("修改"), QStringLiteral("关闭")}) {
        auto *b = new QPushButton(caption, this);
        b->setGeometry(x, 298, 80, 30);
        x += 90;
        // The caption selects the action, so a text changed in the list above must change here
        // too; one that matches no branch closes the form.
        if (caption == QStringLiteral("添加"))
            connect(b, &QPushButton::clicked, this, [this] { EditSlot(TEditKind::Add); });
        else if (caption == QStringLiteral("删除"))
            connect(b, &QPushButton::clicked, this, &TReservationSlotsForm::DeleteSlot);
        else if (caption == QStringLiteral("修改"))
            connect(b, &QPushButton::clicked, this, [this] { EditSlot(TEditKind::Modify); });
        else
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
    }
    PrepareGrids(this);
    ReadSlots();
}

// QDialog's accept and reject both end here, so the grid layout is saved whichever way the form is
// closed.
void TReservationSlotsForm::done(int result)
{
    SaveGridLayouts(this);
    TBaseForm::done(result);
}

void TReservationSlotsForm::ReadSlots()
{
    TQuery q;
    TSqlHelper().OpenQuery(q, QStringLiteral("select * from SetDestineTime order by sID"));
    ShowRows(grid, q);
}

void TReservationSlotsForm::EditSlot(TEditKind kind)
{
    // Modify needs a current row to take its values from; Add works on an empty list as well.
    if (kind == TEditKind::Modify && !grid->View()->currentIndex().isValid())
        return;
    TReservationSlotDialog dialog(this);
    if (kind == TEditKind::Modify)
        dialog.Edit(GridText(grid, QStringLiteral("sID")), GridText(grid, QStringLiteral("sName")),
                    GridText(grid, QStringLiteral("sBeginTime")), GridText(grid, QStringLiteral("sEndTime")));
    // A cancelled dialog has written nothing, so the grid and its current row stay as they are.
    if (dialog.exec() == QDialog::Accepted) {
        ReadSlots();
        grid->View()->setFocus();
    }
}

void TReservationSlotsForm::DeleteSlot()
{
    // The row test comes first, so without a current row the question is not even asked. An answer
    // of 2 means the row stays.
    if (!grid->View()->currentIndex().isValid() || ShowConfirmDlg(QStringLiteral("您确认要删除您所选的记录吗?")) == 2)
        return;
    try {
        DeleteReservationSlot(GridText(grid, QStringLiteral("sID")));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // Runs after a failed delete too, so the grid also catches up with rows changed elsewhere.
    ReadSlots();
    grid->View()->setFocus();
}
