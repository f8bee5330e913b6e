#pragma once

// Returning a sent dish, making a dish complimentary and taking that back: the work without a
// window (shared with the touch terminals) and the quantity-and-reason dialog "退菜处理".
// Each write locks the bill row and the line and reads them again inside its transaction, so
// a line settled, moved or returned at another station meanwhile is refused, not written.

#include "service/orderops.h"
#include "foundation/baseform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TKWFloatEdit;

// What the dialog asked for.
struct TDisposal {
    Money Quantity;
    QString Reason;
    bool Loss = false;
};

// Returns `d.Quantity` of the sent line `line` of bill `billId`: one BillCancel row, the line
// lowered (or deleted when all of it goes) and its promotion's sold count lowered, in one
// transaction; SaleOut stays. Then the return ticket and the log row. Throws
// "将项目 [" + goods + "]" + name + " 退单时发生错误!原因:<br>" + reason; nothing is then written.
void ReturnLine(const QString &billId, const TOrderLine &line, const TDisposal &d,
                const QSqlDatabase &db = QSqlDatabase(), const QString &operatorText = gOperator);

// Makes `d.Quantity` of the line complimentary: the whole line, or a copy of it split off.
// Then the log row. Throws "赠送 [" + goods + "]" + name + " 时发生错误!原因:<br><RED>" + reason + "</C>".
void GiftLine(const QString &billId, const TOrderLine &line, const TDisposal &d,
              const QSqlDatabase &db = QSqlDatabase(), const QString &operatorId = gOperatorId);

// Takes the gift back: the goods' current name, gRebate and selling price. Then the log row.
// Throws "退赠 [" + goods + "]" + name + " 时发生错误!原因:<br> " + reason.
void TakeGiftBack(const QString &billId, const TOrderLine &line, const QSqlDatabase &db = QSqlDatabase(),
                  const QString &operatorId = gOperatorId);

// "退菜处理": the quantity and the reason of a return (mode 0) or a gift (mode 1).
class TF_DisposeFood : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_DisposeFood(QWidget *parent = nullptr);

    // Fills the labels and the reasons for `line`; the quantity is bounded by the line's.
    void Setup(int mode, const TOrderLine &line);
    // The answer after Accepted.
    TDisposal Disposal() const;

    int Mode = 0;
    QLabel *lb_GoodsName;
    QLabel *lb_Unit;
    QLabel *lb_Price;
    QLabel *lb_Count;
    QLabel *lb_CountCaption;
    QLabel *lb_MemoCaption;
    TKWFloatEdit *ed_Count;
    QComboBox *cbb_Memo;
    QCheckBox *cb_Loss;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void Confirm();
};
