/*
 * Declares the commission list and its two dialogs, which hand their input to the storage
 * functions when the base dialog calls Save. The list opens the dialogs from its click handlers
 * and reloads after them.
 */
#pragma once

// The commission list "员工提成设置" with its dialogs (several staff and goods at once; one
// rate).

#include "foundation/listpage.h"
#include "office/core/staffdata.h"

class QListWidget;
class TGoodsPicker;
class TGoodsSelection;
class TKWButton;
class TKWEdit;
class TKWFloatEdit;

class TCommissionAddDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TCommissionAddDialog(QWidget *parent = nullptr);
    QListWidget *lstStaff = nullptr; // 选择提成员工
    TGoodsPicker *Picker = nullptr;
    // Holds the goods to be saved together with their amounts, which can be edited in its cells;
    // Save reads them from here, not from the picker.
    TGoodsSelection *Selected = nullptr;
    TKWFloatEdit *KWFloatEdit3 = nullptr; // 提成金额
    TKWButton *btnSet = nullptr;          // 设置
    TKWButton *KWPNGButton1 = nullptr;    // add to the selection
    TKWButton *KWPNGButton2 = nullptr;    // remove from it
    void AddGoods();
    void SetAmounts();

protected:
    bool Save() override;
};

class TCommissionEditDialog : public TEditDialog {
    Q_OBJECT
public:
    TCommissionEditDialog(int deductId, const QString &goods, const QString &staff, const QString &amount,
                          QWidget *parent = nullptr);
    // Key of the record being modified; the goods and staff texts given to the constructor are for
    // display.
    int DeductId;
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 提成金额

protected:
    bool Save() override;
};

class TCommissionsForm : public TListPage {
    Q_OBJECT
public:
    explicit TCommissionsForm(QWidget *parent = nullptr);
    TKWEdit *KWEdit1 = nullptr;   // 商品编号/名称
    TKWEdit *KWEdit2 = nullptr;   // 员工编号/名称
    TKWButton *BitBtn1 = nullptr; // 查询
    TKWPNGButton *KWPNGButton8 = nullptr;
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
