#pragma once

// The house input box, "输入框": a text, a password or an amount under its prompt.

#include "foundation/baseform.h"

class TKWButton;
class TKWEdit;
class TKWFloatEdit;
class TKWIntEdit;

class TInputDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TInputDialog(QWidget *parent = nullptr);

    TKWEdit *ed_String = nullptr;
    TKWIntEdit *ed_Int = nullptr;
    TKWFloatEdit *ed_Currency = nullptr;
    TKWButton *bt_OK = nullptr;
    TKWButton *bt_Cancel = nullptr;

protected:
    void FormKeyDown(QKeyEvent *event) override;
};
