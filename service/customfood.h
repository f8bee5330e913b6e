#pragma once

// Off-menu dishes: a pending line whose name and price the operator makes up, filed under a
// goods whose price may be changed at ordering (gModPrice). The work without a window and the
// dialog "自定义项目".

#include "foundation/baseform.h"
#include "core/globals.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class THouseGrid;
class TKWEdit;
class TKWFloatEdit;

// True when some goods type holds sellable goods with gModPrice set.
bool HasCustomGoods(const QSqlDatabase &db = QSqlDatabase());

// The dish the dialog made up.
struct TCustomDish {
    QString GoodsId;
    QString Name; // trimmed and cut to 50 characters by the caller's reading
    QString Unit;
    Money Price;
    Money Quantity;
};

// Adds the dish to the open bill as a pending line of its own: never merged, outside SaleOut
// and the promotions. An empty goods id or name adds nothing (false). Throws
// "添加项目 [" + goods + "]" + name + " 时发生错误!原因:" + reason.
bool AddCustomLine(const QString &billId, const QString &waiter, const TCustomDish &dish,
                   const QSqlDatabase &db = QSqlDatabase(), const QString &operatorText = gOperator);

// "自定义项目".
class TF_CustomFood : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_CustomFood(QWidget *parent = nullptr);
    ~TF_CustomFood() override;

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
