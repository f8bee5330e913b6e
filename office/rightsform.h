#pragma once

// The rights groups form "权限管理": the groups on the left (add, rename, delete), the rights
// tree of the selected group on the right with its three limits, and its save.

#include "foundation/baseform.h"

#include <QStringList>

class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;
class TKWFloatEdit;
class TKWPNGButton;
class TKWTreeView;

class TRightsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TRightsForm(QWidget *parent = nullptr);

    TKWPNGButton *KWPNGButton1 = nullptr; // 添加
    TKWPNGButton *KWPNGButton2 = nullptr; // 修改
    TKWPNGButton *KWPNGButton3 = nullptr; // 删除
    TKWPNGButton *KWPNGButton4 = nullptr; // 保存
    TKWPNGButton *KWPNGButton8 = nullptr; // 关闭
    TKWTreeView *KWTreeView1 = nullptr;   // the groups; each node keeps its group's id
    QGroupBox *cxGroupBox2 = nullptr;
    QTreeWidget *RzCheckTree1 = nullptr;
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 最高折扣比率
    TKWFloatEdit *KWFloatEdit2 = nullptr; // 最大抹零金额
    TKWFloatEdit *KWFloatEdit3 = nullptr; // 最大签单金额

    // The group id of a node of the group list.
    static QString GroupId(const QTreeWidgetItem *node);
    // The rights tree's strings, one per branch: '1' for a checked node, else '0'.
    QStringList CollectRights() const;
    // Sets the rights tree from the strings after unchecking it all; characters beyond a
    // branch are ignored, a short string leaves the rest of its branch unchecked.
    void ShowRights(const QStringList &rights);

    void KWPNGButton1Click();
    void EditGroupClick();
    void DeleteGroupClick();
    void SaveRightsClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Esc while a group's name is being edited ends the edit, not the form.
    void FormKeyDown(QKeyEvent *event) override;

private:
    void ShowGroup(QTreeWidgetItem *node);
    void GroupEdited(QTreeWidgetItem *node);
    void EditGroup(QTreeWidgetItem *node);

    QString m_currentId;  // the group being renamed
    QString m_editedName; // its name before the edit
    bool m_filling = false;
};
