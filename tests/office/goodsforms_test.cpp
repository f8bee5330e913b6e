// The goods dialog, the goods manager, the import dialog and the set meal editor through their
// keys and buttons, on the real server: the dialog's twelve checks, the type guards of the
// tree, a goods added and deleted from the manager, a broken and a good workbook imported, and
// a set meal whose item prices follow its total.
#include "office/goodsimportform.h"
#include "office/goodsdialog.h"
#include "office/goodsmanageform.h"
#include "office/goodsnamesform.h"
#include "office/timechargingform.h"
#include "office/labelsettingsform.h"
#include "office/picturepanel.h"
#include "reports/dmreports.h"
#include "reports/frxcomponent.h"
#include "reports/frxreport.h"
#include "reports/reportwindows.h"
#include "office/dosageform.h"
#include "office/setmealsform.h"
#include "controls/kwtreeview.h"
#include "foundation/housegrid.h"
#include "foundation/formtabs.h"
#include "tests/office/officefixture.h"
#include "bench/support/windowstall.h"
#include "tests/support/heldtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QRadioButton>
#include <QInputMethodEvent>
#include <QMenu>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include <xlsxwriter.h>

namespace {

QString Scalar(const QString &sql)
{
    TQuery q;
    TSqlHelper().OpenQuery(q, sql);
    return q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
}

// Leaves the control with Tab, as a person moves on.
void Leave(QWidget *w)
{
    PressKey(w, Qt::Key_Tab);
    QApplication::processEvents();
}

// Clicks the tab's caption, as a person turns to a page.
void ClickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    QApplication::processEvents();
}

// Ticks or unticks a check box with Space, as a person does from the keyboard.
void Tick(QAbstractButton *box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QApplication::processEvents();
    AwaitAnswers();
}

// The messages shown, without the file dialogs.
QStringList Messages(const TRecordedPrompts &prompts)
{
    QStringList texts;
    for (const auto &e : prompts.Entries())
        if (e.kind != TPromptKind::OpenFile && e.kind != TPromptKind::SaveFile)
            texts << e.text;
    return texts;
}

// Runs `work` on the next modal dialog that opens (once the click that opens it has shown it).
void OnModal(std::function<void(QWidget *)> work)
{
    QTimer::singleShot(0, [work] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            OnModal(work);
            return;
        }
        modal->activateWindow();
        QApplication::processEvents();
        work(modal);
        // A dialog the work left open (a failed step) is closed, so the test goes on.
        if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
}

// Empties a chosen size or unit as a person does: its first entry opens the list to add a new
// one, and Esc leaves that list without a choice.
void ChooseNewAndCancel(QComboBox *combo)
{
    OnModal([](QWidget *list) { PressKey(list, Qt::Key_Escape); });
    Choose(combo, 0);
    // The window manager's part: the dialog is active again once the list has closed.
    combo->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(combo->window()));
}

class GoodsForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Exec("insert into GoodsUnit (uName) values ('份'), ('钟'), ('小时')");
        db.Exec("insert into GoodsSpec (sName) values ('大份'), ('小份')");
        db.Exec("insert into GType (tID, tName, tParentID) values (2, '热菜', 0), (3, '川菜', 2)");
    }

    // A goods dialog in add mode, filled with a goods that passes every check.
    std::unique_ptr<TGoodsDialog> FilledDialog()
    {
        auto d = std::make_unique<TGoodsDialog>();
        d->SetTypes(ListGoodsTypes(), 3);
        d->show();
        QApplication::processEvents();
        Type(d->edtID, "101");
        Type(d->edtName, "鱼香肉丝");
        Leave(d->edtName);
        Choose(d->cbbSpec[0], 1);
        Choose(d->cbbUnit, 1);
        return d;
    }

    OfficeDatabase db;
};

} // namespace

TEST_F(GoodsForms, TheGoodsDialogsChecksInOrder)
{
    const auto tab2 = [](TGoodsDialog &d) { ClickTab(d.PageControl1, 1); };
    const struct {
        const char *what;
        std::function<void(TGoodsDialog &)> change;
        QString message;
        TPromptKind kind;
        QString focus;
        int page;
    } cases[] = {
        {"1 number", [](TGoodsDialog &d) { Type(d.edtID, "  "); }, "商品编号不能为空, 请重新输入! ", TPromptKind::Error,
         "edtID", 0},
        {"2 name", [](TGoodsDialog &d) { Type(d.edtName, ""); }, "商品名称不能为空, 请重新输入!", TPromptKind::Info,
         "edtName", 0},
        {"3 quick code", [](TGoodsDialog &d) { Type(d.edtJM, ""); }, "助记码不能为空, 请重新输入! ", TPromptKind::Info,
         "edtJM", 0},
        {"5 unit", [](TGoodsDialog &d) { ChooseNewAndCancel(d.cbbUnit); }, "单位不能为空, 请重新输入! ",
         TPromptKind::Info, "cbbUnit", 0},
        {"6 type", [](TGoodsDialog &d) { d.SetTypes(ListGoodsTypes(), 0); }, "请选择商品类别!", TPromptKind::Info,
         "edtType", 0},
        {"7 spec without name but a price",
         [&](TGoodsDialog &d) {
             tab2(d);
             Type(d.edtSellM[1], "12");
             ClickTab(d.PageControl1, 0);
         },
         "规格和价格2的设置信息不完整！", TPromptKind::Warning, "edtStockM2", 1},
        {"8 timed goods in 份", [](TGoodsDialog &d) { Tick(d.chkIsTimeGood); },
         "请重新设置商品单位，计时商品单位只能为钟或小时!", TPromptKind::Info, "cbbUnit", 0},
        {"9 timed bell without length",
         [](TGoodsDialog &d) {
             Tick(d.chkIsTimeGood);
             Choose(d.cbbUnit, 2);
         },
         "请设置钟的长度", TPromptKind::Info, "edtBellLength", 0},
        // Also when not timed: the length stays disabled, so the focus stays where it was.
        {"9 bell, not timed", [](TGoodsDialog &d) { Choose(d.cbbUnit, 2); }, "请设置钟的长度", TPromptKind::Info,
         "btnOK", 0},
        {"10 number exists", [](TGoodsDialog &d) { Type(d.edtID, "99999"); }, "该商品编号已经存在, 请重新输入! ",
         TPromptKind::Info, "edtID", 0},
        {"10 name exists",
         [](TGoodsDialog &d) {
             Type(d.edtName, "最低消费补差");
             Type(d.edtJM, "ZDXF");
         },
         "商品名称已经存在，请重新输入！", TPromptKind::Info, "edtName", 0},
    };
    for (const auto &c : cases) {
        auto d = FilledDialog();
        c.change(*d);
        db.prompts.Clear();
        Click(d->btnOK);
        ASSERT_EQ(db.prompts.Entries().size(), 1) << c.what;
        EXPECT_EQ(db.prompts.Entries()[0].text, c.message) << c.what;
        EXPECT_EQ(db.prompts.Entries()[0].kind, c.kind) << c.what;
        EXPECT_EQ(d->PageControl1->currentIndex(), c.page) << c.what;
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), c.focus)
            << c.what;
        EXPECT_TRUE(d->isVisible()) << c.what;
    }

    // A named size with both prices 0 is complete; a timed goods in hours without a
    // bell length is accepted.
    auto d = FilledDialog();
    ClickTab(d->PageControl1, 1);
    Choose(d->cbbSpec[2], 2);
    ClickTab(d->PageControl1, 0);
    Tick(d->chkIsTimeGood);
    Choose(d->cbbUnit, 3);
    EXPECT_EQ(d->edtJM->text(), "YXRS");
    // 11: the goods has recipe rows and takes part in stock: No keeps the dialog, Yes unticks.
    db.Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('101', '202', 1)");
    Tick(d->chkUseStock);
    db.prompts.Clear();
    db.prompts.QueueResult(prCancel);
    Click(d->btnOK);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"该项目下面有配料, 系统将自动去掉其[参与库存结算]属性, 是否确认去掉？"});
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->chkUseStock->isChecked());
    db.prompts.QueueResult(prOK);
    Click(d->btnOK);
    // 12: closed with OK, the size slots composed.
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->chkUseStock->isChecked());
    EXPECT_EQ(ComposeSpecNum(d->Goods()), "13");
    EXPECT_EQ(d->Goods().Unit, "小时");

    // An empty 规格型号 is accepted (the sample goods have one): the list opened and left
    // without a pick.
    auto sizeless = FilledDialog();
    Type(sizeless->edtID, "102");
    Type(sizeless->edtName, "宫保鸡丁");
    Type(sizeless->edtJM, "GBJD");
    ChooseNewAndCancel(sizeless->cbbSpec[0]);
    db.prompts.Clear();
    Click(sizeless->btnOK);
    EXPECT_EQ(db.prompts.Texts(), QStringList());
    EXPECT_EQ(sizeless->result(), QDialog::Accepted);
    EXPECT_EQ(sizeless->Goods().Spec[0], "");
}

TEST_F(GoodsForms, AnIngredientsFlagsAndTheTypePickerOffersLeavesOnly)
{
    auto d = FilledDialog();
    QStringList offered;
    for (int i = 0; i < d->edtType->count(); ++i)
        offered << d->edtType->itemText(i);
    EXPECT_EQ(offered, (QStringList{"其他", "川菜"}));
    Tick(d->chkUseCookRoom);
    Tick(d->chkModPrice);
    Tick(d->chkIsDosage);
    EXPECT_TRUE(d->chkUseStock->isChecked());
    EXPECT_FALSE(d->chkUseCookRoom->isChecked());
    EXPECT_FALSE(d->chkModPrice->isChecked());
    EXPECT_TRUE(d->chkIsSell->isVisible());
    EXPECT_FALSE(d->chkUseDeduct->isEnabled());
    EXPECT_TRUE(d->edtStockUpper->isEnabled());
    Tick(d->chkIsSell);
    EXPECT_TRUE(d->chkUseDeduct->isEnabled());
    Tick(d->chkIsSell);
    EXPECT_EQ(d->Goods().IsSell, false);
    // A type pre-selected from the manager's tree stays, whatever its level.
    d->SetTypes(ListGoodsTypes(), 2);
    EXPECT_EQ(d->edtType->currentText(), "热菜");
}

TEST_F(GoodsForms, TheManagersTypeTreeAndItsGuards)
{
    TGoodsManageForm m;
    m.show();
    QApplication::processEvents();
    QTreeWidget *tree = m.tvType;
    EXPECT_EQ(tree->currentItem()->text(0), "所有类别");
    EXPECT_EQ(m.grdGoods->Model()->rowCount(), 1);

    // "添加" with the root selected makes a top-level type, shown under the root.
    Click(m.btnTypeAdd);
    EXPECT_EQ(Scalar("select tName || ':' || tParentID from GType where tID = 4"), "新类别:0");
    EXPECT_EQ(FindTreeNodeByStateIndex(m.tvType, 4)->parent(), tree->topLevelItem(0));

    const auto select = [&](int id) {
        QTreeWidgetItem *node = FindTreeNodeByStateIndex(m.tvType, id);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(node).center());
        QApplication::processEvents();
        AwaitAnswers();
    };
    const auto menu = [&](const QString &caption) {
        for (QAction *a : m.pmType->actions())
            if (a->text() == caption)
                a->trigger();
        QApplication::processEvents();
    };
    // A child under a type with goods is refused; under 热菜 (no goods) it is made.
    select(1);
    menu("增加下级类别");
    EXPECT_EQ(db.prompts.Texts(), QStringList{"该类别包含有商品信息，不能添加子类别！"});
    select(2);
    EXPECT_EQ(m.grdGoods->Model()->rowCount(), 0);
    menu("增加下级类别");
    EXPECT_EQ(Scalar("select tParentID from GType where tID = 5"), "2");

    // Deleting a parent is refused; a leaf goes and its previous sibling is selected.
    db.prompts.Clear();
    select(2);
    Click(m.btnTypeDelete);
    select(5);
    Click(m.btnTypeDelete);
    EXPECT_EQ(db.prompts.Texts(),
              (QStringList{"确认删除该类别？", "该类别为父类别，请先删除其子类别！", "确认删除该类别？"}));
    EXPECT_EQ(Scalar("select count(*) from GType where tID = 5"), "0");
    EXPECT_EQ(tree->currentItem()->text(0), "川菜");

    // Renaming in place stores the name.
    select(4);
    Click(m.btnTypeEdit);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    Type(editor, "凉菜");
    PressKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Scalar("select tName from GType where tID = 4"), "凉菜");

    // The type search selects the first type whose name holds the text; Down enters the tree.
    Type(m.edtTypeSearch, "川");
    EXPECT_EQ(tree->currentItem()->text(0), "川菜");
    m.edtTypeSearch->setFocus();
    PressKey(m.edtTypeSearch, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), tree);
}

// While the server is slow to list a type found by name, the manager goes on taking keys, and
// the list of the type found by the newer text is the only one shown.
TEST_F(GoodsForms, TheManagersSlowListHoldsNoKeyAndAnOlderTypesListIsNeverShown)
{
    db.Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell) "
            "values ('C1', 3, '水煮鱼', '份', 58, 1), ('C2', 3, '回锅肉', '份', 32, 1)");
    TGoodsManageForm m;
    m.show();
    AwaitAnswers();
    EXPECT_EQ(m.grdGoods->Model()->rowCount(), 3); // all types: the one of 其他 and 川菜's two
    QList<int> shown;                              // the rows of each list the grid takes
    QAbstractItemModel *model = m.grdGoods->Model();
    QObject::connect(model, &QAbstractItemModel::modelReset, &m, [&] { shown << model->rowCount(); });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &m, [&] { shown << model->rowCount(); });
    {
        // 热菜 (川菜's two below it) waits on the server (1 s); 100 ms later the text finds 其他.
        THeldTable held(QStringLiteral("GoodsInfo"), 1000);
        // The window's longest stretch without running its events, from here on.
        TWindowStall stall(5);
        m.edtTypeSearch->setFocus();
        QTimer::singleShot(100, &m, [&] {
            m.edtTypeSearch->clear();
            TypeAhead(m.edtTypeSearch, "其");
        });
        TypeAhead(m.edtTypeSearch, "热");
        AwaitAnswers();
        EXPECT_LT(stall.WorstMs(), 500) << "the window was held while the server worked";
    }
    EXPECT_EQ(m.tvType->currentItem()->text(0), "其他");
    EXPECT_EQ(shown, QList<int>{1});
    EXPECT_EQ(model->rowCount(), 1);
}

// The manager's tab closed while its list is still read: the form goes at once and its list is
// shown nowhere.
TEST_F(GoodsForms, TheManagersTabClosedWhileItsListIsReadShowsNothing)
{
    QTabWidget pages;
    pages.addTab(new QWidget, QStringLiteral("导航"));
    TFormTabs tabs(&pages);
    pages.show();
    QPointer<TBaseForm> form =
        tabs.OpenFormInTab([] { return new TGoodsManageForm; }, QStringLiteral("TF_GoodsManage"));
    auto *m = qobject_cast<TGoodsManageForm *>(form.data());
    ASSERT_NE(m, nullptr);
    AwaitAnswers();
    int lists = 0;
    QAbstractItemModel *model = m->grdGoods->Model();
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [&] { ++lists; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [&] { ++lists; });
    {
        THeldTable held(QStringLiteral("GoodsInfo"), 600);
        m->edtTypeSearch->setFocus();
        // 热菜's list waits on the server; 100 ms later the tab's close button is clicked.
        QTimer::singleShot(100, [&] {
            QTest::mouseClick(pages.tabBar()->tabButton(1, QTabBar::RightSide), Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(form.isNull()) << "gone while its list is still read";
        });
        TypeAhead(m->edtTypeSearch, "热");
        AwaitAnswers();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    AwaitAnswers();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(Messages(db.prompts), QStringList());
}

TEST_F(GoodsForms, AGoodsAddedSearchedAndDeletedFromTheManager)
{
    QTemporaryDir dir;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString jpg = dir.filePath("fish.jpg");
    image.save(jpg, "JPG");

    TGoodsManageForm m;
    m.show();
    QApplication::processEvents();
    QTreeWidget *tree = m.tvType;
    QTreeWidgetItem *sichuan = FindTreeNodeByStateIndex(m.tvType, 3);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(sichuan).center());
    db.prompts.QueueFileName(jpg);
    bool typed = false;
    OnModal([&](QWidget *modal) {
        auto *d = qobject_cast<TGoodsDialog *>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edtType->currentText(), "川菜");
        Type(d->edtID, "101");
        Type(d->edtName, "水煮鱼");
        Leave(d->edtName);
        Choose(d->cbbSpec[0], 1);
        Choose(d->cbbUnit, 1);
        Type(d->edtSellM[0], "48.5");
        ClickTab(d->PageControl1, 2);
        Tick(d->chkMobile);
        Type(d->cbbMobileSc->lineEdit(), "鱼");
        Click(d->pnlPicture->btnChoose);
        typed = true;
        Click(d->btnOK);
    });
    Click(m.btnAdd);
    ASSERT_TRUE(typed);
    EXPECT_EQ(Messages(db.prompts), QStringList());
    EXPECT_EQ(
        Scalar("select gName || ':' || gJM || ':' || gTypeID || ':' || gSellM::float8 || ':' || gSpecNum || ':' || "
               "gMobile_Sc from GoodsInfo where gID = '101'"),
        "水煮鱼:SZY:3:48.5:1:鱼");
    EXPECT_GT(Scalar("select length(gImage) from GoodsImage where gID = '101'").toInt(), 100);
    EXPECT_EQ(Scalar("select setSc from Mobile_Set"), "鱼");
    EXPECT_EQ(m.grdGoods->Model()->rowCount(), 1);

    // The search runs over all types, a quick code typed in either case; the unsellable box
    // filters it.
    for (const char *typed : {"鱼", "szy", "SzY"}) {
        Type(m.edtSearch, typed);
        PressKey(m.edtSearch, Qt::Key_Return);
        EXPECT_EQ(m.grdGoods->Model()->rowCount(), 1) << typed;
    }
    Type(m.edtSearch, "");
    Tick(m.chkNotSell);
    const auto firstId = [&] { return m.grdGoods->Model()->RawValue(0, 0).toString().trimmed(); };
    EXPECT_EQ(m.grdGoods->Model()->rowCount(), 1);
    EXPECT_EQ(firstId(), "99999");
    Tick(m.chkSell);
    EXPECT_FALSE(m.chkNotSell->isChecked());
    ASSERT_EQ(m.grdGoods->Model()->rowCount(), 1);
    EXPECT_EQ(firstId(), "101");

    // Goods that holds stock is not deleted: its value would leave the stock query.
    QTableView *view = m.grdGoods->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(0, 1)).center());
    db.Exec("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values ('000', '总仓库', '', '', 1) "
            "on conflict do nothing");
    db.Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', '101', 5, 30)");
    db.prompts.Clear();
    Click(m.btnDelete);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"商品[水煮鱼]还有库存（总仓库5），不能删除！"});
    EXPECT_EQ(Scalar("select count(*) from GoodsInfo where gID = '101'"), "1");

    // Used up, delete asks, then takes the goods, its picture and its stock row of 0.
    db.Exec("update StockInfo set sNum = 0, sPrice = 0");
    db.prompts.Clear();
    db.prompts.QueueResult(prOK);
    Click(m.btnDelete);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"确认删除商品[水煮鱼]及其提成设置吗？"});
    EXPECT_EQ(Scalar("select count(*) from GoodsInfo where gID = '101'"), "0");
    EXPECT_EQ(Scalar("select count(*) from GoodsImage"), "0");
    EXPECT_EQ(Scalar("select count(*) from StockInfo"), "0");
}

namespace {

QString WriteSheet(const QTemporaryDir &dir, const QList<QStringList> &rows)
{
    const QString path = dir.filePath("goods.xlsx");
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                       rows[r][c].toUtf8().constData(), nullptr);
    workbook_close(book);
    return path;
}

} // namespace

TEST_F(GoodsForms, TheImportDialogRefusesABrokenFileAndImportsAGoodOne)
{
    QTemporaryDir dir;
    const QString good =
        WriteSheet(dir, {{"商品编号", "商品名称", "类别", "商品简码"}, {"", "凉拌黄瓜", "凉菜", "LBHG"}});
    QFile source(good);
    source.open(QIODevice::ReadOnly);
    const QString truncated = dir.filePath("half.xlsx");
    QFile half(truncated);
    half.open(QIODevice::WriteOnly);
    half.write(source.readAll().left(300));
    half.close();

    TGoodsImportForm d;
    d.show();
    db.prompts.QueueFileName(truncated);
    Click(d.btnOpen);
    ASSERT_EQ(Messages(db.prompts).size(), 1);
    EXPECT_TRUE(Messages(db.prompts)[0].startsWith("导入失败:")) << Messages(db.prompts)[0].toStdString();
    EXPECT_TRUE(Messages(db.prompts)[0].contains("half.xlsx")) << Messages(db.prompts)[0].toStdString();
    EXPECT_EQ(d.lvColumns->rowCount(), 0);

    db.prompts.Clear();
    db.prompts.QueueFileName(good);
    Click(d.btnOpen);
    ASSERT_EQ(d.lvColumns->rowCount(), 4);
    EXPECT_EQ(d.lvColumns->item(1, 1)->text(), "凉拌黄瓜");
    EXPECT_EQ(d.lvColumns->item(2, 0)->checkState(), Qt::Unchecked);
    // Tick "类别" and pair it: the chooser first offers "商品编号", which column 1 has.
    const auto clickCell = [&](int row, int column) {
        QTest::mouseClick(d.lvColumns->viewport(), Qt::LeftButton, Qt::NoModifier,
                          d.lvColumns->visualRect(d.lvColumns->model()->index(row, column)).center());
        QApplication::processEvents();
    };
    d.lvColumns->item(2, 0)->setCheckState(Qt::Checked);
    clickCell(2, 2);
    ASSERT_TRUE(d.cbbField->isVisible());
    Choose(d.cbbField, 0);
    EXPECT_EQ(Messages(db.prompts), QStringList{"您所选的数据库字段已经与其它的EXCEL字段对应！"});
    Choose(d.cbbField, 2);
    EXPECT_EQ(d.lvColumns->item(2, 2)->text(), "商品类型");

    db.prompts.Clear();
    db.prompts.QueueResult(prNo);
    Click(d.btnImport);
    EXPECT_EQ(Scalar("select count(*) from GoodsInfo"), "1");
    db.prompts.QueueResult(prYes);
    Click(d.btnImport);
    EXPECT_EQ(db.prompts.Texts(),
              (QStringList{"您确定要把所选的EXCEL数据字段导入到数据库吗？",
                           "您确定要把所选的EXCEL数据字段导入到数据库吗？", "导入成功！共导入1条商品。"}));
    EXPECT_EQ(
        Scalar("select g.gID || ':' || g.gName || ':' || t.tName from GoodsInfo g join GType t on t.tID = g.gTypeID "
               "where g.gID <> '99999'"),
        "001:凉拌黄瓜:凉菜");
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// A row without a name stops the import at its row; rows left out are counted and listed.
TEST_F(GoodsForms, TheImportRefusesANamelessRowAndListsTheRowsItSkipped)
{
    db.Exec("insert into GoodsInfo (gID, gTypeID, gName) values ('101', 1, '旧菜')");
    QTemporaryDir dir;
    const QStringList header{"商品编号", "商品名称", "商品类型"};
    struct Case {
        QList<QStringList> rows;
        QString message;
        QString goods; // the numbers stored afterwards, besides 101 and 99999
    } cases[] = {
        {{header, {"201", "鱼香肉丝", "热菜"}, {"202", "", "热菜"}}, "导入失败:第3行的商品名称为空", ""},
        {{header,
          {"201", "鱼香肉丝", "热菜"},
          {"101", "新菜", "热菜"},
          {"201", "又一个", "热菜"},
          {"202", "米饭", "主食"}},
         "共导入2条商品，跳过2行：\n第3行：商品编号101已经存在\n第4行：商品编号201与第2行重复",
         "201:鱼香肉丝 202:米饭"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TGoodsImportForm d;
        d.show();
        db.prompts.Clear();
        db.prompts.QueueFileName(WriteSheet(dir, c.rows));
        Click(d.btnOpen);
        db.prompts.QueueResult(prYes);
        Click(d.btnImport);
        EXPECT_EQ(Messages(db.prompts).value(1), c.message);
        EXPECT_EQ(Scalar("select coalesce(string_agg(gID || ':' || gName, ' ' order by gID), '') from GoodsInfo"
                         " where gID not in ('101', '99999')"),
                  c.goods);
    }
}

TEST_F(GoodsForms, ASetMealsItemPricesFollowItsTotal)
{
    db.Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell) values "
            "('301', 2, '宫保鸡丁', '份', 30, 1), ('302', 2, '米饭', '碗', 10, 1)");
    TSetMealsForm list;
    list.show();
    QApplication::processEvents();
    // With `clickRow` false 确定 is clicked straight after the search: the one row left is taken.
    const auto pick = [&](TSetMealDialog &editor, const QString &goods, bool clickRow = true) {
        OnModal([goods, clickRow](QWidget *modal) {
            auto *select = qobject_cast<TSetMealGoodsPicker *>(modal);
            ASSERT_NE(select, nullptr);
            Type(select->edtGoods, goods);
            QTableView *view = select->grdGoods->View();
            ASSERT_EQ(view->model()->rowCount(), 1);
            if (clickRow)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  view->visualRect(view->model()->index(0, 1)).center());
            Click(select->btnOK);
        });
        Click(editor.btnItemAdd);
    };
    bool done = false;
    OnModal([&](QWidget *modal) {
        auto *editor = qobject_cast<TSetMealDialog *>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->edtID->text(), "01");
        Type(editor->edtName, "双人餐");
        // Items first at their prices (no total yet), then the total: 30 and 10 become 75 and 25.
        pick(*editor, "301");
        pick(*editor, "302", false);
        ASSERT_EQ(editor->grdItems->rowCount(), 2);
        EXPECT_EQ(editor->grdItems->item(0, 5)->text(), "30.00");
        Type(editor->edtPrice, "100");
        PressKey(editor->edtPrice, Qt::Key_Return);
        ASSERT_EQ(editor->grdItems->rowCount(), 2);
        EXPECT_EQ(editor->grdItems->item(0, 5)->text(), "75.00");
        EXPECT_EQ(editor->grdItems->item(1, 5)->text(), "25.00");
        // The same goods again raises its quantity; the total stays 100.
        pick(*editor, "302");
        ASSERT_EQ(editor->grdItems->rowCount(), 2);
        EXPECT_EQ(editor->grdItems->item(1, 3)->text(), "2");
        EXPECT_EQ(editor->lblSums->text(), "数量合计：3    总金额合计：100.00");
        // A quantity of 0 is refused by the item dialog.
        editor->grdItems->setCurrentCell(0, 0);
        OnModal([&](QWidget *modal) {
            auto *change = qobject_cast<TSetMealItemDialog *>(modal);
            ASSERT_NE(change, nullptr);
            Type(change->edtNum, "0");
            Click(change->btnOK);
            EXPECT_TRUE(change->isVisible());
            Click(change->btnCancel);
        });
        Click(editor->btnItemEdit);
        done = true;
        Click(editor->btnOK);
    });
    Click(list.btnAdd);
    ASSERT_TRUE(done);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"项目数量不能为0！"});
    EXPECT_EQ(
        Scalar("select string_agg(dGoodsID || ':' || dNum::float8 || ':' || round(dNum * dPrice, 2), ' ' order by DID) "
               "from SetMealDetail where DMealID = '01'"),
        "301:1:60.00 302:2:40.00");
    EXPECT_EQ(list.CurrentMealId(), "01");
    EXPECT_EQ(list.grdItems->Model()->rowCount(), 2);

    // Past "99" no id is proposed: the field takes two digits.
    db.Exec("insert into SetMeal (sMealID, sMealName) values ('99', '满')");
    TSetMealDialog next;
    EXPECT_EQ(next.edtID->text(), "");
}

TEST_F(GoodsForms, ARecipeEditedFromTheManager)
{
    db.Exec(
        "insert into GoodsInfo (gID, gTypeID, gName, gUnit, gIsSell, gUseStock, gIsDosage) values "
        "('101', 3, '水煮鱼', '份', 1, 1, 0), ('201', 3, '草鱼', '斤', 0, 1, 1), ('202', 3, '辣椒', '克', 0, 1, 1)");
    TGoodsManageForm m;
    m.show();
    QApplication::processEvents();
    QTableView *view = m.grdGoods->View();
    const auto clickRow = [&](const QString &id) {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (m.grdGoods->Model()
                    ->RawValue(m.grdGoods->Proxy()->mapToSource(view->model()->index(r, 0)).row(), 0)
                    .toString()
                == id)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  view->visualRect(view->model()->index(r, 1)).center());
    };

    // An ingredient gets no recipe.
    clickRow("201");
    Click(m.btnDosage);
    EXPECT_EQ(Messages(db.prompts), QStringList{"所选项为配料，不能对其添加配料！"});

    // The goods takes part in stock: Yes clears that, then the recipe is made.
    db.prompts.Clear();
    clickRow("101");
    db.prompts.QueueResult(prOK);
    db.prompts.QueueInput("2.5");
    bool saved = false;
    OnModal([&](QWidget *modal) {
        auto *d = qobject_cast<TDosageForm *>(modal);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->lvAvailable->rowCount(), 2);
        Click(d->btnAdd); // 草鱼, quantity 1
        Click(d->btnNum); // asked: 2.5
        Click(d->btnAll); // 辣椒 without a quantity
        Type(d->edtOther, "3");
        EXPECT_EQ(d->lvChosen->item(0, 2)->text(), "2.5");
        saved = true;
        Click(d->btnSave);
    });
    Click(m.btnDosage);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Messages(db.prompts),
              (QStringList{"参与库存计算的项目不能添加配料，是否去掉其‘参与库存计算’属性？", "请输入配料数量"}));
    EXPECT_EQ(Scalar("select string_agg(sDosage || ':' || sNum::float8, ' ' order by sDosage) from SetDosage "
                     "where sGoodsid = '101'"),
              "201:2.5 202:0");
    EXPECT_EQ(Scalar("select sOther::float8 || ':' || (select gUseStock from GoodsInfo where gID = '101') "
                     "from SetDosageOther where sGoodsID = '101'"),
              "3:0");

    // Saved with no ingredient: the recipe goes, the other cost stays.
    OnModal([&](QWidget *modal) {
        auto *d = qobject_cast<TDosageForm *>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edtOther->text(), "3");
        Click(d->btnNone);
        Click(d->btnSave);
    });
    Click(m.btnDosage);
    EXPECT_EQ(Scalar("select count(*) from SetDosage"), "0");
    EXPECT_EQ(Scalar("select sOther::float8 from SetDosageOther"), "3");
}

TEST_F(GoodsForms, LabelSettingsThroughTheirKeysAndOnTheTemplate)
{
    InstallReportWindows(); // as the program does at start
    QDir(db.folder.path()).mkpath("report");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HALL_DIST_DIR "/report/Label.fr3"), db.folder.filePath("report/Label.fr3")));
    TLabelSettingsForm d;
    d.show();
    d.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), d.cbbCol);
    EXPECT_EQ(d.cbbNameSize->currentText(), "12");
    Choose(d.cbbCol, 2);
    PressKey(d.cbbCol, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.cbbNameStyle);
    Choose(d.cbbNameStyle, 2);
    Type(d.cbbNameSize->lineEdit(), "2a0"); // only digits are taken
    Type(d.cbbOtherSize->lineEdit(), "11");
    EXPECT_EQ(d.cbbNameSize->currentText(), "20");

    // "模板设置" opens the designer on the template with the choices applied.
    QString columns, align, nameSize;
    OnModal([&](QWidget *modal) {
        EXPECT_STREQ(modal->metaObject()->className(), "TReportDesignerForm");
        columns = frxReport1().FindObject("page1").Property("Columns");
        align = frxReport1().FindObject("memo3").Property("HAlign");
        nameSize = frxReport1().FindObject("memo3").Property("Font.Height");
    });
    Click(d.btnTemplate);
    EXPECT_EQ(columns, "3");
    EXPECT_EQ(align, "haCenter");
    EXPECT_EQ(nameSize, "-27"); // 20 points at 96 dpi

    Click(d.btnOK);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Scalar("select sLabelCol || ':' || sLabelNameStyle || ':' || sLabelNameSize || ':' || sLabelOtherSize "
                     "from SystemSet"),
              "3:2:20:11");

    // The manager previews its goods on the template with the stored settings.
    TGoodsManageForm m;
    m.show();
    QString previewColumns;
    OnModal([&](QWidget *modal) {
        EXPECT_STREQ(modal->metaObject()->className(), "TReportPreviewForm");
        previewColumns = frxReport1().FindObject("page1").Property("Columns");
    });
    m.PreviewLabels();
    EXPECT_EQ(previewColumns, "3");
    EXPECT_EQ(Messages(db.prompts), QStringList());
}

TEST_F(GoodsForms, SizeAndUnitListsAndTheTimeRules)
{
    // A size of 60 characters is stored cut to 50; a duplicate is refused.
    TGoodsNamesForm specs(SpecListKind());
    specs.show();
    const QString longName = QString(60, QChar(u'规'));
    db.prompts.QueueInput(longName);
    Click(specs.btnAdd);
    EXPECT_EQ(Scalar("select length(sName) from GoodsSpec where sName like '规%'"), "50");
    db.prompts.QueueInput("大份");
    Click(specs.btnAdd);
    EXPECT_EQ(Messages(db.prompts).last(), "规格型号大份已经存在");
    EXPECT_EQ(specs.ChosenName(), "大份");

    // Renaming a unit to its own name is accepted; to another's is an error.
    TGoodsNamesForm units(UnitListKind());
    units.show();
    QTableView *view = units.grid->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(1, 1)).center());
    EXPECT_EQ(units.ChosenName(), "钟");
    db.prompts.Clear();
    db.prompts.QueueInput("钟 ");
    Click(units.btnEdit);
    db.prompts.QueueInput("份");
    Click(units.btnEdit);
    EXPECT_EQ(Messages(db.prompts), (QStringList{"商品单位设置", "商品单位设置", "单位[份]已经存在"}));
    EXPECT_EQ(db.prompts.Entries().last().kind, TPromptKind::Error);
    EXPECT_EQ(Scalar("select string_agg(uName, ',' order by id) from GoodsUnit"), "份,钟 ,小时");

    // The time rules: one choice per group, saved together.
    TTimeChargingForm times;
    times.show();
    Tick(times.rbBell[2]);
    Tick(times.rbHour[1]);
    Click(times.btnSave);
    EXPECT_EQ(Messages(db.prompts).last(), "保存成功！");
    EXPECT_EQ(Scalar("select concat(sHalfBellUp, sHalfBellDown, sWholeBell, sBellAccurateMinute, sHalfHourUp, "
                     "sHalfHourDown, sWholeHour, sHourAccurateMinute) from SystemSet"),
              "00100100");
}
