#pragma once

// The discount-scheme dialog "添加优惠方案" with its goods picker "选择相关菜品类别不参加折扣的
// 菜品", and the scheme list "优惠方案" (schemes above, the current scheme's rates below).

#include "office/core/agioschemes.h"
#include "foundation/listpage.h"

class QLabel;
class QListWidget;
class QTableWidget;
class TKWButton;
class TKWEdit;
class TKWFloatEdit;

class TDiscountSchemeDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TDiscountSchemeDialog(QWidget *parent = nullptr);

    TEditKind EditMode = TEditKind::Add;
    TKWEdit *KWEdit1 = nullptr;           // 方案编号 (hidden)
    TKWEdit *KWEdit2 = nullptr;           // 方案名称
    QListWidget *lvType = nullptr;        // 菜品类型选择
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 菜品折扣
    TKWButton *btnSet = nullptr;          // 设置
    QTableWidget *cxGrid1 = nullptr;      // 已选择的菜品类型
    QLabel *lblCount = nullptr;
    TKWButton *btnNonAgio = nullptr; // 设置不参加折扣菜品
    QListWidget *lvExclude = nullptr;
    TKWButton *btnSave = nullptr, *btnCancel = nullptr;

    // Modify: the scheme's code, name, rows and checked types.
    void LoadScheme(const TAgioScheme &scheme);
    const QList<TAgioRow> &Rows() const { return m_rows; }
    void SetClick();
    void NonAgioClick();
    void SaveClick();

private:
    void TypeChanged(int index);
    void ShowRows(int current);
    void ShowExcluded();

    QList<TAgioRow> m_rows;
};

class TNoDiscountGoodsPicker : public TBaseForm {
    Q_OBJECT
public:
    TNoDiscountGoodsPicker(int goodsTypeId, QWidget *parent = nullptr);

    QListWidget *lvGoods = nullptr;
    TKWEdit *KWEdit1 = nullptr; // 菜品名称(编号)
    TKWButton *btnQuery = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
    void QueryClick();
    // The checked goods (id, name), after OK.
    QList<std::pair<QString, QString>> Checked() const;
};

class TDiscountSchemesForm : public TListPage {
    Q_OBJECT
public:
    explicit TDiscountSchemesForm(QWidget *parent = nullptr);
    THouseGrid *cxGrid2 = nullptr; // the current scheme's rates
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;

private:
    void ShowDetails();
};
