/*
 * Shows the power groups on the left and, on the right, the check tree and three limits of one
 * group. Clicking a group loads it and fills the right side; edits there stay on screen until the
 * save button writes them to the list's current group. Names are edited in the list itself:
 * EditGroup notes the id and old name, and the tree's itemChanged signal brings the new text to
 * GroupEdited. That signal also fires for changes made by code, so m_filling is raised around
 * them.
 */
#include "office/rightsform.h"

#include "controls/kwtreeview.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "office/core/rightsgroups.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

TKWPNGButton *Button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new TKWPNGButton(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->SetButtonLayout(pbsLeft);
    button->setFixedSize(72, 28);
    return button;
}

TKWFloatEdit *LimitEdit(QGridLayout *grid, int row, const QString &caption, QWidget *parent)
{
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto *edit = new TKWFloatEdit(parent);
    edit->SetDigits(2);
    grid->addWidget(edit, row, 1);
    return edit;
}

// Fixes the character order of a rights string for both CollectRights and ShowRights: position 0
// is the branch itself, position i its child i - 1. The branch must exist, as topLevelItem gives
// null outside the range.
QList<QTreeWidgetItem *> BranchNodes(QTreeWidget *tree, int branch)
{
    QTreeWidgetItem *top = tree->topLevelItem(branch);
    QList<QTreeWidgetItem *> nodes{top};
    for (int i = 0; i < top->childCount(); ++i)
        nodes << top->child(i);
    return nodes;
}

} // namespace

TRightsForm::TRightsForm(QWidget *parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("权限管理"));
    resize(760, 560);
    auto *layout = new QHBoxLayout(this);

    auto *groups = new QGroupBox(QStringLiteral("权限组设置"), this);
    auto *groupsLayout = new QVBoxLayout(groups);
    auto *groupButtons = new QHBoxLayout;
    KWPNGButton1 = Button(QStringLiteral("添加"), QStringLiteral("KWPNGButton1"), groups);
    KWPNGButton2 = Button(QStringLiteral("修改"), QStringLiteral("KWPNGButton2"), groups);
    KWPNGButton3 = Button(QStringLiteral("删除"), QStringLiteral("KWPNGButton3"), groups);
    for (TKWPNGButton *b : {KWPNGButton1, KWPNGButton2, KWPNGButton3})
        groupButtons->addWidget(b);
    groupsLayout->addLayout(groupButtons);
    KWTreeView1 = new TKWTreeView(groups);
    KWTreeView1->setObjectName(QStringLiteral("KWTreeView1"));
    KWTreeView1->setHeaderHidden(true);
    KWTreeView1->setRootIsDecorated(false);
    // Without edit triggers a double click opens no editor: a rename starts from code, once
    // EditGroup has set the id that GroupEdited compares with.
    KWTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groupsLayout->addWidget(KWTreeView1);
    layout->addWidget(groups, 1);

    cxGroupBox2 = new QGroupBox(QStringLiteral("权限设置"), this);
    auto *rightsLayout = new QVBoxLayout(cxGroupBox2);
    auto *toolbar = new QHBoxLayout;
    KWPNGButton4 = Button(QStringLiteral("保存"), QStringLiteral("KWPNGButton4"), cxGroupBox2);
    KWPNGButton8 = Button(QStringLiteral("关闭"), QStringLiteral("KWPNGButton8"), cxGroupBox2);
    toolbar->addWidget(KWPNGButton4);
    toolbar->addWidget(KWPNGButton8);
    toolbar->addStretch();
    rightsLayout->addLayout(toolbar);
    RzCheckTree1 = new QTreeWidget(cxGroupBox2);
    RzCheckTree1->setObjectName(QStringLiteral("RzCheckTree1"));
    RzCheckTree1->setHeaderHidden(true);
    // The order of branches and actions decides which right each stored character stands for, so
    // reordering RightsTree() would change the meaning of strings already saved.
    for (const TRightsBranch &branch : RightsTree()) {
        auto *top = new QTreeWidgetItem(RzCheckTree1, {branch.Caption});
        // With auto-tristate a branch reflects its children: checked when they all are, partly
        // checked when some are. Checking the branch also checks its children.
        top->setFlags(top->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        top->setCheckState(0, Qt::Unchecked);
        for (const QString &action : branch.Actions) {
            auto *node = new QTreeWidgetItem(top, {action});
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            node->setCheckState(0, Qt::Unchecked);
        }
    }
    RzCheckTree1->topLevelItem(0)->setExpanded(true);
    rightsLayout->addWidget(RzCheckTree1, 1);
    auto *limits = new QGridLayout;
    KWFloatEdit1 = LimitEdit(limits, 0, QStringLiteral("最高折扣比率 "), cxGroupBox2);
    KWFloatEdit1->SetMinValue(0);
    KWFloatEdit1->SetMaxValue(1.0);
    KWFloatEdit2 = LimitEdit(limits, 1, QStringLiteral("最大抹零金额 "), cxGroupBox2);
    KWFloatEdit3 = LimitEdit(limits, 2, QStringLiteral("最大签单金额 "), cxGroupBox2);
    rightsLayout->addLayout(limits);
    layout->addWidget(cxGroupBox2, 2);

    connect(KWPNGButton1, &TKWPNGButton::OnClick, this, &TRightsForm::KWPNGButton1Click);
    connect(KWPNGButton2, &TKWPNGButton::OnClick, this, &TRightsForm::EditGroupClick);
    connect(KWPNGButton3, &TKWPNGButton::OnClick, this, &TRightsForm::DeleteGroupClick);
    connect(KWPNGButton4, &TKWPNGButton::OnClick, this, &TRightsForm::SaveRightsClick);
    connect(KWPNGButton8, &TKWPNGButton::OnClick, this, &QWidget::close);
    connect(KWTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { ShowGroup(node); });
    connect(KWTreeView1, &QTreeWidget::itemChanged, this, &TRightsForm::GroupEdited);

    // The signals are already connected, and setting the id and flags makes the tree report a
    // changed item; m_filling keeps GroupEdited from taking that for a rename.
    m_filling = true;
    for (const TPowerGroup &group : ListPowerGroups()) {
        QTreeWidgetItem *node = KWTreeView1->AddChild(nullptr, group.Name);
        node->setData(0, kIdRole, group.Id);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    m_filling = false;
}

QString TRightsForm::GroupId(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kIdRole).toString() : QString();
}

void TRightsForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    KWTreeView1->setFocus();
    // setCurrentItem does not lead to ShowGroup, which is connected to clicks, so the first group
    // is loaded by an explicit call.
    if (QTreeWidgetItem *first = KWTreeView1->topLevelItem(0)) {
        KWTreeView1->setCurrentItem(first);
        ShowGroup(first);
        cxGroupBox2->setTitle(first->text(0) + QStringLiteral("权限设置"));
    }
}

void TRightsForm::FormKeyDown(QKeyEvent *event)
{
    QWidget *focus = focusWidget();
    // During a rename the focus is on the editor, a descendant of the tree but not the tree
    // itself. Escape is then kept from the base form's handling; otherwise it goes there as usual.
    if (event->key() == Qt::Key_Escape && focus && focus != KWTreeView1 && KWTreeView1->isAncestorOf(focus)) {
        event->ignore();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

QStringList TRightsForm::CollectRights() const
{
    QStringList rights;
    for (int branch = 0; branch < RzCheckTree1->topLevelItemCount(); ++branch) {
        QString text;
        // A partly checked branch counts as '0'. With three actions of which the first and third
        // are checked, the string is "0101".
        for (const QTreeWidgetItem *node : BranchNodes(RzCheckTree1, branch))
            text += node->checkState(0) == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
        rights << text;
    }
    return rights;
}

void TRightsForm::ShowRights(const QStringList &rights)
{
    for (int branch = 0; branch < RzCheckTree1->topLevelItemCount(); ++branch) {
        const QList<QTreeWidgetItem *> nodes = BranchNodes(RzCheckTree1, branch);
        const QString text = rights.value(branch);
        // The branch node has to come first: setting it also sets its children, and each child
        // then takes its own character. For "0101" everything in the branch is unchecked, then
        // children one and three are checked.
        for (int j = 0; j < nodes.size(); ++j)
            nodes[j]->setCheckState(0, j < text.size() && text[j] == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
    }
}

void TRightsForm::ShowGroup(QTreeWidgetItem *node)
{
    if (!node)
        return;
    cxGroupBox2->setTitle(QStringLiteral("[") + node->text(0) + QStringLiteral("]权限设置"));
    TPowerGroup group;
    if (!LoadPowerGroup(GroupId(node), group))
        group.Rights.clear();
    ShowRights(group.Rights);
    KWFloatEdit1->SetValue(group.MaxAgio.ToDouble());
    KWFloatEdit2->SetValue(group.MaxRound.ToDouble());
    KWFloatEdit3->SetValue(group.MaxArrearage.ToDouble());
}

void TRightsForm::EditGroup(QTreeWidgetItem *node)
{
    // Both must be set before the editor opens: GroupEdited accepts a change only if the item's id
    // matches m_currentId, and falls back on m_editedName when the name is refused.
    m_currentId = GroupId(node);
    m_editedName = node->text(0);
    KWTreeView1->setCurrentItem(node);
    KWTreeView1->editItem(node);
}

void TRightsForm::KWPNGButton1Click()
{
    ShowRights({});
    QString id;
    try {
        // The group is stored before it has its own name; the typed name arrives through the same
        // rename path as for an older group. Giving up the edit does not remove the group.
        id = AddPowerGroup();
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    m_filling = true;
    QTreeWidgetItem *node = KWTreeView1->AddChild(nullptr, kNewPowerGroupName);
    node->setData(0, kIdRole, id);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    m_filling = false;
    cxGroupBox2->setTitle(QStringLiteral("[") + kNewPowerGroupName + QStringLiteral("]权限设置"));
    EditGroup(node);
}

void TRightsForm::EditGroupClick()
{
    if (QTreeWidgetItem *node = KWTreeView1->currentItem())
        EditGroup(node);
}

void TRightsForm::GroupEdited(QTreeWidgetItem *node)
{
    if (m_filling || GroupId(node) != m_currentId)
        return;
    const QString name = node->text(0);
    if (RenamePowerGroup(m_currentId, name)) {
        m_editedName = name;
        cxGroupBox2->setTitle(QStringLiteral("[") + name + QStringLiteral("]权限设置"));
        return;
    }
    ShowWarningDlg(QStringLiteral("此权限组已存在！"));
    // The list shows what is stored; the person tries another name.
    m_filling = true;
    // setText fires itemChanged again; without the flag the old name would be sent to
    // RenamePowerGroup as a new rename.
    node->setText(0, m_editedName);
    m_filling = false;
    KWTreeView1->setCurrentItem(node);
    // The editor that reported the name is still closing: open the next one after it.
    QTimer::singleShot(0, this, [this, id = m_currentId] {
        // The node is looked up again by id, since it may have left the list before the timer runs
        // and a kept pointer would then dangle.
        for (int i = 0; i < KWTreeView1->topLevelItemCount(); ++i)
            if (GroupId(KWTreeView1->topLevelItem(i)) == id)
                KWTreeView1->editItem(KWTreeView1->topLevelItem(i));
    });
}

void TRightsForm::DeleteGroupClick()
{
    QTreeWidgetItem *node = KWTreeView1->currentItem();
    if (!node)
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要删除所选的权限组吗？")) == prCancel)
        return;
    DeletePowerGroup(GroupId(node));
    delete node;
}

void TRightsForm::SaveRightsClick()
{
    QTreeWidgetItem *node = KWTreeView1->currentItem();
    if (!node)
        return;
    try {
        // The ratio goes as Money just like the two amounts. An EHallError ends the save, so the
        // success message appears only after SavePowerGroup has returned normally.
        SavePowerGroup(GroupId(node), CollectRights(), Money::FromDouble(KWFloatEdit1->Value()),
                       Money::FromDouble(KWFloatEdit2->Value()), Money::FromDouble(KWFloatEdit3->Value()));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    ShowInfoDlg(QStringLiteral("保存成功！"));
}
