#pragma once

// The card change "会员换卡" that the member list opens for its member: the stored member, its
// old number and the new one.

#include "foundation/listpage.h"

class QLabel;
class TKWEdit;

class TMemberCardChangeDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TMemberCardChangeDialog(QWidget *parent = nullptr);
    // Fills the labels from the stored member; false when there is none.
    bool ShowMember(const QString &cardNo);

    QLabel *lblCardNo = nullptr;  // 会员卡号：
    QLabel *lblName = nullptr;    // 会员姓名：
    QLabel *lblBalance = nullptr; // 卡内余额：
    QLabel *lblPoints = nullptr;  // 会员积分：
    QLabel *lblOldNo = nullptr;   // 原卡号：
    TKWEdit *edtNewNo = nullptr;  // 新卡号：
    TKWEdit *edtMemo = nullptr;   // 备  注：
    QString NewNumber;            // after OK

protected:
    bool Save() override;
};
