#pragma once

// "退菜处理", the dialog of a return or a gift (service/linedisposal.h books them).

#include "service/linedisposal.h"
#include "foundation/baseform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TKWFloatEdit;

// "退菜处理": the quantity and the reason of a return (mode 0) or a gift (mode 1).
// What the dialog takes a dish line away for.
enum class TDishDisposalKind { Return, Gift };

class TDisposeDishDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TDisposeDishDialog(QWidget *parent = nullptr);

    // Fills the labels and the reasons for `line`; the quantity is bounded by the line's.
    void Setup(TDishDisposalKind kind, const TOrderLine &line);
    // The answer after Accepted.
    TDisposal Disposal() const;

    TDishDisposalKind Kind = TDishDisposalKind::Return;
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
