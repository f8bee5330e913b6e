/*
 * Lists the member levels and edits them through a dialog that ties each level to a discount
 * scheme. The list form checks the right, sets EditMode and the fields, runs the dialog and reads
 * its rows again after OK. The dialog's Save then chooses between adding and updating by EditMode,
 * with LevelId naming the row to update. Scheme entries carry a name and a code: the name is shown
 * and matched, the code is what gets saved.
 */
#include "members/memberlevelsform.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "foundation/formregistry.h"
#include "core/prompts.h"
#include "service/memberlevels.h"
#include "members/discountschemesform.h"
#include "foundation/telling.h"

#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace {

// Member rights of the level list.
constexpr int kLevelRight = 12;

} // namespace

TMemberLevelDialog::TMemberLevelDialog(QWidget *parent) : TEditDialog(QStringLiteral("添加会员级别"), parent)
{
    setObjectName(QStringLiteral("F_AddMebLevel"));
    auto *group = new QGroupBox(QStringLiteral("会员级别设置信息"), this);
    Fields = new QFormLayout(group);
    Body->insertWidget(0, group);
    AddNote(QStringLiteral("说明：优惠方案即选择菜品折扣类型。"));
    KWEdit1 = AddEdit(QStringLiteral("会员级别"), QStringLiteral("KWEdit1"));
    auto *schemeRow = new QWidget(group);
    auto *row = new QHBoxLayout(schemeRow);
    row->setContentsMargins(0, 0, 0, 0);
    KWComboBox1 = new TKWComboBox(schemeRow);
    KWComboBox1->setObjectName(QStringLiteral("KWComboBox1"));
    btnAddAgio = new TKWButton(QStringLiteral("..."), schemeRow);
    btnAddAgio->setObjectName(QStringLiteral("btnAddAgio"));
    // A push button in a dialog is auto-default in Qt, so Enter could open the scheme dialog
    // instead of moving through the fields.
    btnAddAgio->setAutoDefault(false);
    btnAddAgio->setFixedWidth(28);
    row->addWidget(KWComboBox1, 1);
    row->addWidget(btnAddAgio);
    AddField(QStringLiteral("优惠方案"), schemeRow);
    SetEnterOrder({KWEdit1, KWComboBox1});
    connect(btnAddAgio, &QPushButton::clicked, this, &TMemberLevelDialog::AddSchemeClick);
    ReportingFailure([this] { FillSchemes(); });
}

void TMemberLevelDialog::FillSchemes()
{
    KWComboBox1->Clear();
    // A blank first entry: a scheme must be chosen.
    KWComboBox1->AddItemEx(QStringLiteral(" &0"));
    for (const TSchemeChoice &s : ListAgioSchemes())
        KWComboBox1->AddItemEx(s.Name + QLatin1Char('&') + s.Id);
    KWComboBox1->SetItemIndex(0);
}

void TMemberLevelDialog::SelectScheme(const QString &name)
{
    // Names must match exactly, and with equal names the first entry wins. The level row is
    // matched by name because EditClick has only sName to go by.
    KWComboBox1->SetItemIndex(KWComboBox1->Items().indexOf(name));
}

void TMemberLevelDialog::AddSchemeClick()
{
    TDiscountSchemeDialog form;
    form.EditMode = TEditKind::Add;
    if (form.exec() != QDialog::Accepted)
        return;
    // The new scheme is the one that was not listed before.
    const QStringList before = KWComboBox1->ItemsEx();
    ReportingFailure([this] { FillSchemes(); });
    const QStringList now = KWComboBox1->ItemsEx();
    for (int i = 0; i < now.size(); ++i)
        if (!before.contains(now[i]))
            KWComboBox1->SetItemIndex(i);
}

void TMemberLevelDialog::showEvent(QShowEvent *event)
{
    TEditDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window, and must not draw another number. EditMode has to be set before exec, because it is
    // read here.
    if (!event->spontaneous() && EditMode == TEditKind::Add)
        LevelId = NumberTold(NextLevelId);
    KWEdit1->setFocus();
}

bool TMemberLevelDialog::Save()
{
    const QString name = KWEdit1->Text().trimmed();
    if (name.isEmpty())
        return Refuse(KWEdit1, QStringLiteral("会员级别不能为空! "));
    if (KWComboBox1->Text().trimmed().isEmpty())
        return Refuse(KWComboBox1, QStringLiteral("会员折扣不能为空! "));
    const QString scheme = KWComboBox1->ItemEx(KWComboBox1->ItemIndex());
    // Modify writes to the level named by LevelId, which the caller must have set. Add leaves the
    // drawn number out of the call and takes the code that AddMemberLevel returns.
    if (EditMode != TEditKind::Add) {
        UpdateMemberLevel(LevelId, name, scheme);
        return true;
    }
    QString refusal;
    const QString id = AddMemberLevel(QSqlDatabase(), name, scheme, refusal);
    if (!refusal.isEmpty())
        return RefuseWithError(KWEdit1, refusal);
    // Assigned only when there is no refusal, so a refused attempt leaves LevelId unchanged.
    LevelId = id;
    return true;
}

// ---------------------------------------------------------------------------------------------

TMemberLevelsForm::TMemberLevelsForm(QWidget *parent)
    : TMemberListPage(QStringLiteral("会员级别设置"), QStringLiteral("F_MebLevelSet.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_MebLevelSet"));
    cxGrid1->SetColumns({GridColumn(QStringLiteral("id"), QStringLiteral("编号"), 80),
                         GridColumn(QStringLiteral("slevel"), QStringLiteral("会员级别"), 160),
                         GridColumn(QStringLiteral("sName"), QStringLiteral("折扣类型"), 160)});
}

void TMemberLevelsForm::OpenRows(TQuery &query)
{
    OpenMemberLevels(query);
}

void TMemberLevelsForm::AddClick()
{
    if (!MemberActionAllowed(kLevelRight))
        return;
    TMemberLevelDialog dialog(this);
    dialog.EditMode = TEditKind::Add;
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TMemberLevelsForm::EditClick()
{
    // The right is tested first, so an operator without it gets the refusal text even when no row
    // is selected.
    if (!MemberActionAllowed(kLevelRight) || !HasRow())
        return;
    TMemberLevelDialog dialog(this);
    dialog.EditMode = TEditKind::Modify;
    dialog.LevelId = Current(QStringLiteral("id"));
    dialog.KWEdit1->setText(Current(QStringLiteral("slevel")));
    dialog.SelectScheme(Current(QStringLiteral("sName")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    Reload();
    // Reload reads the rows afresh, so the edited level is looked up again by its code, which
    // Modify mode leaves unchanged.
    Locate(QStringLiteral("id"), dialog.LevelId);
}

void TMemberLevelsForm::DeleteClick()
{
    if (!MemberActionAllowed(kLevelRight) || !HasRow())
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要删除您所选的会员级别吗？")) != prOK)
        return;
    // Two outcomes are kept apart: when the call fails, ReportingFailure returns false and the
    // method ends, while a call that completes but leaves this false means the level is in use.
    bool deleted = false;
    if (!ReportingFailure([&] { deleted = DeleteMemberLevel(Current(QStringLiteral("id"))); }))
        return;
    if (!deleted) {
        ShowErrorDlg(QStringLiteral("该会员等级已经在使用，不能删除！"));
        return;
    }
    Reload();
}
