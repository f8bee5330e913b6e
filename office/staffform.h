#pragma once

// The staff list "员工管理" with the staff dialog.

#include "foundation/listpage.h"
#include "office/core/staffdata.h"

class QCheckBox;
class QMenu;
class QTreeWidget;
class TKWButton;
class TKWComboBox;
class TKWEdit;
class TKWMemo;

class TStaffDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TStaffDialog(QWidget *parent = nullptr);
    TEditKind Mode = TEditKind::Add;    // set before the dialog is shown
    TKWEdit *KWEdit1 = nullptr;         // 用户编号
    TKWEdit *KWEdit2 = nullptr;         // 用户姓名
    TKWEdit *KWEdit3 = nullptr;         // 密    码
    TKWEdit *KWEdit4 = nullptr;         // 确认密码
    TKWEdit *KWEdit5 = nullptr;         // 联系电话
    TKWEdit *KWEdit6 = nullptr;         // 联系地址
    TKWEdit *KWEdit7 = nullptr;         // 身份证号
    TKWComboBox *KWComboBox1 = nullptr; // 所属部门
    TKWComboBox *KWComboBox2 = nullptr; // 职    务
    TKWComboBox *KWComboBox3 = nullptr; // 所属权限组
    TKWComboBox *KWComboBox4 = nullptr; // 用户状态
    TKWComboBox *SexCombo = nullptr;    // 用户性别
    TKWMemo *KWMemo1 = nullptr;         // 备    注

protected:
    void showEvent(QShowEvent *event) override;
    bool Save() override;
};

class TStaffForm : public TListPage {
    Q_OBJECT
public:
    explicit TStaffForm(QWidget *parent = nullptr);
    QTreeWidget *KWTreeView1 = nullptr;   // 全部员工, then the rights groups
    TKWEdit *KWEdit1 = nullptr;           // 员工编号(名称)查询
    TKWButton *BitBtn1 = nullptr;         // 查询
    QCheckBox *CheckBox1 = nullptr;       // 显示禁用员工
    TKWPNGButton *KWPNGButton7 = nullptr; // the print menu
    TKWPNGButton *KWPNGButton8 = nullptr;
    QMenu *PrintMenu = nullptr; // 打印预览, 模板设置
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void QueryClick();
    // The list's rows in the staff template, previewed or (with `design`) in the designer.
    void PrintList(bool design);

protected:
    void OpenRows(TQuery &query) override;

private:
    void GroupClick();
    // How the rows are chosen: by the filter bar, or by a group node (empty name: every staff).
    bool m_byGroup = false;
    QString m_group;
};
