#pragma once

// The page "在线支付设置" of the front-desk settings: the merchant settings of Alipay and
// WeChat Pay with their test payments, and the receipt printed after a mobile payment.

#include "devices/foresetting/foresettingwidgets.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TPayPage : public QWidget {
    Q_OBJECT
public:
    explicit TPayPage(QWidget *parent = nullptr);

    void LoadSettings(const QStringList &printers);
    TPaySettings Settings() const;
    // On a failed check shows its message, the page and the sub-page concerned and focuses
    // the field; false then.
    bool CheckSettings();
    // Checks and writes the settings. False when nothing was written.
    bool CheckAndSave();

    // Shows this page in its form (set by the form).
    std::function<void()> ShowPage;

    QTabWidget *PageControl2 = nullptr;
    QCheckBox *CheckBox_Zfb = nullptr;
    QCheckBox *CheckBox_Zfbzf = nullptr;
    QLineEdit *AdvEdit_ZfbAppID = nullptr;
    QLineEdit *AdvEdit_ZfbSpbt = nullptr;
    QLineEdit *AdvEdit_Zfbsswj = nullptr;
    QPushButton *KeyFileButton = nullptr;
    QLineEdit *AdvEdit_ZfbTest = nullptr;
    QLineEdit *AdvEdit4 = nullptr;
    QPushButton *Button2 = nullptr;
    QCheckBox *CheckBox_Wx = nullptr;
    QCheckBox *CheckBox_WxZf = nullptr;
    QLineEdit *AdvEdit_APP_ID = nullptr;
    QLineEdit *AdvEdit_Wxspbt = nullptr;
    QLineEdit *AdvEdit_MCH_ID = nullptr;
    QLineEdit *AdvEdit_KEYID = nullptr;
    QLineEdit *AdvEdit1 = nullptr;
    QLineEdit *AdvEdit2 = nullptr;
    QPushButton *Button4 = nullptr;
    QCheckBox *CheckBox_dyxp = nullptr;
    QComboBox *AdvComboBox_Dyj = nullptr;
    QCheckBox *CheckBox_Qz = nullptr;
    QLineEdit *AdvEdit_Mdid = nullptr;
    QLineEdit *AdvEdit_Mdmc = nullptr;
    QLineEdit *AdvEdit_Dysl = nullptr;
    QLineEdit *AdvEdit_Dykh = nullptr;

private:
    QWidget *MakeAlipayPage();
    QWidget *MakeWeChatPage();
    QWidget *MakePrintPage();
    void TestPay(bool weChat);
    void SetFields(const TPaySettings &settings);
};
