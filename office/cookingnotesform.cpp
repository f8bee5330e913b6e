/*
 * Shows the cooking notes of one kind at a time, with a tab for each kind, and edits them in a
 * small dialog. The index of the current tab is the kind: it selects the rows by mType, picks the
 * dialog's captions and goes along to the functions that number, test and write a note. Changing
 * the tab therefore reloads the list, and the dialog keeps the kind it was opened with.
 */
#include "office/cookingnotesform.h"

#include "controls/kwedit.h"
#include "core/pinyin.h"
#include "core/prompts.h"
#include "core/officesql.h"
#include "office/core/smalllists.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The captions of the note dialog by kind: adding, modifying, and the text field.
struct TMemoCaptions {
    QString Add, AddField, Edit, EditField;
};
// Captions for a kind, in the order of the tabs. The index is clamped to the six entries, so -1,
// which a tab bar without tabs reports, gives entry 0 and 7 gives entry 5. The list is static, so
// the reference stays valid.
const TMemoCaptions &MemoCaptions(int kind)
{
    static const QList<TMemoCaptions> captions{
        {QStringLiteral("添加口味"), QStringLiteral("口  味"), QStringLiteral("修改口味"), QStringLiteral("口  味")},
        {QStringLiteral("添加制作方法"), QStringLiteral("做  法"), QStringLiteral("修改制作方法"),
         QStringLiteral("作  法")},
        {QStringLiteral("添加改菜原因"), QStringLiteral("原  因"), QStringLiteral("修改改菜原因"),
         QStringLiteral("原  因")},
        {QStringLiteral("添加其他备注"), QStringLiteral("备  注"), QStringLiteral("修改其他备注"),
         QStringLiteral("备  注")},
        {QStringLiteral("添加退菜原因"), QStringLiteral("原  因"), QStringLiteral("修改退菜原因"),
         QStringLiteral("原  因")},
        {QStringLiteral("添加赠菜原因"), QStringLiteral("原  因"), QStringLiteral("修改赠菜原因"),
         QStringLiteral("原  因")},
    };
    return captions[qBound(0, kind, 5)];
}

} // namespace

// An empty id means adding, and this one test sets the title, the field caption and later the
// checks in Save.
TCookingNoteDialog::TCookingNoteDialog(int kind, const QString &id, const QString &text, const QString &py,
                                       QWidget *parent)
    : TEditDialog(id.isEmpty() ? MemoCaptions(kind).Add : MemoCaptions(kind).Edit, parent), m_kind(kind),
      m_adding(id.isEmpty())
{
    setObjectName(QStringLiteral("F_FoodMemoDet"));
    edtID = AddEdit(QStringLiteral("编　号"), QStringLiteral("edtID"));
    edtID->SetMaxLength(3);
    edtMemo = AddEdit(m_adding ? MemoCaptions(kind).AddField : MemoCaptions(kind).EditField, QStringLiteral("edtMemo"));
    edtPY = AddEdit(QStringLiteral("简　码"), QStringLiteral("edtPY"));
    SetEnterOrder({edtID, edtMemo, edtPY});
    // Leaving the text field rewrites the short code from the text, so a code typed by hand must
    // come afterwards; the Enter order leads there.
    connect(edtMemo, &TKWCustomEdit::OnExit, this,
            [this] { edtPY->setText(PinyinInitials(edtMemo->Text().trimmed())); });
    if (m_adding) {
        // If drawing the number fails, the field stays empty and Save asks for one.
        ReportingFailure([&] { edtID->setText(NextFoodMemoId(kind)); });
    } else {
        edtID->setText(id);
        // The number tells UpdateFoodMemo which note to change, so it is fixed once the note
        // exists.
        edtID->setEnabled(false);
        edtMemo->setText(text);
        edtPY->setText(py);
    }
}

// The tests follow the order of the fields and stop at the first refusal, so one message appears
// at a time. Number and text are tested for duplicates within the kind, and only for a new note.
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
    // Connected after the tabs are added, because the first addTab already emits currentChanged
    // and would reload a half-built form.
    connect(PageControl1, &QTabBar::currentChanged, this, [this] { Reload(); });
}

// The tab order must match both the stored mType values and the captions in MemoCaptions.
int TCookingNotesForm::Kind() const
{
    return PageControl1->currentIndex();
}

void TCookingNotesForm::OpenRows(TQuery &query)
{
    // Set on each load, since the heading of the text column is the name of the current kind.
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
