// "临时沽清" and "数量沽清" opened by the main window's functions 41 and 42 and worked with
// the mouse and the keys.
#include "desk/kitchen/tempsoldoutform.h"
#include "desk/kitchen/soldoutquantityform.h"
#include "desk/kitchen/goodstileview.h"
#include "foundation/housegrid.h"
#include "tests/desk/deskwindow.h"
#include "tests/support/keys.h"

#include "controls/kwpngbutton.h"

#include <QDir>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

namespace {

// Runs `step` on the form once it is shown modally.
template <class Form>
void OnForm(const std::function<void(Form &)> &step)
{
    // The zero timer fires only once an event loop runs, and that is the modal form's own, so
    // OnForm is called before RunFunction, which blocks until the form closes. The lambda copies
    // `step` because the parameter is gone by then; what the step itself captures by reference
    // lives on in the waiting test. The ASSERT leaves only this lambda, not the test.
    QTimer::singleShot(0, [step] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        step(*form);
    });
}

// A failed statement is recorded with its SQL and the database's error, but ASSERT returns from
// this helper only: the calling test or SetUp goes on.
void Exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
}

QString Text(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

QString Marked()
{
    return Text("select coalesce(string_agg(gID, ',' order by gID), '') from GoodsInfo where gSaleOut = 1");
}

// Each limit reads as goods=quantity/sold in order of the goods, so the row order of the table
// doesn't matter. The cast to float8 drops trailing zeros: a limit of 20 with 5 sold gives
// "G001=20/5".
QString Limits()
{
    return Text("select coalesce(string_agg(GoodsID || '=' || GoodsQty::float8 || '/' || SaleQty::float8, ',' "
                "order by GoodsID), '') from SaleOut");
}

// The rectangle is in the coordinates of the view's picture, so the point is to be used with
// Image(), not with the view. The index must be that of an existing tile.
QPoint TileCentre(TGoodsTileView *view, int index)
{
    return view->Items().at(index)->Rect.center();
}

void ClickOn(TGoodsTileView *view, int index)
{
    QTest::mouseClick(view->Image(), Qt::LeftButton, Qt::NoModifier, TileCentre(view, index));
}

// A double-click as it arrives: a click, then the double-click.
void DoubleClickOn(QWidget *widget, QPoint point)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

// Goods are listed by id and categories by name, in the order the view holds them; an item of
// another kind is left out.
QStringList Tiles(TGoodsTileView *view)
{
    QStringList names;
    for (TRoomItem *item : view->Items()) {
        if (auto *goods = dynamic_cast<TGoodsItem *>(item))
            names << goods->GoodsId;
        else if (auto *sort = dynamic_cast<TGoodsSort *>(item))
            names << sort->Name;
    }
    return names;
}

// Presses the left button on a tile of `from`, moves in steps to `to` at `target` (its own
// coordinates) and releases there: the press, moves and release all reach `from`'s picture,
// which holds the mouse while the button is down.
void DragTile(TGoodsTileView *from, int index, QWidget *to, QPoint target)
{
    QWidget *image = from->Image();
    const QPoint start = TileCentre(from, index);
    // The drop point goes through screen coordinates into those of the picture the drag began on,
    // and may well lie outside it.
    const QPoint end = image->mapFromGlobal(to->mapToGlobal(target));
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 4; ++step) {
        // Quarter steps: from (40,40) to (240,140) the moves go to (90,65), (140,90), (190,115)
        // and (240,140), so the last one is already at the drop point before the release.
        const QPoint p = start + (end - start) * step / 4;
        // A move is caused by no button, hence NoButton, but it has to report the left one as held
        // or it would not look like a drag.
        QMouseEvent move(QEvent::MouseMove, p, image->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
    }
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, end);
}

void Picture(QWidget &form, const char *name)
{
    // Pictures are saved only when DESK_PICTURES names a folder; an ordinary run skips this.
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    if (!folder.isEmpty())
        form.grab().save(QDir(folder).filePath(QString::fromUtf8(name)));
}

} // namespace

// Adds goods to the sample so that the category 热菜 fills more than one row of tiles, and makes
// functions 41 and 42 open the two forms. TearDown takes the functions out again before the base
// class cleans up, the reverse of the order in SetUp.
class SaleOutForms : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterSaleOutForms();
        QStringList rows;
        // The number is padded to two digits in all three places: i = 3 gives 'G103', '家常菜03号' and
        // 'JCC03'. The padding keeps the ids in numeric order when sorted as text.
        for (int i = 1; i <= 12; ++i)
            rows << QStringLiteral("('G1%1', 2, '家常菜%1号', 'JCC%1', '份', 20, 1)").arg(i, 2, 10, QLatin1Char('0'));
        // G201 shares the character 鸡 with G001 but is in another category, for the search across
        // categories. G301 is not on sale, so the counts below must leave it out.
        rows << "('G201', 4, '鸡汤面条加蛋', 'JTM', '碗', 15, 1)"
             << "('G301', 2, '停售', 'TS', '份', 1, 0)";
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell) values " + rows.join(','));
    }
    void TearDown() override
    {
        RegisterFunction(41, nullptr);
        RegisterFunction(42, nullptr);
        DeskWindow::TearDown();
    }
};

TEST_F(SaleOutForms, TilesAreMarkedByKeysAndDoubleClicks)
{
    // The expectations sit inside the step, so a form that never opened would check nothing; the
    // flag makes that a failure.
    bool ran = false;
    OnForm<TTempSoldOutForm>([&](TTempSoldOutForm &f) {
        ran = true;
        EXPECT_EQ(f.windowTitle(), "临时沽清");
        EXPECT_EQ(Tiles(f.lv_Sort).join(','), "热菜,酒水,主食");
        EXPECT_EQ(f.lv_Sort->ItemIndex(), 0);
        // The 13 are G101 to G112 and the sample's G001.
        EXPECT_EQ(f.lb_Goods->text(), "[未沽清] 共 13 项");
        EXPECT_EQ(f.lb_SaleOut->text(), "[已沽清] 共 0 项 (交班后下面临时沽清菜品将自动变为可用)");
        EXPECT_EQ(f.focusWidget(), f.ed_Find);
        const QRect second = f.lv_Goods->Items().at(1)->Rect;
        // Tiles of 80 by 76 lie 6 apart and 6 from the edge: the second starts at 6 + 80 + 6 = 92,
        // the second row at 6 + 76 + 6 = 88.
        EXPECT_EQ(second, QRect(92, 6, 80, 76));
        const int perRow = SaleOutTilesPerRow(f.lv_Goods->viewport()->width());
        EXPECT_EQ(f.lv_Goods->Items().at(perRow)->Rect.topLeft(), QPoint(6, 88)); // the second row

        ClickOn(f.lv_Goods, 0);
        EXPECT_EQ(f.lv_Goods->ItemIndex(), 0);
        PressKey(f.lv_Goods, Qt::Key_Left); // never before the first
        EXPECT_EQ(f.lv_Goods->ItemIndex(), 0);
        PressKey(f.lv_Goods, Qt::Key_Right);
        PressKey(f.lv_Goods, Qt::Key_Down);
        EXPECT_EQ(f.lv_Goods->ItemIndex(), 1 + perRow);
        // With 13 tiles this holds for 6 to 11 tiles a row: tile 1 + perRow must exist, and 1 + 2
        // * perRow must be past the last index, 12. A much narrower or wider form would break it.
        PressKey(f.lv_Goods, Qt::Key_Down); // no tile a row below: stays
        EXPECT_EQ(f.lv_Goods->ItemIndex(), 1 + perRow);
        PressKey(f.lv_Goods, Qt::Key_Up);
        EXPECT_EQ(f.lv_Goods->ItemIndex(), 1);
        PressKey(f.lv_Goods, Qt::Key_Return);
        EXPECT_EQ(Marked(), "G101");
        EXPECT_EQ(Tiles(f.lv_SaleOut).join(','), "G101");
        EXPECT_EQ(f.lb_Goods->text(), "[未沽清] 共 12 项");
        EXPECT_EQ(f.lb_SaleOut->text(), "[已沽清] 共 1 项 (交班后下面临时沽清菜品将自动变为可用)");
        ClickOn(f.lv_Goods, 2);
        Picture(f, "halldesk-tempsaleout.png");

        // G101 has left this view, and tile 0 is still G001. Among the sold-out tiles G001 then
        // comes first, so tile 1 there is G101.
        DoubleClickOn(f.lv_Goods->Image(), TileCentre(f.lv_Goods, 0));
        EXPECT_EQ(Marked(), "G001,G101");
        // A click on a sold-out tile clears the other view's selection; Enter there makes the
        // goods available again, as a double-click does.
        ClickOn(f.lv_Goods, 0);
        ClickOn(f.lv_SaleOut, 1);
        EXPECT_EQ(f.lv_Goods->ItemIndex(), -1);
        PressKey(f.lv_SaleOut, Qt::Key_Enter);
        EXPECT_EQ(Marked(), "G001");
        DoubleClickOn(f.lv_SaleOut->Image(), TileCentre(f.lv_SaleOut, 0));
        EXPECT_EQ(Marked(), "");
        EXPECT_EQ(f.lb_Goods->text(), "[未沽清] 共 13 项");

        // Enter on a category does nothing; a click on one chooses its goods.
        ClickOn(f.lv_Sort, 1);
        PressKey(f.lv_Sort, Qt::Key_Return);
        EXPECT_EQ(Tiles(f.lv_Goods).join(','), "G002");
        EXPECT_EQ(Marked(), "");
        // The form has to be closed at the end of the step, or RunFunction would not return.
        PressKey(&f, Qt::Key_PageUp);
    });
    window->RunFunction(41);
    EXPECT_TRUE(ran);
}

TEST_F(SaleOutForms, OnlyADragFromAvailableOntoSoldOutMarks)
{
    bool ran = false;
    OnForm<TTempSoldOutForm>([&](TTempSoldOutForm &f) {
        ran = true;
        DragTile(f.lv_Goods, 2, f.lv_SaleOut, QPoint(300, 100));
        EXPECT_EQ(Marked(), "G102");
        // Tile 0 is G001, so a drop wrongly taken would show as "G001,G102".
        DragTile(f.lv_Goods, 0, f.lv_Goods, QPoint(500, 200)); // dropped on its own view
        EXPECT_EQ(Marked(), "G102");
        DragTile(f.lv_SaleOut, 0, f.lv_Goods, QPoint(100, 100)); // back onto the available view
        EXPECT_EQ(Marked(), "G102");
        EXPECT_EQ(Tiles(f.lv_SaleOut).join(','), "G102");
        f.reject();
    });
    window->RunFunction(41);
    EXPECT_TRUE(ran);
}

TEST_F(SaleOutForms, AllSoldOutTakesTheFoundGoodsOrTheCategory)
{
    bool ran = false;
    OnForm<TTempSoldOutForm>([&](TTempSoldOutForm &f) {
        ran = true;
        PressKey(&f, Qt::Key_F3);
        PressKey(f.ed_Find, Qt::Key_unknown, Qt::NoModifier, "鸡"); // typed through an input method
        EXPECT_EQ(Tiles(f.lv_Goods).join(','), "G001,G201");        // across the categories
        PressKey(f.ed_Find, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(Marked(), "G001,G201");
        EXPECT_EQ(f.ed_Find->text(), "鸡");

        // Deleting the only character ends the search. 热菜 then lists 12, its 13 less G001, already
        // marked; G201 belongs to 主食.
        QTest::keyClick(f.ed_Find, Qt::Key_Backspace);
        EXPECT_EQ(f.lb_Goods->text(), "[未沽清] 共 12 项"); // the chosen category again
        PressKey(f.ed_Find, Qt::Key_Minus, Qt::KeypadModifier);
        // The 2 found before and the 12 of the category. Of the 16 goods on sale 2 stay available.
        EXPECT_EQ(Marked().split(',').size(), 14);
        EXPECT_EQ(Text("select count(*) from GoodsInfo where gSaleOut = 0 and gIsSell = 1"), "2"); // 酒水, 米饭
        EXPECT_EQ(f.lb_Goods->text(), "[未沽清] 共 0 项");

        // Plus frees goods of every category, not just the chosen one: G201 is released too.
        PressKey(f.ed_Find, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(Marked(), "");
        EXPECT_EQ(f.lb_SaleOut->text(), "[已沽清] 共 0 项 (交班后下面临时沽清菜品将自动变为可用)");
        PressKey(f.ed_Find, Qt::Key_PageUp);
    });
    window->RunFunction(41);
    EXPECT_TRUE(ran);
}

// Starts with three limits: G001 with 5 of 20 sold, G003 untouched, and GONE, which has no row in
// GoodsInfo.
class QuantityForm : public SaleOutForms {
protected:
    void SetUp() override
    {
        SaleOutForms::SetUp();
        Exec(
            "insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G001', 20, 5), ('G003', 10, 0), ('GONE', 9, 1)");
    }

    static QStringList Rows(const TSoldOutQuantityForm &f)
    {
        QStringList rows;
        for (int r = 0; r < f.grd_SaleOut->rowCount(); ++r)
            rows << f.grd_SaleOut->item(r, 0)->text() + ":" + f.grd_SaleOut->item(r, 3)->text();
        return rows;
    }
    // Null while the current cell has no open editor, which is why the tests assert it first. It
    // is fetched anew for each use because the current cell changes.
    static QWidget *Editor(const TSoldOutQuantityForm &f)
    {
        return f.grd_SaleOut->indexWidget(f.grd_SaleOut->currentIndex());
    }
};

TEST_F(QuantityForm, LimitsAreTypedOverAndSaved)
{
    OnForm<TSoldOutQuantityForm>([&](TSoldOutQuantityForm &f) {
        EXPECT_EQ(f.windowTitle(), "数量沽清");
        EXPECT_EQ(Rows(f).join(','), "G001:15,G003:10"); // remainders; the goods that is gone is not shown
        EXPECT_EQ(f.grd_Goods->Model()->rowCount(), 16);
        EXPECT_TRUE(f.bt_Del->isEnabled());
        EXPECT_EQ(f.focusWidget(), f.ed_Find);

        QTest::keyClicks(f.ed_Find, "pj");
        EXPECT_EQ(f.grd_Goods->Model()->rowCount(), 1);
        PressKey(f.ed_Find, Qt::Key_Return);
        EXPECT_EQ(Rows(f).join(','), "G001:15,G003:10,G002:0");
        EXPECT_EQ(f.ed_Find->text(), "");
        ASSERT_NE(Editor(f), nullptr);
        // Selects the 0 of the new row so that the typed number replaces it.
        QTest::keyClick(Editor(f), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Editor(f), "12.5x"); // only a number is taken
        PressKey(Editor(f), Qt::Key_Return);
        QApplication::processEvents(); // the view takes the typed value when its turn comes
        EXPECT_EQ(Rows(f).join(','), "G001:15,G003:10,G002:12.5");

        // The same goods again keeps one row.
        PressKey(f.grd_SaleOut, Qt::Key_F3);
        QTest::keyClicks(f.ed_Find, "G00");
        // "G00" finds G001 to G003; one step down from the first is G002, which already has a
        // limit. Return then goes to its row, 2, and leaves the 12.5 alone.
        PressKey(f.ed_Find, Qt::Key_Down);
        EXPECT_EQ(f.grd_Goods->View()->currentIndex().row(), 1);
        PressKey(f.ed_Find, Qt::Key_Return);
        EXPECT_EQ(Rows(f).join(','), "G001:15,G003:10,G002:12.5");
        EXPECT_EQ(f.grd_SaleOut->currentRow(), 2);

        // A double-click drops a row; a click edits the quantity of another.
        const QTableWidget *grid = f.grd_SaleOut;
        const QRect g003 = grid->visualRect(grid->model()->index(1, 0));
        DoubleClickOn(grid->viewport(), g003.center());
        EXPECT_EQ(Rows(f).join(','), "G001:15,G002:12.5");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(0, 1)).center());
        ASSERT_NE(Editor(f), nullptr);
        QTest::keyClick(Editor(f), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Editor(f), "8");
        Picture(f, "halldesk-qtysaleout.png");
        // The 8 has not been confirmed with Return: saving from within the editor must still take
        // it.
        PressKey(Editor(f), Qt::Key_PageDown);
    });
    window->RunFunction(42);
    // The remainder is saved as a new limit with nothing sold, so G001 is 8/0 and not 8/5. Rows
    // not shown in the grid, such as GONE, go as well.
    EXPECT_EQ(Limits(), "G001=8/0,G002=12.5/0"); // G001: 5 were sold before the load
}

TEST_F(QuantityForm, ClearedLimitsAreReloadedOrSavedAsNone)
{
    OnForm<TSoldOutQuantityForm>([&](TSoldOutQuantityForm &f) {
        PressKey(f.ed_Find, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(f.grd_SaleOut->rowCount(), 0);
        EXPECT_FALSE(f.bt_Del->isEnabled());
        // Minus emptied only the grid; the table still had the limits, so plus can load them
        // again. Only the save after the second minus deletes them.
        PressKey(f.ed_Find, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(Rows(f).join(','), "G001:15,G003:10");
        EXPECT_TRUE(f.bt_Del->isEnabled());
        PressKey(f.ed_Find, Qt::Key_Minus, Qt::KeypadModifier);
        PressKey(f.ed_Find, Qt::Key_PageDown);
    });
    window->RunFunction(42);
    EXPECT_EQ(Limits(), "");
}

TEST_F(QuantityForm, AFailedSaveKeepsTheFormOpen)
{
    Exec("create function refuse_saleout() returns trigger language plpgsql as "
         "$$ begin raise exception '沽清表只读'; end $$");
    // Created after SetUp has put its rows in, since from here on any write that touches a row
    // fails.
    Exec("create trigger refuse before insert or update or delete on SaleOut "
         "for each row execute function refuse_saleout()");
    bool stayed = false;
    OnForm<TSoldOutQuantityForm>([&](TSoldOutQuantityForm &f) {
        PressKey(f.ed_Find, Qt::Key_PageDown);
        // Noted between the two keys, because PageUp then closes the form without saving.
        stayed = f.isVisible();
        PressKey(f.ed_Find, Qt::Key_PageUp);
    });
    window->RunFunction(42);
    EXPECT_TRUE(stayed);
    // An ASSERT, as the lines below read the first entry and need it to exist.
    ASSERT_EQ(db->prompts.Entries().size(), 1);
    EXPECT_EQ(db->prompts.Entries()[0].kind, TPromptKind::Error);
    EXPECT_TRUE(db->prompts.Entries()[0].text.startsWith("保存[沽清菜品]时发生错误!原因:<br><RED>"));
    EXPECT_TRUE(db->prompts.Entries()[0].text.contains("沽清表只读"));
    // Even GONE is still there, so the failed save left no part of its work behind.
    EXPECT_EQ(Limits(), "G001=20/5,G003=10/0,GONE=9/1");
}
