#pragma once

// The waiter chooser of the table dialog: active staff of the waiter duty by number or quick
// code.

#include "foundation/baseform.h"

class QTreeWidget;
class TKWEdit;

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
