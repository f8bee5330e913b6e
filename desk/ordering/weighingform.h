#pragma once

// The weighing dialog "菜品称重" (typed or read from the scale) and the weighing form TWeighingForm,
// over service/weighing.h.

#include "service/weighing.h"
#include "foundation/baseform.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSerialPort;
class THouseGrid;
class TKWEdit;

// The weighing dialog "菜品称重": the caller fills the labels and the price, shows it and
// reads Weight() after OK. With a scale attached (gJjcSet.ScaleAttached) its port opens with the dialog.
class TWeighingDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TWeighingDialog(QWidget *parent = nullptr);
    ~TWeighingDialog() override;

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
class TWeighingForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TWeighingForm(QWidget *parent = nullptr);
    ~TWeighingForm() override;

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

// Makes the main window's "菜品称重" open TWeighingForm.
void RegisterWeighingForm();
