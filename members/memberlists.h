#pragma once

// What the member lists share: the right test of a member action, and the list page's dress
// (a refresh button, the close button that only a back-office tab shows, and the pop-up menu
// "设置显示列", "添         加" ... "刷         新").

#include "office/listpage.h"

// True when the operator holds member right `position`; else "权限不足，请联系管理员！".
bool MemberActionAllowed(int position);

class TMemberListPage : public TF_ListPage {
    Q_OBJECT
public:
    TKWPNGButton *KWPNGButton4 = nullptr; // 刷新
    TKWPNGButton *KWPNGButton8 = nullptr; // 关闭, hidden

protected:
    TMemberListPage(const QString &caption, const QString &gridName, QWidget *parent);
};
