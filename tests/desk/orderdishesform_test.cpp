// The ordering form reached as the operator does: table A2 selected on the map, the add-dishes
// command, keys sent to the form.
#include "desk/ordering/orderdishesform.h"
#include "service/billguard.h"
#include "service/orderlines.h"
#include "service/orderops.h"
#include "desk/tables/opentableform.h"
#include "desk/ordering/customdishform.h"
#include "desk/ordering/disposedishdialog.h"
#include "desk/ordering/dishnotesform.h"
#include "desk/ordering/setmealitemsform.h"
#include "devices/printqueue.h"
#include "devices/core/rawprinter.h"
#include "core/backup.h"
#include "core/gbk.h"
#include "core/restore.h"
#include "core/textutil.h"
#include "foundation/housegrid.h"
#include "foundation/inputdialog.h"
#include "tests/desk/deskwindow.h"
#include "tests/desk/hurrytold.h"
#include "tests/devices/printerlistener.h"
#include "tests/devices/ticketdishes.h"
#include "tests/support/firstlines.h"
#include "bench/support/windowstall.h"
#include "tests/support/heldtable.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"

#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTimer>

#include <optional>

namespace {

const QString kA2Bill = QStringLiteral("BI01261214001");

QVariant Value(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0);
}
QString Text(const QString &sql)
{
    return Value(sql).toString();
}
void Exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Pending lines of A2 as goods:quantity, oldest first.
QString Pending()
{
    return Text("select coalesce(string_agg(dGoodsID || ':' || trim_scale(dGoodsNum), ',' order by dID), '') "
                "from BillDetail where dBillID = '"
                + kA2Bill + "' and dIsTemp = 1");
}
QString Sold(const char *goods)
{
    return Text(QStringLiteral("select trim_scale(SaleQty) from SaleOut where GoodsID = '%1'").arg(goods));
}

QStringList GoodsIds(const TOrderDishesForm &f)
{
    QStringList ids;
    const QAbstractItemModel *m = f.grd_Goods->Proxy();
    for (int r = 0; r < m->rowCount(); ++r)
        ids << m->index(r, 0).data().toString();
    return ids;
}

// Runs `steps` on the dialog of type T once it is the modal window (it opens from the next
// action of the test); the steps close it.
template <class T>
void WhenShown(std::function<void(T &)> steps)
{
    QTimer::singleShot(0, [steps] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

// Types into whatever has the focus in `dialog`.
void TypeIntoFocus(QWidget *dialog, const QString &text)
{
    TypeInto(dialog->focusWidget(), text);
}

QAction *MenuItem(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

} // namespace

class OrderingForm : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterTableServiceCommands();
        RegisterOrderingForm();
        gOperatorId = QStringLiteral("0000");
        // A2 holds two sent lines, G001 x2 and G002 x2, counted in SaleOut; G002 is marked sold
        // out, G003 has no limit.
        Exec("update BillDetail set dIsTemp = 0 where dBillID = '" + kA2Bill + "'");
        Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G001', 50, 2), ('G002', 100, 2)");
        Exec("update GoodsInfo set gSaleOut = 1 where gID = 'G002'");
        ASSERT_TRUE(window->SelectTableTile("A2"));
    }

    // Runs the add-dishes command with `steps` done on the form while it is open; the form is
    // left with Esc unless a step closed it.
    void Order(const std::function<void(TOrderDishesForm &)> &steps)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TOrderDishesForm *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            ran = true;
            steps(*form);
            if (form->isVisible())
                PressKey(form, Qt::Key_Escape);
        });
        window->RunTableCommand(2);
        EXPECT_TRUE(ran);
    }

    // The kitchen tickets to `printer`, and one 宫保鸡丁 ordered and sent with PgDn, which closes the
    // form at once; the prompts then hold what the send told.
    void SendOneDishTo(const TPrinterListener &printer)
    {
        WriteSettingInt("KWComboBox_Hc", 1);
        WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
        Order([&](TOrderDishesForm &f) {
            TypeInto(f.ed_Find, "GBJD");
            PressKey(f.ed_Count, Qt::Key_Return);
            db->prompts.Clear();
            PressKey(&f, Qt::Key_PageDown);
            EXPECT_FALSE(f.isVisible());
        });
    }

    // The hot dishes' kitchen tickets to `hot`, the staples' to `staple`, and 宫保鸡丁 and 米饭
    // ordered and sent with PgDn, which closes the form at once, before either printer answers.
    void SendHotDishAndStaple(const TPrinterListener &hot, const TPrinterListener &staple)
    {
        WriteSettingInt("KWComboBox_Hc", 2);
        Exec(QStringLiteral("update GType set tPrint_Hc = 1, tPrintHc_Zd = 1, tPrintHc_Zd_Fs = 1, "
                            "tPrint_Hc_Dyj = case tID when 2 then '%1' else '%2' end")
                 .arg(hot.Name(), staple.Name()));
        Order([&](TOrderDishesForm &f) {
            TypeInto(f.ed_Find, "GBJD");
            PressKey(f.ed_Count, Qt::Key_Return);
            TypeInto(f.ed_Find, "MF");
            PressKey(f.ed_Count, Qt::Key_Return);
            db->prompts.Clear();
            PressKey(&f, Qt::Key_PageDown);
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(PendingStates(), "G001:1,G003:1");
            EXPECT_EQ(db->prompts.Texts(), QStringList());
        });
    }

    // The pending lines of A2 as goods:kitchen state, oldest first.
    static QString PendingStates()
    {
        return Text("select coalesce(string_agg(dGoodsID || ':' || dKitchenPrint, ',' order by dID), '') "
                    "from BillDetail where dBillID = '"
                    + kA2Bill + "' and dIsTemp = 1");
    }

    // The band over a bill holding a dish the kitchen never got and one it may have.
    const QString kBothKindsBand = QStringLiteral(
        "未送单：本桌有没有送到厨房的菜品和厨房单可能已经打印的菜品（红色），确定即送单；"
        "退出则删除没有送到的，保留厨房单可能已经打印的（仍在账单上，再次送单时重新打印并标明“补打”）。");

    // 退菜 of the newest line (Delete, the reason "上菜太慢", PgDn), as the person does it.
    void ReturnNewestLine()
    {
        Order([&](TOrderDishesForm &f) {
            EXPECT_EQ(f.bt_Delete->text(), "退菜");
            WhenShown<TDisposeDishDialog>([&](TDisposeDishDialog &d) {
                d.cbb_Memo->setFocus();
                TypeIntoFocus(&d, "上菜太慢");
                PressKey(&d, Qt::Key_PageDown);
            });
            PressKey(&f, Qt::Key_Delete);
        });
    }
};

TEST_F(OrderingForm, AQuantityBeyondTheBoundIsRefusedWhereItIsTyped)
{
    Order([&](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "JD");
        ASSERT_EQ(GoodsIds(f), QStringList({"G001"}));
        // 1e14 portions: the line's amount once wrapped negative and the bill settled for 0.00.
        f.ed_Count->selectAll();
        TypeInto(f.ed_Count, "100000000000000");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(db->prompts.Texts(), QStringList{"数量不能大于99999!"});
        EXPECT_EQ(Pending(), "");
        EXPECT_EQ(f.focusWidget(), f.ed_Count);
    });
    EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kA2Bill + "' and dGoodsNum > 99999"), "0");
}

// While the server is slow to answer a keystroke's search, the window goes on taking keys and
// painting, and the next keystroke's answer is the only one shown: the slower, older answer is
// dropped.
TEST_F(OrderingForm, ASlowSearchHoldsNoKeyAndItsOlderAnswerIsNeverShown)
{
    Order([&](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "G0");
        ASSERT_EQ(GoodsIds(f), QStringList({"G001", "G002", "G003"}));
        f.ed_Find->end(false); // typing goes on after the text, whatever the focus selected
        // Another session holds the goods table for 600 ms: a search of it waits that long.
        THeldTable held(QStringLiteral("GoodsInfo"), 600);
        QList<QStringList> shown;
        // Each list the grid takes: its rows go in (or it is reset).
        QObject::connect(f.grd_Goods->Model(), &QAbstractItemModel::modelReset, &f, [&] { shown << GoodsIds(f); });
        QObject::connect(f.grd_Goods->Model(), &QAbstractItemModel::rowsInserted, &f, [&] { shown << GoodsIds(f); });
        // The window's longest stretch without running its events, from here on.
        TWindowStall stall(5);
        // "G00" waits on the server; "G002" is typed 100 ms later, while it still does.
        QTimer::singleShot(100, &f, [&] {
            f.ed_Find->end(false);
            TypeAhead(f.ed_Find, "2");
        });
        TypeAhead(f.ed_Find, "0");
        AwaitAnswers();
        EXPECT_EQ(shown, QList<QStringList>({{"G002"}}));
        EXPECT_EQ(GoodsIds(f), QStringList({"G002"}));
        EXPECT_EQ(f.ed_Find->text(), "G002");
        EXPECT_LT(stall.WorstMs(), 300) << "the window was held while the server worked";
    });
}

// The form left while its search still waits on the server is shown nothing more, neither when
// its events run on before it is gone nor when it is gone at once (its read still running).
TEST_F(OrderingForm, AFormLeftWhileItsSearchReadsIsShownNothing)
{
    for (const bool eventsRunOn : {true, false}) {
        SCOPED_TRACE(eventsRunOn ? "events run on" : "gone at once");
        int rowsShown = 0;
        std::optional<THeldTable> held;
        Order([&](TOrderDishesForm &f) {
            TypeInto(f.ed_Find, "G0");
            f.ed_Find->end(false);
            held.emplace(QStringLiteral("GoodsInfo"), 600);
            // Counted on the model's own signals: they end with it.
            QAbstractItemModel *model = f.grd_Goods->Model();
            QObject::connect(model, &QAbstractItemModel::modelReset, model, [&] { ++rowsShown; });
            QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [&] { ++rowsShown; });
            // "G00" waits on the server; Esc leaves 100 ms later, while it still does.
            QTimer::singleShot(100, &f, [&] { PressKeyAhead(&f, Qt::Key_Escape); });
            TypeAhead(f.ed_Find, "0");
            if (eventsRunOn)
                AwaitAnswers();
            else
                PressKeyAhead(&f, Qt::Key_Escape);
        });
        held.reset();
        AwaitAnswers();
        EXPECT_EQ(rowsShown, 0);
        EXPECT_EQ(db->prompts.Texts(), QStringList());
        EXPECT_EQ(Pending(), "");
    }
}

TEST_F(OrderingForm, TypingAQuickCodeNarrowsTheListAndOneMatchIsAddedWithEnter)
{
    Order([&](TOrderDishesForm &f) {
        EXPECT_EQ(f.windowTitle(), "加单        餐厅:[001]大厅 餐台:[A2]二号桌");
        EXPECT_EQ(GoodsIds(f), QStringList({"G001", "G002", "G003"}));
        EXPECT_EQ(f.focusWidget(), f.ed_Find);
        TypeInto(f.ed_Find, "J"); // one character leaves the list as it is
        EXPECT_EQ(GoodsIds(f), QStringList({"G001", "G002", "G003"}));
        TypeInto(f.ed_Find, "D");
        EXPECT_EQ(GoodsIds(f), QStringList({"G001"}));
        EXPECT_EQ(f.focusWidget(), f.ed_Count);
        // The quantity typed over the "1" the focus selected.
        TypeInto(f.ed_Count, "2.5");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "G001:2.5");
        EXPECT_EQ(f.focusWidget(), f.ed_Find);
        EXPECT_EQ(f.ed_Find->text(), "");
        EXPECT_EQ(f.ed_Count->text(), "1");
        EXPECT_EQ(GoodsIds(f), QStringList({"G001", "G002", "G003"}));
        EXPECT_EQ(f.lb_Sum->text(), "    点餐数量：3    点餐总额：191.00    备注："); // 76 + 20 on the bill, 95 added
        // A character typed on the bill's lines goes on in the search; "+" and "-" never reach it.
        PressKey(&f, Qt::Key_Right);
        EXPECT_EQ(f.focusWidget(), f.grd_Bill->View());
        TypeInto(f.grd_Bill->View(), "M");
        EXPECT_EQ(f.focusWidget(), f.ed_Find);
        TypeInto(f.ed_Find, "F");
        EXPECT_EQ(f.ed_Find->text(), "MF");
        EXPECT_EQ(GoodsIds(f), QStringList({"G003"}));
        // "+" is the gift of the current line (cancelled here), not a character for the edit.
        WhenShown<TDisposeDishDialog>([](TDisposeDishDialog &d) { PressKey(&d, Qt::Key_PageUp); });
        PressKey(f.ed_Count, Qt::Key_Plus, Qt::NoModifier, "+");
        EXPECT_EQ(f.ed_Count->text(), "1");
        // Pictures for docs/screens/ when asked for.
        const QString folder = qEnvironmentVariable("DESK_PICTURES");
        if (!folder.isEmpty()) {
            f.setWindowState(Qt::WindowNoState);
            f.resize(1024, 768 - 60); // the smallest screen, less the frame and a panel
            QApplication::processEvents();
            f.grab().save(QDir(folder).filePath("ordering-form.png"));
        }
    });
    EXPECT_EQ(Pending(), "");
}

// On the smallest screen the goods' prices show whole in the list ("128.00", never "12"), and the
// bill's lines show their amounts and whether the kitchen has made each dish without scrolling:
// the names give way.
TEST_F(OrderingForm, PricesAmountsAndTheKitchensStateShowWholeAt1024x768)
{
    Exec("update GoodsInfo set gSellM = 128, gName = '清蒸东星斑配葱油汁（大份）' where gID = 'G001'");
    Order([&](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        f.setWindowState(Qt::WindowNoState);
        f.resize(1024, 768 - 60);
        QApplication::processEvents();
        const struct {
            THouseGrid *grid;
            const char *field;
            QString cell; // a cell's text it shows whole
        } cases[] = {
            {f.grd_Goods, "gSellM", "128.00"},
            {f.grd_Bill, "dAmount", "128.00"},
            {f.grd_Bill, "dGoodsState", QString()},
        };
        for (const auto &c : cases) {
            int column = -1;
            for (int i = 0; i < c.grid->Model()->columnCount(); ++i)
                if (c.grid->Model()->Columns()[i].FieldName == c.field)
                    column = i;
            ASSERT_GE(column, 0) << c.field;
            const QHeaderView *h = c.grid->View()->horizontalHeader();
            EXPECT_LE(h->sectionViewportPosition(column) + h->sectionSize(column), c.grid->View()->viewport()->width())
                << c.field;
            EXPECT_GE(h->sectionSize(column),
                      static_cast<const QAbstractItemView *>(c.grid->View())->sizeHintForColumn(column))
                << c.field;
            if (!c.cell.isEmpty()) {
                bool found = false;
                for (int r = 0; r < c.grid->Proxy()->rowCount(); ++r)
                    found = found || c.grid->Proxy()->index(r, column).data().toString() == c.cell;
                EXPECT_TRUE(found) << c.field;
            }
        }
    });
}

// After an add the list shows the goods' remaining limits as stored: the list without a search
// key, shown again when the key is cleared, is the one a fresh read gives, with or without a key
// typed before the add.
// 数量 takes a quantity only. The rest of a quick code typed on after its one match moved the
// focus there goes on in 编号, so Enter adds one portion of the dish found; a letter or a second
// decimal point typed into a quantity is refused.
TEST_F(OrderingForm, TheQuantityTakesDigitsAndOneDecimalPointOnly)
{
    Order([&](TOrderDishesForm &f) {
        TypeToFocus(&f, "GBJD");
        EXPECT_EQ(f.ed_Find->text(), "GBJD");
        EXPECT_EQ(f.focusWidget(), f.ed_Count);
        EXPECT_EQ(f.ed_Count->text(), "1");
        PressKey(f.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Pending(), "G001:1");
        TypeToFocus(&f, "MF");
        EXPECT_EQ(f.focusWidget(), f.ed_Count);
        TypeToFocus(&f, "2x.5.0");
        EXPECT_EQ(f.ed_Count->text(), "2.50");
        PressKey(f.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Pending(), "G001:1,G003:2.5");
        EXPECT_EQ(db->prompts.Texts(), QStringList());
    });
}

namespace {

// Types `text` key by key into whatever has the focus as each key is pressed, `paceMs` apart,
// the search's answer to each key shown before the next one comes (the server answers faster
// than any hand types). The window is the active one first, as the one a person types into (its
// activation selects the edit's text).
void TypeAtPace(QWidget *window, const QString &text, int paceMs)
{
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    for (const QChar c : text) {
        QWidget *focus = window->focusWidget();
        PressKeyAhead(focus ? focus : window, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QTest::qWait(paceMs);
        AwaitAnswers();
    }
}

} // namespace

// A code typed in one go orders one portion however fast it is typed: the part of it that finds
// one dish first ("15" of "1511" with 1601 and 1701 on sale too, "GB" of "GBJD") moves the focus
// to 数量, yet the keys typed on with the code stay in 编号. Before, "1511" left "15" in 编号 and
// "11" in 数量, and Enter added 11 portions.
TEST_F(OrderingForm, ACodeTypedInOneGoAddsOnePortionAtAnyPace)
{
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gUseCookRoom) values "
         "('1511', 2, '鱼香肉丝', 'YXRS', '份', 28, 1, 1), ('1601', 2, '水煮鱼', 'SZY', '份', 58, 1, 1), "
         "('1701', 2, '回锅肉', 'HGR', '份', 32, 1, 1)");
    const struct {
        const char *code;
        const char *added;
    } codes[] = {{"1511", "1511:1"}, {"GBJD", "G001:1"}, {"MF", "G003:1"}};
    for (const int pace : {12, 100, 300})
        for (const auto &c : codes) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 ms").arg(c.code).arg(pace).toStdString());
            Order([&](TOrderDishesForm &f) {
                TypeAtPace(&f, c.code, pace);
                EXPECT_EQ(f.ed_Find->text(), c.code);
                EXPECT_EQ(f.focusWidget(), f.ed_Count);
                EXPECT_EQ(f.ed_Count->text(), "1");
                PressKey(f.focusWidget(), Qt::Key_Return);
                EXPECT_EQ(Pending(), c.added);
                EXPECT_EQ(f.focusWidget(), f.ed_Find);
            });
        }
}

// A code, a pause, then digits: the digits are the quantity, as ever, once the code is whole or
// once what follows no longer goes on with the code of the one dish found.
TEST_F(OrderingForm, DigitsAfterTheCodeAreTheQuantity)
{
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gUseCookRoom) values "
         "('1511', 2, '鱼香肉丝', 'YXRS', '份', 28, 1, 1), ('1601', 2, '水煮鱼', 'SZY', '份', 58, 1, 1)");
    const struct {
        const char *code;
        const char *digits;
        const char *found; // what 编号 holds
        const char *added;
    } cases[] = {
        {"1511", "2", "1511", "1511:2"},   // the whole number
        {"GBJD", "12", "GBJD", "G001:12"}, // the whole quick code
        {"yxrs", "3", "yxrs", "1511:3"},   // in either case
        {"15", "2", "15", "1511:2"},       // "152" is no code of 鱼香肉丝's
        {"GB", "2", "GB", "G001:2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        Order([&](TOrderDishesForm &f) {
            TypeAtPace(&f, c.code, 100);
            QTest::qWait(500);
            TypeAtPace(&f, c.digits, 100);
            EXPECT_EQ(f.ed_Find->text(), c.found);
            EXPECT_EQ(f.ed_Count->text(), c.digits);
            PressKey(f.focusWidget(), Qt::Key_Return);
            EXPECT_EQ(Pending(), c.added);
        });
    }
}

TEST_F(OrderingForm, TheListAfterAnAddShowsTheRemainingLimitsAsStored)
{
    const auto shown = [](const TOrderDishesForm &f) {
        QStringList rows;
        const QAbstractItemModel *m = f.grd_Goods->Proxy();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            rows << cells.join('|');
        }
        return rows;
    };
    const auto fresh = [&] {
        TOrderDishesForm other;
        other.Prepare(kA2Bill);
        return shown(other);
    };
    Order([&](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "JD");
        f.ed_Count->selectAll();
        TypeInto(f.ed_Count, "3");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "G001:3");
        EXPECT_EQ(f.ed_Find->text(), "");
        EXPECT_EQ(shown(f), fresh());
        EXPECT_TRUE(shown(f).join('\n').contains("45")) << shown(f).join('\n').toStdString(); // 50 - 2 - 3 left of G001
        // An add with no key typed: the row read again shows at the next clear.
        PressKey(f.ed_Find, Qt::Key_Return);
        EXPECT_EQ(Pending(), "G001:4");
        TypeInto(f.ed_Find, "JD");
        PressKey(f.ed_Find, Qt::Key_Backspace);
        PressKey(f.ed_Find, Qt::Key_Backspace);
        EXPECT_EQ(shown(f), fresh());
    });
}

// Quick codes are stored upper-case and numbers as entered: either is found however it is typed.
// The search is emptied with Backspace: Delete is the form's key for deleting the bill's line.
TEST_F(OrderingForm, CodesAndNumbersAreFoundInEitherCase)
{
    const struct {
        const char *typed;
        QStringList found;
    } cases[] = {{"gbjd", {"G001"}}, {"GbJd", {"G001"}}, {"mf", {"G003"}}, {"g00", {"G001", "G002", "G003"}},
                 {"g%", {}},         {"p_", {}}};
    Order([&](TOrderDishesForm &f) {
        for (const auto &c : cases) {
            f.ed_Find->setFocus();
            PressKey(f.ed_Find, Qt::Key_A, Qt::ControlModifier);
            PressKey(f.ed_Find, Qt::Key_Backspace);
            TypeInto(f.ed_Find, c.typed);
            EXPECT_EQ(GoodsIds(f), c.found) << c.typed;
        }
    });
}

TEST_F(OrderingForm, SoldOutGoodsAskFirst)
{
    Order([&](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "PJ");
        EXPECT_EQ(f.grd_Goods->Proxy()->index(0, 4).data().toString(), "0.00");
        db->prompts.QueueResult(prOK); // "确认": nothing is added
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "");
        EXPECT_EQ(f.focusWidget(), f.ed_Count);
        db->prompts.QueueResult(prCancel); // the goods are added anyway
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "G002:1");
        TypeInto(f.ed_Find, "MF"); // no limit: an empty 沽清, no question
        EXPECT_EQ(f.grd_Goods->Proxy()->index(0, 4).data().toString(), "");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "G002:1,G003:1");
    });
    const QString question = "[G002]<RED>啤酒</C>已经<MAROON><B>沽清</F></C>,是否<RED>取消</C>该消费项目?";
    EXPECT_EQ(db->prompts.Texts(), QStringList({question, question}));
}

TEST_F(OrderingForm, EscAfterThreeDishesLeavesNoneAndGivesTheCountsBack)
{
    Order([&](TOrderDishesForm &f) {
        for (const char *code : {"GBJD", "MF", "GBJD"}) {
            TypeInto(f.ed_Find, code);
            PressKey(f.ed_Count, Qt::Key_Return);
        }
        PressKey(&f, Qt::Key_F3);
        TypeInto(f.ed_Find, "G0");
        PressKey(f.ed_Find, Qt::Key_Down);
        PressKey(f.ed_Find, Qt::Key_F4);
        TypeInto(f.ed_Count, "3");
        db->prompts.QueueResult(prCancel); // sold out, added anyway
        PressKey(f.ed_Count, Qt::Key_F5);
        EXPECT_EQ(Pending(), "G001:2,G003:1,G002:3");
        EXPECT_EQ(Sold("G001"), "4");
        EXPECT_EQ(Sold("G002"), "5");
        PressKey(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Pending(), "");
    EXPECT_EQ(Sold("G001"), "2");
    EXPECT_EQ(Sold("G002"), "2");
}

TEST_F(OrderingForm, PgDnSendsTheOrderWithItsTicketsAndEndAsksForTheCheckout)
{
    TPrinterListener printer;
    SendOneDishTo(printer);
    AwaitPrintingAside();
    EXPECT_EQ(
        Text("select count(*) from BillDetail where dBillID = '" + kA2Bill + "' and dIsTemp = 0 and dGoodsID = 'G001'"),
        "2");
    EXPECT_EQ(Sold("G001"), "3");
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")));
    EXPECT_EQ(jobs[1], "END");

    // End with nothing new still closes with OK and hands on to the checkout.
    QStringList checkouts;
    RegisterTableCommand(3, [&](const QString &table) {
        checkouts << table;
        return 0;
    });
    Order([&](TOrderDishesForm &f) { PressKey(&f, Qt::Key_End); });
    EXPECT_EQ(checkouts, QStringList({"A2"}));
}

// The hot dishes' printer refuses, the staple's takes the connection and never reads: the send
// stores the order and closes the form before either answers; as they answer, each dish stays
// unsent (the refused one plainly, the other marked, as it may have printed) and one message
// names both printers, their dishes and that the order is stored. The next form marks them and
// sends them again once the printer serves.
TEST_F(OrderingForm, ADeadPrinterNeverHoldsTheSendAndItsDishesStayUnsentAsItAnswers)
{
    TPrinterListener refusing(TPrinterListener::Busy), silent(TPrinterListener::NeverReading);
    const QString count = "select bCountAdd from BillInfo where bID = '" + kA2Bill + "'";
    const int before = Value(count).toInt();
    SendHotDishAndStaple(refusing, silent);
    EXPECT_EQ(Value(count).toInt(), before + 1);
    AwaitPrintingAside();
    EXPECT_EQ(PendingStates(), "G001:0,G003:3");
    EXPECT_EQ(Value(count).toInt(), before + 1);
    ASSERT_EQ(db->prompts.Texts().size(), 1);
    const QString told = db->prompts.Texts().first();
    for (const QString &part :
         {refusing.Name() + " 连接不上，没有送到：宫保鸡丁 1份",
          silent.Name() + " 收完后没有在限时内结束，厨房单可能已经打印：米饭 1碗",
          QStringLiteral("\n菜品已保存在账单上；没有送到厨房的菜品仍是未送单的菜品，再次送单时打印。"
                         "\n厨房单可能已经打印的菜品仍在账单上，再次送单时重新打印并标明“补打”。")})
        EXPECT_TRUE(told.contains(part)) << told.toStdString();
    EXPECT_FALSE(told.contains("没有送到：米饭")) << told.toStdString();

    refusing.StartServing();
    Exec("update GType set tPrint_Hc_Dyj = '" + refusing.Name() + "'");
    Order([&](TOrderDishesForm &f) {
        EXPECT_TRUE(f.lb_Unsent->isVisible());
        EXPECT_EQ(f.lb_Unsent->text(), kBothKindsBand);
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_FALSE(f.isVisible());
    });
    AwaitPrintingAside();
    EXPECT_EQ(Pending(), "");
    const QList<QByteArray> jobs = refusing.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")) && !jobs[0].contains(ToGbk("补打")));
    EXPECT_TRUE(jobs[1].contains(ToGbk("米饭")) && jobs[1].contains(ToGbk("补打")));
}

// The band over a 宫保鸡丁 its refusing printer never got and a 米饭 its never-ending printer may
// have printed says what Esc does with each, and Esc does so: the first is deleted, its portion
// given back, the second stays on the bill, unsent, for its next send under "补打". Before, the
// band said "退出则删除" of both.
TEST_F(OrderingForm, TheBandSaysWhatEscDoesWithEachKindOfUnsentDish)
{
    TPrinterListener refusing(TPrinterListener::Busy), silent(TPrinterListener::NeverReading);
    SendHotDishAndStaple(refusing, silent);
    AwaitPrintingAside();
    ASSERT_EQ(PendingStates(), "G001:0,G003:3");
    Order([&](TOrderDishesForm &f) {
        EXPECT_EQ(f.lb_Unsent->text(), kBothKindsBand);
        // A picture for docs/screens/ when asked for.
        if (const QString folder = qEnvironmentVariable("DESK_PICTURES"); !folder.isEmpty()) {
            f.setWindowState(Qt::WindowNoState);
            f.resize(1180, 640);
            QApplication::processEvents();
            f.grab().save(QDir(folder).filePath("ordering-form-unsent.png"));
        }
        PressKey(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(PendingStates(), "G003:3");
    EXPECT_EQ(Sold("G001"), "2");
}

// The kitchen printer refuses while the person types into an entry opened after the send: the
// failure waits until the entry is closed, never landing on what is half typed, then names the
// printer and the dish in the error box.
TEST_F(OrderingForm, AKitchenFailureWaitsForTheEntryInFrontThenShows)
{
    TPrinterListener refusing(TPrinterListener::Busy);
    SendOneDishTo(refusing);
    bool typed = false;
    OnModal<TInputDialog>([&](TInputDialog &entry) {
        typed = true;
        TypeInto(entry.ed_String, "12");
        AwaitPrintingAside();
        QTest::qWait(500);
        EXPECT_EQ(db->prompts.Texts(), QStringList());
        EXPECT_EQ(entry.ed_String->text(), "12");
        entry.accept();
    });
    TInputDialog entry;
    entry.ed_String->show();
    entry.exec();
    EXPECT_TRUE(typed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !db->prompts.Entries().isEmpty(); }, 2000));
    ASSERT_EQ(db->prompts.Entries().size(), 1);
    EXPECT_EQ(db->prompts.Entries()[0].kind, TPromptKind::ErrorBox);
    const QString told = db->prompts.Texts().first();
    for (const QString &part : {refusing.Name() + " 连接不上，没有送到：宫保鸡丁 1份", QStringLiteral("菜品已保存")})
        EXPECT_TRUE(told.contains(part)) << told.toStdString();
}

TEST_F(OrderingForm, ADishTypedBeforeARestoreIsNamedAndNothingIsSent)
{
    TPrinterListener printer;
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    gDbName = db->database.name();
    const QString backup = db->folder.filePath("before.Dat");
    ASSERT_TRUE(BackupDatabaseTo(backup));
    Order([&](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        TypeInto(f.ed_Find, "MF");
        PressKey(f.ed_Count, Qt::Key_Return);
        ASSERT_EQ(Pending(), "G001:1,G003:1");
        // Meanwhile the backup made before is put back, as the back office's restore does.
        RestoreDatabase(backup, QString());
        ASSERT_EQ(Pending(), "");
        db->prompts.Clear();
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(
            db->prompts.Texts(),
            QStringList{"以下菜品已不在账单上(数据库已恢复)，没有送出，请重新点菜：<br>米饭 1碗<br>宫保鸡丁 1份"});
        // The form shows the bill as it now stands; what is ordered again is sent.
        EXPECT_EQ(f.grd_Bill->Proxy()->rowCount(), 2);
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kA2Bill + "' and dGoodsID = 'G001'"), "2");
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")));
    EXPECT_FALSE(jobs[0].contains(ToGbk("米饭")));
}

// The beer a station sent to the kitchen printer as it stopped a moment ago (whether the printer
// took it is not known): it may be in the kitchen, so the form does not call it unsent (nor would
// its Esc drop it), and its confirmation prints the beer again under "补打" with the new dish on a
// ticket of its own.
TEST_F(OrderingForm, ADishLeftOnItsWayGoesAgainMarkedWithTheConfirm)
{
    TPrinterListener printer;
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    Exec("update BillDetail set dIsTemp = 1, dKitchenPrint = 1, dKitchenPrintTime = localtimestamp where dBillID = '"
         + kA2Bill + "' and dGoodsID = 'G002'");
    Order([&](TOrderDishesForm &f) {
        EXPECT_FALSE(f.lb_Unsent->isVisible());
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_FALSE(f.isVisible());
    });
    AwaitPrintingAside();
    EXPECT_EQ(Pending(), "");
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")) && !jobs[0].contains(ToGbk("啤酒"))
                && !jobs[0].contains(ToGbk("补打")));
    EXPECT_TRUE(jobs[1].contains(ToGbk("啤酒")) && jobs[1].contains(ToGbk("补打")));
    Order([&](TOrderDishesForm &f) { EXPECT_FALSE(f.lb_Unsent->isVisible()); });
}

// A kitchen printer that takes seconds to end each ticket: the dish sent is on its way when 加单
// opens again on the table. There it is the kitchen's: shown as sent (退菜, no 修改), never merged
// into, printed again, dropped with Esc or named as lost once its ticket has printed; the tickets
// the kitchen got add up, dish by dish, to what the bill holds.
TEST_F(OrderingForm, ADishOnItsWayIsTheKitchensWhenTheFormOpensAgain)
{
    const auto addAgain = [](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "G001:1,G001:1");
    };
    const struct {
        const char *what;
        std::function<void(TOrderDishesForm &)> steps;
        double onBill;
    } cases[] = {
        {"the same dish again, sent while the first is on its way",
         [&](TOrderDishesForm &f) {
             addAgain(f);
             PressKey(&f, Qt::Key_PageDown);
             EXPECT_FALSE(f.isVisible());
         },
         2},
        {"the same dish again, sent once the first has printed",
         [&](TOrderDishesForm &f) {
             addAgain(f);
             AwaitPrintingAside();
             db->prompts.Clear();
             PressKey(&f, Qt::Key_PageDown);
             EXPECT_FALSE(f.isVisible());
             EXPECT_EQ(db->prompts.Texts(), QStringList());
         },
         2},
        {"Esc",
         [&](TOrderDishesForm &f) {
             EXPECT_EQ(f.bt_Delete->text(), "退菜");
             EXPECT_FALSE(f.bt_Modify->isEnabled());
             EXPECT_FALSE(f.bt_Memo->isEnabled());
             PressKey(&f, Qt::Key_Escape);
         },
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from BillDetail where dBillID = '" + kA2Bill + "'");
        TPrinterListener printer(TPrinterListener::Holding);
        SendOneDishTo(printer);
        ASSERT_EQ(Text("select string_agg(dIsTemp || ':' || dKitchenPrint, ',') from BillDetail where dBillID = '"
                       + kA2Bill + "'"),
                  "1:1");
        Order(c.steps);
        AwaitPrintingAside();
        EXPECT_EQ(Pending(), "");
        EXPECT_EQ(Value("select sum(dGoodsNum) from BillDetail where dBillID = '" + kA2Bill + "' and dGoodsID = 'G001'")
                      .toDouble(),
                  c.onBill);
        EXPECT_EQ(TicketedQuantities(printer.Jobs(), {"宫保鸡丁"}).value("宫保鸡丁"), c.onBill);
    }
}

TEST_F(OrderingForm, AnotherStationOrderingOrAClosedBillKeepsTheFormShut)
{
    QSqlDatabase other = db->database.open("other");
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("select p_BillSession('" + kA2Bill + "', 1)"));
    window->RunTableCommand(2); // a form opening here would wait for a key and fail Order's check
    EXPECT_EQ(db->prompts.Texts(), QStringList({QStringLiteral("餐台 二号桌 正在其他站点点菜，请稍后再试!")}));
    ASSERT_TRUE(q.exec("select p_BillSession('" + kA2Bill + "', 0)"));
    other.close();

    db->prompts.Clear();
    Exec("update BillInfo set bInRoom = 0 where bID = '" + kA2Bill + "'"); // settled since the tile was read
    window->RunTableCommand(2);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"账单 [" + kA2Bill + "] 已不是未结账单! 不能进行[加单]!"}));
}

TEST_F(OrderingForm, QuantityChangesCountFromTheStoredLine)
{
    Order([&](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(f.bt_Modify->isEnabled(), true);
        EXPECT_EQ(f.bt_Delete->text(), "删除");
        // Another station weighs the line meanwhile: 1 becomes 3 and SaleOut follows.
        QSqlDatabase other = db->database.open("other");
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("update BillDetail set dGoodsNum = 3 where dBillID = '" + kA2Bill + "' and dIsTemp = 1"));
        ASSERT_TRUE(q.exec("update SaleOut set SaleQty = SaleQty + 2 where GoodsID = 'G001'"));
        other.close();
        db->prompts.QueueInput("5");
        MenuItem(f.pop_Bill, "修改数量")->trigger();
        EXPECT_EQ(Pending(), "G001:5");
        MenuItem(f.pop_Bill, "数量加 1")->trigger();
        EXPECT_EQ(Pending(), "G001:6");
        EXPECT_EQ(Sold("G001"), Text("select trim_scale(sum(dGoodsNum)) from BillDetail where dBillID = '" + kA2Bill
                                     + "' and dGoodsID = 'G001'"));
        // Down to 0 is refused: deleting the line is the way.
        db->prompts.QueueInput("0");
        MenuItem(f.pop_Bill, "修改数量")->trigger();
        EXPECT_EQ(Pending(), "G001:6");
        // A line deleted elsewhere is reported, nothing counted.
        Exec("delete from BillDetail where dBillID = '" + kA2Bill + "' and dIsTemp = 1");
        MenuItem(f.pop_Bill, "数量减 1")->trigger();
        EXPECT_EQ(Sold("G001"), "8");
    });
    const QString head = "修改项目 [G001]<red>宫保鸡丁</c> 数量时发生错误!原因:<br><RED>";
    EXPECT_EQ(db->prompts.Texts().mid(2), QStringList({head + "数量必须大于0!</C>", head + "该项目已不在账单中!</C>"}));
}

TEST_F(OrderingForm, DeleteTakesAPendingLineOffWithItsCount)
{
    Order([&](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Sold("G001"), "3");
        PressKey(f.ed_Find, Qt::Key_Minus, Qt::NoModifier, "-");
        EXPECT_EQ(Pending(), "");
        EXPECT_EQ(Sold("G001"), "2");
        EXPECT_EQ(f.ed_Find->text(), "");
        // The committed line now current is returned through its dialog; cancelled here.
        EXPECT_EQ(f.bt_Delete->text(), "退菜");
        EXPECT_FALSE(f.bt_Modify->isEnabled());
        WhenShown<TDisposeDishDialog>([](TDisposeDishDialog &d) { PressKey(&d, Qt::Key_PageUp); });
        PressKey(&f, Qt::Key_Delete);
        EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kA2Bill + "'"), "2");
    });
    EXPECT_EQ(db->prompts.Texts(), QStringList());
}

// A dish's hurry tells its success only once its ticket is out: with the kitchen printer
// refusing, the failure alone is told, and the hurry is not counted on the line.
TEST_F(OrderingForm, AHurryTellsSuccessOnlyAfterItsTicketPrinted)
{
    ExpectHurryToldAfterItsTickets(
        [&] {
            db->prompts.Clear();
            Order([&](TOrderDishesForm &f) { MenuItem(f.pop_Kitchen, "催　　菜")->trigger(); });
            AwaitPrintingAside();
            return db->prompts.Texts();
        },
        "催菜成功！",
        [&] {
            return Value("select dQuickCount from BillDetail where dGoodsID = 'G002' and dBillID = '" + kA2Bill + "'")
                .toInt();
        });
}

TEST_F(OrderingForm, ServingModeHurryAndReprint)
{
    TPrinterListener printer;
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    Exec("insert into BillCancel (cDocNo, cTableID, cDate, cGoodsID, cGoodsName, cGoodsUnit, cGoodsNum, cGoodsPrice) "
         "values ('"
         + kA2Bill + "', 'A2', '2026-12-14 12:00', 'G003', '米饭', '碗', 2, 2)");
    Order([&](TOrderDishesForm &f) {
        // The newest committed line is current: 啤酒.
        MenuItem(f.pop_Kitchen, "叫　　起")->trigger();
        EXPECT_EQ(f.grd_Bill->Proxy()->index(0, 10).data(Qt::DisplayRole).toString(), "1");
        MenuItem(f.pop_Kitchen, "催　　菜")->trigger();
        Exec("update BillDetail set dFirstQuickTime = '2026-12-14 11:00' where dGoodsID = 'G002' and dBillID = '"
             + kA2Bill + "'");
        MenuItem(f.pop_Kitchen, "催　　菜")->trigger();
        f.bt_Reprint->click();
        f.pc_Bill->setCurrentIndex(1);
        EXPECT_FALSE(f.bt_Delete->isEnabled());
        EXPECT_FALSE(f.bt_Kitchen->isEnabled());
        f.grd_Cancel->View()->setCurrentIndex(f.grd_Cancel->Proxy()->index(0, 0));
        f.bt_Reprint->click();
    });
    AwaitPrintingAside();
    EXPECT_EQ(Text("select dWaiting || ':' || dQuickCount || ':' || dFirstQuickTime || ':' || dQuicker from BillDetail "
                   "where dGoodsID = 'G002' and dBillID = '"
                   + kA2Bill + "'"),
              "1:2:2026-12-14 11:00:00:[0000]admin");
    EXPECT_EQ(db->prompts.Texts(), QStringList({"催菜成功！", "催菜成功！"}));
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    const QList<QByteArray> jobs = printer.Jobs(5);
    ASSERT_EQ(jobs.size(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(jobs[i].contains(ToGbk("啤酒"))) << i;
    EXPECT_TRUE(jobs[3].contains(ToGbk("米饭")));
    EXPECT_EQ(jobs[4], "END");
}

// ---------------------------------------------------------------- returns, gifts, custom dishes, notes, set meals

namespace {

// Saves the dialog as docs/screens/<name> when pictures are asked for (DESK_PICTURES).
void SavePicture(QWidget *dialog, const QString &name)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    dialog->grab().save(QDir(folder).filePath(name));
}

} // namespace

TEST_F(OrderingForm, ReturnAndGiftThroughTheirDialogs)
{
    Exec("insert into FoodMemo (mID, mType, mMemo) values ('01', 4, '上菜太慢'), ('02', 5, '老顾客')");
    Exec("update BillDetail set dGoodsNum = 3 where dGoodsID = 'G002' and dBillID = '" + kA2Bill + "'");
    Order([&](TOrderDishesForm &f) {
        // The newest line, 啤酒 x3, is sent: Delete returns 1 of it.
        EXPECT_EQ(f.bt_Delete->text(), "退菜");
        WhenShown<TDisposeDishDialog>([&](TDisposeDishDialog &d) {
            EXPECT_EQ(d.windowTitle(), "退菜处理");
            EXPECT_EQ(d.lb_GoodsName->text(), "[G002]啤酒");
            EXPECT_EQ(d.lb_Count->text(), "3.00");
            EXPECT_EQ(d.ed_Count->text(), "1");
            EXPECT_EQ(d.cbb_Memo->count(), 1);
            EXPECT_TRUE(d.cbb_Memo->isAncestorOf(d.focusWidget()) || d.focusWidget() == d.cbb_Memo);
            PressKey(&d, Qt::Key_PageDown); // no reason yet
            EXPECT_TRUE(d.isVisible());
            // The bounds: more than the line is brought down to it when the edit is left.
            d.ed_Count->setFocus();
            d.ed_Count->selectAll();
            TypeIntoFocus(&d, "9");
            PressKey(d.ed_Count, Qt::Key_Up, Qt::ControlModifier);
            EXPECT_EQ(d.ed_Count->text(), "3");
            d.ed_Count->setFocus();
            d.ed_Count->selectAll();
            TypeIntoFocus(&d, "1");
            d.cbb_Memo->setFocus();
            TypeIntoFocus(&d, "上菜太慢");
            d.cb_Loss->setChecked(true);
            SavePicture(&d, "return-dialog.png");
            PressKey(d.focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        });
        PressKey(&f, Qt::Key_Delete);
        EXPECT_EQ(Text("select trim_scale(dGoodsNum) from BillDetail where dGoodsID = 'G002' and dBillID = '" + kA2Bill
                       + "'"),
                  "2");
        EXPECT_EQ(f.grd_Cancel->Proxy()->rowCount(), 1);

        // "+" gives the whole rest away (2 in the line: the dialog starts at 1, raised to 2).
        WhenShown<TDisposeDishDialog>([&](TDisposeDishDialog &d) {
            EXPECT_EQ(d.windowTitle(), "赠菜");
            EXPECT_FALSE(d.cb_Loss->isVisible());
            d.ed_Count->setFocus();
            d.ed_Count->selectAll();
            TypeIntoFocus(&d, "2");
            d.cbb_Memo->setFocus();
            TypeIntoFocus(&d, "老顾客");
            PressKey(&d, Qt::Key_PageDown);
        });
        PressKey(f.ed_Find, Qt::Key_Plus, Qt::NoModifier, "+");
        EXPECT_EQ(f.bt_Gift->text(), "退赠");
        // Taking it back, at today's price.
        Exec("update GoodsInfo set gSellM = 12 where gID = 'G002'");
        db->prompts.QueueResult(prOK);
        MenuItem(f.pop_Bill, "退　　赠")->trigger();
        EXPECT_EQ(f.bt_Gift->text(), "赠菜");
        // Without right 19 neither "+", the menu nor the button opens the dialog.
        gOperatorName = "张三";
        gRightsFront = QString(18, '1') + "0" + QString(8, '1');
        PressKey(f.ed_Find, Qt::Key_Plus, Qt::NoModifier, "+");
        MenuItem(f.pop_Bill, "赠　　菜")->trigger();
        f.bt_Gift->click();
        gOperatorName = "admin";
    });
    EXPECT_EQ(Text("select cGoodsName || '/' || trim_scale(cGoodsNum) || '/' || cWhys || '/' || cLoss from BillCancel"),
              "啤酒/1/上菜太慢/1");
    EXPECT_EQ(
        Text("select dGoodsName || '/' || trim_scale(dGoodsNum) || '/' || trim_scale(dAgioPrice) || '/' || dState "
             "from BillDetail where dGoodsID = 'G002' and dBillID = '"
             + kA2Bill + "'"),
        "啤酒/2/12/0");
    const QString refused = "权限不足，请联系管理员！";
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"[退菜原因] 不能为空!", "确认将 [G002]啤酒(赠) [退赠] 吗?", refused, refused, refused}));
}

// The 宫保鸡丁 just sent is on its way while its printer holds the order ticket: 退菜 of it (Delete)
// is refused with the sentence of a dish on its way before the dialog asks for a reason, and
// nothing is booked or printed. Once the printer has taken the ticket the same 退菜 (Delete, a
// reason, PgDn) goes through, its ticket after the order's.
TEST_F(OrderingForm, AReturnOfADishOnItsWayWaitsUntilItsPrinterHasTakenIt)
{
    Exec("insert into FoodMemo (mID, mType, mMemo) values ('01', 4, '上菜太慢')");
    TPrinterListener printer(TPrinterListener::Holding);
    SendOneDishTo(printer);
    const QString sent = "select string_agg(dIsTemp || ':' || dKitchenPrint || ':' || trim_scale(dGoodsNum), ',') "
                         "from BillDetail where dBillID = '"
                         + kA2Bill + "' and dGoodsID = 'G001' and dIsTemp = 1";
    const QString returned = "select coalesce(string_agg(cGoodsName || '/' || trim_scale(cGoodsNum) || '/' || cWhys, "
                             "','), '') from BillCancel where cDocNo = '"
                             + kA2Bill + "'";
    ASSERT_EQ(Text(sent), "1:1:1");
    db->prompts.Clear();
    {
        const auto asked = WhenModalOpens<TDisposeDishDialog>([](TDisposeDishDialog &) {});
        Order([&](TOrderDishesForm &f) {
            EXPECT_EQ(f.bt_Delete->text(), "退菜");
            PressKey(&f, Qt::Key_Delete);
        });
        EXPECT_FALSE(asked->Ran) << "the reason was asked before the refusal";
    }
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({QStringLiteral("该菜品正在送往厨房，不能再修改或删除；厨房收到后可以退菜。")}));
    EXPECT_EQ(Text(returned), "");
    EXPECT_EQ(Text(sent), "1:1:1");

    AwaitPrintingAside();
    EXPECT_EQ(Text(sent), "");
    db->prompts.Clear();
    ReturnNewestLine(); // 宫保鸡丁 × 1
    EXPECT_EQ(db->prompts.Texts(), QStringList());
    EXPECT_EQ(Text(returned), "宫保鸡丁/1/上菜太慢");
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")) && !jobs[0].contains(ToGbk("退菜")));
    EXPECT_TRUE(jobs[1].contains(ToGbk("宫保鸡丁")) && jobs[1].contains(ToGbk("【退菜】")));
}

// A kitchen printer that takes the order ticket's bytes and never ends the job: once the station
// has given the job up, the dish is unsent and marked everywhere alike. The failure says that the
// kitchen may have it, that it stays and prints again under "补打" (never that it did not arrive); the
// map marks the table and its amount leaves the dish out (2 × 38 + 2 × 10 sent = 96.00); 加单 shows
// the band (saying so, and that Esc keeps it), lets the waiter change the dish and sums it in (96.00 + 38 = 134.00), as for any unsent
// dish, yet takes it off only by 退菜 (its printer may have printed it); its next send prints it
// under "补打" and makes it final, and the map then counts it.
TEST_F(OrderingForm, ADishANeverEndingPrinterReadIsUnsentEverywhereOnceTheStationGivesItUp)
{
    TPrinterListener silent(TPrinterListener::NeverReading);
    SendOneDishTo(silent);
    AwaitPrintingAside();
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"餐台 [A2] 的点菜单的打印没有正常结束：\n打印失败:打印机 " + silent.Name()
                           + " 收完后没有在限时内结束，厨房单可能已经打印：宫保鸡丁 1份"
                             "\n厨房单可能已经打印的菜品仍在账单上，再次送单时重新打印并标明“补打”。"}));
    EXPECT_TRUE(Tile("A2").Unsent);
    EXPECT_EQ(MoneyText(Tile("A2").Amount), "96.00");

    TPrinterListener printer;
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    Order([&](TOrderDishesForm &f) {
        EXPECT_TRUE(f.lb_Unsent->isVisible());
        EXPECT_EQ(f.lb_Unsent->text(), "未送单：本桌有厨房单可能已经打印的菜品（红色），仍在账单上，"
                                       "再次送单时重新打印并标明“补打”；确定即送单，退出则保留。");
        EXPECT_EQ(f.bt_Delete->text(), "退菜");
        EXPECT_TRUE(f.bt_Modify->isEnabled());
        EXPECT_TRUE(f.lb_Sum->text().contains("点餐总额：134.00")) << f.lb_Sum->text().toStdString();
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_FALSE(f.isVisible());
    });
    AwaitPrintingAside();
    EXPECT_EQ(Pending(), "");
    const QByteArray job = printer.Job();
    EXPECT_TRUE(job.contains(ToGbk("宫保鸡丁")) && job.contains(ToGbk("补打")));
    EXPECT_FALSE(Tile("A2").Unsent);
    EXPECT_EQ(MoneyText(Tile("A2").Amount), "134.00");
}

// A 宫保鸡丁 whose printer took the ticket's bytes and never ended the job may be cooking: Delete
// of it (删除 no longer) opens the return dialog, and the reason given, it is booked as a return with
// its ticket to the kitchen, the portion left counted as sold (2 sent + 1 = 3), as for a dish the
// kitchen has. Before, it was deleted unbooked and the kitchen never heard of it.
TEST_F(OrderingForm, DeleteOfADishItsPrinterMayHavePrintedReturnsItToTheKitchen)
{
    Exec("insert into FoodMemo (mID, mType, mMemo) values ('01', 4, '上菜太慢')");
    TPrinterListener silent(TPrinterListener::NeverReading);
    SendOneDishTo(silent);
    AwaitPrintingAside();
    const QString dish = "select coalesce(string_agg(dIsTemp || ':' || dKitchenPrint, ','), '') from BillDetail "
                         "where dBillID = '"
                         + kA2Bill + "' and dGoodsID = 'G001' and dIsTemp = 1";
    ASSERT_EQ(Text(dish), "1:3");
    TPrinterListener printer;
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    db->prompts.Clear();
    ReturnNewestLine();
    AwaitPrintingAside();
    EXPECT_EQ(db->prompts.Texts(), QStringList());
    EXPECT_EQ(Text(dish), "");
    EXPECT_EQ(Text("select cGoodsName || '/' || trim_scale(cGoodsNum) || '/' || cWhys from BillCancel"),
              "宫保鸡丁/1/上菜太慢");
    EXPECT_EQ(Sold("G001"), "3");
    const QByteArray job = printer.Job();
    EXPECT_TRUE(job.contains(ToGbk("【退菜】")) && job.contains(ToGbk("宫保鸡丁"))) << job.toStdString();
}

// A 宫保鸡丁 whose printer took the ticket's bytes and never ended the job may be cooking as its
// ticket said: 修改 (the button), 修改数量 and 数量加 1 say so before any quantity is asked and change
// nothing, since its "补打" would carry another quantity; one more portion is a line of its own.
// Esc then drops that portion and leaves the first on the bill, still counted as sold (2 sent + 1):
// only its return takes it off, telling the kitchen. Before, the quantity changed unseen and Esc
// deleted the dish untold.
TEST_F(OrderingForm, ADishItsPrinterMayHavePrintedKeepsItsQuantityAndStaysWhenTheFormCloses)
{
    TPrinterListener silent(TPrinterListener::NeverReading);
    SendOneDishTo(silent);
    AwaitPrintingAside();
    const QString pending = "select string_agg(dGoodsID || ':' || dKitchenPrint || ':' || trim_scale(dGoodsNum), ',' "
                            "order by dID) from BillDetail where dIsTemp = 1 and dBillID = '"
                            + kA2Bill + "'";
    ASSERT_EQ(Text(pending), "G001:3:1");
    const struct {
        const char *what;
        std::function<void(TOrderDishesForm &)> change;
    } changes[] = {
        {"修改", [](TOrderDishesForm &f) { QTest::mouseClick(f.bt_Modify, Qt::LeftButton); }},
        {"修改数量", [](TOrderDishesForm &f) { MenuItem(f.pop_Bill, "修改数量")->trigger(); }},
        {"数量加 1", [](TOrderDishesForm &f) { MenuItem(f.pop_Bill, "数量加 1")->trigger(); }},
    };
    db->prompts.Clear();
    Order([&](TOrderDishesForm &f) {
        EXPECT_TRUE(f.bt_Modify->isEnabled());
        for (const auto &c : changes) {
            SCOPED_TRACE(c.what);
            db->prompts.Clear();
            db->prompts.QueueInput("3"); // the quantity, were it asked
            c.change(f);
            EXPECT_EQ(db->prompts.Texts(),
                      QStringList({QStringLiteral(
                          "该菜品的厨房单可能已经打印，不能修改数量；要少一些请退菜，要多一些请另点。")}));
            EXPECT_EQ(Text(pending), "G001:3:1");
        }
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Text(pending), "G001:3:1,G001:0:1");
        EXPECT_EQ(Sold("G001"), "4");
        PressKey(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Text(pending), "G001:3:1");
    EXPECT_EQ(Sold("G001"), "3");
}

TEST_F(OrderingForm, F6AddsACustomDishOfCombinedGoods)
{
    Order([&](TOrderDishesForm &f) {
        PressKey(&f, Qt::Key_F6); // no goods may take a made-up name yet
        Exec("update GoodsInfo set gModPrice = 1, gSellM = 18 where gID = 'G001'");
        Exec("update GoodsInfo set gModPrice = 1 where gID = 'G003'");
        WhenShown<TCustomDishForm>([&](TCustomDishForm &d) {
            EXPECT_EQ(d.windowTitle(), "自定义项目");
            EXPECT_EQ(d.lbx_GoodsType->count(), 2);
            EXPECT_TRUE(d.cb_Unite->isChecked());
            EXPECT_EQ(d.lb_GoodsID->text(), "G001");
            EXPECT_EQ(d.focusWidget(), d.ed_Find);
            TypeInto(d.ed_Find, "gbjd"); // quick codes in lower case too
            PressKey(d.ed_Find, Qt::Key_Return);
            PressKey(&d, Qt::Key_Right);
            PressKey(d.lbx_GoodsType, Qt::Key_Down);
            PressKey(&d, Qt::Key_Left);
            TypeInto(d.ed_Find, "MF");
            PressKey(d.ed_Find, Qt::Key_Plus, Qt::KeypadModifier, "+");
            EXPECT_EQ(d.ed_GoodsName->text(), "宫保鸡丁+米饭");
            EXPECT_EQ(d.ed_Price->text(), "20.00");
            PressKey(d.ed_Find, Qt::Key_Plus, Qt::NoModifier, "+"); // "+" typed: one more portion
            SavePicture(&d, "custom-dish.png");
            PressKey(&d, Qt::Key_PageDown);
        });
        PressKey(&f, Qt::Key_F6);
        // A name of 60 characters keeps its first 50; the button opens the dialog too.
        WhenShown<TCustomDishForm>([&](TCustomDishForm &d) {
            d.ed_GoodsName->setFocus();
            TypeIntoFocus(&d, QString(30, QChar(0x83DC)) + QString(30, 'a'));
            PressKey(&d, Qt::Key_PageDown);
        });
        QTest::mouseClick(f.CustomDishButton, Qt::LeftButton);
        EXPECT_EQ(Text("select string_agg(dGoodsID || '/' || dGoodsName || '/' || trim_scale(dAgioPrice) || '/' || "
                       "trim_scale(dGoodsNum), ' ' order by dID) from BillDetail where dBillID = '"
                       + kA2Bill + "' and dIsTemp = 1"),
                  "G003/宫保鸡丁+米饭/20/2 G001/" + QString(30, QChar(0x83DC)) + QString(20, 'a') + "/0/1");
        EXPECT_EQ(f.grd_Bill->Proxy()->rowCount(), 4);
        EXPECT_EQ(Sold("G001"), "2");
    });
    EXPECT_EQ(db->prompts.Texts().first(), "没有找到[可自定义名称和价格]的菜品,该功能不能使用!");
}

TEST_F(OrderingForm, StarWritesANoteForTheLineAndTheTickedDishes)
{
    Exec("insert into FoodMemo (mID, mType, mMemo, mPY) values ('01', 0, '少辣', 'SL'), ('02', 0, '多醋', 'DC'), "
         "('01', 1, '清蒸', 'QZ')");
    Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsNum, dMemo) values "
         "('"
         + kA2Bill + "', 1, 'G002', '啤酒', 1, '冰')");
    Order([&](TOrderDishesForm &f) {
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        TypeInto(f.ed_Find, "MF");
        PressKey(f.ed_Count, Qt::Key_Return);
        // The current line is the newest: 米饭.
        WhenShown<TDishNotesForm>([&](TDishNotesForm &d) {
            EXPECT_EQ(d.lbx_Dishes->count(), 3);
            EXPECT_EQ(d.focusWidget(), d.ed_Find);
            EXPECT_EQ(d.grd_Memo->Proxy()->rowCount(), 2);
            TypeInto(d.ed_Find, "dc");
            EXPECT_EQ(d.grd_Memo->Proxy()->rowCount(), 1);
            PressKey(d.ed_Find, Qt::Key_Return);
            PressKey(&d, Qt::Key_Right); // 做法
            PressKey(d.ed_Find, Qt::Key_Return);
            PressKey(&d, Qt::Key_F2);
            TypeInto(d.ed_Memo, "不要葱,不要蒜");
            PressKey(d.ed_Memo, Qt::Key_Return);
            EXPECT_EQ(d.Entries(), QStringList({"[不要葱,不要蒜]", "多醋", "清蒸"}));
            for (const char *dish : {"宫保鸡丁", "啤酒"}) {
                const QListWidgetItem *item =
                    d.lbx_Dishes->findItems(QString::fromUtf8(dish), Qt::MatchExactly).value(0);
                ASSERT_NE(item, nullptr);
                QTest::mouseClick(d.lbx_Dishes->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  d.lbx_Dishes->visualItemRect(item).center());
            }
            EXPECT_EQ(d.TickedNames(), QStringList({"宫保鸡丁", "啤酒"}));
            SavePicture(&d, "dish-notes.png");
            PressKey(&d, Qt::Key_PageDown);
        });
        PressKey(f.grd_Bill->View(), Qt::Key_Asterisk, Qt::NoModifier, "*");
        EXPECT_EQ(
            Text("select string_agg(dGoodsName || '=' || dMemo, ' ' order by dID) from BillDetail "
                 "where dBillID = '"
                 + kA2Bill + "' and dIsTemp = 1"),
            "啤酒=冰,[不要葱,不要蒜],多醋,清蒸 宫保鸡丁=[不要葱,不要蒜],多醋,清蒸 米饭=[不要葱,不要蒜],多醋,清蒸");
        // Opened again, the bracketed entry holding a comma stays one; cancelling writes nothing.
        WhenShown<TDishNotesForm>([&](TDishNotesForm &d) {
            EXPECT_EQ(d.Entries(), QStringList({"[不要葱,不要蒜]", "多醋", "清蒸"}));
            PressKey(&d, Qt::Key_PageUp);
        });
        f.bt_Memo->click();
    });
    EXPECT_EQ(Text("select count(*) from SysLog where sContent like '%的备注为%'"), "1");
}

// A set meal whose lines the server fails to write: told why, the bill keeps its lines;
// unbroken, the meal's lines are added.
TEST_F(OrderingForm, ASetMealTheServerFailsToAddIsToldAndAddsNothing)
{
    Exec("insert into SetMeal (sMealID, sMealName, sPrice, sLimitedMeal) values ('M1', '双人餐', 50, 0)");
    Exec("insert into SetMealDetail (DMealID, dGoodsID, dGoodsName, dUnit, dNum, dPrice) values "
         "('M1', 'G001', '宫保鸡丁', '份', 1, 30), ('M1', 'G003', '米饭', '碗', 2, 1)");
    Exec(
        "create function fail_write() returns trigger language plpgsql as $$ begin raise exception 'disk full'; end $$");
    const struct {
        bool broken;
        QStringList told;
        const char *pending; // the bill's pending lines afterwards
    } cases[] = {{true, {"添加<RED>失败</C>!原因:<br>ERROR:  disk full"}, "0"}, {false, {}, "2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.broken ? "broken" : "unbroken");
        if (c.broken)
            Exec("create trigger fail_write before insert on BillDetail for each row execute function fail_write()");
        db->prompts.Clear();
        Order([&](TOrderDishesForm &f) {
            QTest::mouseClick(f.pc_Goods->tabBar(), Qt::LeftButton, Qt::NoModifier,
                              f.pc_Goods->tabBar()->tabRect(1).center());
            AwaitAnswers(); // the list of the tab turned to comes read aside
            f.grd_Meal->View()->setFocus();
            f.grd_Meal->View()->setCurrentIndex(f.grd_Meal->Proxy()->index(0, 0));
            WhenShown<TSetMealItemsForm>([&](TSetMealItemsForm &d) {
                WhenShown<TSetMealCountDialog>([&](TBaseForm &n) { PressKey(&n, Qt::Key_PageUp); }); // count 1
                PressKey(&d, Qt::Key_PageDown);
            });
            PressKey(f.grd_Meal->View(), Qt::Key_Return);
            const QStringList told = FirstLines(db->prompts.Texts());
            EXPECT_EQ(told, c.told);
            EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kA2Bill + "' and dIsTemp = 1"),
                      c.pending);
        });
        if (c.broken)
            Exec("drop trigger fail_write on BillDetail");
    }
}

TEST_F(OrderingForm, ASetMealFromItsTabBecomesPendingLinesTimesItsCount)
{
    Exec(
        "insert into SetMeal (sMealID, sMealName, sPrice, sLimitedMeal) values ('M1', '双人餐', 50, 0), ('M2', '工作餐', 20, 1)");
    Exec("insert into SetMealDetail (DMealID, dGoodsID, dGoodsName, dUnit, dNum, dPrice) values "
         "('M1', 'G001', '宫保鸡丁', '份', 1, 30), ('M1', 'G003', '米饭', '碗', 2, 1), "
         "('M2', 'G001', '宫保鸡丁', '份', 1, 15), ('M2', 'G003', '米饭', '碗', 1, 5)");
    Order([&](TOrderDishesForm &f) {
        QTest::mouseClick(f.pc_Goods->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          f.pc_Goods->tabBar()->tabRect(1).center());
        AwaitAnswers(); // the list of the tab turned to comes read aside
        EXPECT_EQ(f.grd_Meal->Proxy()->rowCount(), 2);
        f.grd_Meal->View()->setFocus();
        f.grd_Meal->View()->setCurrentIndex(f.grd_Meal->Proxy()->index(0, 0));
        WhenShown<TSetMealItemsForm>([&](TSetMealItemsForm &d) {
            EXPECT_EQ(d.lb_Total->text(), "50.00");
            EXPECT_EQ(d.lv_Goods->rowCount(), 2);
            // 米饭 is deleted, then 啤酒 x2 added at its selling price.
            d.lv_Goods->selectRow(1);
            db->prompts.QueueResult(prOK);
            PressKey(&d, Qt::Key_Minus, Qt::KeypadModifier, "-");
            EXPECT_EQ(d.lb_Total->text(), "48.00");
            WhenShown<TSetMealItemEditor>([&](TSetMealItemEditor &e) {
                EXPECT_FALSE(e.pl_Info->isVisible());
                TypeInto(e.ed_Find, "pj");
                PressKey(e.ed_Find, Qt::Key_Return);
                e.ed_Num->setFocus();
                e.ed_Num->selectAll();
                TypeInto(e.ed_Num, "2");
                db->prompts.QueueResult(prCancel); // sold out: added anyway
                PressKey(&e, Qt::Key_PageDown);
            });
            PressKey(&d, Qt::Key_Plus, Qt::KeypadModifier, "+");
            EXPECT_EQ(d.lb_Total->text(), "68.00");
            SavePicture(&d, "set-meal-items.png");
            WhenShown<TSetMealCountDialog>([&](TBaseForm &n) {
                EXPECT_EQ(n.windowTitle(), "设置套餐数量");
                TypeIntoFocus(&n, "3");
                PressKey(n.focusWidget(), Qt::Key_Return);
            });
            PressKey(&d, Qt::Key_PageDown);
        });
        PressKey(f.grd_Meal->View(), Qt::Key_Return);
        // The limited meal: no adding or deleting, replacing by its own other item.
        f.grd_Meal->View()->setFocus();
        f.grd_Meal->View()->setCurrentIndex(f.grd_Meal->Proxy()->index(1, 0));
        WhenShown<TSetMealItemsForm>([&](TSetMealItemsForm &d) {
            EXPECT_FALSE(d.bt_Add->isVisible());
            EXPECT_FALSE(d.bt_Delete->isVisible());
            PressKey(&d, Qt::Key_Plus, Qt::KeypadModifier, "+"); // nothing opens
            d.lv_Goods->selectRow(0);
            WhenShown<TSetMealReplaceDialog>([&](TSetMealReplaceDialog &r) {
                EXPECT_EQ(r.lb_Replaced->text(), "待更换的项目：'宫保鸡丁'");
                ASSERT_EQ(r.lv_Goods->rowCount(), 1);
                r.lv_Goods->selectRow(0);
                r.bt_OK->click();
            });
            PressKey(&d, Qt::Key_Asterisk, Qt::KeypadModifier, "*");
            EXPECT_EQ(d.lb_Total->text(), "10.00");
            WhenShown<TSetMealCountDialog>([&](TBaseForm &n) { PressKey(&n, Qt::Key_PageUp); }); // count 1
            d.bt_OK->click();
        });
        PressKey(f.grd_Meal->View(), Qt::Key_Return);
        EXPECT_EQ(
            Text(
                "select string_agg(dGoodsID || ':' || trim_scale(dGoodsNum) || ':' || trim_scale(dAgioPrice) || ':' || "
                "dMealAutoID || ':' || dMealName, ' ' order by dID) from BillDetail where dBillID = '"
                + kA2Bill + "' and dIsTemp = 1"),
            "G001:3:30:1:双人餐 G002:6:10:1:双人餐 G003:1:5:2:工作餐 G003:1:5:2:工作餐");
        EXPECT_EQ(Sold("G002"), "8");
        // A plain order of a meal's goods stays a line of its own.
        QTest::mouseClick(f.pc_Goods->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          f.pc_Goods->tabBar()->tabRect(0).center());
        AwaitAnswers(); // the list of the tab turned to comes read aside
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kA2Bill
                       + "' and dIsTemp = 1 and dGoodsID = 'G001'"),
                  "2");
    });
    EXPECT_EQ(db->prompts.Texts().first(), "确认删除选中的项目[米饭]吗？");
}
