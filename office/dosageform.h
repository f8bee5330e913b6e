#pragma once

// "配料设置": the recipe of one goods. The ingredients not yet used on the left, the recipe with
// its quantities on the right, the other cost above; the save replaces the recipe at once.

#include "foundation/baseform.h"
#include "office/core/recipes.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TDosageForm : public TBaseForm {
    Q_OBJECT
public:
    TDosageForm(const QString &goodsId, const QString &goodsName, QWidget *parent = nullptr);

    QLineEdit *edtOther = nullptr;
    QTableWidget *lvAvailable = nullptr; // 可选配料列表
    QTableWidget *lvChosen = nullptr;    // 已选配料列表, 数量 editable
    QPushButton *btnAll = nullptr, *btnNone = nullptr, *btnAdd = nullptr, *btnRemove = nullptr;
    QPushButton *btnNum = nullptr, *btnSave = nullptr, *btnCancel = nullptr;

    void AddCurrent();
    void RemoveCurrent();
    void MoveAll(bool toRecipe);
    void AskQuantity();
    void btnSaveClick();

private:
    void ShowLists(int availableRow = 0, int chosenRow = -1);
    void QuantityEdited(int row, int column);

    QString m_goodsId;
    QList<TRecipeLine> m_available, m_chosen;
    bool m_filling = false;
};

// The manager's "配料设置" for the goods: the opening checks, then the dialog; true when the
// recipe was saved.
bool EditRecipe(const QString &goodsId, const QString &goodsName, QWidget *parent);
