#pragma once

// The rooms of the base settings "餐厅设置", with the room dialog and its default goods.

#include "office/core/floordata.h"
#include "foundation/listpage.h"

class TGoodsPicker;
class TGoodsSelection;
class TKWButton;
class TKWComboBox;
class TKWEdit;
class TKWFloatEdit;

class TRoomDialog : public TEditDialog {
    Q_OBJECT
public:
    // An empty room id adds a room under the next number.
    explicit TRoomDialog(const TRoom &room = {}, QWidget *parent = nullptr);
    TKWEdit *KWEdit1 = nullptr;           // 餐厅编号
    TKWEdit *KWEdit2 = nullptr;           // 餐厅名称
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 最低消费
    TKWComboBox *KWComboBox1 = nullptr;   // 抹零方式
    TGoodsPicker *Picker = nullptr;
    TGoodsSelection *Selected = nullptr;  // 已选择的默认商品
    TKWFloatEdit *KWFloatEdit2 = nullptr; // 商品数量设置
    TKWButton *btnAdd = nullptr;
    TKWButton *btnRemove = nullptr;
    TKWButton *btnSet = nullptr;
    void AddGoods();

protected:
    bool Save() override;

private:
    bool m_adding;
};

class TRoomsForm : public TListPage {
    Q_OBJECT
public:
    explicit TRoomsForm(QWidget *parent = nullptr);
    THouseGrid *cxGrid2 = nullptr; // the room's default goods
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;

private:
    void ShowGoods();
};
