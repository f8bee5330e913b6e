#pragma once

#include "foundation/baseform.h"

class QLabel;
class TKWButton;
class TKWEdit;

// The database link dialog: the server, login and password, tested before they can be saved.
class TDbLinkForm : public TBaseForm {
    Q_OBJECT
public:
    // `reason`: why the saved settings no longer connect, shown once the dialog is up.
    explicit TDbLinkForm(QWidget *parent = nullptr, const QString &reason = QString());

    TKWEdit *edtIP = nullptr;
    TKWEdit *edtPort = nullptr;
    TKWEdit *edtName = nullptr;
    TKWEdit *edtPwd = nullptr;
    TKWButton *btnTest = nullptr;
    TKWButton *btnSave = nullptr;
    TKWButton *btnExit = nullptr;

    void btnTestClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_reason;
};

// Shows the link dialog modally, with the reason it comes up for; true when it was saved.
bool RunDbLinkDialog(const QString &reason = QString());
