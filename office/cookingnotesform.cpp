#include "office/cookingnotesform.h"

#include "controls/kwedit.h"
#include "core/pinyin.h"
#include "core/prompts.h"
#include "foundation/namedialog.h"
#include "core/officesql.h"
#include "office/core/smalllists.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The name dialog in `mode`; true on OK. A modify passes the row's key and name.
bool RunNameDialog(QWidget *owner, int mode, const QString &id = QString(), const QString &name = QString())
{
    TNameDialog dialog(owner);
    dialog.EditMode = mode;
    dialog.EditId = id;
    dialog.KWEdit1->setText(name);
    return dialog.exec() == QDialog::Accepted;
}

// True when there is a focused row and the user confirms the question about it.
bool ConfirmRow(TListPage *page, const QString &question)
{
    return page->HasRow() && ShowConfirmDlg(question) != prCancel;
}

// After a dialog changed the row whose `field` holds `value`: the list read again, that row focused.
void ReloadAt(TListPage *page, const QString &field, const QString &value)
{
    page->Reload();
    page->Locate(field, value);
}

// Runs `remove` (a database failure shown) and reads the list again when it deleted the row.
void DeleteAndReload(TListPage *page, const std::function<bool()> &remove)
{
    bool deleted = false;
    ReportingFailure([&] { deleted = remove(); });
    if (deleted)
        page->Reload();
}

// A duty the system keeps is neither modified nor deleted: true (warned) for one.
bool RefusedSystemDuty(const QString &id)
{
    if (!IsSystemDuty(id))
        return false;
    ShowWarningDlg(QStringLiteral("该职务为系统默认,不能编辑"));
    return true;
}

// The department and duty pages: a key and a name, from `table`.
void SetNameColumns(TListPage *page, const QString &nameCaption)
{
    page->cxGrid1->SetColumns({GridColumn(QStringLiteral("dID"), QStringLiteral("编号"), 60),
                               GridColumn(QStringLiteral("dName"), nameCaption, 200)});
}

void OpenNameRows(TQuery &query, const QString &table)
{
    OpenParams(query, QSqlDatabase(), QStringLiteral("select dID, dName from %1 order by dID").arg(table));
}

// The name dialog in `mode` on the focused row `id`; back on that row when it was changed.
void EditName(TListPage *page, int mode, const QString &id)
{
    if (RunNameDialog(page, mode, id, page->Current(QStringLiteral("dName"))))
        ReloadAt(page, QStringLiteral("dID"), id);
}

// The captions of the note dialog by kind: adding, modifying, and the text field.
struct TMemoCaptions {
    QString Add, AddField, Edit, EditField;
};
const TMemoCaptions &MemoCaptions(int kind)
{
    static const QList<TMemoCaptions> captions{
        {QStringLiteral("添加口味"), QStringLiteral("口  味"), QStringLiteral("修改口味"), QStringLiteral("口  味")},
        {QStringLiteral("添加制作方法"), QStringLiteral("做  法"), QStringLiteral("修改制作方法"), QStringLiteral("作  法")},
        {QStringLiteral("添加改菜原因"), QStringLiteral("原  因"), QStringLiteral("修改改菜原因"), QStringLiteral("原  因")},
        {QStringLiteral("添加其他备注"), QStringLiteral("备  注"), QStringLiteral("修改其他备注"), QStringLiteral("备  注")},
        {QStringLiteral("添加退菜原因"), QStringLiteral("原  因"), QStringLiteral("修改退菜原因"), QStringLiteral("原  因")},
        {QStringLiteral("添加赠菜原因"), QStringLiteral("原  因"), QStringLiteral("修改赠菜原因"), QStringLiteral("原  因")},
    };
    return captions[qBound(0, kind, 5)];
}

} // namespace

// Cancel reasons.

TCancelReasonDialog::TCancelReasonDialog(int uid, const QString &text, QWidget *parent)
    : TEditDialog(uid ? QStringLiteral("修改消单原因") : QStringLiteral("添加消单原因"), parent), m_uid(uid)
{
    setObjectName(QStringLiteral("F_AddSetCancelBill"));
    KWEdit1 = AddEdit(QStringLiteral("消单原因"), QStringLiteral("KWEdit1"));
    KWEdit1->setText(text);
    m_accepted = text;
    // The reason holds at most eight bytes of the front desk's code page: what goes beyond is
    // not taken, as an edit with that length does.
    connect(KWEdit1, &QLineEdit::textChanged, this, [this](const QString &now) {
        if (CancelReasonFits(now))
            m_accepted = now;
        else
            KWEdit1->setText(m_accepted);
    });
    AddNote(QStringLiteral("注意：消单原因最多只能输入四个汉字。"));
}

bool TCancelReasonDialog::Save()
{
    if (m_uid)
        UpdateCancelReason(m_uid, KWEdit1->Text());
    else
        AddCancelReason(KWEdit1->Text());
    return true;
}

TCancelReasonsForm::TCancelReasonsForm(QWidget *parent)
    : TListPage(QStringLiteral("消单原因"), QStringLiteral("F_SetCancelBill.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetCancelBill"));
    cxGrid1->SetColumns({GridColumn(QStringLiteral("uid"), QStringLiteral("编号"), 60),
                         GridColumn(QStringLiteral("uCase"), QStringLiteral("消单原因"), 200)});
}

void TCancelReasonsForm::OpenRows(TQuery &query)
{
    OpenParams(query, QSqlDatabase(), QStringLiteral("select uid, uCase from UnDoCase order by uid"));
}

void TCancelReasonsForm::AddClick()
{
    TCancelReasonDialog dialog(0, QString(), this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TCancelReasonsForm::EditClick()
{
    if (!ConfirmRow(this, QStringLiteral("您确认要修改您所选的消单原因吗？")))
        return;
    const QString uid = Current(QStringLiteral("uid"));
    TCancelReasonDialog dialog(uid.toInt(), Current(QStringLiteral("uCase")), this);
    if (dialog.exec() == QDialog::Accepted)
        ReloadAt(this, QStringLiteral("uid"), uid);
}

void TCancelReasonsForm::DeleteClick()
{
    if (!ConfirmRow(this, QStringLiteral("您确认要删除您所选的消单原因吗？")))
        return;
    DeleteAndReload(this, [this] { return DeleteCancelReason(Current(QStringLiteral("uid")).toInt()); });
}

// Departments.

TDepartmentsForm::TDepartmentsForm(QWidget *parent)
    : TListPage(QStringLiteral("公司部门"), QStringLiteral("F_SetDepartment.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetDepartment"));
    SetNameColumns(this, QStringLiteral("部门名称"));
}

void TDepartmentsForm::OpenRows(TQuery &query)
{
    OpenNameRows(query, QStringLiteral("SetDepartment"));
}

void TDepartmentsForm::AddClick()
{
    if (RunNameDialog(this, 21))
        Reload();
}

void TDepartmentsForm::EditClick()
{
    if (ConfirmRow(this, QStringLiteral("您确认要修改您所选的公司部门吗？")))
        EditName(this, 22, Current(QStringLiteral("dID")));
}

void TDepartmentsForm::DeleteClick()
{
    if (!ConfirmRow(this, QStringLiteral("您确认要删除您所选的公司部门吗？")))
        return;
    DeleteAndReload(this, [this] { return DeleteDepartment(Current(QStringLiteral("dID"))); });
}

// Duties.

TDutiesForm::TDutiesForm(QWidget *parent)
    : TListPage(QStringLiteral("公司职务"), QStringLiteral("F_SetDuty.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetDuty"));
    SetNameColumns(this, QStringLiteral("职务名称"));
}

void TDutiesForm::OpenRows(TQuery &query)
{
    OpenNameRows(query, QStringLiteral("SetDuty"));
}

void TDutiesForm::AddClick()
{
    if (RunNameDialog(this, 31))
        Reload();
}

void TDutiesForm::EditClick()
{
    if (!HasRow())
        return;
    const QString id = Current(QStringLiteral("dID"));
    if (RefusedSystemDuty(id))
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要修改您所选的公司职务吗？")) == prCancel)
        return;
    EditName(this, 32, id);
}

void TDutiesForm::DeleteClick()
{
    if (!HasRow())
        return;
    const QString id = Current(QStringLiteral("dID"));
    if (RefusedSystemDuty(id))
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要删除您所选的公司职务吗？")) == prCancel)
        return;
    const QString refusal = DutyDeleteRefusal(Current(QStringLiteral("dName")));
    if (!refusal.isEmpty()) {
        ShowWarningDlg(refusal);
        return;
    }
    DeleteAndReload(this, [&] { return DeleteDuty(id); });
}

// Cooking notes.

TCookingNoteDialog::TCookingNoteDialog(int kind, const QString &id, const QString &text, const QString &py, QWidget *parent)
    : TEditDialog(id.isEmpty() ? MemoCaptions(kind).Add : MemoCaptions(kind).Edit, parent), m_kind(kind),
      m_adding(id.isEmpty())
{
    setObjectName(QStringLiteral("F_FoodMemoDet"));
    edtID = AddEdit(QStringLiteral("编　号"), QStringLiteral("edtID"));
    edtID->SetMaxLength(3);
    edtMemo = AddEdit(m_adding ? MemoCaptions(kind).AddField : MemoCaptions(kind).EditField, QStringLiteral("edtMemo"));
    edtPY = AddEdit(QStringLiteral("简　码"), QStringLiteral("edtPY"));
    SetEnterOrder({edtID, edtMemo, edtPY});
    connect(edtMemo, &TKWCustomEdit::OnExit, this,
            [this] { edtPY->setText(PinyinInitials(edtMemo->Text().trimmed())); });
    if (m_adding) {
        ReportingFailure([&] { edtID->setText(NextFoodMemoId(kind)); });
    } else {
        edtID->setText(id);
        edtID->setEnabled(false);
        edtMemo->setText(text);
        edtPY->setText(py);
    }
}

bool TCookingNoteDialog::Save()
{
    const QString id = edtID->Text().trimmed();
    if (m_adding && id.isEmpty())
        return RefuseWithError(edtID, QStringLiteral("编号不能为空！"));
    if (m_adding && FoodMemoIdUsed(m_kind, id))
        return RefuseWithError(edtID, QStringLiteral("该编号已经存在！"));
    if (edtMemo->Text().trimmed().isEmpty())
        return RefuseWithError(edtMemo, QStringLiteral("名称不能为空！"));
    if (m_adding && FoodMemoTextUsed(m_kind, edtMemo->Text()))
        return RefuseWithError(edtMemo, QStringLiteral("该名称已经存在！"));
    if (edtPY->Text().trimmed().isEmpty())
        return RefuseWithError(edtPY, QStringLiteral("简码不能为空！"));
    if (m_adding)
        AddFoodMemo(m_kind, id, edtMemo->Text(), edtPY->Text());
    else
        UpdateFoodMemo(m_kind, id, edtMemo->Text(), edtPY->Text());
    return true;
}

TCookingNotesForm::TCookingNotesForm(QWidget *parent)
    : TListPage(QStringLiteral("菜品制作/备注"), QStringLiteral("F_FoodMemo.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_FoodMemo"));
    PageControl1 = new QTabBar(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const QString &name : FoodMemoKindNames())
        PageControl1->addTab(name);
    Body->insertWidget(1, PageControl1);
    connect(PageControl1, &QTabBar::currentChanged, this, [this] { Reload(); });
}

int TCookingNotesForm::Kind() const
{
    return PageControl1->currentIndex();
}

void TCookingNotesForm::OpenRows(TQuery &query)
{
    cxGrid1->SetColumns({GridColumn(QStringLiteral("mID"), QStringLiteral("编号"), 60),
                         GridColumn(QStringLiteral("mMemo"), FoodMemoKindNames().value(Kind()).trimmed(), 200),
                         GridColumn(QStringLiteral("mPY"), QStringLiteral("简码"), 100)});
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select mID, mMemo, mPY from FoodMemo where mType = :kind order by mID"),
               {{QStringLiteral("kind"), Kind()}});
}

void TCookingNotesForm::AddClick()
{
    TCookingNoteDialog dialog(Kind(), QString(), QString(), QString(), this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TCookingNotesForm::EditClick()
{
    if (!HasRow())
        return;
    TCookingNoteDialog dialog(Kind(), Current(QStringLiteral("mID")), Current(QStringLiteral("mMemo")),
                          Current(QStringLiteral("mPY")), this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TCookingNotesForm::DeleteClick()
{
    if (!HasRow()) {
        ShowWarningDlg(QStringLiteral("无可操作数据！"));
        return;
    }
    if (ShowConfirmDlg(QStringLiteral("确认删除当前项？")) == prCancel)
        return;
    DeleteAndReload(this, [this] { return DeleteFoodMemo(Kind(), Current(QStringLiteral("mID"))); });
}
