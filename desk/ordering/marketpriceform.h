/*
 * Two grid dialogs that keep their data in m_rows and use the grid to show and edit it, with grid
 * row r standing for m_rows[r]. The settings form opens the picker and loads its own list again
 * once the picker is accepted.
 */
#pragma once

// The market-price forms "时价菜设置" and "选择时价菜" over service/marketprice.h.

#include "service/marketprice.h"
#include "foundation/baseform.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TKWEdit;

// "选择时价菜".
class TMarketPricePicker : public TBaseForm {
    Q_OBJECT
public:
    explicit TMarketPricePicker(QWidget *parent = nullptr);

    TKWEdit *ed_Find;
    QCheckBox *cb_Only;
    QTableWidget *grd_Goods;
    QPushButton *bt_Save;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void ApplyFilter();
    void Save();
    QList<TTimePriceChoice> m_rows;
};

// "时价菜设置".
class TMarketPriceForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TMarketPriceForm(QWidget *parent = nullptr);

    QRadioButton *rb_Time;
    QRadioButton *rb_jm;
    TKWEdit *ed_Find;
    QCheckBox *cb_TimePrice;
    QTableWidget *grd_Goods;
    QPushButton *bt_Load;
    QPushButton *bt_Choose;
    QPushButton *bt_Save;
    QPushButton *bt_Close;

    void Save();

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void Load();
    void ApplyFilter();
    void PaintRow(int row);
    QList<TMarketPriceRow> m_rows;
    // True while Load fills the grid, so that the itemChanged handler does not take the cells
    // being set for edits.
    bool m_filling = false;
};

// Makes launcher 43 ("时价菜管理") open TMarketPriceForm.
void RegisterMarketPriceForms();
