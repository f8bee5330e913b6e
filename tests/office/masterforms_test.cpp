// The master-data forms of the base settings and the staff lists, worked through their buttons,
// grids, dialogs and keys against a fresh database.
#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "tablemap/core/tablemap.h"
#include "office/baseinfoform.h"
#include "office/roomsform.h"
#include "office/stationsform.h"
#include "office/tablesform.h"
#include "office/waiterpicker.h"
#include "office/goodspicker.h"
#include "foundation/namedialog.h"
#include "core/lockholders.h"
#include "core/officesql.h"
#include "core/rights.h"
#include "office/cancelreasonsform.h"
#include "office/commissionsform.h"
#include "office/cookingnotesform.h"
#include "office/dutiesform.h"
#include "office/staffform.h"
#include "reports/dmreports.h"
#include "reports/frxreport.h"
#include "reports/reportui.h"
#include "office/officelogin.h"
#include "tests/office/officefixture.h"
#include "tests/support/firstlines.h"
#include "tests/support/heldtable.h"
#include "tests/support/loginkeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Runs one query and hands back its single value as text, so counts and amounts are compared as
// strings: a count of six is "6", and an amount cast with ::text carries its stored decimals, such
// as "9.0000". A wrong number of decimals therefore fails a test just as a wrong amount does.
QString Text(const QString &sql)
{
    return ScalarParams(QSqlDatabase(), sql).toString();
}

// Runs `answer` on the modal dialog the next action opens; the dialog is cancelled afterwards
// if it is still open, so a test never hangs on it.
std::shared_ptr<bool> OnModal(std::function<void(QWidget *)> answer)
{
    // The flag is shared between the timer's lambda and the caller, so it stays valid whichever
    // goes first. A caller that does not care whether a dialog appeared simply drops the returned
    // pointer.
    auto seen = std::make_shared<bool>(false);
    // A zero timer fires as soon as an event loop runs. The dialog's own modal loop is such a
    // loop, which lets the answer run while the click that opened the dialog is still waiting
    // inside it.
    QTimer::singleShot(0, [answer, seen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        *seen = true;
        // The answers check hasFocus() and send keys to the focus widget, and both depend on the
        // dialog being the active window. Activating it and letting the events through settles the
        // focus before `answer` starts.
        modal->activateWindow();
        QApplication::setActiveWindow(modal);
        QApplication::processEvents();
        answer(modal);
        // The answer may already have closed the dialog, so the old pointer is compared with the
        // modal window open now and not used itself. This is also what closes a dialog that
        // refused its save: tests that provoke a refusal just let their answer end.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()); dialog && dialog == modal)
            dialog->reject();
    });
    return seen;
}

// Clicks the row of the list whose field shows `value`.
void ClickRow(TListPage &page, const QString &field, const QString &value)
{
    // Locate makes the matching row current, which gives the index to click. A failed ASSERT
    // leaves this helper only and not the test that called it, so the test runs on with whichever
    // row is current.
    ASSERT_TRUE(page.Locate(field, value)) << value.toStdString();
    QTableView *view = page.cxGrid1->View();
    const QModelIndex at = view->currentIndex().siblingAtColumn(1);
    // Locate has already made the row current. Clearing the current index first means that the
    // mouse click has to select the row by itself, and the last check then proves that the click
    // did it.
    view->setCurrentIndex(QModelIndex());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(at).center());
    QApplication::processEvents();
    ASSERT_EQ(page.Current(field), value);
}

// With HALL_SHOTS naming a folder, the window's picture goes there as `name`.png.
void SaveShot(QWidget *window, const QString &name)
{
    // The pictures are an aid for looking at the windows, not a check: without the variable
    // nothing is written, and the result of the save is not tested.
    const QString dir = qEnvironmentVariable("HALL_SHOTS");
    if (dir.isEmpty())
        return;
    QApplication::processEvents();
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Builds a form the way a user meets it, shown and with its first events handled, so that its grid
// and focus can be used at once. The caller owns the form. The tests declare it after their
// OfficeDatabase, so it is destroyed before the database it reads.
template <class Form>
std::unique_ptr<Form> Shown()
{
    auto form = std::make_unique<Form>();
    form->show();
    QApplication::processEvents();
    return form;
}

} // namespace

// Duties 001 to 004 come with the database and refuse both buttons. The two inserted here show the
// other rules: 005, the cook, can be renamed but not deleted, and 006 can be deleted.
TEST(SmallListForms, SystemDutiesStayAndACookIsEditableButNotDeletable)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into SetDuty (dID, dName) values ('005', '厨师'), ('006', '传菜')"));
    auto form = Shown<TDutiesForm>();
    for (const QString id : {"001", "002", "003", "004"}) {
        // The edit button and the delete button must give the same single message for a system
        // duty. The exact list comparison also shows that the delete asks no confirmation before
        // it refuses.
        for (TKWPNGButton *button : {form->KWPNGButton2, form->KWPNGButton3}) {
            db.prompts.Clear();
            ClickRow(*form, QStringLiteral("dID"), id);
            Click(button);
            EXPECT_EQ(db.prompts.Texts(), QStringList{"该职务为系统默认,不能编辑"}) << id.toStdString();
        }
    }
    // Four shipped duties and the two inserted ones make 6, so none of the eight refused clicks
    // removed a row.
    EXPECT_EQ(Text(QStringLiteral("select count(*) from SetDuty")), QStringLiteral("6"));

    db.prompts.Clear();
    ClickRow(*form, QStringLiteral("dID"), QStringLiteral("005"));
    Click(form->KWPNGButton3);
    // Unlike a system duty, the cook is refused only after the confirmation. Both texts are
    // expected in that order, and the row must still carry its name afterwards.
    EXPECT_EQ(db.prompts.Texts(), (QStringList{"您确认要删除您所选的公司职务吗？", "厨师职务类型不能删除! "}));
    EXPECT_EQ(Text(QStringLiteral("select dName from SetDuty where dID = '005'")), QStringLiteral("厨师"));

    // Edited through the name dialog in its modify mode.
    QString caption;
    // The answer is only queued here and runs inside the click on the edit button below. That
    // click returns once the dialog is closed, so `caption` is filled by the time it is checked.
    OnModal([&](QWidget *dialog) {
        auto *name = dialog->findChild<TKWEdit *>(QStringLiteral("KWEdit1"));
        caption = dialog->windowTitle();
        EXPECT_EQ(name->text(), QStringLiteral("厨师"));
        Type(name, QStringLiteral("主厨"));
        Click(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")));
    });
    Click(form->KWPNGButton2);
    EXPECT_EQ(caption, QStringLiteral("修改公司职务"));
    EXPECT_EQ(Text(QStringLiteral("select dName from SetDuty where dID = '005'")), QStringLiteral("主厨"));
    // The list is read again after the save, and the edited duty must still be the current row, so
    // that a following click acts on the same record.
    EXPECT_EQ(form->Current(QStringLiteral("dID")), QStringLiteral("005"));

    // Any other duty goes.
    ClickRow(*form, QStringLiteral("dID"), QStringLiteral("006"));
    Click(form->KWPNGButton3);
    EXPECT_EQ(Text(QStringLiteral("select count(*) from SetDuty where dID = '006'")), QStringLiteral("0"));
}

// One dialog serves several tables and EditMode chooses among them. In these cases the tens digit
// picks the table and the last digit tells adding (1) from modifying (2). The cases run in order
// on one database: 42 modifies the goods that 41 has just added as 001.
TEST(SmallListForms, NameDialogInEveryMode)
{
    OfficeDatabase db;
    const struct Case {
        int mode;
        QString id, caption, group, edit, empty, table;
        bool points;
    } cases[] = {
        {21, {}, "添加公司部门", "公司部门设置信息", "公司部门", "公司部门不能为空! ", "SetDepartment", false},
        {22, "001", "修改公司部门", "公司部门设置信息", "公司部门", "公司部门不能为空! ", "SetDepartment", false},
        {31, {}, "添加公司职务", "公司职务设置信息", "公司职务", "公司职务不能为空! ", "SetDuty", false},
        {32, "004", "修改公司职务", "公司职务设置信息", "公司职务", "公司职务不能为空! ", "SetDuty", false},
        {41, {}, "添加兑换商品", "兑换商品信息", "兑换商品", "兑换商品不能为空!", "ExchangeGoods", true},
        {42, "001", "修改兑换商品", "兑换商品信息", "兑换商品", "兑换商品不能为空!", "ExchangeGoods", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        TNameDialog dialog;
        // Mode and id are set before show(), as the captions checked right afterwards depend on
        // the mode. The id stays empty for adding, and the save then fills in the number it gave.
        dialog.EditMode = c.mode;
        dialog.EditId = c.id;
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(dialog.GroupBox1->title(), c.group);
        EXPECT_EQ(dialog.lblName->text(), c.edit);
        // The points field is shown for exchange goods only, so the same dialog stays a plain name
        // entry for departments and duties.
        EXPECT_EQ(dialog.KWIntEdit1->isVisible(), c.points);
        EXPECT_TRUE(dialog.KWEdit1->hasFocus());

        db.prompts.Clear();
        // A name of blanks counts as empty. Each table has its own message, and the dialog must
        // stay open so that the person can go on typing.
        Type(dialog.KWEdit1, QStringLiteral("  "));
        Click(dialog.btnOK);
        EXPECT_EQ(db.prompts.Texts(), QStringList{c.empty});
        EXPECT_TRUE(dialog.isVisible());

        // The name is typed with a blank on either side and must be stored without them: mode 21
        // types " 新名21 " and the query expects "新名21".
        Type(dialog.KWEdit1, QStringLiteral(" 新名%1 ").arg(c.mode));
        if (c.points)
            Type(dialog.KWIntEdit1, QStringLiteral("%1").arg(c.mode * 10));
        Click(dialog.btnOK);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const QString key = c.table == "ExchangeGoods" ? "eId" : "dID";
        const QString name = c.table == "ExchangeGoods" ? "eGoodsName" : "dName";
        // The expected number follows from what the fresh database holds. Duties 001 to 004 exist,
        // so the new one is 005; one department exists, so the new one is 002; exchange goods have
        // none, so the first is 001. When modifying, the id must stay the one given.
        const QString expectedId = c.id.isEmpty() ? (c.table == "SetDuty"         ? "005"
                                                     : c.table == "SetDepartment" ? "002"
                                                                                  : "001")
                                                  : c.id;
        EXPECT_EQ(dialog.EditId, expectedId);
        EXPECT_EQ(Text(QStringLiteral("select %1 from %2 where %3 = '%4'").arg(name, c.table, key, expectedId)),
                  QStringLiteral("新名%1").arg(c.mode));
        // Points are typed as ten times the mode, so goods 001 holds 410 after it is added in mode
        // 41 and 420 after mode 42. A modify that left the points alone would still read 410.
        if (c.points) {
            EXPECT_EQ(Text(QStringLiteral("select eIntegral from ExchangeGoods where eId = '001'")),
                      QString::number(c.mode * 10));
        }
    }
    // A mode outside the table keeps the designed captions.
    TNameDialog other;
    // Mode 11 has no captions of its own here, so the dialog shows the texts it was designed with
    // instead of empty ones.
    other.EditMode = 11;
    other.show();
    QApplication::processEvents();
    EXPECT_EQ(other.windowTitle(), QStringLiteral("添加会员类型"));
    EXPECT_EQ(other.lblName->text(), QStringLiteral("会员类型"));
}

// An exchange goods costs points: Enter in the name moves on to them, and a save without
// points above 0 is refused, so no free item is made by accident.
TEST(SmallListForms, AnExchangeGoodsIsSavedOnlyWithItsPoints)
{
    OfficeDatabase db;
    // The table is emptied first so that the counts below start from 0 and the last query finds a
    // single row.
    db.Exec(QStringLiteral("delete from ExchangeGoods"));
    TNameDialog dialog;
    dialog.EditMode = 41;
    dialog.show();
    QApplication::processEvents();
    Type(dialog.KWEdit1, QStringLiteral("雨伞"));
    // Enter in the name must move the focus and not save. The goods has no points yet, so the
    // checks look for an open dialog, the focus in the points and a table that is still empty.
    PressKey(dialog.KWEdit1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.KWIntEdit1->hasFocus());
    EXPECT_EQ(Text(QStringLiteral("select count(*) from ExchangeGoods")), QStringLiteral("0"));

    // Zero and a negative number are tried separately, since a test for an empty or zero value
    // alone would let -5 through. After each refusal the dialog stays open with nothing stored,
    // which lets the loop type the next value into the same dialog.
    for (const QString &points : {QStringLiteral("0"), QStringLiteral("-5")}) {
        SCOPED_TRACE(points.toStdString());
        db.prompts.Clear();
        Type(dialog.KWIntEdit1, points);
        Click(dialog.btnOK);
        EXPECT_EQ(db.prompts.Texts(), QStringList{"所需积分必须大于0！"});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Text(QStringLiteral("select count(*) from ExchangeGoods")), QStringLiteral("0"));
    }
    // Enter in the points saves from there.
    Type(dialog.KWIntEdit1, QStringLiteral("150"));
    PressKey(dialog.KWIntEdit1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The second Enter goes to whichever widget has the focus after the first one, so the test
    // follows the keyboard path to the save without naming the widget on the way.
    PressKey(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Text(QStringLiteral("select eGoodsName || ',' || eIntegral from ExchangeGoods")),
              QStringLiteral("雨伞,150"));
}

// Each tab of the form is one kind of note, stored in mType, with its own numbers and its own
// check for a text used twice. The test goes through kinds 2, 4 and 5: one with nine notes, one
// that starts empty and one that stays empty.
TEST(SmallListForms, CookingNotesNumberPerKindAndKeepTextsPerKind)
{
    OfficeDatabase db;
    // Nine notes, 01 to 09, are put in kind 2 so that the next number has to step from one digit
    // to two: 10.
    for (int i = 1; i <= 9; ++i)
        db.Exec(
            QStringLiteral("insert into FoodMemo (mID, mType, mMemo, mPY) values ('0%1', 2, '原因%1', 'YY')").arg(i));
    auto form = Shown<TCookingNotesForm>();
    EXPECT_EQ(form->Kind(), 0);
    QTabBar *tabs = form->PageControl1;
    // The tab's index is the kind's number, so clicking the tab at index 2 must list the nine
    // notes inserted for mType 2.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    QApplication::processEvents();
    EXPECT_EQ(form->cxGrid1->Model()->rowCount(), 9);

    // Number, text, quick code by Enter; Enter in the quick code saves.
    auto add = [&](const QString &text, QString &offered, QString &caption) {
        // Adds one note by keyboard alone and reports the number and the caption the dialog
        // offered. The click at the end runs the dialog to its close, so both references are
        // filled when `add` returns. If the save is refused, OnModal cancels the dialog that is
        // still open.
        OnModal([&](QWidget *dialog) {
            auto *id = dialog->findChild<TKWEdit *>(QStringLiteral("edtID"));
            auto *memo = dialog->findChild<TKWEdit *>(QStringLiteral("edtMemo"));
            auto *py = dialog->findChild<TKWEdit *>(QStringLiteral("edtPY"));
            offered = id->text();
            caption = dialog->windowTitle();
            id->setFocus();
            PressKey(id, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            EXPECT_TRUE(memo->hasFocus());
            Type(memo, text);
            PressKey(memo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::processEvents();
            EXPECT_TRUE(py->hasFocus());
            // The quick code was not typed, so it must have been derived from the text by the time
            // the focus arrives. For 太咸 it is TX, the first letters of the two syllables, as the
            // stored row shows further down.
            EXPECT_FALSE(py->text().isEmpty());
            PressKey(py, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        });
        Click(form->KWPNGButton1);
    };
    QString offered, caption;
    add(QStringLiteral("太咸"), offered, caption);
    EXPECT_EQ(offered, QStringLiteral("10"));
    EXPECT_EQ(caption, QStringLiteral("添加改菜原因"));
    EXPECT_EQ(Text(QStringLiteral("select mMemo || '/' || mPY from FoodMemo where mType = 2 and mID = '10'")),
              QStringLiteral("太咸/TX"));

    // The same text in this kind is refused; in another kind it is taken under its own number.
    db.prompts.Clear();
    // Kind 2 already has this text, so the save is refused with one message. The same text is then
    // entered on the tab of kind 4, where the numbers start again at 01, and the table ends with
    // two rows of that text.
    add(QStringLiteral("太咸"), offered, caption);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"该名称已经存在！"});
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(4).center());
    QApplication::processEvents();
    add(QStringLiteral("太咸"), offered, caption);
    EXPECT_EQ(offered, QStringLiteral("01"));
    EXPECT_EQ(caption, QStringLiteral("添加退菜原因"));
    EXPECT_EQ(Text(QStringLiteral("select count(*) from FoodMemo where mMemo = '太咸'")), QStringLiteral("2"));

    // An empty page has nothing to delete.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(5).center());
    QApplication::processEvents();
    // Clearing the recorded prompts makes the check exact: delete on an empty page must say that
    // there is nothing to act on, and must not ask for a confirmation first.
    db.prompts.Clear();
    Click(form->KWPNGButton3);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"无可操作数据！"});
}

// The limit counts bytes with two for each Chinese character. The six characters typed need 12
// bytes and are cut to four, which fill the 8 exactly. At three bytes each, as in UTF-8, only two
// characters would fit.
TEST(SmallListForms, CancelReasonTakesAtMostEightBytes)
{
    OfficeDatabase db;
    auto form = Shown<TCancelReasonsForm>();
    OnModal([](QWidget *dialog) {
        auto *edit = dialog->findChild<TKWEdit *>(QStringLiteral("KWEdit1"));
        Type(edit, QStringLiteral("客人要离开了"));
        // The cut happens while typing, so the person sees in the field what will be stored. The
        // stored text is checked again after the save.
        EXPECT_EQ(edit->text(), QStringLiteral("客人要离"));
        Click(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")));
    });
    Click(form->KWPNGButton1);
    EXPECT_EQ(Text(QStringLiteral("select uCase from UnDoCase")), QStringLiteral("客人要离"));
    EXPECT_EQ(form->cxGrid1->Model()->rowCount(), 1);
}

// The grid shows what was read when the form opened, and another station may have seated guests
// since. The delete has to look at the table's state in the database and not at the row on the
// screen.
TEST(FloorForms, TableOpenedMeanwhileIsNotDeleted)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into RoomInfo (rID, rName) values ('001', '大厅')"));
    db.Exec(QStringLiteral(
        "insert into TableInfo (tID, tName, tRoomID) values ('T1', '一号', '001'), ('T2', '二号', '001')"));
    auto form = Shown<TTablesForm>();
    ClickRow(*form, QStringLiteral("tID"), QStringLiteral("T1"));
    EXPECT_EQ(form->Current(QStringLiteral("tState")), QStringLiteral("0"));
    // T1 becomes occupied behind the form's back: the grid still holds state 0. The question is
    // therefore asked as for a free table, and the refusal comes after it.
    db.Exec(QStringLiteral("update TableInfo set tState = 1 where tID = 'T1'"));
    Click(form->KWPNGButton3);
    EXPECT_EQ(db.prompts.Texts(), (QStringList{"您确认要删除您所选的餐台吗？", "您所选的餐台正在使用, 不能删除! "}));
    EXPECT_EQ(Text(QStringLiteral("select count(*) from TableInfo")), QStringLiteral("2"));

    ClickRow(*form, QStringLiteral("tID"), QStringLiteral("T2"));
    Click(form->KWPNGButton3);
    // T2 is free and goes, which leaves T1 alone in the database and one row in the grid.
    EXPECT_EQ(Text(QStringLiteral("select string_agg(tID, ',') from TableInfo")), QStringLiteral("T1"));
    EXPECT_EQ(form->cxGrid1->Model()->rowCount(), 1);
}

// A batch makes table numbers from a prefix and a range. Here A with 1 to 3 gives A01, A02 and
// A03. A02 exists already and a03 exists in small letters, so only A01 may be added.
TEST(FloorForms, BatchThroughItsDialogSkipsNumbersInAnyCase)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into RoomInfo (rID, rName) values ('001', '大厅'), ('002', '包间')"));
    db.Exec(QStringLiteral(
        "insert into TableInfo (tID, tName, tRoomID) values ('A02', 'A02', '001'), ('a03', 'a03', '001')"));
    auto form = Shown<TTablesForm>();
    OnModal([](QWidget *dialog) {
        // OnModal hands over a plain widget and the cast is unchecked. It holds because the click
        // below opens this dialog and no other; a test that opens a different one must change the
        // cast with it.
        auto *b = static_cast<TTablesBatchDialog *>(dialog);
        EXPECT_EQ(b->KWEdit2->text(), QStringLiteral("1"));
        EXPECT_EQ(b->KWEdit3->text(), QStringLiteral("10"));
        // Enter leads through room, prefix, range, seats and sharing, then saves.
        b->KWComboBox1->setFocus();
        // Down moves the room from the first entry to the second, 包间, which is why the rows are
        // later looked up under room 002.
        QTest::keyClick(b->KWComboBox1, Qt::Key_Down);
        // Each round presses Enter first and then overwrites the field it arrives in. The four
        // rounds therefore fill prefix, from, to and seats in that order. Ctrl+A and Delete clear
        // the preset 1 and 10, which would otherwise stay in front of the typed digits.
        for (const QString &typed :
             {QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("8")}) {
            PressKey(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QWidget *field = QApplication::focusWidget();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, typed);
        }
        EXPECT_EQ(b->KWIntEdit1->text(), QStringLiteral("8"));
        PressKey(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_TRUE(b->CheckBox1->hasFocus());
        PressKey(b->CheckBox1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(b->result(), QDialog::Accepted);
    });
    Click(form->findChild<TKWPNGButton *>(QStringLiteral("KWPNGButton4")));
    // The new row carries the chosen room and the 8 seats and uses its number as its name. Only
    // room 002 is queried because the two older tables are in room 001; the grid then shows all
    // three.
    EXPECT_EQ(Text(QStringLiteral(
                  "select string_agg(tID || ':' || tRoomID || ':' || tSeatQty || ':' || tName, ',' order by tID)"
                  " from TableInfo where tRoomID = '002'")),
              QStringLiteral("A01:002:8:A01"));
    EXPECT_EQ(form->cxGrid1->Model()->rowCount(), 3);
}

// A room can carry default goods, which are stored in TableGoods with the name, type and price
// they had in the picker. The test follows two drinks from the search box through the chosen list
// to those rows.
TEST(FloorForms, RoomWithDefaultGoodsFromThePicker)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into GType (tID, tName) values (2, '酒水'), (3, '凉菜')"));
    db.Exec(QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gJM, gSellM, gIsSell) values"
                           " ('1001', 2, '啤酒', 'PJ', 8, 1), ('1002', 2, '可乐', 'KL', 5.5, 1),"
                           " ('2001', 3, '拍黄瓜', 'PHG', 12, 0)"));
    auto form = Shown<TRoomsForm>();
    OnModal([&](QWidget *dialog) {
        auto *room = static_cast<TRoomDialog *>(dialog);
        QTreeWidget *tree = room->Picker->tvGoods;
        // Only the drinks hold goods for sale; the supplement goods is never offered.
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("可乐    ￥5.50"));
        // Ids runs parallel to the tree from top to bottom, with the type's own id before the ids
        // of its goods. 凉菜 is missing as a type too, since its one goods is not for sale.
        EXPECT_EQ(room->Picker->Ids, (QStringList{"2", "1001", "1002"}));
        EXPECT_EQ(room->KWEdit1->text(), QStringLiteral("001"));
        // The quick code KL and Enter must make 可乐 the current entry, which the add button then
        // takes. The ASSERT stops the answer if nothing was found, since the next line reads the
        // current item.
        Type(room->Picker->KWEdit1, QStringLiteral("KL"));
        PressKey(room->Picker->KWEdit1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        ASSERT_NE(tree->currentItem(), nullptr) << db.prompts.Texts().join(",").toStdString();
        EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("可乐    ￥5.50"));
        Click(room->btnAdd);
        // The type adds its goods up to the one already chosen.
        tree->setCurrentItem(tree->topLevelItem(0));
        // With the type selected, its goods are added in order: 1001 goes in, then 1002 turns out
        // to be chosen already and one message says so. The chosen list keeps the order of adding,
        // so 1002 stands before 1001.
        Click(room->btnAdd);
        EXPECT_EQ(room->Selected->Ids(), (QStringList{"1002", "1001"}));
        Type(room->KWFloatEdit2, QStringLiteral("0"));
        Click(room->btnSet);
        Type(room->KWEdit2, QStringLiteral("大厅"));
        Click(room->btnOK);
    });
    Click(form->KWPNGButton1);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"所选商品已经添加"});
    // Both goods must arrive with the quantity 0 that was set. A price of 5.5 reads 5.5000 because
    // the column keeps four decimals, and the rows are ordered by goods number here and not by the
    // order of choosing.
    EXPECT_EQ(Text(QStringLiteral("select string_agg(GoodsID || ':' || GoodsName || ':' || GoodsType || ':' ||"
                                  " GoodsPrice::text || ':' || GoodsQTY::text, ',' order by GoodsID) from TableGoods"
                                  " where TableTypeID = '001'")),
              QStringLiteral("1001:啤酒:酒水:8.0000:0.0000,1002:可乐:酒水:5.5000:0.0000"));
}

TEST(StaffForms, EditingKeepsThePasswordUnlessBothFieldsTakeANewOne)
{
    OfficeDatabase db;
    db.AddOperator(QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("002"), {});
    db.Exec(QStringLiteral("update PersonnelInfo set pDept = '001', pDuty = '002' where pID = '0001'"));
    auto form = Shown<TStaffForm>();
    // Edits 0001 through the dialog. A null `password` means that the two password fields are not
    // touched at all, which is a different case from typing an empty text. The row is clicked
    // afresh each time, so one call does not rely on where the last one left the grid.
    auto edit = [&](const QString &name, const QString &password, const QString &confirm) {
        ClickRow(*form, QStringLiteral("pID"), QStringLiteral("0001"));
        OnModal([&](QWidget *dialog) {
            auto *person = static_cast<TStaffDialog *>(dialog);
            EXPECT_EQ(person->windowTitle(), QStringLiteral("修改员工"));
            // The number is the key by which other records name a person, so the dialog shows it
            // but does not let it be changed.
            EXPECT_FALSE(person->KWEdit1->isEnabled());
            EXPECT_EQ(person->KWComboBox2->currentText(), QStringLiteral("服务员"));
            SaveShot(person, QStringLiteral("halloffice-staff-dialog"));
            Type(person->KWEdit2, name);
            if (!password.isNull()) {
                Type(person->KWEdit3, password);
                Type(person->KWEdit4, confirm);
            }
            Click(person->btnOK);
        });
        Click(form->KWPNGButton2);
    };
    edit(QStringLiteral("李四"), QString(), QString());
    const QString stored = Text(QStringLiteral("select pPassWord from PersonnelInfo where pID = '0001'"));
    // The stored value is not compared as text; OperatorPasswordMatches tells whether a typed
    // password fits it. After an edit of the name alone, the old "123" must still fit.
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("123"), stored));
    EXPECT_EQ(Text(QStringLiteral("select pName from PersonnelInfo where pID = '0001'")), QStringLiteral("李四"));
    EXPECT_EQ(form->Current(QStringLiteral("pID")), QStringLiteral("0001"));

    db.prompts.Clear();
    // Two different entries are refused with one message and the dialog is cancelled by OnModal.
    // The next call enters the same password twice, and then the new one must fit and the old one
    // no longer.
    edit(QStringLiteral("李四"), QStringLiteral("abc"), QStringLiteral("abd"));
    EXPECT_EQ(db.prompts.Texts(), QStringList{"用户密码与确认密码不一致! "});
    edit(QStringLiteral("李四"), QStringLiteral("abc"), QStringLiteral("abc"));
    const QString changed = Text(QStringLiteral("select pPassWord from PersonnelInfo where pID = '0001'"));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("abc"), changed));
    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("123"), changed));

    // The super user is neither edited nor deleted.
    Click(form->KWTreeView1->viewport());
    QTreeWidget *groups = form->KWTreeView1;
    // The first entry of the group tree is chosen so that the list includes the super user;
    // ClickRow fails if admin is not in it.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier,
                      groups->visualItemRect(groups->topLevelItem(0)).center());
    QApplication::processEvents();
    ClickRow(*form, QStringLiteral("pName"), QStringLiteral("admin"));
    db.prompts.Clear();
    Click(form->KWPNGButton2);
    Click(form->KWPNGButton3);
    // One message for each button and nothing else: the edit dialog does not open, and the delete
    // does not ask before it refuses.
    EXPECT_EQ(db.prompts.Texts(), (QStringList{"不能修改超级用户信息！", "不能删除超级用户信息！"}));
}

// Another station's front desk holds the staff row in a transaction that does not end: the save
// waits for it no longer than every program waits for a lock, then names that station, its
// program and the record, and the dialog keeps what was typed; once the row is free the same OK
// saves it.
TEST(StaffForms, ARowAnotherStationHoldsIsToldWithinTheBoundOfEveryLockWait)
{
    OfficeDatabase db;
    db.AddOperator(QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("002"), {});
    db.Exec(QStringLiteral("update PersonnelInfo set pDept = '001', pDuty = '002' where pID = '0001'"));
    auto form = Shown<TStaffForm>();
    ClickRow(*form, QStringLiteral("pID"), QStringLiteral("0001"));
    // Both values are measured inside the dialog's answer and checked after it has closed. The
    // starting values, -1 and false, make the checks fail if the answer never ran.
    qint64 waited = -1;
    bool open = false;
    const auto seen = OnModal([&](QWidget *dialog) {
        auto *person = static_cast<TStaffDialog *>(dialog);
        Type(person->KWEdit2, QStringLiteral("李四"));
        {
            // Held for longer than anyone should wait.
            THeldLock held(QStringLiteral("select 1 from PersonnelInfo where pID = '0001' for update"), 15000,
                           SessionName(TProgram::Desk, QStringLiteral("02")));
            QElapsedTimer clock;
            clock.start();
            Click(person->btnOK);
            waited = clock.elapsed();
            // Visibility is noted before the row is let go, so it describes the dialog right after
            // the failed save and not after the second OK.
            open = person->isVisible();
            held.LetGo();
        }
        Click(person->btnOK);
    });
    Click(form->KWPNGButton2);
    EXPECT_TRUE(*seen);
    // The lower bound shows that the save really waited for the lock, with 100 ms allowed for
    // timer differences. The upper one allows 3 seconds on top of the timeout for the rest of the
    // work, so a second full wait on a slow path would show up.
    EXPECT_GE(waited, kLockTimeoutSeconds * 1000 - 100);
    EXPECT_LT(waited, kLockTimeoutSeconds * 1000 + 3000);
    EXPECT_TRUE(open);
    EXPECT_EQ(db.prompts.Texts(),
              QStringList{"站点[02]（前台）正在使用同一员工信息，等待超时，这次操作没有完成，请稍后重试。"});
    // The name was typed once, before the first OK. Finding it stored after the second OK proves
    // that the failed save left the field as it was.
    EXPECT_EQ(Text(QStringLiteral("select pName from PersonnelInfo where pID = '0001'")), QStringLiteral("李四"));
}

// Staff rows that come from a script, and not from the form, must still suit the form: each has to
// open with its department and duty resolved, save without a complaint and have a password that
// the login accepts.
TEST(StaffForms, TheSampleRestaurantsStaffAreListedEditedAndLogIn)
{
    OfficeDatabase db;
    TestDatabase::runScriptFile(db.database.server(), db.database.name(), QStringLiteral(DESK_FIXTURE_SQL));
    auto form = Shown<TStaffForm>();
    Click(form->CheckBox1); // the disabled ones too
    QStringList listed;
    // The rows are read through the proxy, which is what the grid shows after sorting and
    // filtering. The expected list therefore fixes the order on the screen as well as the rows.
    for (int r = 0; r < form->cxGrid1->Proxy()->rowCount(); ++r)
        listed << form->cxGrid1->Proxy()->index(r, 0).data().toString();
    EXPECT_EQ(listed, (QStringList{"0000", "0001", "0002"}));
    const struct {
        const char *id;
        const char *department;
        const char *duty;
    } staff[] = {{"0001", "前厅部", "收银员"}, {"0002", "前厅部", "服务员"}};
    for (const auto &person : staff) {
        SCOPED_TRACE(person.id);
        ClickRow(*form, QStringLiteral("pID"), QString::fromUtf8(person.id));
        const auto seen = OnModal([&](QWidget *dialog) {
            auto *edit = static_cast<TStaffDialog *>(dialog);
            EXPECT_EQ(edit->KWComboBox1->currentText(), QString::fromUtf8(person.department));
            EXPECT_EQ(edit->KWComboBox2->currentText(), QString::fromUtf8(person.duty));
            // The note is the only field changed. An empty prompt list then proves that everything
            // else in the sample row passes the checks of the dialog as it stands.
            Type(edit->KWMemo1, QStringLiteral("样例"));
            Click(edit->btnOK);
        });
        db.prompts.Clear();
        Click(form->KWPNGButton2);
        EXPECT_TRUE(*seen);
        EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
        EXPECT_EQ(Text(QStringLiteral("select pMemo from PersonnelInfo where pID = '%1'").arg(person.id)), "样例");
    }
    // The passwords are stored as the staff form stores one, and 张三 logs in with "123".
    for (const char *id : {"0001", "0002"}) {
        const QString stored = Text(QStringLiteral("select pPassWord from PersonnelInfo where pID = '%1'").arg(id));
        // Two separate conditions: the value has the form of a stored hash, and "123" fits it. The
        // first would fail if the script held the password as plain text, even where the second
        // might still pass.
        EXPECT_TRUE(IsOperatorPasswordHash(stored)) << id;
        EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("123"), stored)) << id;
    }
    db.Exec(QStringLiteral("update SetPowerGroup set sPower5 = '1' where sID = '002'"));
    TOperatorLoginForm login(BackOfficeLogin());
    EXPECT_TRUE(TypeLogin(login, QStringLiteral("0001"), QStringLiteral("123")))
        << db.prompts.Texts().join("|").toStdString();
}

// A database with nobody but the administrator, 0000, offers 0001 as the first new number. The
// offer can be overtyped: a number in use is refused with the dialog left open, and a free one
// further on, 0007, is taken.
TEST(StaffForms, NewStaffNumbersAndRefusals)
{
    OfficeDatabase db;
    auto form = Shown<TStaffForm>();
    OnModal([](QWidget *dialog) {
        auto *person = static_cast<TStaffDialog *>(dialog);
        EXPECT_EQ(person->KWEdit1->text(), QStringLiteral("0001"));
        EXPECT_TRUE(person->KWEdit1->hasFocus());
        Type(person->KWEdit1, QStringLiteral("0000"));
        Type(person->KWEdit2, QStringLiteral("王五"));
        Type(person->KWEdit3, QStringLiteral("9"));
        Type(person->KWEdit4, QStringLiteral("9"));
        // Enter moves on through the lists as through the edits, leaving each value alone.
        const QList<TKWComboBox *> lists{person->KWComboBox1, person->KWComboBox2, person->KWComboBox3,
                                         person->KWComboBox4, person->SexCombo};
        QList<int> chosen;
        for (TKWComboBox *list : lists)
            chosen << list->currentIndex();
        // The walk starts in the edit just before the first list. Each Enter must land on the next
        // of the five lists, and a sixth must leave the last one, so that no list traps the
        // keyboard.
        person->KWEdit7->setFocus();
        for (int i = 0; i < lists.size(); ++i) {
            PressKey(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            EXPECT_EQ(QApplication::focusWidget(), lists[i]) << i;
        }
        PressKey(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_NE(QApplication::focusWidget(), lists.last());
        // The indexes were noted before the walk. Comparing them afterwards catches a list that
        // treats Enter as a choice and changes its value in passing.
        for (int i = 0; i < lists.size(); ++i)
            EXPECT_EQ(lists[i]->currentIndex(), chosen[i]) << i;
        // A new person has no group chosen and the save insists on one, so the first group is
        // picked here. The only refusal left is then the number that is in use.
        Choose(person->KWComboBox3, 0);
        Click(person->btnOK);
        Type(person->KWEdit1, QStringLiteral("0007"));
        Click(person->btnOK);
    });
    Click(form->KWPNGButton1);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"用户编号已经存在! "});
    // The four columns run together: name 王五, quick code WW, state 1 and sex 男. The test typed the
    // name alone; the other three were filled in by the dialog.
    EXPECT_EQ(Text(QStringLiteral("select pName || pJM || pState || pSex from PersonnelInfo where pID = '0007'")),
              QStringLiteral("王五WW1男"));
    EXPECT_TRUE(OperatorPasswordMatches(
        QStringLiteral("9"), Text(QStringLiteral("select pPassWord from PersonnelInfo where pID = '0007'"))));
    EXPECT_TRUE(form->Locate(QStringLiteral("pID"), QStringLiteral("0007")));
}

// A new person is in no rights group until the person adding chooses one: the list starts
// empty (the first group by number is the administrators', every right and the largest
// round-off), the save refuses without one with the focus on the list and stores nothing, and the
// group chosen is the one stored. The routine refuses a staff member without a group whoever
// calls it.
TEST(StaffForms, ANewPersonIsInNoRightsGroupUntilOneIsChosen)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into SetPowerGroup (sID, sName) values ('002', '服务员组'), ('003', '收银组')"));
    auto form = Shown<TStaffForm>();
    const auto seen = OnModal([&](QWidget *dialog) {
        auto *person = static_cast<TStaffDialog *>(dialog);
        EXPECT_EQ(person->KWComboBox3->currentIndex(), -1);
        EXPECT_EQ(person->KWComboBox3->currentText(), QString());
        // One group comes with the database and two were inserted, so there are three to choose
        // from while none is selected.
        EXPECT_EQ(person->KWComboBox3->count(), 3);
        SaveShot(person, QStringLiteral("halloffice-staff-dialog-new"));
        Type(person->KWEdit2, QStringLiteral("小王"));
        Click(person->btnOK);
        EXPECT_TRUE(person->isVisible());
        EXPECT_TRUE(person->KWComboBox3->hasFocus());
        // The one row is the administrator, which shows that the refused save stored nothing.
        EXPECT_EQ(Text(QStringLiteral("select count(*) from PersonnelInfo")), QStringLiteral("1"));
        Choose(person->KWComboBox3, 1);
        EXPECT_EQ(person->KWComboBox3->currentText(), QStringLiteral("服务员组"));
        Click(person->btnOK);
    });
    Click(form->KWPNGButton1);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"请选择所属权限组! "});
    EXPECT_EQ(Text(QStringLiteral("select pName || ' ' || pPowerGroupID from PersonnelInfo where pID = '0001'")),
              QStringLiteral("小王 002"));

    TStaff nobody;
    nobody.Id = QStringLiteral("0002");
    nobody.Name = QStringLiteral("小李");
    nobody.Password = QStringLiteral("1");
    // The routine is called directly, without the dialog's own check. A null group and one of a
    // single blank must both count as no group; testing for an empty text alone would let the
    // blank through.
    for (const QString &group : {QString(), QStringLiteral(" ")}) {
        nobody.Group = group;
        try {
            AddStaff(nobody);
            // Reached only if AddStaff returns without throwing. Without this line a routine that
            // stored the person would pass the loop unnoticed.
            ADD_FAILURE() << "stored without a group";
        } catch (const ERefused &e) {
            EXPECT_EQ(e.Text(), QStringLiteral("请选择所属权限组! "));
        }
    }
    EXPECT_EQ(Text(QStringLiteral("select count(*) from PersonnelInfo where pID = '0002'")), QStringLiteral("0"));
}

// A staff member whom documents and hand-overs name is kept, stopped, by the delete, and the
// number never goes to someone new: nor one that an older program's deletion left in the
// records. The documents keep the name they showed.
TEST(StaffForms, ANumberTheRecordsNameIsNeverGivenToSomeoneNew)
{
    // Two numbers are in the records in different ways: 0007 is a person named as buyer in a stock
    // document, while 0008 appears in a hand-over although no such person exists any more.
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into PersonnelInfo (pID, pName, pDept, pDuty, pPowerGroupID, pState) values"
                           " ('0007', '钱七', '001', '002', '001', 1)"));
    db.Exec(QStringLiteral("insert into DepotInto (DID, dDate, dDepotId, dAdmin, dBuyer, dWareHM, dProvide) values"
                           " ('DI01', '2026-12-15', '000', '0000', '0007', '0000', 'Y01')"));
    db.Exec(QStringLiteral("insert into HandOver (bUser, bDate) values ('0008', '2026-12-15 08:00:00')"));
    auto form = Shown<TStaffForm>();
    ASSERT_TRUE(form->Locate(QStringLiteral("pID"), QStringLiteral("0007")));
    db.prompts.Clear();
    Click(form->KWPNGButton3);
    // The question already tells what will happen and counts the documents that name the person,
    // one purchase here. The second message reports that the person was stopped and not deleted,
    // and the state in the row goes from 1 to 0.
    EXPECT_EQ(
        db.prompts.Texts(),
        QStringList({"员工[钱七]仍被库存单据引用（采购入库1张）。删除后该员工保留为停用（勾选“显示禁用员工”可见），"
                     "编号0007不再给新员工使用。您确认要删除吗?",
                     "员工[钱七]已停用。"}));
    EXPECT_EQ(Text(QStringLiteral("select pName || pState from PersonnelInfo where pID = '0007'")),
              QStringLiteral("钱七0"));
    // The document holds the number and not the name. Joining it to the staff table still gives 钱七
    // because the row was kept.
    EXPECT_EQ(Text(QStringLiteral("select p.pName from DepotInto d join PersonnelInfo p on p.pID = d.dBuyer")),
              QStringLiteral("钱七"));

    db.prompts.Clear();
    // Three saves from one dialog: 0007 is refused because its stopped row still exists, 0008
    // because a hand-over names it, and 0009 goes through. The two refusals have different texts,
    // so the person can tell which case it is.
    OnModal([](QWidget *dialog) {
        auto *person = static_cast<TStaffDialog *>(dialog);
        Type(person->KWEdit1, QStringLiteral("0007"));
        Type(person->KWEdit2, QStringLiteral("新人"));
        Choose(person->KWComboBox3, 0);
        Click(person->btnOK);
        Type(person->KWEdit1, QStringLiteral("0008"));
        Click(person->btnOK);
        Type(person->KWEdit1, QStringLiteral("0009"));
        Click(person->btnOK);
    });
    Click(form->KWPNGButton1);
    EXPECT_EQ(db.prompts.Texts(),
              QStringList({"用户编号已经存在! ", "用户编号[0008]仍被交班记录使用，不能给新员工，请换一个编号! "}));
    EXPECT_EQ(Text(QStringLiteral("select string_agg(pID || pName, ' ' order by pID) from PersonnelInfo"
                                  " where pID in ('0007', '0008', '0009')")),
              QStringLiteral("0007钱七 0009新人"));
}

// A person's commission rates leave with them: deleted without history, the number is free and
// whoever is given it next starts without rates; kept, stopped, because a record names them, the
// person keeps their rates with the number. The every-waiter rate stays.
TEST(StaffForms, CommissionRatesLeaveWithTheDeletedPerson)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into GType (tID, tName) values (2, '热菜')"));
    db.Exec(QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gSellM, gIsSell) values"
                           " ('G001', 2, '宫保鸡丁', 38, 1)"));
    db.Exec(QStringLiteral("insert into PersonnelInfo (pID, pName, pDept, pDuty, pPowerGroupID, pState) values"
                           " ('0005', '赵五', '001', '002', '001', 1), ('0007', '钱七', '001', '002', '001', 1)"));
    db.Exec(QStringLiteral("insert into HandOver (bUser, bDate) values ('0007', '2026-12-15 08:00:00')"));
    db.Exec(QStringLiteral("insert into SetDeduct (sGoodsID, sWaiterID, sDeduct) values ('G001', '0005', 5),"
                           " ('G001', '0007', 3), ('G001', 'TC000', 1)"));
    // All rates on one line, ordered by waiter. trim_scale drops the trailing zeros, so a stored
    // 5.0000 reads "0005 5" and the expected texts do not depend on the column's decimals.
    const QString rates = QStringLiteral("select string_agg(sWaiterID || ' ' || trim_scale(sDeduct), ', ' order by"
                                         " sWaiterID) from SetDeduct");
    auto form = Shown<TStaffForm>();
    const struct {
        // The expected text is the same after both deletes, for different reasons. The first
        // removes 0005 together with the rate of 5. The second finds 0007 in a hand-over, so the
        // person is only stopped and the rate of 3 stays.
        const char *id;
        const char *rates; // afterwards
    } deletes[] = {{"0005", "0007 3, TC000 1"}, {"0007", "0007 3, TC000 1"}};
    for (const auto &d : deletes) {
        SCOPED_TRACE(d.id);
        ClickRow(*form, QStringLiteral("pID"), QString::fromLatin1(d.id));
        Click(form->KWPNGButton3);
        EXPECT_EQ(Text(rates), QString::fromUtf8(d.rates));
    }
    // "00070" is the number 0007 followed by the state 0. 0005 contributes nothing because its row
    // is gone.
    EXPECT_EQ(Text(QStringLiteral("select string_agg(pID || pState, ' ' order by pID) from PersonnelInfo"
                                  " where pID in ('0005', '0007')")),
              QStringLiteral("00070"));

    // The freed number is given to someone new. The commissions form must then show no rate under
    // 0005, which it would if the old rate had stayed behind in SetDeduct.
    OnModal([](QWidget *dialog) {
        auto *person = static_cast<TStaffDialog *>(dialog);
        Type(person->KWEdit1, QStringLiteral("0005"));
        Type(person->KWEdit2, QStringLiteral("新人"));
        Choose(person->KWComboBox3, 0);
        Click(person->btnOK);
    });
    Click(form->KWPNGButton1);
    EXPECT_EQ(Text(QStringLiteral("select pName from PersonnelInfo where pID = '0005'")), QStringLiteral("新人"));
    auto commissions = Shown<TCommissionsForm>();
    EXPECT_FALSE(commissions->Locate(QStringLiteral("sWaiterID"), QStringLiteral("0005")));
    EXPECT_TRUE(commissions->Locate(QStringLiteral("sWaiterID"), QStringLiteral("0007")));
}

// The name "admin" passes every rights test: the administrator the database ships with keeps it
// and no one else gets it, neither through the staff dialog (a new person, a rename) nor through
// the routines it calls; a name that passes no rights test is stored as typed.
TEST(StaffForms, NoOneButTheShippedAdministratorIsNamedAdmin)
{
    OfficeDatabase db;
    db.AddOperator(QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("002"), {});
    db.Exec(QStringLiteral("update PersonnelInfo set pDept = '001', pDuty = '002' where pID = '0001'"));
    const QString refused = QStringLiteral("用户姓名不能为admin，该名称只属于超级用户! ");
    const QString staff =
        QStringLiteral("select string_agg(pID || ' ' || pName, ', ' order by pID) from PersonnelInfo");
    auto form = Shown<TStaffForm>();
    // The cases run in order on the same two rows, and each gives the staff list expected after
    // it. The last one is stored, so from then on 0001 is called "Admin", which the checks on the
    // routines below rely on.
    const struct {
        const char *what;
        bool add;
        const char *name;
        QStringList prompts;
        const char *staff; // afterwards
    } cases[] = {
        {"a new person", true, "admin", {refused}, "0000 admin, 0001 张三"},
        {"a new person, with blanks around", true, " admin ", {refused}, "0000 admin, 0001 张三"},
        {"a rename", false, "admin", {refused}, "0000 admin, 0001 张三"},
        {"a rename that passes no rights test", false, "Admin", {}, "0000 admin, 0001 Admin"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.prompts.Clear();
        if (!c.add)
            ClickRow(*form, QStringLiteral("pID"), QStringLiteral("0001"));
        OnModal([&](QWidget *dialog) {
            auto *person = static_cast<TStaffDialog *>(dialog);
            Type(person->KWEdit2, QString::fromUtf8(c.name));
            Click(person->btnOK);
            // Checked while the dialog is still open, since a refusal must leave the cursor in the
            // name. The new persons have no rights group either, yet only the name is complained
            // about, so the name is checked before the group.
            if (!c.prompts.isEmpty())
                EXPECT_TRUE(person->KWEdit2->hasFocus());
        });
        Click(c.add ? form->KWPNGButton1 : form->KWPNGButton2);
        EXPECT_EQ(db.prompts.Texts(), c.prompts);
        EXPECT_EQ(Text(staff), QString::fromUtf8(c.staff));
    }

    // The routines refuse it whoever calls them; the administrator's own row keeps it.
    const auto refusal = [](const std::function<bool()> &write) {
        try {
            write();
        } catch (const ERefused &e) {
            return e.Text();
        }
        return QString();
    };
    TStaff named;
    named.Name = QStringLiteral("admin");
    named.Password = kUnchangedPassword;
    named.Dept = named.Duty = named.Group = QStringLiteral("001");
    for (const char *id : {"0002", "0001"}) {
        named.Id = QString::fromLatin1(id);
        // 0002 does not exist and goes through AddStaff, 0001 does and goes through UpdateStaff,
        // so both ways of writing a person are covered.
        EXPECT_EQ(refusal([&] { return QString::fromLatin1(id) == "0002" ? AddStaff(named) : UpdateStaff(named); }),
                  refused)
            << id;
    }
    named.Id = kAdministratorId;
    // The same name is accepted when the row is the administrator's own. The list afterwards shows
    // that neither refused call has changed anything.
    EXPECT_EQ(refusal([&] { return UpdateStaff(named); }), QString());
    EXPECT_EQ(Text(staff), QStringLiteral("0000 admin, 0001 Admin"));
}

// One dialog sets a rate for each pair of ticked staff and chosen goods. One pair, 1001 for 0003,
// already has a rate of 9, so the test also shows what happens to a rate that is entered again.
TEST(StaffForms, CommissionsForTwoStaffAndThreeGoods)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into GType (tID, tName) values (2, '酒水')"));
    db.Exec(QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gSellM, gIsSell) values"
                           " ('1001', 2, '啤酒', 8, 1), ('1002', 2, '可乐', 5, 1), ('1003', 2, '果汁', 6, 1)"));
    db.Exec(QStringLiteral("insert into PersonnelInfo (pID, pName, pDept, pDuty, pPowerGroupID, pState) values"
                           " ('0003', '服务甲', '001', '002', '001', 1), ('0004', '服务乙', '001', '002', '001', 1)"));
    db.Exec(QStringLiteral("insert into SetDeduct (sGoodsID, sWaiterID, sDeduct) values ('1001', '0003', 9)"));
    auto form = Shown<TCommissionsForm>();
    OnModal([&](QWidget *dialog) {
        auto *add = static_cast<TCommissionAddDialog *>(dialog);
        // OK with nobody ticked is refused at once, and the dialog stays open for the rest of the
        // entry.
        Click(add->btnOK);
        EXPECT_EQ(db.prompts.Texts(), QStringList{"请选择提成员工！"});
        for (int row : {1, 2}) {
            QListWidget *staff = add->lstStaff;
            const QRect r = staff->visualItemRect(staff->item(row));
            staff->setCurrentRow(row);
            QTest::keyClick(staff, Qt::Key_Space);
            EXPECT_EQ(staff->item(row)->checkState(), Qt::Checked) << r.y();
        }
        QTreeWidget *tree = add->Picker->tvGoods;
        const QPoint type = tree->visualItemRect(tree->topLevelItem(0)).center();
        // A single click followed by a double click on the type, as a mouse would send them, must
        // choose its three goods once each and without doubles.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, type);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, type);
        QApplication::processEvents();
        EXPECT_EQ(add->Selected->Ids(), (QStringList{"1001", "1002", "1003"}));
        Type(add->KWFloatEdit3, QStringLiteral("1.5"));
        // Enter in the rate hands it to the chosen goods. The third row is checked, so a rate that
        // reached the first row alone would be noticed.
        PressKey(add->KWFloatEdit3, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(add->Selected->Row(2)[3], QStringLiteral("1.50"));
        SaveShot(add, QStringLiteral("halloffice-commission-dialog"));
        Click(add->btnOK);
    });
    Click(form->KWPNGButton1);
    // Two staff times three goods make 6 rows, and 6 times 1.5 is 9.0000. The old rate of 9 is
    // therefore replaced: had it been kept, the sum would be 16.5000, and had it been doubled,
    // there would be 7 rows.
    EXPECT_EQ(Text(QStringLiteral("select count(*) || ':' || sum(sDeduct)::text from SetDeduct")),
              QStringLiteral("6:9.0000"));
    EXPECT_EQ(form->cxGrid1->Model()->rowCount(), 6);

    // One rate changed through its own dialog.
    ClickRow(*form, QStringLiteral("gName"), QStringLiteral("果汁"));
    // 果汁 now has two rows, one for each of the two staff, so the goods name does not identify a
    // rate. The row's id is noted to check that this very rate was changed and is still the
    // current row afterwards.
    const QString id = form->Current(QStringLiteral("id"));
    OnModal([](QWidget *dialog) {
        auto *get = static_cast<TCommissionEditDialog *>(dialog);
        Type(get->KWFloatEdit1, QStringLiteral("2"));
        Click(get->btnOK);
    });
    Click(form->KWPNGButton2);
    EXPECT_EQ(Text(QStringLiteral("select sDeduct::text from SetDeduct where id = %1").arg(id)),
              QStringLiteral("2.0000"));
    EXPECT_EQ(form->Current(QStringLiteral("id")), id);
}

// The host shows one page at a time and replaces it at each button. The rows inserted first give
// the pages something to list in the pictures.
TEST(BaseInfo, EachButtonEmbedsItsPage)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into CompIP (cid, cName, cIP, cType) values ('01', '收银台', '192.168.1.10', 1),"
                           " ('02', '服务器', '192.168.1.2', 0)"));
    db.Exec(QStringLiteral("insert into RoomInfo (rID, rName, rLowConsume, rType) values ('001', '大厅', 0, 1),"
                           " ('002', '包间', 300, 3)"));
    db.Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID, tSeatQty) values ('A01', 'A01', '001', 4),"
                           " ('A02', 'A02', '001', 4), ('V01', '牡丹厅', '002', 12)"));
    db.Exec(QStringLiteral("insert into UnDoCase (uCase) values ('点错'), ('客人离开')"));
    db.Exec(QStringLiteral(
        "insert into FoodMemo (mID, mType, mMemo, mPY) values ('01', 0, '少辣', 'SL'), ('02', 0, '不要葱', 'BYC')"));
    auto host = Shown<TBaseInfoForm>();
    ASSERT_NE(host->Page(), nullptr);
    EXPECT_EQ(host->Page()->objectName(), QStringLiteral("F_Site"));
    // The order must match the TPage values, because the loop uses one number both for the button
    // and for this list. A page added to the enum needs its name here in the same place.
    const QStringList pages{"F_Site",          "F_Room",    "F_TableInfo", "F_SetCancelBill",
                            "F_SetDepartment", "F_SetDuty", "F_FoodMemo"};
    for (int p = 0; p < TBaseInfoForm::pgCount; ++p) {
        // A QPointer turns null when its object is destroyed, so it can tell whether the old page
        // is really gone after the click. This holds for the first button too: the form opens on
        // F_Site, and pressing its button builds that page anew.
        QPointer<TBaseForm> before = host->Page();
        Click(host->PageButton(static_cast<TBaseInfoForm::TPage>(p)));
        EXPECT_TRUE(before.isNull());
        ASSERT_NE(host->Page(), nullptr);
        EXPECT_EQ(host->Page()->objectName(), pages[p]);
        EXPECT_TRUE(host->Page()->isVisible());
        // The page's parent must belong to the host's window; a page that had opened as a window
        // of its own would be visible as well and pass the check before this one.
        EXPECT_EQ(host->Page()->parentWidget()->window(), host.get());
        SaveShot(host.get(), QStringLiteral("halloffice-baseinfo-%1").arg(pages[p].mid(2).toLower()));
    }
}

TEST(FloorForms, StationsThroughTheirDialogKeepATypeTheyDoNotOffer)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into CompIP (cid, cName, cIP, cType) values ('01', '打印', '10.0.0.9', 3)"));
    auto form = Shown<TStationsForm>();
    // Type 3 has no name among the types the form knows, so the list shows the bare number instead
    // of an empty cell.
    EXPECT_EQ(form->Current(QStringLiteral("cTypeName")), QStringLiteral("3"));
    OnModal([&](QWidget *dialog) {
        auto *comp = static_cast<TStationDialog *>(dialog);
        EXPECT_EQ(comp->windowTitle(), QStringLiteral("添加站点"));
        // OK is pressed with both fields empty and again with the name filled in. One message each
        // time, the name first, shows that the checks run in order and stop at the first failure.
        Click(comp->btnOK);
        Type(comp->KWEdit1, QStringLiteral("前台"));
        Click(comp->btnOK);
        EXPECT_EQ(db.prompts.Texts(), (QStringList{"站点名称不能为空！", "站点IP不能为空！"}));
        Type(comp->KWEdit2, QStringLiteral("10.0.0.5"));
        comp->KWComboBox1->setFocus();
        QTest::keyClick(comp->KWComboBox1, Qt::Key_Down);
        Click(comp->btnOK);
    });
    Click(form->KWPNGButton1);
    EXPECT_EQ(Text(QStringLiteral("select cName || cIP || cType from CompIP where cid = '02'")),
              QStringLiteral("前台10.0.0.51"));

    ClickRow(*form, QStringLiteral("cid"), QStringLiteral("01"));
    OnModal([](QWidget *dialog) {
        auto *comp = static_cast<TStationDialog *>(dialog);
        Type(comp->KWEdit1, QStringLiteral("厨打"));
        Click(comp->btnOK);
    });
    Click(form->KWPNGButton2);
    // The name was changed and the type not touched. Type 3 is not among those the dialog offers,
    // so a save that took the type from the list alone would lose it.
    EXPECT_EQ(Text(QStringLiteral("select cName || cType from CompIP where cid = '01'")), QStringLiteral("厨打3"));
    EXPECT_EQ(form->Current(QStringLiteral("cid")), QStringLiteral("01"));
}

namespace {

// Records the templates shown and the rows bound to them.
class RecordedReports : public TReportUi {
public:
    // Puts itself in place of the current report window for as long as it lives and gives the
    // earlier one back at the end. An instance must therefore outlive the clicks it records, and
    // nested ones must end in reverse order.
    RecordedReports() { m_previous = SetReportUi(this); }
    ~RecordedReports() override { SetReportUi(m_previous); }
    void Preview(TReport &report) override
    {
        // Only the file name is recorded, since the folder in front of it is the test's own and
        // differs from run to run.
        calls << QStringLiteral("preview ") + QFileInfo(report.FileName()).fileName();
    }
    void Design(TReport &report) override
    {
        calls << QStringLiteral("design ") + QFileInfo(report.FileName()).fileName();
    }
    QStringList calls;

private:
    // Not owned: it is kept just to be put back by the destructor.
    TReportUi *m_previous;
};

} // namespace

TEST(StaffForms, PrintMenuPreviewsAndDesignsTheStaffTemplate)
{
    OfficeDatabase db;
    RecordedReports reports;
    auto form = Shown<TStaffForm>();
    QMenu *menu = form->PrintMenu;
    // Without its template the person is told which file is missing.
    QTimer::singleShot(0, [menu] {
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions()[0]).center());
    });
    Click(form->KWPNGButton7);
    QApplication::processEvents();
    // ASSERT is needed for the count, since the next lines read the first entry. The missing
    // template must be reported as an error that names the file, and neither preview nor design
    // may have started.
    ASSERT_EQ(db.prompts.Entries().size(), 1);
    EXPECT_EQ(db.prompts.Entries()[0].kind, TPromptKind::Error);
    EXPECT_TRUE(db.prompts.Texts()[0].contains(QStringLiteral("FrPersonManage.fr3")));
    EXPECT_TRUE(reports.calls.isEmpty());

    // The template is copied into the report folder under the test's own folder, after which the
    // same menu must find it without the form being opened again.
    QDir(db.folder.path()).mkpath(QStringLiteral("report"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HALL_DIST_DIR "/report/FrPersonManage.fr3"),
                            db.folder.path() + QStringLiteral("/report/FrPersonManage.fr3")));
    for (int entry : {0, 1}) {
        // `entry` is captured by value because the lambda runs later, from the event loop. Entry 0
        // is the preview and entry 1 the design, as the recorded calls show.
        QTimer::singleShot(0, [menu, entry] {
            QAction *action = menu->actions()[entry];
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        });
        Click(form->KWPNGButton7);
        QApplication::processEvents();
    }
    EXPECT_EQ(reports.calls, (QStringList{"preview FrPersonManage.fr3", "design FrPersonManage.fr3"}))
        << db.prompts.Texts().join("|").toStdString();
}

// Follows data from the office's dialogs to what the front desk reads: a waiter who can log in, a
// room, and a table with that waiter. The order matters, since the table needs both the room and
// the waiter to exist.
TEST(MasterData, FrontDeskRunsOnDataEnteredHere)
{
    OfficeDatabase db;
    // A waiter through the staff dialog, who then logs in.
    auto staff = Shown<TStaffForm>();
    OnModal([](QWidget *dialog) {
        auto *person = static_cast<TStaffDialog *>(dialog);
        Type(person->KWEdit2, QStringLiteral("小王"));
        Type(person->KWEdit3, QStringLiteral("88"));
        Type(person->KWEdit4, QStringLiteral("88"));
        // The duty is looked up by its text because the waiter chooser opened further down has to
        // list this person.
        Choose(person->KWComboBox2, person->KWComboBox2->findText(QStringLiteral("服务员")));
        Choose(person->KWComboBox3, 0);
        Click(person->btnOK);
    });
    Click(staff->KWPNGButton1);
    {
        TOperatorLoginForm login(BackOfficeLogin());
        EXPECT_TRUE(TypeLogin(login, QStringLiteral("0001"), QStringLiteral("88")))
            << db.prompts.Texts().join(";").toStdString();
    }

    // A room, then a table in it whose default waiter is chosen by number.
    auto rooms = Shown<TRoomsForm>();
    OnModal([](QWidget *dialog) {
        auto *room = static_cast<TRoomDialog *>(dialog);
        Type(room->KWEdit2, QStringLiteral("大厅"));
        Type(room->KWFloatEdit1, QStringLiteral("200"));
        Click(room->btnOK);
    });
    Click(rooms->KWPNGButton1);
    auto tables = Shown<TTablesForm>();
    OnModal([](QWidget *dialog) {
        auto *table = static_cast<TTableDialog *>(dialog);
        EXPECT_TRUE(table->KWEdit1->hasFocus());
        Type(table->KWEdit1, QStringLiteral("b01"));
        PressKey(table->KWEdit1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_TRUE(table->KWEdit2->hasFocus());
        Type(table->KWEdit2, QStringLiteral("一号桌"));
        Type(table->KWIntEdit1, QStringLiteral("6"));
        // A second answer is queued from inside the first one. It runs when btnWaiter opens the
        // chooser on top of the table dialog, and it ends before that click returns, so the chosen
        // name can be checked right after it.
        OnModal([](QWidget *chooser) {
            auto *waiters = static_cast<TWaiterPicker *>(chooser);
            // The administrator exists too but is not offered; the one entry is the person entered
            // above.
            EXPECT_EQ(waiters->lvWaiters->topLevelItemCount(), 1);
            Type(waiters->edtSearch, QStringLiteral("0001"));
            PressKey(waiters->edtSearch, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        });
        Click(table->btnWaiter);
        EXPECT_EQ(table->edtWaiter->text(), QStringLiteral("小王"));
        Click(table->btnOK);
    });
    Click(tables->KWPNGButton1);
    EXPECT_EQ(tables->Current(QStringLiteral("tID")), QStringLiteral("b01"));

    QList<TRoomTab> tabs = ReadRoomTabs();
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs[0].Name, QStringLiteral("大厅"));
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    // The front desk's own loading routine is called here, not a query written for the test, so a
    // row the desk could not use would show up.
    LoadTableMap(TMapScope{}, 800, tiles, groups);
    ASSERT_EQ(tiles.size(), 1);
    // The number was typed as b01 and the office list shows it so, while the table map gives it in
    // capitals. Code that compares numbers from both sides has to allow for this.
    EXPECT_EQ(tiles[0].TableId, QStringLiteral("B01"));
    EXPECT_EQ(tiles[0].RoomId, QStringLiteral("001"));
    EXPECT_EQ(tiles[0].Seats, 6);
    // The waiter's number and name are both stored with the table, followed by state 0 for a table
    // that is free.
    EXPECT_EQ(Text(QStringLiteral("select tPersonnelID || tPersonnelName || tState from TableInfo")),
              QStringLiteral("0001小王0"));
}

// A room's edit, its write broken at the server: told why, the dialog stays and the room is as
// stored; unbroken, the new name is stored.
TEST(FloorForms, ARoomEditTheServerFailsIsToldAndChangesNothing)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into RoomInfo (rID, rName) values ('001', '大厅')"));
    // A trigger that raises an error stands in for a server failure. It breaks the update of the
    // room and nothing else, so the form can still read its list and open the dialog.
    db.Exec(QStringLiteral("create function fail_write() returns trigger language plpgsql as $$ begin raise exception "
                           "'disk full'; end $$"));
    auto form = Shown<TRoomsForm>();
    const struct {
        bool broken;
        const char *told; // after the two questions
        const char *stored;
    } cases[] = {{true, "修改餐厅信息失败！错误信息：ERROR:  disk full", "大厅"}, {false, nullptr, "大堂"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.broken ? "broken" : "unbroken");
        if (c.broken)
            db.Exec(QStringLiteral(
                "create trigger fail_write before update on RoomInfo for each row execute function fail_write()"));
        db.prompts.Clear();
        bool stayed = false;
        OnModal([&](QWidget *dialog) {
            auto *room = static_cast<TRoomDialog *>(dialog);
            Type(room->KWEdit2, QStringLiteral("大堂"));
            Click(room->btnOK);
            // Noted right after OK, before OnModal cancels the dialog that is still open; later it
            // would be closed in both cases.
            stayed = room->isVisible();
        });
        Click(form->KWPNGButton2);
        QStringList expected{QStringLiteral("您确认要修改您所选的餐厅吗？"),
                             QStringLiteral("您确认要修改餐厅设置信息？")};
        if (c.told)
            expected << QString::fromUtf8(c.told);
        // The server's error text can run on over further lines, so only the first line of each
        // prompt is compared.
        EXPECT_EQ(FirstLines(db.prompts.Texts()), expected);
        EXPECT_EQ(stayed, c.broken);
        EXPECT_EQ(Text(QStringLiteral("select rName from RoomInfo")), QString::fromUtf8(c.stored));
        if (c.broken)
            db.Exec(QStringLiteral("drop trigger fail_write on RoomInfo"));
    }
}

TEST(FloorForms, RoomInUseIsRefusedBeforeItsDialogAndFreeRoomGoesWithItsGoods)
{
    OfficeDatabase db;
    db.Exec(QStringLiteral("insert into RoomInfo (rID, rName) values ('001', '大厅')"));
    db.Exec(QStringLiteral("insert into TableGoods (TableTypeID, GoodsID, GoodsName) values ('001', '1001', '茶位')"));
    db.Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID, tState) values ('A1', 'A1', '001', 1)"));
    auto form = Shown<TRoomsForm>();
    EXPECT_EQ(form->cxGrid2->Model()->rowCount(), 1);
    // The answer does nothing, because here only the returned flag matters: it would turn true if
    // either button opened the room's dialog.
    const auto opened = OnModal([](QWidget *) {});
    Click(form->KWPNGButton2);
    Click(form->KWPNGButton3);
    EXPECT_FALSE(*opened);
    // Both buttons ask first and then refuse because table A1 is in use. The edit is stopped
    // before its dialog, so nobody fills in a form that could not be saved.
    EXPECT_EQ(db.prompts.Texts(),
              (QStringList{"您确认要修改您所选的餐厅吗？", "您所选的餐厅里的餐台正在使用, 不能修改! ",
                           "您确认要删除您所选的餐厅吗？", "您所选的餐厅里的餐台正在使用, 不能删除! "}));
    // The timer queued by OnModal may still be waiting, as no dialog ran an event loop. It is let
    // go here, while no dialog is open, so that it cannot act on a later one.
    QApplication::processEvents();

    db.Exec(QStringLiteral("update TableInfo set tState = 0"));
    // With the table free, the same button deletes the room together with its default goods in
    // TableGoods.
    Click(form->KWPNGButton3);
    EXPECT_EQ(form->cxGrid1->Model()->rowCount(), 0);
    EXPECT_EQ(Text(QStringLiteral("select count(*) from TableGoods")), QStringLiteral("0"));
    auto tables = Shown<TTablesForm>();
    // The table's own row is still in the database, but its room is gone and the tables form no
    // longer lists it. An empty list there does not mean that TableInfo is empty.
    EXPECT_EQ(tables->cxGrid1->Model()->rowCount(), 0);
    EXPECT_EQ(Text(QStringLiteral("select count(*) from TableInfo")), QStringLiteral("1"));
}
