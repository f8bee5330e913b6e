/*
 * Tests the list and tree views, which share one flat look, and the tree's node helpers. Pixels of
 * the grabbed widgets show a one-pixel frame in the border colour, and switching flat or bordered
 * off falls back to the plain QFrame settings. The tree test checks the order in which nodes are
 * listed and the number stored with each.
 */
#include "controls/kwlistview.h"
#include "controls/kwtreeview.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

namespace {

using ListAndTreeViews = FormTest;

TEST_F(ListAndTreeViews, AreFramedFlatInTheBorderColourUntilTheFlatSwitchGoesOff)
{
    auto *list = new TKWListView(form.get());
    list->setGeometry(10, 10, 150, 100);
    auto *tree = new TKWTreeView(form.get());
    tree->setGeometry(200, 10, 150, 100);
    showForm();
    EXPECT_FALSE(list->ColumnClick());
    // Both views derive from QFrame, so one loop can check the same pixels on either.
    for (QFrame *view : {static_cast<QFrame *>(list), static_cast<QFrame *>(tree)}) {
        const QImage flat = view->grab().toImage();
        EXPECT_EQ(QColor(flat.pixel(0, 50)), KWColor(clKWBorder));
        EXPECT_EQ(QColor(flat.pixel(75, 0)), KWColor(clKWBorder));
        EXPECT_NE(QColor(flat.pixel(1, 50)), KWColor(clKWBorder));
    }
    tree->SetFlat(false);
    EXPECT_EQ(tree->frameShadow(), QFrame::Sunken);
    tree->SetBordered(false);
    EXPECT_EQ(tree->frameShape(), QFrame::NoFrame);
}

TEST_F(ListAndTreeViews, TreeListsItsNodesEachBeforeItsChildren)
{
    TKWTreeView tree;
    QTreeWidgetItem *root = tree.AddChild(nullptr, "所有类别");
    QTreeWidgetItem *hot = tree.AddChild(root, "热菜");
    QTreeWidgetItem *cold = tree.AddChild(root, "凉菜");
    QTreeWidgetItem *fish = tree.AddChild(hot, "鱼");
    SetNodeStateIndex(fish, 7);
    // hot and cold are siblings, yet fish comes before cold because a whole branch is listed
    // before the next sibling.
    EXPECT_EQ(tree.FlatNodes(), (QList<QTreeWidgetItem *>{root, hot, fish, cold}));
    EXPECT_EQ(NodeStateIndex(fish), 7);
    // A node that was given no number reads -1.
    EXPECT_EQ(NodeStateIndex(cold), -1);
}

} // namespace
