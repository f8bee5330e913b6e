#pragma once

// Stations, rooms and tables of the base settings, with their dialogs.

#include "office/core/floordata.h"
#include "foundation/listpage.h"

class QCheckBox;
class QTreeWidget;
class TGoodsPicker;
class TGoodsSelection;
class TKWButton;
class TKWComboBox;
class TKWEdit;
class TKWFloatEdit;
class TKWIntEdit;

class TStationDialog : public TEditDialog {
    Q_OBJECT
public:
    // An empty id adds a station.
    explicit TStationDialog(const TStation &station = {}, QWidget *parent = nullptr);
    TKWEdit *KWEdit1 = nullptr;         // 站点名称
    TKWEdit *KWEdit2 = nullptr;         // 站点IP
    TKWComboBox *KWComboBox1 = nullptr; // 站点类型

protected:
    bool Save() override;

private:
    QString m_id;
    int m_type = 0;
};

class TStationsForm : public TListPage {
    Q_OBJECT
public:
    explicit TStationsForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};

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

// The waiter chooser of the table dialog: active staff of the waiter duty by number or quick
// code.
class TWaiterPicker : public TBaseForm {
    Q_OBJECT
public:
    explicit TWaiterPicker(QWidget *parent = nullptr);
    TKWEdit *edtSearch = nullptr;
    QTreeWidget *lvWaiters = nullptr; // 编号, 姓名
    QString ChosenId, ChosenName;
    void Search();

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void Take(int row);
};

class TTableDialog : public TEditDialog {
    Q_OBJECT
public:
    // An empty table id adds a table.
    explicit TTableDialog(const TTable &table = {}, QWidget *parent = nullptr);
    TKWComboBox *KWComboBox1 = nullptr; // 所属餐厅 (values: room ids)
    TKWEdit *KWEdit1 = nullptr;         // 餐台编号
    TKWEdit *KWEdit2 = nullptr;         // 餐台名称
    TKWIntEdit *KWIntEdit1 = nullptr;   // 客 位 数
    QCheckBox *CheckBox1 = nullptr;     // 允许拼台
    TKWEdit *edtWaiter = nullptr;       // 服 务 员 (read-only; the chooser fills it)
    TKWButton *btnWaiter = nullptr;
    TKWButton *btnClearWaiter = nullptr; // 清除服务生
    QString WaiterId;
    // Opens the waiter chooser (a test may answer it through the chooser it receives).
    void ChooseWaiter();

protected:
    bool Save() override;

private:
    bool m_adding;
};

class TTablesBatchDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TTablesBatchDialog(QWidget *parent = nullptr);
    TKWComboBox *KWComboBox1 = nullptr; // 所属餐厅
    TKWEdit *KWEdit1 = nullptr;         // 餐台前缀
    TKWEdit *KWEdit2 = nullptr;         // 餐台范围
    TKWEdit *KWEdit3 = nullptr;         // 至
    TKWIntEdit *KWIntEdit1 = nullptr;   // 客 位 数
    QCheckBox *CheckBox1 = nullptr;     // 允许拼台

protected:
    bool Save() override;
};

class TTablesForm : public TListPage {
    Q_OBJECT
public:
    explicit TTablesForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void BatchClick();

protected:
    void OpenRows(TQuery &query) override;
};

// Fills a combo with the rooms by number (name, value the room id), the first selected.
void FillRoomCombo(TKWComboBox *combo);
