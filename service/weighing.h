#pragma once

// Dishes sold by weight: the weighing dialog "菜品称重" (typed or read from the scale) and the
// weighing form TF_FoodCz over the sent, not yet weighed lines of open bills. The work on the
// database runs without a window, on the connection given (invalid: con_Global).

#include "foundation/baseform.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QSerialPort;
class THouseGrid;
class TKWEdit;

// Sent lines (dIsTemp = 0) not yet weighed (dFoodCzzt = 0) of open bills, with dID, dBillID,
// bTableID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dMemo, dAgioPrice: those whose table,
// goods id, name or quick code holds `search` (when not empty), of `tableId` (when not empty).
void OpenWeighableLines(TQuery &query, const QString &search, const QString &tableId,
                        const QSqlDatabase &db = QSqlDatabase());
// The ids of the occupied tables (tState = 1), by id.
QStringList OccupiedTableIds(const QSqlDatabase &db = QSqlDatabase());

// A line as the weighing form listed it.
struct TWeighLine {
    int Id = 0;
    QString BillId;
    QString GoodsId;
    QString GoodsName;
};

// Stores the weight as the line's quantity and marks it weighed, in one transaction with the
// line locked and read again: SaleOut and, for a promotional line, the promotion's sold count
// move by the weight less the stored quantity. Refuses a weight of 0 or less and a line that
// is weighed already or no longer a sent line of that open bill (settled, moved, returned).
// Throws "称重项目 [" + goods + "]<red>" + name + "</c> 数量时发生错误!原因:<br><RED>" + reason + "</C>".
void WeighBillLine(const TWeighLine &line, Money weight, const QSqlDatabase &db = QSqlDatabase());

// The weighing dialog "菜品称重": the caller fills the labels and the price, shows it and
// reads Weight() after OK. With a scale attached (gJjcSet.Jjc) its port opens with the dialog.
class TF_FoodQtyNotSure : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_FoodQtyNotSure(QWidget *parent = nullptr);
    ~TF_FoodQtyNotSure() override;

    void SetLine(const QString &table, const QString &goodsId, const QString &goodsName, const QString &unit,
                 Money price);
    Money Weight() const;

    QLabel *lb_Table;
    QLabel *lb_GoodsId;
    QLabel *lb_GoodsName;
    QLabel *lb_Price;
    QLabel *lb_Rate;
    QLabel *lb_Unit;
    QLabel *lb_Total;
    TKWEdit *ed_Weight;
    QPushButton *bt_OK;
    QPushButton *bt_Exit;
    QSerialPort *Comm;

private:
    void ShowTotal();
    Money m_price;
    Money m_rate = Money::FromInt(1);
};

// The weighing form over the lines of open bills.
class TF_FoodCz : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_FoodCz(QWidget *parent = nullptr);
    ~TF_FoodCz() override;

    // Runs the query with the search text and the chosen table.
    void Query();
    // Weighs the current line through the weighing dialog.
    void WeighCurrentLine();

    QListWidget *lb_Tables;
    TKWEdit *ed_Find;
    TKWEdit *KWEdit1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    THouseGrid *grd_Lines;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void FindTable();
    TQuery m_lines;
};

// Makes the main window's "菜品称重" open TF_FoodCz.
void RegisterWeighingForm();
