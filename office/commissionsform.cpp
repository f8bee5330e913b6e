/*
 * Lists the commission amounts kept per staff member and goods, and adds, modifies and deletes
 * them. The list builds its query from two filter fields and carries a hidden id column, which
 * tells the edit dialog and the delete which record is meant. The add dialog gathers checked staff
 * on one side and goods with amounts on the other, then saves the same goods lines for each
 * checked person. The window code itself only reads from the database; the writes are left to
 * SaveDeducts, UpdateDeduct and DeleteDeduct.
 */
#include "office/commissionsform.h"
#include "core/searchtext.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "office/goodspicker.h"
#include "core/officesql.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Lays out staff, goods, arrows and selection from left to right, and connects the signals before
// the goods and the staff are loaded. A failing staff query is reported and leaves the dialog open
// with an empty staff list, which Save then refuses.
TCommissionAddDialog::TCommissionAddDialog(QWidget *parent) : TEditDialog(QStringLiteral("添加员工提成"), parent)
{
    setObjectName(QStringLiteral("F_AddDeduct"));
    resize(900, 560);
    btnOK->setText(QStringLiteral("保存"));
    auto *row = new QHBoxLayout;
    auto *staff = new QGroupBox(QStringLiteral("选择提成员工"), this);
    auto *staffLayout = new QVBoxLayout(staff);
    lstStaff = new QListWidget(staff);
    lstStaff->setObjectName(QStringLiteral("lstStaff"));
    staffLayout->addWidget(lstStaff);
    row->addWidget(staff, 2);
    auto *goods = new QGroupBox(QStringLiteral("商品列表"), this);
    auto *goodsLayout = new QVBoxLayout(goods);
    Picker = new TGoodsPicker(goods);
    goodsLayout->addWidget(Picker);
    row->addWidget(goods, 3);
    auto *arrows = new QVBoxLayout;
    KWPNGButton1 = new TKWButton(QStringLiteral(">>"), this);
    KWPNGButton1->setObjectName(QStringLiteral("KWPNGButton1"));
    KWPNGButton2 = new TKWButton(QStringLiteral("<<"), this);
    KWPNGButton2->setObjectName(QStringLiteral("KWPNGButton2"));
    for (TKWButton *b : {KWPNGButton1, KWPNGButton2}) {
        // A push button in a dialog is auto-default, so without this Enter could press an arrow
        // instead of the dialog's own default button.
        b->setAutoDefault(false);
        arrows->addWidget(b);
    }
    row->addLayout(arrows);
    auto *chosen = new QGroupBox(QStringLiteral("已选择的提成商品(在下列表格中直接修改提成金额)"), this);
    auto *chosenLayout = new QVBoxLayout(chosen);
    // The column order is a contract with AddGoods, which fills the cells in this order, and with
    // Save, which reads the goods id from cell 0 and the amount from cell 3.
    Selected = new TGoodsSelection({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品售价"),
                                    QStringLiteral("提成金额")},
                                   chosen);
    chosenLayout->addWidget(Selected, 1);
    auto *setRow = new QHBoxLayout;
    setRow->addWidget(new QLabel(QStringLiteral("提成金额"), chosen));
    KWFloatEdit3 = new TKWFloatEdit(chosen);
    KWFloatEdit3->setObjectName(QStringLiteral("KWFloatEdit3"));
    KWFloatEdit3->SetDigits(2);
    setRow->addWidget(KWFloatEdit3);
    btnSet = new TKWButton(QStringLiteral("设置"), chosen);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setAutoDefault(false);
    setRow->addWidget(btnSet);
    chosenLayout->addLayout(setRow);
    row->addWidget(chosen, 4);
    Body->insertLayout(0, row, 1);
    AddNote(QStringLiteral("说明：如果您新添加的员工提成已经存在，将自动覆盖老的员工提成！"));

    connect(KWPNGButton1, &QPushButton::clicked, this, &TCommissionAddDialog::AddGoods);
    connect(Picker, &TGoodsPicker::AddRequested, this, &TCommissionAddDialog::AddGoods);
    connect(KWPNGButton2, &QPushButton::clicked, Selected, &TGoodsSelection::RemoveCurrent);
    connect(btnSet, &QPushButton::clicked, this, &TCommissionAddDialog::SetAmounts);
    RunOnEnter(KWFloatEdit3, [this] { SetAmounts(); });

    Picker->Fill();
    ReportingFailure([this] {
        TQuery q;
        OpenParams(q, QSqlDatabase(), QStringLiteral("select pID, pName from PersonnelInfo order by pID"));
        // The item text is the only place the staff id is kept: id, one blank, name. Save cuts the
        // id off again at the first blank, so an id must not contain one.
        for (q.First(); !q.Eof(); q.Next()) {
            auto *item = new QListWidgetItem(
                q.Fields(0).AsString().trimmed() + QLatin1Char(' ') + q.Fields(1).AsString().trimmed(), lstStaff);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

// Passes the ids already selected along with the picked goods, so that GoodsToAdd can take them
// into account. Both the >> button and the picker's own AddRequested signal end here.
void TCommissionAddDialog::AddGoods()
{
    QList<QStringList> rows;
    for (const TPickedGoods &g : GoodsToAdd(Picker->CurrentGoods(), Selected->Ids()))
        rows << QStringList{g.Id, g.Name, MoneyText(g.Price), QStringLiteral("0")};
    Selected->Append(rows);
}

// Rounds the field through Money before making the text, so the grid shows the same form of amount
// that AddGoods writes.
void TCommissionAddDialog::SetAmounts()
{
    Selected->SetAll(MoneyText(Money::FromDouble(KWFloatEdit3->Value())));
}

// Turns the checks and the selection grid into plain lists first and writes only afterwards, so
// every checked staff member gets the same lines.
bool TCommissionAddDialog::Save()
{
    QStringList staff;
    // Section 0 is the part before the first blank: "003 Name" gives "003".
    for (int i = 0; i < lstStaff->count(); ++i)
        if (lstStaff->item(i)->checkState() == Qt::Checked)
            staff << lstStaff->item(i)->text().section(QLatin1Char(' '), 0, 0);
    if (staff.isEmpty()) {
        ShowWarningDlg(QStringLiteral("请选择提成员工！"));
        return false;
    }
    QList<TDeductLine> lines;
    for (int r = 0; r < Selected->RowCount(); ++r) {
        const QStringList cells = Selected->Row(r);
        Money amount;
        Money::TryParse(cells[3].trimmed(), amount);
        lines << TDeductLine{cells[0], amount};
    }
    // One transaction per staff member: a failure stops only that staff member's rates.
    for (const QString &id : staff)
        ReportingFailure([&] { SaveDeducts(id, lines); });
    // True even after a reported failure: with staff 001, 002 and 003 and an error at 002, the
    // other two are still saved, and the list has to reload to show them.
    return true;
}

// Shows goods and staff as plain labels, since only the amount of an existing record can be
// changed here. The amount comes in as the text of the grid cell.
TCommissionEditDialog::TCommissionEditDialog(int deductId, const QString &goods, const QString &staff,
                                             const QString &amount, QWidget *parent)
    : TEditDialog(QStringLiteral("修改员工提成"), parent), DeductId(deductId)
{
    setObjectName(QStringLiteral("F_GetDeduct"));
    AddField(QStringLiteral("商品名称"), new QLabel(goods, this));
    AddField(QStringLiteral("员工名称"), new QLabel(staff, this));
    auto *amountRow = new QWidget(this);
    auto *amountLayout = new QHBoxLayout(amountRow);
    amountLayout->setContentsMargins(0, 0, 0, 0);
    KWFloatEdit1 = new TKWFloatEdit(amountRow);
    KWFloatEdit1->setObjectName(QStringLiteral("KWFloatEdit1"));
    KWFloatEdit1->SetDigits(2);
    KWFloatEdit1->SetValue(amount.toDouble());
    amountLayout->addWidget(KWFloatEdit1);
    amountLayout->addWidget(new QLabel(QStringLiteral("(元)"), amountRow));
    AddField(QStringLiteral("提成金额"), amountRow);
}

bool TCommissionEditDialog::Save()
{
    return UpdateDeduct(DeductId, Money::FromDouble(KWFloatEdit1->Value()));
}

TCommissionsForm::TCommissionsForm(QWidget *parent)
    : TListPage(QStringLiteral("员工提成设置"), QStringLiteral("F_SetDeduct.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetDeduct"));
    resize(860, 520);
    KWPNGButton8 = AddCommand(QStringLiteral("关闭"), QStringLiteral("KWPNGButton8"), QString(), [this] { close(); });
    SetMenuCaptions(QStringLiteral("添         加"), QStringLiteral("修         改"), QStringLiteral("删         除"));
    AddColumnsChoice(this, PopupMenu1);
    auto *bar = new QHBoxLayout;
    // Created before the two filter fields because both take it as an argument, yet added to the
    // bar after them so that it stands to their right.
    BitBtn1 = QueryButton(this);
    KWEdit1 = FilterEdit(bar, QStringLiteral("商品编号/名称："), QStringLiteral("KWEdit1"), BitBtn1);
    KWEdit2 = FilterEdit(bar, QStringLiteral("员工编号/名称："), QStringLiteral("KWEdit2"), BitBtn1);
    bar->addWidget(BitBtn1);
    bar->addStretch();
    Body->insertLayout(1, bar);
    // The names must match the column names of the select in OpenRows. The id column is hidden,
    // but EditClick and DeleteClick read the record's key from it.
    cxGrid1->SetColumns({GridColumn(QStringLiteral("sWaiterID"), QStringLiteral("员工编号"), 70),
                         GridColumn(QStringLiteral("pName"), QStringLiteral("员工名称"), 90),
                         GridColumn(QStringLiteral("DutyName"), QStringLiteral("职务"), 70),
                         GridColumn(QStringLiteral("sGoodsID"), QStringLiteral("商品编号"), 80),
                         GridColumn(QStringLiteral("gName"), QStringLiteral("商品名称"), 140),
                         GridColumn(QStringLiteral("sDeduct"), QStringLiteral("提成金额"), 80, true, true),
                         GridColumn(QStringLiteral("id"), QStringLiteral("id"), 0, false)});
    connect(BitBtn1, &QPushButton::clicked, this, &TListPage::Reload);
}

// Joins both filters with "and" behind a fixed "where", so SearchCondition has to return a valid
// condition for an empty field too. The inner joins leave out a rate whose goods, staff member or
// duty no longer exists.
void TCommissionsForm::OpenRows(TQuery &query)
{
    TParameterMaps params;
    // Both conditions put their values in the one params map; the last arguments "g" and "w"
    // differ to keep their parameter names apart.
    const QString goods =
        SearchCondition({{QStringLiteral("s.sGoodsID"), QStringLiteral("g.gName")}, {QStringLiteral("g.gJM")}},
                        KWEdit1->Text(), params, QStringLiteral("g"));
    const QString waiter =
        SearchCondition({{QStringLiteral("s.sWaiterID"), QStringLiteral("p.pName")}, {QStringLiteral("p.pJM")}},
                        KWEdit2->Text(), params, QStringLiteral("w"));
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select s.sWaiterID, p.pName, u.dName as DutyName, s.sGoodsID, g.gName, s.sDeduct, s.id"
                              " from SetDeduct s join GoodsInfo g on s.sGoodsID = g.gID"
                              " join PersonnelInfo p on s.sWaiterID = p.pID join SetDuty u on p.pDuty = u.dID where ")
                   + goods + QStringLiteral(" and ") + waiter + QStringLiteral(" order by s.sWaiterID, s.sGoodsID"),
               params);
}

void TCommissionsForm::AddClick()
{
    TCommissionAddDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TCommissionsForm::EditClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确定要修改您所选的员工提成吗？")) == prCancel)
        return;
    // Taken before the dialog and the reload, because Locate needs the key after the rows have
    // been read anew.
    const QString id = Current(QStringLiteral("id"));
    TCommissionEditDialog dialog(id.toInt(), Current(QStringLiteral("gName")), Current(QStringLiteral("pName")),
                                 Current(QStringLiteral("sDeduct")), this);
    dialog.exec();
    // Runs whether the dialog was accepted or cancelled, so the list also picks up changes made
    // elsewhere; Locate then returns to the same record.
    Reload();
    Locate(QStringLiteral("id"), id);
}

void TCommissionsForm::DeleteClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确定要删除您所选的员工提成吗？")) == prCancel)
        return;
    // Stays false when the delete throws or reports that nothing was deleted, and the list is then
    // left as it is.
    bool deleted = false;
    ReportingFailure([&] { deleted = DeleteDeduct(Current(QStringLiteral("id")).toInt()); });
    if (deleted)
        Reload();
}
