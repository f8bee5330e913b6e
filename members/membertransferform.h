#pragma once

// The transfer dialog `TMemberTransferForm` ("会员转账"): a source and a destination member, each
// chosen with the member picker, the amount and the source's password.

#include "foundation/baseform.h"
#include "service/memberrecords.h"

class QGroupBox;
class QLabel;
class TKWButton;
class TKWEdit;
class TKWFloatEdit;
class TMemberPicker;

// One side of the transfer: its picker and the six labels of the picked member.
class TTransferSide : public QObject {
    Q_OBJECT
public:
    TTransferSide(const QString &title, const QString &pickCaption, const QString &gridName, QWidget *parent);
    QGroupBox *Box = nullptr;
    TMemberPicker *Picker = nullptr;
    TMemberSummary Member;  // the member picked
    QList<QLabel *> Values; // 编号, 名称, 手机, 余额, 消费总额, 状态
    void Show(const TMemberSummary &member);
};

class TMemberTransferForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TMemberTransferForm(QWidget *parent = nullptr);
    ~TMemberTransferForm() override;

    TTransferSide *Source = nullptr;
    TTransferSide *Target = nullptr;
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 转账金额
    TKWEdit *KWEdit1 = nullptr;           // 转出会员密码
    TKWButton *btnOK = nullptr;           // 确定 F2
    TKWButton *btnCancel = nullptr;       // 取消 Esc

    // Asks, checks and books; closes with OK after a booked transfer.
    void OKClick();

protected:
    void FormKeyDown(QKeyEvent *event) override;
};
