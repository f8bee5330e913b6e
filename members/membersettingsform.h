#pragma once

// The member options form `TMemberSettingsForm` ("会员相关参数设置").

#include "foundation/baseform.h"

class QLabel;
class QRadioButton;
class TKWButton;
class TKWCheckBox;
class TKWComboBox;
class TKWEdit;
class TKWFloatEdit;
class TKWIntEdit;

class TMemberSettingsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TMemberSettingsForm(QWidget *parent = nullptr);

    // The card kind.
    QRadioButton *rbStripeCard = nullptr; // 会员使用磁条卡/条码卡
    QRadioButton *rbICCard = nullptr;     // 会员使用IC卡
    QRadioButton *rbIDCard = nullptr;     // 会员使用ID卡
    // This station's reader, only while IC cards are chosen.
    TKWComboBox *cbbCardCom = nullptr;    // 连接端口
    TKWComboBox *cbbReaderType = nullptr; // 读卡器类型
    TKWEdit *edtReaderBunds = nullptr;    // 波特率
    TKWEdit *edtReaderPwd = nullptr;      // IC卡密码
    TKWCheckBox *chkBirthday = nullptr;   // 启用生日提前提醒
    TKWIntEdit *edtDays = nullptr;
    TKWCheckBox *chkManualIC = nullptr; // 使用非IC卡时，禁止手工输入卡号。
    TKWCheckBox *chkSendSMS = nullptr;  // 会员消费后发送短信提醒。
    TKWCheckBox *chkRManual = nullptr;  // 结账时不允许手动输入会员编号。
    // The points rule.
    QRadioButton *rbNoIntegral = nullptr;
    QRadioButton *rbByAmount = nullptr;
    QRadioButton *rbByVisits = nullptr;
    TKWFloatEdit *edtMIntegral = nullptr; // 每消费 … 元积一分。
    QLabel *lblMIntegral = nullptr;       // 元积一分。
    TKWIntEdit *edtTimeInteg = nullptr;   // 每消费1次，积分增加
    TKWButton *btnSave = nullptr;         // 保存
    TKWButton *btnExit = nullptr;         // 退出

    void SaveClick();

protected:
    // The settings are read when the form first shows: a host builds all its pages at once.
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
    void LoadSettings();
    void UpdateEnabling();
};
