#pragma once

// The dialog "自定义项目" for an off-menu dish (service/customdishes.h writes it).

#include "service/customdishes.h"
#include "foundation/baseform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class THouseGrid;
class TKWEdit;
class TKWFloatEdit;

// "自定义项目".
class TCustomDishForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TCustomDishForm(QWidget *parent = nullptr);
    ~TCustomDishForm() override;

    // The dish after Accepted: the name trimmed and cut to 50 characters.
    TCustomDish Dish() const;

    QListWidget *lbx_GoodsType;
    TKWEdit *ed_Find;
    THouseGrid *grd_Goods;
    QLabel *lb_GoodsID;
    TKWEdit *ed_GoodsName;
    QToolButton *bt_ClearName;
    TKWFloatEdit *ed_Price;
    TKWFloatEdit *ed_QTY;
    QComboBox *cb_Unit;
    QCheckBox *cb_Unite;
    QPushButton *bt_Add;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void ChooseType();
    void Search();
    void AddCurrentGoods();
    void ClearDish();
    int CurrentRow() const;

    TQuery m_goods;
};
