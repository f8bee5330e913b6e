#pragma once

// What the member lists share: the right test of a member action, and the list page's dress
// (a refresh button, the close button that only a back-office tab shows, and the pop-up menu
// "设置显示列", "添         加" ... "刷         新"), with the search line and the print menu of
// the lists that have them.

#include "foundation/listpage.h"

#include <functional>

class QHBoxLayout;
class QPushButton;

// True when the operator holds member right `position`; else "权限不足，请联系管理员！".
bool MemberActionAllowed(int position);

class TMemberListPage : public TListPage {
    Q_OBJECT
public:
    TKWPNGButton *KWPNGButton4 = nullptr; // 刷新
    TKWPNGButton *KWPNGButton8 = nullptr; // 关闭, hidden
    TKWEdit *KWEdit1 = nullptr;           // the search text
    QPushButton *btnQuery = nullptr;      // 查询
    TKWPNGButton *btnPrint = nullptr;
    QMenu *PrintMenu = nullptr; // 打印预览, 模板设置

protected:
    TMemberListPage(const QString &caption, const QString &gridName, QWidget *parent);
    // Leaves out the refresh button and its menu entry.
    void DropRefresh();
    // A line under the toolbar: `caption`, the search edit (Enter reads the rows again) and
    // "查询"; the list may add more to it.
    QHBoxLayout *AddSearchLine(const QString &caption);
    // The toolbar's print button and its menu; `print` is told whether to preview (else the
    // template is designed).
    void AddPrintButton(std::function<void(bool preview)> print);
    // Puts the close button at the toolbar's right end.
    void CloseButtonLast();
    // "打印预览" previews template `file` on the list's rows read again (nothing without rows);
    // "模板设置" (`preview` false) opens it in the designer.
    void PrintList(const QString &file, bool preview);
};
