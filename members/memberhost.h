#pragma once

// The front desk's member window `TF_Member` ("会员管理"): one page per member form, each
// created with the window and kept while it is open. Pages of forms not built yet are left
// out.

#include "foundation/baseform.h"

class TKWPageControl;
class TF_MemberInfo;
class TF_ChangeIntegral;

class TF_Member : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_Member(QWidget *parent = nullptr);

    TKWPageControl *PageControl1 = nullptr;
    TF_MemberInfo *MemberInfo = nullptr;
    TF_ChangeIntegral *ChangeIntegral = nullptr;

protected:
    // F12 goes to the active page's form.
    void FormKeyDown(QKeyEvent *event) override;
};
