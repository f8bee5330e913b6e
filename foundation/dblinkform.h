#pragma once

#include "foundation/baseform.h"

class QLabel;
class TKWButton;
class TKWEdit;

// The database link dialog: the server, login and password, tested before they can be saved.
class TF_Dblink : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_Dblink(QWidget *parent = nullptr);

    TKWEdit *edtIP = nullptr;
    TKWEdit *edtPort = nullptr;
    TKWEdit *edtName = nullptr;
    TKWEdit *edtPwd = nullptr;
    TKWButton *btnTest = nullptr;
    TKWButton *btnSave = nullptr;
    TKWButton *btnExit = nullptr;

    void btnTestClick();
};

// Shows the link dialog modally; true when it was saved.
bool RunDbLinkDialog();
