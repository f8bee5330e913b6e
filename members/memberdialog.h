#pragma once

// The member dialog `TMemberDialog`: adds a member (mode 1) or edits one (mode 2) with its
// card number, password, level, birthday, dates and picture.

#include "foundation/baseform.h"
#include "service/memberrecords.h"

class QDate;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QVBoxLayout;
class TKWButton;
class TKWCheckBox;
class TKWComboBox;
class TKWDateEdit;
class TKWEdit;
class TKWFloatEdit;
class TKWIntEdit;
class TKWMemo;
class TKWPNGButton;

class TMemberDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TMemberDialog(QWidget *parent = nullptr);

    TEditKind Mode = TEditKind::Add; // set before showing

    TKWEdit *KWEdit1 = nullptr;           // 会员编号
    TKWEdit *KWEdit2 = nullptr;           // 会员名称
    TKWEdit *KWEdit3 = nullptr;           // 会员密码
    TKWEdit *KWEdit4 = nullptr;           // 确认密码
    TKWComboBox *KWComboBox1 = nullptr;   // 会员性别
    TKWEdit *KWEdit5 = nullptr;           // 联系手机
    TKWEdit *KWEdit6 = nullptr;           // 固定电话
    TKWEdit *KWEdit7 = nullptr;           // 详细地址
    TKWComboBox *KWComboBox2 = nullptr;   // 会员级别: name & id
    TKWPNGButton *KWPNGButton1 = nullptr; // adds a level
    TKWEdit *IdCardInnerNoEdit = nullptr; // ID卡内号
    TKWComboBox *KWComboBox3 = nullptr;   // 会员状态
    TKWEdit *IdNumberEdit = nullptr;      // 身份证号
    TKWEdit *CompanyEdit = nullptr;       // 公司名称
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 消费总额
    TKWIntEdit *KWIntEdit1 = nullptr;     // 会员积分
    TKWMemo *KWMemo1 = nullptr;           // 备注信息
    TKWComboBox *KWComboBox4 = nullptr;   // birthday kind
    TKWDateEdit *KWDateEdit1 = nullptr;   // 会员生日
    TKWCheckBox *CheckBox1 = nullptr;     // 开卡日期
    TKWDateEdit *KWDateEdit2 = nullptr;
    TKWCheckBox *ExpiryCheck = nullptr; // 截止日期
    TKWDateEdit *KWDateEdit3 = nullptr;
    QLabel *Image1 = nullptr;       // 会员照片
    QMenu *PopupMenu1 = nullptr;    // " 选择会员照片"
    TKWButton *btnOK = nullptr;     // 确定 F2
    TKWButton *btnCancel = nullptr; // 取消 Esc

    // Edit mode: caption, fixed number and passwords, the member's stored values; false when
    // the member is not there.
    bool EditMember(const QString &cardNo);
    // The member as the fields hold it.
    TMemberRecord Record() const;
    // Asks for a picture file and shows it; it is stored at the save.
    void ChoosePicture();
    void SaveClick();
    // Appends a level to the list and selects it.
    void AddLevelClick();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The constructor's parts, in the order it runs them.
    void CreateMemberFields();
    void CreateDateFields(const QDate &today);
    void CreatePhoto();
    QGridLayout *BuildFieldGrid();
    QVBoxLayout *BuildPhotoColumn();
    QHBoxLayout *BuildButtons();
    void SetFieldOrder();
    void ConnectControls();

    void ShowPicture(const QByteArray &bytes);
    QWidget *FieldOf(TMemberField field) const;

    QList<QWidget *> m_enterOrder;
    QString m_pictureFile; // chosen while the dialog is open
};

// Adds a member (an empty number) or edits one through the dialog; true after a save.
bool RunMemberDialog(const QString &cardNo);
