/*
 * Keeps the list of companies on credit and the dialog that adds or modifies one. The page checks
 * the member right, creates the dialog, sets its EditMode and, for a modification, fills it from
 * the current row before running it. The dialog validates its fields and writes the company itself
 * in Save; the page then reloads the list. CompanyView supplies the columns to both the grid and
 * the print template, so the two cannot drift apart.
 */
#include "members/companiesform.h"

#include "controls/kwcheckbox.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "members/membercolumns.h"
#include "service/memberchanges.h"
#include "reports/forms/reportform.h"
#include "reports/forms/reporttemplates.h"
#include "reports/frxreport.h"
#include "foundation/telling.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Member right of the company list and its changes.
constexpr int kCompanyRight = 9;

// The list's columns, which its print template shows too.
TReportView CompanyView()
{
    TReportView v;
    // The same text is passed to the base class as the page's list name; keep the two equal.
    v.Name = QStringLiteral("F_CompanyInfo.cxGrid1");
    v.Columns = {
        Counted(GridColumn(QStringLiteral("cID"), QStringLiteral("单位编号"), 120), QStringLiteral("共有##0条记录")),
        GridColumn(QStringLiteral("cName"), QStringLiteral("单位名称"), 150),
        GridColumn(QStringLiteral("cDeputy"), QStringLiteral("代表人"), 70),
        GridColumn(QStringLiteral("sState"), QStringLiteral("帐号状态"), 60),
        GridColumn(QStringLiteral("cTallyCode"), QStringLiteral("记账身份证"), 120),
        GridColumn(QStringLiteral("cKind"), QStringLiteral("单位性质"), 80),
        GridColumn(QStringLiteral("cAddr"), QStringLiteral("联系地址"), 130),
        GridColumn(QStringLiteral("cTel"), QStringLiteral("联系电话"), 90),
        GridColumn(QStringLiteral("cMemo"), QStringLiteral("备注"), 100),
        GridColumn(QStringLiteral("cSumMoney"), QStringLiteral("当前挂账总额"), 90, false, true),
        GridColumn(QStringLiteral("cTallyMone"), QStringLiteral("挂账额度"), 90, false, true)};
    v.Template = QStringLiteral("FrCompanyInfo");
    v.Title = QStringLiteral("往来单位信息");
    return v;
}

} // namespace

// Builds the fields for both uses under the title for adding. EditMode is not known yet, so
// whatever depends on it waits for showEvent, and the caller replaces the title when modifying.
TCompanyDialog::TCompanyDialog(QWidget *parent) : TEditDialog(QStringLiteral("添加往来单位"), parent)
{
    setObjectName(QStringLiteral("F_AddCompany"));
    auto *group = new QGroupBox(QStringLiteral("往来单位信息"), this);
    Fields = new QFormLayout(group);
    Body->insertWidget(0, group);
    KWEdit1 = AddEdit(QStringLiteral("单位编号"), QStringLiteral("KWEdit1"));
    KWEdit2 = AddEdit(QStringLiteral("单位名称"), QStringLiteral("KWEdit2"));
    KWEdit3 = AddEdit(QStringLiteral("代 表 人"), QStringLiteral("KWEdit3"));
    KWEdit4 = AddEdit(QStringLiteral("记账身份证"), QStringLiteral("KWEdit4"));
    KWEdit5 = AddEdit(QStringLiteral("单位性质"), QStringLiteral("KWEdit5"));
    KWEdit6 = AddEdit(QStringLiteral("联系地址"), QStringLiteral("KWEdit6"));
    KWEdit7 = AddEdit(QStringLiteral("联系电话"), QStringLiteral("KWEdit7"));
    KWMemo1 = new TKWMemo(group);
    KWMemo1->setObjectName(QStringLiteral("KWMemo1"));
    // Leaves the Enter key to the field order set below instead of starting a new line in the
    // memo.
    KWMemo1->SetWantReturns(false);
    KWMemo1->setFixedHeight(56);
    AddField(QStringLiteral("备    注"), KWMemo1);
    KWCheckBox1 = new TKWCheckBox(group);
    KWCheckBox1->setObjectName(QStringLiteral("KWCheckBox1"));
    KWCheckBox1->setText(QStringLiteral("帐号停用"));
    KWCheckBox1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AddField(QString(), KWCheckBox1);
    KWFloatEdit1 = new TKWFloatEdit(group);
    KWFloatEdit1->setObjectName(QStringLiteral("KWFloatEdit1"));
    // A new company starts at 0, which the note below explains as no limit.
    KWFloatEdit1->SetValue(0);
    AddField(QStringLiteral("挂账额度"), KWFloatEdit1);
    auto *note = new QLabel(QStringLiteral("往来单位的最大挂账额度，\n0元为不限额度。"), group);
    note->setStyleSheet(QStringLiteral("color: #0000c0"));
    AddField(QString(), note);
    SetEnterOrder({KWEdit1, KWEdit2, KWEdit3, KWEdit4, KWEdit5, KWEdit6, KWEdit7, KWMemo1, KWCheckBox1, KWFloatEdit1});
    setFixedWidth(380);
}

// Finishes the dialog once EditMode is known: proposes a number when adding, locks the number when
// modifying, and puts the focus on the first field that can be edited.
void TCompanyDialog::showEvent(QShowEvent *event)
{
    TEditDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. Going on would propose a number again and overwrite what the user has typed.
    if (event->spontaneous())
        return;
    if (EditMode == TEditKind::Add) {
        // Kept apart from the field, because Save hands AddCompany both the proposal and the
        // number finally entered.
        m_proposed = NumberTold(ProposedCompanyId);
        KWEdit1->setText(m_proposed);
    }
    // The number names the row being modified: shown, not editable.
    KWEdit1->setEnabled(EditMode == TEditKind::Add);
    (EditMode == TEditKind::Add ? KWEdit1 : KWEdit2)->setFocus();
}

// Call it before the dialog is run in Modify mode; in Add mode showEvent replaces the number with
// the proposed one.
void TCompanyDialog::ShowCompany(const TCompany &c)
{
    KWEdit1->setText(c.Id);
    KWEdit2->setText(c.Name);
    KWEdit3->setText(c.Deputy);
    KWEdit4->setText(c.TallyCode);
    KWEdit5->setText(c.Kind);
    KWEdit6->setText(c.Addr);
    KWEdit7->setText(c.Tel);
    KWMemo1->setPlainText(c.Memo);
    KWCheckBox1->setChecked(c.Stopped);
    KWFloatEdit1->SetValue(c.Limit.ToDouble());
}

// Number and name are trimmed, so one made of blanks counts as empty in Save. The other texts are
// taken exactly as typed.
TCompany TCompanyDialog::Company() const
{
    TCompany c;
    c.Id = KWEdit1->text().trimmed();
    c.Name = KWEdit2->text().trimmed();
    c.Deputy = KWEdit3->text();
    c.TallyCode = KWEdit4->text();
    c.Kind = KWEdit5->text();
    c.Addr = KWEdit6->text();
    c.Tel = KWEdit7->text();
    c.Memo = KWMemo1->toPlainText();
    c.Stopped = KWCheckBox1->isChecked();
    c.Limit = Money::FromDouble(KWFloatEdit1->Value());
    return c;
}

// Refuses an empty number or name on its field before anything is written, then updates or adds
// according to EditMode.
bool TCompanyDialog::Save()
{
    TCompany c = Company();
    if (c.Id.isEmpty())
        return Refuse(KWEdit1, QStringLiteral("单位编号不能为空! "));
    if (c.Name.isEmpty())
        return Refuse(KWEdit2, QStringLiteral("单位名称不能为空! "));
    if (EditMode != TEditKind::Add) {
        // The number field is disabled in this mode, so c.Id is still the number of the row that
        // was opened.
        UpdateCompany(QSqlDatabase(), c);
        return true;
    }
    // An empty text means the company was added. Otherwise the text is shown at the field to
    // correct: the number when it is taken, the name for any other refusal.
    const QString refusal = AddCompany(QSqlDatabase(), c, m_proposed);
    if (!refusal.isEmpty())
        return Refuse(refusal == kCompanyIdTaken ? KWEdit1 : KWEdit2, refusal);
    // Shows the number as held in c, no longer the raw input: " 012 " typed by the user appears as
    // "012".
    KWEdit1->setText(c.Id);
    return true;
}

// ---------------------------------------------------------------------------------------------

TCompaniesForm::TCompaniesForm(QWidget *parent)
    : TMemberListPage(QStringLiteral("往来单位管理"), QStringLiteral("F_CompanyInfo.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_CompanyInfo"));
    resize(1000, 600);
    DropRefresh();
    AddPrintButton([this](bool preview) { PrintClick(preview); });
    btnExport = AddCommand(QStringLiteral("导出"), QStringLiteral("btnExport"), QString(), [this] { ExportClick(); });
    // Comes after the print and export buttons have been added, so that the close button ends up
    // behind them.
    CloseButtonLast();
    PopupMenu1->addAction(QStringLiteral("打         印"), this, [this] { PrintClick(true); });
    PopupMenu1->addAction(QStringLiteral("导         出"), this, [this] { ExportClick(); });
    AddSearchLine(QStringLiteral("单位编号(名称)查询"));
    cxGrid1->SetColumns(CompanyView().Columns);
    // Without the right the list is never read.
    if (!HasMemberRight(kCompanyRight)) {
        RowsAllowed = false;
        btnQuery->setText(QStringLiteral("未授权"));
        btnQuery->setEnabled(false);
    }
}

void TCompaniesForm::OpenRows(TQuery &query)
{
    // This KWEdit1 belongs to the page and holds the search text; it is not the dialog's number
    // field.
    OpenCompanies(query, KWEdit1->text());
}

void TCompaniesForm::AddClick()
{
    if (!MemberActionAllowed(kCompanyRight))
        return;
    TCompanyDialog dialog(this);
    dialog.EditMode = TEditKind::Add;
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

// Fills the dialog from the current row of the list instead of reading the company again. Save
// writes back what the dialog's fields hold, so a field left out here would open blank and be
// saved blank.
void TCompaniesForm::EditClick()
{
    if (!MemberActionAllowed(kCompanyRight) || !HasRow())
        return;
    TCompanyDialog dialog(this);
    dialog.EditMode = TEditKind::Modify;
    dialog.setWindowTitle(QStringLiteral("修改往来单位"));
    TCompany c;
    c.Id = Current(QStringLiteral("cID"));
    c.Name = Current(QStringLiteral("cName"));
    c.Deputy = Current(QStringLiteral("cDeputy"));
    c.TallyCode = Current(QStringLiteral("cTallyCode"));
    c.Kind = Current(QStringLiteral("cKind"));
    c.Addr = Current(QStringLiteral("cAddr"));
    c.Tel = Current(QStringLiteral("cTel"));
    c.Memo = Current(QStringLiteral("cMemo"));
    // Any state other than "正常", an empty one too, ticks the box for a stopped account.
    c.Stopped = Current(QStringLiteral("sState")) != QStringLiteral("正常");
    c.Limit = Money::FromString(Current(QStringLiteral("cTallyMone")));
    dialog.ShowCompany(c);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Reload();
    // Reloading loses the place in the list. The number cannot change in the dialog, so c.Id still
    // finds the modified row.
    Locate(QStringLiteral("cID"), c.Id);
}

void TCompaniesForm::DeleteClick()
{
    if (!MemberActionAllowed(kCompanyRight) || !HasRow())
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要删除您所选的记录？")) != prOK)
        return;
    // The list is read again after a successful deletion; on a failure it stays as it was, with
    // the row still current.
    if (ReportingFailure([this] { DeleteCompany(Current(QStringLiteral("cID")), Current(QStringLiteral("cName"))); }))
        Reload();
}

// Makes sure that the template for the list's columns exists before printing from its path. If
// that fails, the reason is shown and nothing is printed. The flag chooses between preview and
// direct printing.
void TCompaniesForm::PrintClick(bool preview)
{
    const TReportView view = CompanyView();
    try {
        EnsureListTemplate(view);
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    PrintList(ReportTemplatePath(view.Template), preview);
}

void TCompaniesForm::ExportClick()
{
    // With no current row, as in an empty list, the export does nothing and shows no message.
    if (HasRow())
        ExportGridToXls(cxGrid1, this);
}
