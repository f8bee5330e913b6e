/*
 * Lists staff by search text or by rights group, prints that list, and adds, edits and deletes
 * staff. The query button and the group tree set m_byGroup and m_group and then reload; OpenRows
 * turns that state into SQL, and printing goes through the same method, so a report follows the
 * same filter as the list. The dialog checks its fields and writes the record itself in Save,
 * acting on Mode, which the caller must set before exec(). A deletion first looks up where the
 * staff number is still used, and may end with the person stopped instead of removed.
 */
#include "office/staffform.h"
#include "core/searchtext.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwpngbutton.h"
#include "core/docnumber.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "stock/core/stockmaster.h"
#include "core/officesql.h"
#include "reports/dmreports.h"
#include "reports/frxreport.h"
#include "foundation/telling.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kAllStaff = QStringLiteral("全部员工");

// Fills a combo box from a query that must select the name first and the number second. Each entry
// is added as "name&number", for example "前厅&3"; Save later reads entries with ItemEx, and
// EditClick finds them by name. With no rows the index is set to -1, meaning no choice.
TKWComboBox *FilledCombo(const QString &name, const QString &sql, QWidget *parent)
{
    auto *combo = new TKWComboBox(parent);
    combo->setObjectName(name);
    ReportingFailure([&] {
        TQuery q;
        OpenParams(q, QSqlDatabase(), sql);
        for (q.First(); !q.Eof(); q.Next())
            combo->AddItemEx(q.Fields(0).AsString().trimmed() + QLatin1Char('&') + q.Fields(1).AsString().trimmed());
    });
    combo->SetItemIndex(combo->count() > 0 ? 0 : -1);
    return combo;
}

} // namespace

// The staff dialog.

TStaffDialog::TStaffDialog(QWidget *parent) : TEditDialog(QStringLiteral("添加员工"), parent)
{
    setObjectName(QStringLiteral("F_AddPerson"));
    KWEdit1 = AddEdit(QStringLiteral("用户编号"), QStringLiteral("KWEdit1"));
    KWEdit1->SetMaxLength(4);
    KWEdit2 = AddEdit(QStringLiteral("用户姓名"), QStringLiteral("KWEdit2"));
    KWEdit3 = AddEdit(QStringLiteral("密    码"), QStringLiteral("KWEdit3"));
    KWEdit4 = AddEdit(QStringLiteral("确认密码"), QStringLiteral("KWEdit4"));
    for (TKWEdit *password : {KWEdit3, KWEdit4})
        password->SetPasswordChar(QLatin1Char('*'));
    KWEdit5 = AddEdit(QStringLiteral("联系电话"), QStringLiteral("KWEdit5"));
    KWEdit6 = AddEdit(QStringLiteral("联系地址"), QStringLiteral("KWEdit6"));
    KWEdit7 = AddEdit(QStringLiteral("身份证号"), QStringLiteral("KWEdit7"));
    KWComboBox1 = FilledCombo(QStringLiteral("KWComboBox1"),
                              QStringLiteral("select dName, dID from SetDepartment order by dID"), this);
    AddField(QStringLiteral("所属部门"), KWComboBox1);
    KWComboBox2 =
        FilledCombo(QStringLiteral("KWComboBox2"), QStringLiteral("select dName, dID from SetDuty order by dID"), this);
    AddField(QStringLiteral("职    务"), KWComboBox2);
    KWComboBox3 = FilledCombo(QStringLiteral("KWComboBox3"),
                              QStringLiteral("select sName, sID from SetPowerGroup order by sID"), this);
    // No group until the person adding chooses one: the first group by number is the
    // administrators', and a new waiter left on it would get every right.
    KWComboBox3->SetItemIndex(-1);
    AddField(QStringLiteral("所属权限组"), KWComboBox3);
    KWComboBox4 = new TKWComboBox(this);
    KWComboBox4->setObjectName(QStringLiteral("KWComboBox4"));
    // The position is the stored state: Save writes the index into State, and the list's SQL takes
    // 1 as 正常 and anything else as 停用. The two captions must keep this order.
    KWComboBox4->addItems({QStringLiteral("停用"), QStringLiteral("正常")});
    KWComboBox4->SetItemIndex(1);
    AddField(QStringLiteral("用户状态"), KWComboBox4);
    SexCombo = new TKWComboBox(this);
    SexCombo->setObjectName(QStringLiteral("KWComboBox5"));
    SexCombo->addItems({QStringLiteral("男"), QStringLiteral("女")});
    SexCombo->SetItemIndex(0);
    AddField(QStringLiteral("用户性别"), SexCombo);
    KWMemo1 = new TKWMemo(this);
    KWMemo1->setObjectName(QStringLiteral("KWMemo1"));
    KWMemo1->setFixedHeight(60);
    AddField(QStringLiteral("备    注"), KWMemo1);
    // Proposed whenever the dialog is built; when a person is being modified, EditClick overwrites
    // it with that person's number.
    KWEdit1->setText(NumberTold([] { return NextCode4(QStringLiteral("pID"), QStringLiteral("PersonnelInfo")); }));
}

// Mode is assigned after construction, so whatever depends on it has to wait until the dialog is
// shown.
void TStaffDialog::showEvent(QShowEvent *event)
{
    TEditDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimized window. Going
    // on would overwrite a password already typed with the marker again.
    if (event->spontaneous())
        return;
    if (Mode == TEditKind::Modify) {
        KWEdit1->setEnabled(false);
        // The stored password is not displayed. Both fields get the same marker, so they pass the
        // comparison in Save, which recognizes the marker as "keep the old password".
        KWEdit3->setText(kUnchangedPassword);
        KWEdit4->setText(kUnchangedPassword);
        KWEdit2->setFocus();
    } else {
        KWEdit1->setFocus();
    }
}

// Checks the fields one after another, stopping at the first refusal with its field, then collects
// them into a TStaff and writes it. True is returned only after AddStaff or UpdateStaff has
// succeeded.
bool TStaffDialog::Save()
{
    if (KWEdit3->Text().trimmed() != KWEdit4->Text().trimmed())
        return Refuse(KWEdit3, QStringLiteral("用户密码与确认密码不一致! "));
    if (KWEdit1->Text().trimmed().isEmpty())
        return Refuse(KWEdit1, QStringLiteral("用户编号不能为空! "));
    if (KWEdit2->Text().trimmed().isEmpty())
        return Refuse(KWEdit2, QStringLiteral("用户姓名不能为空! "));
    if (const QString refusal = AdministratorNameRefusal(KWEdit1->Text().trimmed(), KWEdit2->Text().trimmed());
        !refusal.isEmpty())
        return Refuse(KWEdit2, refusal);
    // The index is -1 until a group is chosen, and also when EditClick finds no entry of the
    // person's group name.
    if (KWComboBox3->ItemIndex() < 0)
        return Refuse(KWComboBox3, kNoRightsGroupText);
    TStaff s;
    s.Id = KWEdit1->Text().trimmed();
    s.Name = KWEdit2->Text();
    // The marker is compared and passed on untrimmed so that it arrives exactly as defined. Any
    // other password loses its outer blanks, as it did in the comparison above: " 12 " is stored
    // as "12".
    s.Password = KWEdit3->Text() == kUnchangedPassword ? kUnchangedPassword : KWEdit3->Text().trimmed();
    s.Tel = KWEdit5->Text();
    s.Addr = KWEdit6->Text();
    s.IdCard = KWEdit7->Text();
    s.Memo = KWMemo1->toPlainText();
    s.Dept = KWComboBox1->ItemEx(KWComboBox1->ItemIndex());
    s.Duty = KWComboBox2->ItemEx(KWComboBox2->ItemIndex());
    s.Group = KWComboBox3->ItemEx(KWComboBox3->ItemIndex());
    s.State = KWComboBox4->ItemIndex();
    s.Sex = SexCombo->Text();
    // Only a new person's number needs these checks, since showEvent disables the number field
    // when modifying.
    if (Mode == TEditKind::Add) {
        if (StaffNumberUsed(s.Id))
            return Refuse(KWEdit1, QStringLiteral("用户编号已经存在! "));
        // A number a stopped or long-deleted person left in the records stays theirs.
        if (const QString traces = StaffTraces(s.Id); !traces.isEmpty())
            return Refuse(KWEdit1,
                          QStringLiteral("用户编号[%1]仍被%2使用，不能给新员工，请换一个编号! ").arg(s.Id, traces));
        if (!AddStaff(s)) {
            ShowErrorDlg(QStringLiteral("添加员工信息失败！"));
            return false;
        }
    } else if (!UpdateStaff(s)) {
        ShowErrorDlg(QStringLiteral("修改员工信息失败！"));
        return false;
    }
    return true;
}

// The staff list.

TStaffForm::TStaffForm(QWidget *parent)
    : TListPage(QStringLiteral("员工管理"), QStringLiteral("F_PersonManage.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_PersonManage"));
    resize(900, 560);
    PrintMenu = new QMenu(this);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    PrintMenu->addAction(QStringLiteral("打印预览"), this, [this] { PrintList(false); });
    PrintMenu->addAction(QStringLiteral("模板设置"), this, [this] { PrintList(true); });
    // The lambda captures `this` and reads KWPNGButton7 at the click, when the member has long
    // been assigned. The point (0, height) opens the menu right under the button's lower left
    // corner.
    KWPNGButton7 = AddCommand(QStringLiteral("打印"), QStringLiteral("KWPNGButton7"), QString(), [this] {
        PrintMenu->popup(KWPNGButton7->mapToGlobal(QPoint(0, KWPNGButton7->height())));
    });
    KWPNGButton8 = AddCommand(QStringLiteral("关闭"), QStringLiteral("KWPNGButton8"), QString(), [this] { close(); });
    SetMenuCaptions(QStringLiteral("添         加"), QStringLiteral("修         改"), QStringLiteral("删         除"));
    AddColumnsChoice(this, PopupMenu1);
    PopupMenu1->addAction(QStringLiteral("打         印"), this, [this] { PrintList(false); });

    // The grid is taken out of the page's own layout so that it can go under the filter bar, to
    // the right of the group tree. The tree and the grid's side share the width 1 to 4.
    Body->removeWidget(cxGrid1);
    auto *split = new QHBoxLayout;
    auto *groups = new QGroupBox(QStringLiteral("权限组类型"), this);
    auto *groupsLayout = new QVBoxLayout(groups);
    KWTreeView1 = new QTreeWidget(groups);
    KWTreeView1->setObjectName(QStringLiteral("KWTreeView1"));
    KWTreeView1->setHeaderHidden(true);
    KWTreeView1->setRootIsDecorated(false);
    groupsLayout->addWidget(KWTreeView1);
    split->addWidget(groups, 1);
    auto *right = new QVBoxLayout;
    auto *bar = new QHBoxLayout;
    BitBtn1 = QueryButton(this);
    KWEdit1 = FilterEdit(bar, QStringLiteral("员工编号(名称)查询 "), QStringLiteral("KWEdit1"), BitBtn1);
    bar->addWidget(BitBtn1);
    CheckBox1 = new QCheckBox(QStringLiteral("显示禁用员工"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    bar->addWidget(CheckBox1);
    bar->addStretch();
    right->addLayout(bar);
    right->addWidget(cxGrid1, 1);
    split->addLayout(right, 4);
    Body->addLayout(split, 1);

    // pStateName, DeptName, DutyName and GroupName are aliases from the SQL in OpenRows, and
    // EditClick reads the row by these same names. Renaming one means changing all three places.
    cxGrid1->SetColumns({GridColumn(QStringLiteral("pID"), QStringLiteral("编号"), 60),
                         GridColumn(QStringLiteral("pName"), QStringLiteral("姓名"), 80),
                         GridColumn(QStringLiteral("pJM"), QStringLiteral("简码"), 60, false),
                         GridColumn(QStringLiteral("pSex"), QStringLiteral("性别"), 40),
                         GridColumn(QStringLiteral("pStateName"), QStringLiteral("员工状态"), 60),
                         GridColumn(QStringLiteral("DeptName"), QStringLiteral("所属部门"), 80),
                         GridColumn(QStringLiteral("DutyName"), QStringLiteral("职务"), 70),
                         GridColumn(QStringLiteral("GroupName"), QStringLiteral("所属权限组"), 90),
                         GridColumn(QStringLiteral("pTel"), QStringLiteral("联系电话"), 100),
                         GridColumn(QStringLiteral("pAddr"), QStringLiteral("联系地址"), 120),
                         GridColumn(QStringLiteral("pIDcard"), QStringLiteral("身份证号"), 120),
                         GridColumn(QStringLiteral("pMemo"), QStringLiteral("备注"), 100)});

    // Must be the first top-level node, because GroupClick recognizes it by its text together with
    // position 0.
    new QTreeWidgetItem(KWTreeView1, {kAllStaff});
    ReportingFailure([this] {
        TQuery q;
        OpenParams(q, QSqlDatabase(), QStringLiteral("select sName from SetPowerGroup order by sID"));
        for (q.First(); !q.Eof(); q.Next())
            new QTreeWidgetItem(KWTreeView1, {q.Fields(0).AsString().trimmed()});
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TStaffForm::QueryClick);
    // The check box counts only in a text query, so clicking it also leaves the group filter.
    connect(CheckBox1, &QCheckBox::clicked, this, &TStaffForm::QueryClick);
    connect(KWTreeView1, &QTreeWidget::itemClicked, this, &TStaffForm::GroupClick);
}

// Builds the list's query from the current filter. In group mode the search field and the check
// box are ignored, so stopped staff of the group appear too; an empty m_group then means all
// staff.
void TStaffForm::OpenRows(TQuery &query)
{
    QString sql = QStringLiteral(
        "select p.pID, p.pName, p.pJM, p.pSex, case when p.pState = 1 then '正常' else '停用' end as pStateName,"
        " d.dName as DeptName, u.dName as DutyName, g.sName as GroupName, p.pTel, p.pAddr, p.pIDcard, p.pMemo"
        " from PersonnelInfo p join SetPowerGroup g on p.pPowerGroupID = g.sID"
        " join SetDepartment d on p.pDept = d.dID join SetDuty u on p.pDuty = u.dID");
    TParameterMaps params;
    if (m_byGroup) {
        if (!m_group.isEmpty()) {
            // The tree's captions were trimmed when loaded, so the column is trimmed as well;
            // otherwise a name stored with blanks would match nothing.
            sql += QStringLiteral(" where trim(g.sName) = :grp");
            params.emplace_back(QStringLiteral("grp"), m_group);
        }
    } else {
        // The statement needs a condition from SearchCondition even when the search field is
        // empty, since " where " stands before it and " and " may follow.
        sql += QStringLiteral(" where ")
               + SearchCondition({{QStringLiteral("p.pID"), QStringLiteral("p.pName"), QStringLiteral("p.pTel"),
                                   QStringLiteral("p.pAddr"), QStringLiteral("p.pIDcard"), QStringLiteral("p.pMemo"),
                                   QStringLiteral("p.pDept"), QStringLiteral("p.pDuty"), QStringLiteral("p.pSex")},
                                  {QStringLiteral("p.pJM")}},
                                 KWEdit1->Text(), params);
        if (!CheckBox1->isChecked())
            sql += QStringLiteral(" and p.pState = 1");
    }
    OpenParams(query, QSqlDatabase(), sql + QStringLiteral(" order by p.pID"), params);
}

// Runs the list's query afresh rather than reading the grid, then opens the report template
// through RunReport for `design`, or a preview otherwise. The outer catch deals with report errors
// that come out of ReportingFailure.
void TStaffForm::PrintList(bool design)
{
    try {
        ReportingFailure([&] {
            TQuery rows;
            OpenRows(rows);
            const QString file = gAppPath + QStringLiteral("report/FrPersonManage.fr3");
            if (design)
                RunReport(file, QString(), QString(), rows, false);
            else
                PreviewReport(file, rows);
        });
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
    }
}

void TStaffForm::QueryClick()
{
    // m_group keeps its old value but is not looked at while this is false.
    m_byGroup = false;
    Reload();
}

void TStaffForm::GroupClick()
{
    QTreeWidgetItem *node = KWTreeView1->currentItem();
    if (!node)
        return;
    m_byGroup = true;
    // The text alone is not enough: a rights group that is itself named "全部员工" stands further down
    // the tree and still filters by its name. Only the node at position 0 clears the filter.
    m_group = node->text(0) == kAllStaff && KWTreeView1->indexOfTopLevelItem(node) == 0 ? QString() : node->text(0);
    Reload();
    cxGrid1->View()->setFocus();
}

void TStaffForm::AddClick()
{
    TStaffDialog dialog(this);
    // Set before exec(), because showEvent and Save both act on it.
    dialog.Mode = TEditKind::Add;
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

// Fills the dialog from the current list row, not from a new read of the record. The password is
// not part of the list; showEvent puts the marker in its place.
void TStaffForm::EditClick()
{
    if (!HasRow())
        return;
    if (IsAdministratorName(Current(QStringLiteral("pName")))) {
        ShowWarningDlg(QStringLiteral("不能修改超级用户信息！"));
        return;
    }
    TStaffDialog dialog(this);
    dialog.Mode = TEditKind::Modify;
    dialog.setWindowTitle(QStringLiteral("修改员工"));
    dialog.KWEdit1->setText(Current(QStringLiteral("pID")));
    dialog.KWEdit2->setText(Current(QStringLiteral("pName")));
    dialog.KWEdit5->setText(Current(QStringLiteral("pTel")));
    dialog.KWEdit6->setText(Current(QStringLiteral("pAddr")));
    dialog.KWEdit7->setText(Current(QStringLiteral("pIDcard")));
    dialog.KWMemo1->setPlainText(Current(QStringLiteral("pMemo")));
    dialog.KWComboBox4->SetItemIndex(Current(QStringLiteral("pStateName")) == QStringLiteral("正常") ? 1 : 0);
    // findText gives -1 for a name that is not among the entries, which leaves the combo box
    // without a choice. The same holds for the three below.
    dialog.SexCombo->SetItemIndex(dialog.SexCombo->findText(Current(QStringLiteral("pSex"))));
    dialog.KWComboBox1->SetItemIndex(dialog.KWComboBox1->findText(Current(QStringLiteral("DeptName"))));
    dialog.KWComboBox2->SetItemIndex(dialog.KWComboBox2->findText(Current(QStringLiteral("DutyName"))));
    dialog.KWComboBox3->SetItemIndex(dialog.KWComboBox3->findText(Current(QStringLiteral("GroupName"))));
    dialog.exec();
    Reload();
    // The number cannot be edited here, so after the reload it still finds the row that was being
    // worked on.
    Locate(QStringLiteral("pID"), dialog.KWEdit1->Text().trimmed());
}

// Finds out where the number is still used, words the question accordingly, and only then deletes.
// The administrator's row is turned away before any of this.
void TStaffForm::DeleteClick()
{
    if (!HasRow())
        return;
    if (IsAdministratorName(Current(QStringLiteral("pName")))) {
        ShowWarningDlg(QStringLiteral("不能删除超级用户信息！"));
        return;
    }
    const QString id = Current(QStringLiteral("pID"));
    // The records keep the number; the person deciding knows the staff member stays, stopped.
    QString named;
    QString traces;
    // If either lookup fails the deletion stops here, as the question could not say truthfully
    // what will happen to the person.
    if (!ReportingFailure([&] {
            named = StockDocumentsNamingStaff(id);
            traces = StaffTraces(id);
        }))
        return;
    QString question = QStringLiteral("您确认要删除您所选的记录吗?");
    // Without traces the short question stands. With them, the text names the places of use, adds
    // the stock documents in brackets when there are any, and says that the number stays taken.
    if (!traces.isEmpty())
        question =
            QStringLiteral(
                "员工[%1]仍被%2引用%3。删除后该员工保留为停用（勾选“显示禁用员工”可见），编号%4不再给新员工使用。您确认要删除吗?")
                .arg(Current(QStringLiteral("pName")), traces,
                     named.isEmpty() ? QString() : QStringLiteral("（") + named + QStringLiteral("）"), id);
    if (ShowConfirmDlg(question) == prCancel)
        return;
    TStaffDelete done = TStaffDelete::Gone;
    // The lambda sets `done` by reference. On failure the method returns, so the starting value
    // Gone is never taken for a result.
    if (!ReportingFailure([&] { done = DeleteStaff(id); }))
        return;
    // The name comes from the current row, so the message has to be shown before Reload replaces
    // the rows.
    if (done == TStaffDelete::Stopped)
        ShowInfoDlg(QStringLiteral("员工[%1]已停用。").arg(Current(QStringLiteral("pName"))));
    Reload();
}
