#pragma once

// "数量沽清": portion limits per goods. The goods for sale on the left, the limits on the right
// with each goods' remaining portions, typed over and saved as the new limits.

#include "service/saleout.h"
#include "foundation/baseform.h"

class QLabel;
class QTableWidget;
class THouseGrid;
class TKWButton;
class TKWEdit;
class TKWGroupBox;
class TKWPNGButton;

class TSoldOutQuantityForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TSoldOutQuantityForm(QWidget *parent = nullptr);
    ~TSoldOutQuantityForm() override;

    QLabel *lb_Hint = nullptr;
    TKWGroupBox *gb_Goods = nullptr;
    THouseGrid *grd_Goods = nullptr;
    TKWGroupBox *gb_SaleOut = nullptr;
    QTableWidget *grd_SaleOut = nullptr; // 编号, 名称, 规格, 数量 (the only editable column)
    TKWPNGButton *bt_Add = nullptr;
    TKWPNGButton *bt_Del = nullptr;
    QLabel *lb_Find = nullptr;
    TKWEdit *ed_Find = nullptr;
    TKWButton *bt_Load = nullptr;
    TKWButton *bt_Clear = nullptr;
    TKWButton *bt_Save = nullptr;
    TKWButton *bt_Cancel = nullptr;

    // The list as it stands on screen.
    QList<TQuantityLimit> Limits() const;
    // Reads the limits from the database into the list.
    void LoadLimits();
    // Appends the current goods with quantity 0 (once) and puts its quantity into editing.
    void AddCurrentGoods();
    void RemoveCurrentLimit();
    // Saves and closes with OK; on an error the form stays open.
    void Save();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void SearchGoods();
    void MoveGoodsRow(int step);
    void EditQuantity(int row);
    void AppendLimit(const TQuantityLimit &limit);

    bool m_shown = false;
};

// Registers the launchers of "临时沽清" (41) and "数量沽清" (42).
void RegisterSaleOutForms();
