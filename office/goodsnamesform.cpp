/*
 * Shows one list of names from the database as a grid in a dialog, lets the user add, rename and
 * delete rows, and hands back the name of the chosen row. The kind passed in supplies the table,
 * the fields, the prompts and the messages, so sizes and units share this code. Changes go through
 * the list functions and then through Query, which reads the table again and moves the cursor to
 * the row concerned. Pick runs the dialog and reads the name after it closes, while the form still
 * exists.
 */
#include "office/goodsnamesform.h"
#include "core/searchtext.h"

#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "foundation/waitcursor.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

// m_kind is a reference, so the kind must outlive the form.
TGoodsNamesForm::TGoodsNamesForm(const TNameListKind &kind, QWidget *parent) : TBaseForm(parent), m_kind(kind)
{
    setObjectName(kind.Table == QLatin1String("GoodsSpec") ? QStringLiteral("F_GoodsSpec")
                                                           : QStringLiteral("frm_GoodsUnit"));
    setWindowTitle(kind.Caption);
    resize(460, 420);
    auto *layout = new QVBoxLayout(this);
    // Without a search the box and its button stay null, which is why Query tests edtSearch before
    // reading it.
    if (kind.HasSearch) {
        auto *search = new QHBoxLayout;
        search->addWidget(new QLabel(QStringLiteral("规格信息："), this));
        edtSearch = new QLineEdit(this);
        edtSearch->setObjectName(QStringLiteral("edtSearch"));
        edtSearch->setPlaceholderText(QStringLiteral("输入所要查询的规格型号信息"));
        search->addWidget(edtSearch);
        btnQuery = new QPushButton(QStringLiteral("查询"), this);
        search->addWidget(btnQuery);
        layout->addLayout(search);
        connect(btnQuery, &QPushButton::clicked, this, [this] { Query(); });
        connect(edtSearch, &QLineEdit::returnPressed, this, [this] { Query(); });
    }
    grid = new THouseGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    // The order follows the select in Query: CurrentId reads column 0 and ChosenName column 1 by
    // number.
    grid->SetColumns({{QStringLiteral("id"), QStringLiteral("编号"), 60},
                      {QStringLiteral("name"), QStringLiteral("名称"), 200},
                      {QStringLiteral("frequency"), QStringLiteral("使用频率"), 80}});
    layout->addWidget(grid);
    auto *buttons = new QHBoxLayout;
    const auto button = [&](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button(QStringLiteral("添加"), QStringLiteral("btnAdd"));
    btnEdit = button(QStringLiteral("修改"), QStringLiteral("btnEdit"));
    btnDelete = button(QStringLiteral("删除"), QStringLiteral("btnDelete"));
    btnSelect = button(QStringLiteral("选中"), QStringLiteral("btnSelect"));
    btnCancel = button(QStringLiteral("返回"), QStringLiteral("btnCancel"));
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &TGoodsNamesForm::AddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TGoodsNamesForm::EditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TGoodsNamesForm::DeleteClick);
    connect(btnSelect, &QPushButton::clicked, this, &TGoodsNamesForm::SelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    PrepareGrids(this);
    Query();
}

void TGoodsNamesForm::Query(int positionOnId)
{
    TQuery q;
    TParameterMaps maps;
    QString where;
    // The search text stays in force after an add or a rename, so a row that does not match it is
    // not listed and cannot be positioned on.
    if (edtSearch && !edtSearch->text().isEmpty()) {
        where = QStringLiteral(" where ") + SearchCondition({{m_kind.NameField}, {}}, edtSearch->text(), maps);
    }
    // One arg call fills the four places in a single pass, so a percent sign inside a filled-in
    // part is not taken for a place.
    TSqlHelper().OpenQueryParams(q,
                                 QStringLiteral("select id, trim(%1) as name, %2 as frequency from %3%4 order by id")
                                     .arg(m_kind.NameField, m_kind.CountField, m_kind.Table, where),
                                 maps);
    grid->SetData(q);
    // Record r is taken as row r of the source model; the view shows the proxy, so the index is
    // mapped first. The default -1 matches no row as long as ids are not negative.
    for (int r = 0; r < q.RecordCount(); ++r)
        if (q.Value(r, 0).toInt() == positionOnId)
            grid->View()->setCurrentIndex(grid->Proxy()->mapFromSource(grid->Model()->index(r, 0)));
}

// Gives -1 when the grid has no current row; the callers test for it before acting.
int TGoodsNamesForm::CurrentId() const
{
    const QModelIndex index = grid->Proxy()->mapToSource(grid->View()->currentIndex());
    return index.isValid() ? grid->Model()->RawValue(index.row(), 0).toInt() : -1;
}

QString TGoodsNamesForm::ChosenName() const
{
    const QModelIndex index = grid->Proxy()->mapToSource(grid->View()->currentIndex());
    return index.isValid() ? grid->Model()->RawValue(index.row(), 1).toString() : QString();
}

void TGoodsNamesForm::AddClick()
{
    QString name;
    if (!InputText(name, m_kind.AddPrompt))
        return;
    // Whatever id holds after the call is where the cursor goes, also when the name was refused.
    int id = -1;
    if (!AddListName(m_kind, name, id)) {
        m_kind.DuplicateIsError ? ShowErrorDlg(m_kind.Exists(name)) : ShowInfoDlg(m_kind.Exists(name));
    }
    Query(id);
}

void TGoodsNamesForm::EditClick()
{
    const int id = CurrentId();
    if (id < 0)
        return;
    QString name = ChosenName();
    if (!InputText(name, m_kind.AddPrompt))
        return;
    // A refused rename moves the cursor to the row reported in existing, a successful one keeps it
    // on the renamed row.
    int existing = -1;
    if (!RenameListName(m_kind, id, name, existing)) {
        const QString message = m_kind.Exists(name) + (m_kind.DuplicateIsError ? QString() : QStringLiteral("!"));
        m_kind.DuplicateIsError ? ShowErrorDlg(message) : ShowInfoDlg(message);
        Query(existing);
        return;
    }
    Query(id);
}

void TGoodsNamesForm::DeleteClick()
{
    const int id = CurrentId();
    // The row is tested first, so the question is not asked without one.
    if (id < 0 || ShowConfirmDlg(m_kind.DeleteQuestion(ChosenName())) != prOK)
        return;
    DeleteListName(m_kind, id);
    Query();
}

void TGoodsNamesForm::SelectClick()
{
    // Select does nothing without a current row, so an accepted dialog has a name to give.
    if (CurrentId() >= 0)
        accept();
}

namespace {

bool Pick(const TNameListKind &kind, QString &name, QWidget *parent)
{
    TGoodsNamesForm list(kind, parent);
    const bool ok = list.exec() == QDialog::Accepted;
    // Layouts are saved after OK and after cancel alike; name is changed on OK alone.
    SaveGridLayouts(&list);
    if (ok)
        name = list.ChosenName();
    return ok;
}

} // namespace

bool PickGoodsSpec(QString &name, QWidget *parent)
{
    return Pick(SpecListKind(), name, parent);
}

bool PickGoodsUnit(QString &name, QWidget *parent)
{
    return Pick(UnitListKind(), name, parent);
}
