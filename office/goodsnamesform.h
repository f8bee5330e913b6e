#pragma once

// The form of the lists the goods dialog chooses from, sizes "商品规格型号" and units
// "商品单位设置" (their rules: office/core/goodsnamelists.h).

#include "foundation/baseform.h"
#include "office/core/goodsnamelists.h"

#include <QSqlDatabase>

class QLineEdit;
class QPushButton;
class QRadioButton;
class THouseGrid;

class TGoodsNamesForm : public TBaseForm {
    Q_OBJECT
public:
    TGoodsNamesForm(const TNameListKind &kind, QWidget *parent = nullptr);

    QLineEdit *edtSearch = nullptr;
    QPushButton *btnQuery = nullptr, *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr;
    QPushButton *btnSelect = nullptr, *btnCancel = nullptr;
    THouseGrid *grid = nullptr;

    // The chosen row's name, after OK.
    QString ChosenName() const;
    void Query(int positionOnId = -1);

private:
    int CurrentId() const;
    void AddClick();
    void EditClick();
    void DeleteClick();
    void SelectClick();

    const TNameListKind &m_kind;
};

// Opens the list modally; true with the chosen name on OK.
bool PickGoodsSpec(QString &name, QWidget *parent);
bool PickGoodsUnit(QString &name, QWidget *parent);
