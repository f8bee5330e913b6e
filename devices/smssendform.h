#pragma once

// The compose form of a member message ("发送短信"): the member, the number the operator may
// change, and the text, sent by F5 or shown not at all.

#include "foundation/baseform.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The messages of the SMS forms: the system box captioned "系统信息"; then the focus goes to
// `focus` when given.
void ShowSmsInfo(const QString &text, QWidget *focus = nullptr);

// Gives the memo the focus and selects `length` characters from `start`.
void SelectInMemo(QPlainTextEdit *memo, int start, int length);

// The check of a text before it is sent or saved: empty, or one of # % & [ ], gives its
// message and false; with `focus` the memo takes the focus and that character is selected.
bool CheckSmsMemo(QPlainTextEdit *memo, bool focus);

class TSmsSendForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TSmsSendForm(QWidget *parent = nullptr);

    QString SmsKind;
    QLabel *Label2 = nullptr;      // card number
    QLabel *Label4 = nullptr;      // member name
    QLineEdit *AdvEdit1 = nullptr; // mobile number
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *CharsLeftLabel = nullptr; // characters left
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

    // The send action: checks the text, starts a worker and closes the form with OK.
    void Button1Click();

protected:
    void FormKeyDown(QKeyEvent *event) override;
};
