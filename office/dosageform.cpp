/*
 * Edits the recipe of one goods in two lists, m_available and m_chosen, and shows each in a table
 * whose row r is the list's entry r. Buttons and double clicks change the lists and then call
 * ShowLists, which refills both tables; a quantity typed into the chosen table goes the other way,
 * through QuantityEdited into m_chosen. Changes made in the dialog are not stored until
 * btnSaveClick passes the whole recipe to SaveRecipe. EditRecipe is the way in and makes the
 * checks that must come before the dialog.
 */
#include "office/dosageform.h"

#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/listpage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget *List(const QString &name, const QStringList &captions, QWidget *parent)
{
    auto *list = new QTableWidget(0, static_cast<int>(captions.size()), parent);
    list->setObjectName(name);
    list->setHorizontalHeaderLabels(captions);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    return list;
}

} // namespace

TDosageForm::TDosageForm(const QString &goodsId, const QString &goodsName, QWidget *parent)
    : TBaseForm(parent), m_goodsId(goodsId)
{
    setObjectName(QStringLiteral("F_SetDosage"));
    setWindowTitle(QStringLiteral("配料设置"));
    resize(900, 480);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("商品编号：%1    商品名称：%2").arg(goodsId, goodsName), this));
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("其它费用"), this));
    edtOther = new QLineEdit(PlainNumberText(RecipeOtherCost(goodsId)), this);
    edtOther->setObjectName(QStringLiteral("edtOther"));
    // Allows up to 12 digits, then an optional point with up to 4 more: 12.5 passes, while
    // 12.34567 and a minus sign cannot be typed. Empty passes too.
    edtOther->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,4})?")), edtOther));
    head->addWidget(edtOther);
    head->addWidget(new QLabel(QStringLiteral("元"), this));
    layout->addLayout(head);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("可选配料列表"), this));
    lvAvailable = List(QStringLiteral("lvAvailable"),
                       {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"),
                        QStringLiteral("规格型号"), QStringLiteral("备注")},
                       this);
    lvAvailable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(lvAvailable);
    lists->addLayout(left, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    btnAll = LayoutButton(QStringLiteral(">>"), QStringLiteral("btnAll"), this, middle);
    btnAdd = LayoutButton(QStringLiteral(">"), QStringLiteral("btnAdd"), this, middle);
    btnRemove = LayoutButton(QStringLiteral("<"), QStringLiteral("btnRemove"), this, middle);
    btnNone = LayoutButton(QStringLiteral("<<"), QStringLiteral("btnNone"), this, middle);
    btnNum = LayoutButton(QStringLiteral("数量"), QStringLiteral("btnNum"), this, middle);
    middle->addStretch();
    lists->addLayout(middle);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("已选配料列表"), this));
    lvChosen = List(QStringLiteral("lvChosen"),
                    {QStringLiteral("配料编号"), QStringLiteral("配料名称"), QStringLiteral("数量"),
                     QStringLiteral("单位"), QStringLiteral("规格型号"), QStringLiteral("备注")},
                    this);
    lvChosen->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
    right->addWidget(lvChosen);
    lists->addLayout(right, 1);
    layout->addLayout(lists);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = LayoutButton(QStringLiteral("保存"), QStringLiteral("btnSave"), this, buttons);
    btnCancel = LayoutButton(QStringLiteral("取消"), QStringLiteral("btnCancel"), this, buttons);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TDosageForm::AddCurrent);
    connect(lvAvailable, &QTableWidget::cellDoubleClicked, this, &TDosageForm::AddCurrent);
    connect(btnRemove, &QPushButton::clicked, this, &TDosageForm::RemoveCurrent);
    connect(btnAll, &QPushButton::clicked, this, [this] { MoveAll(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { MoveAll(false); });
    connect(btnNum, &QPushButton::clicked, this, &TDosageForm::AskQuantity);
    connect(btnSave, &QPushButton::clicked, this, &TDosageForm::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvChosen, &QTableWidget::cellChanged, this, &TDosageForm::QuantityEdited);

    // The lists are loaded after the signals are connected, so ShowLists needs its m_filling guard
    // even for this first fill.
    m_available = AvailableIngredients(goodsId);
    m_chosen = RecipeLines(goodsId);
    ShowLists();
}

// Rebuilds both tables from the lists, so item pointers taken earlier are invalid afterwards. A
// chosenRow of -1 sets no current recipe line.
void TDosageForm::ShowLists(int availableRow, int chosenRow)
{
    // Setting items emits cellChanged, and without the flag QuantityEdited would take filled cells
    // for user input.
    m_filling = true;
    const auto fill = [](QTableWidget *list, const QList<TRecipeLine> &lines, bool quantity) {
        list->setRowCount(static_cast<int>(lines.size()));
        for (int r = 0; r < lines.size(); ++r) {
            const TRecipeLine &l = lines[r];
            QStringList cells{l.Id, l.Name};
            if (quantity)
                cells << PlainNumberText(l.Num);
            cells << l.Unit << l.Spec << l.Memo;
            for (int c = 0; c < cells.size(); ++c) {
                auto *item = new QTableWidgetItem(cells[c]);
                // Only the quantity in column 2 of the chosen list may be edited, because
                // QuantityEdited writes nothing else back.
                if (!(quantity && c == 2))
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                list->setItem(r, c, item);
            }
        }
    };
    fill(lvAvailable, m_available, false);
    fill(lvChosen, m_chosen, true);
    // After the last of five ingredients is taken, row 4 is clamped to 3. An empty list is skipped
    // because qBound needs a lower bound no greater than the upper one, and here the upper one
    // would be -1.
    if (!m_available.isEmpty())
        lvAvailable->setCurrentCell(qBound(0, availableRow, static_cast<int>(m_available.size()) - 1), 0);
    if (chosenRow >= 0 && chosenRow < m_chosen.size())
        lvChosen->setCurrentCell(chosenRow, 2);
    m_filling = false;
}

// Moves the current ingredient to the end of the recipe with quantity 1. Keeping the row number
// selects the ingredient that moved up into the gap, so repeated clicks walk down the list.
void TDosageForm::AddCurrent()
{
    const int row = lvAvailable->currentRow();
    if (row < 0 || row >= m_available.size())
        return;
    TRecipeLine line = m_available.takeAt(row);
    line.Num = Money::FromInt(1);
    m_chosen << line;
    ShowLists(row, static_cast<int>(m_chosen.size()) - 1);
    // The new line's quantity is put into editing.
    lvChosen->editItem(lvChosen->item(static_cast<int>(m_chosen.size()) - 1, 2));
}

void TDosageForm::RemoveCurrent()
{
    const int row = lvChosen->currentRow();
    if (row < 0 || row >= m_chosen.size())
        return;
    TRecipeLine line = m_chosen.takeAt(row);
    line.Num = Money();
    m_available << line;
    // The line was appended, so the list is put back in order by Id; the comparison is by text,
    // where 10 comes before 9.
    std::sort(m_available.begin(), m_available.end(),
              [](const TRecipeLine &a, const TRecipeLine &b) { return a.Id < b.Id; });
    // Removing row 3, the last of four lines, selects row 2; removing the only line gives -1,
    // which selects none.
    ShowLists(lvAvailable->currentRow(), qMin(row, static_cast<int>(m_chosen.size()) - 1));
}

void TDosageForm::MoveAll(bool toRecipe)
{
    QList<TRecipeLine> &from = toRecipe ? m_available : m_chosen;
    QList<TRecipeLine> &to = toRecipe ? m_chosen : m_available;
    // Each line is copied because its quantity is changed, and the source is emptied only after
    // the loop has read it. Lines already in the target keep their quantities.
    for (TRecipeLine line : from) {
        line.Num = Money(); // moved without a quantity
        to << line;
    }
    from.clear();
    if (!toRecipe)
        std::sort(m_available.begin(), m_available.end(),
                  [](const TRecipeLine &a, const TRecipeLine &b) { return a.Id < b.Id; });
    ShowLists();
}

void TDosageForm::AskQuantity()
{
    const int row = lvChosen->currentRow();
    if (row < 0 || row >= m_chosen.size())
        return;
    // Works on m_chosen rather than on the cell, so the new figure appears through ShowLists; a
    // cancelled or unreadable input leaves the old quantity.
    QString text = PlainNumberText(m_chosen[row].Num);
    if (!InputText(text, QStringLiteral("请输入配料数量")))
        return;
    Money num;
    if (!Money::TryParse(text.trimmed(), num)) {
        ShowErrorDlg(QStringLiteral("'%1'不是有效的数字").arg(text));
        return;
    }
    m_chosen[row].Num = num;
    ShowLists(lvAvailable->currentRow(), row);
}

void TDosageForm::QuantityEdited(int row, int column)
{
    if (m_filling || column != 2 || row < 0 || row >= m_chosen.size())
        return;
    const QString text = lvChosen->item(row, 2)->text().trimmed();
    Money num;
    if (text.isEmpty()) {
        num = Money(); // left empty: stored as 0
    } else if (!Money::TryParse(text, num)) {
        ShowErrorDlg(QStringLiteral("'%1'不是有效的数字").arg(text));
        ShowLists(lvAvailable->currentRow(), row); // the row keeps its old quantity
        return;
    }
    // Only the list is updated; the cell keeps the text as typed until the next ShowLists formats
    // it again.
    m_chosen[row].Num = num;
}

void TDosageForm::btnSaveClick()
{
    Money other;
    Money::TryParse(edtOther->text().trimmed(), other);
    // A failed save keeps the dialog open with both lists intact, so the user can try again.
    try {
        SaveRecipe(m_goodsId, other, m_chosen);
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

bool EditRecipe(const QString &goodsId, const QString &goodsName, QWidget *parent)
{
    if (goodsId.isEmpty())
        return false;
    bool useStock = false;
    const QString refusal = RecipeRefusal(goodsId, useStock);
    if (!refusal.isEmpty()) {
        ShowErrorDlg(refusal);
        return false;
    }
    if (useStock) {
        if (ShowConfirmDlg(QStringLiteral("参与库存计算的项目不能添加配料，是否去掉其‘参与库存计算’属性？")) != prOK)
            return false;
        // This is stored before the dialog opens and a later Cancel does not undo it. That is why
        // useStock is part of the results below: for such goods Cancel gives false || true, so the
        // caller still learns that the goods changed.
        ClearGoodsUseStock(goodsId);
    }
    if (!HasIngredients()) {
        ShowErrorDlg(QStringLiteral("系统中没有设置配料，不能添加！"));
        return useStock;
    }
    TDosageForm dialog(goodsId, goodsName, parent);
    return dialog.exec() == QDialog::Accepted || useStock;
}
