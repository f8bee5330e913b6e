// Sold-out management over the sample menu: the detail grid, marks set and taken off (with the
// quantity limit), the list of marked dishes and the price of a dish, through the screen's
// touches where the screen owns the step.
#include "order/touchsoldoutform.h"

#include "touchcore/soldoutmarks.h"
#include "order/findtablekeypad.h"
#include "order/returndishkeypad.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "service/billguard.h"
#include "tests/order/dishscreen.h"
#include "touch/kwtouchgrid.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/pointer.h"
#include "touch/touchkeyboardform.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Sends the item's index as a click event straight to the view, without a pointer. sendEvent()
// returns only after the handler has run, so a caller can check the result on its next line. An id
// with no item records a failure and the test goes on.
void Touch(TKWTouchView *view, const QString &id)
{
    for (int i = 0; i < view->Items().Count(); ++i) {
        if (view->Items()[i]->ID == id) {
            TTouchItemClickEvent click(i);
            QCoreApplication::sendEvent(view, &click);
            return;
        }
    }
    ADD_FAILURE() << qPrintable(id);
}

// The tile's caption and colour.
QString Tile(const TKWTouchView *view, const QString &id, QColor *color = nullptr)
{
    for (int i = 0; i < view->Items().Count(); ++i) {
        if (view->Items()[i]->ID == id) {
            if (color)
                *color = view->Items()[i]->Color();
            return view->Items()[i]->Caption();
        }
    }
    return QStringLiteral("<none>");
}

QStringList Details(const TTouchSoldOutForm &f)
{
    QStringList rows;
    for (int i = 0; i < f.TGFoodList->Items().Count(); ++i)
        rows << f.TGFoodList->Items()[i]->SubItems().join(QLatin1Char('|'));
    return rows;
}

} // namespace

// The SaleOut row is changed before the form loads, so G001 starts each test with 10 - 4 = 6
// portions left. Type 2 is then opened, and its dishes are the tiles the tests start from.
class SoldOutScreen : public DishScreen {
protected:
    void SetUp() override
    {
        DishScreen::SetUp();
        Exec("update SaleOut set GoodsQty = 10, SaleQty = 4 where GoodsID = 'G001'");
        f.Load();
        f.show();
        Touch(f.TVFoodType, QStringLiteral("2"));
    }
    QString Marks() const
    {
        // Gives "id:mark:portions left" for the goods of type 2 in id order, such as G001:0:6. The
        // left join keeps goods without a SaleOut row; their difference is null and coalesce turns
        // it into "-". Without that the whole entry would be null and string_agg would skip the
        // good. trim_scale makes 6.00 read as 6.
        return Text(
            "select string_agg(gID || ':' || gSaleOut || ':' || coalesce(trim_scale(GoodsQty - SaleQty)::text, '-'), ' ' "
            "order by gID) from GoodsInfo left join SaleOut on gID = GoodsID where gTypeID = 2");
    }
    TTouchSoldOutForm f;
};

// G001 goes from 0:6 to 1:6 to 0:-, so marking keeps the limit, and taking the mark off removes
// the limit with it.
TEST_F(SoldOutScreen, MarkAndTakeTheMarkOffWithItsLimit)
{
    EXPECT_EQ(Tile(f.TVFoodType, "1"), QStringLiteral("其他"));
    const QString before = Marks();
    EXPECT_EQ(before, "101:0:- G001:0:6 G004:0:- G005:0:- G006:0:-");
    EXPECT_EQ(Tile(f.TVFoodList, "G001"), QStringLiteral("G001\r宫保鸡丁\r￥38[6]"));
    // Nothing selected yet: the buttons ask nothing and write nothing.
    for (TKWTouchButton *b : {f.TempSoldOutButton, f.KWTouchButton1, f.MarketPriceButton})
        b->Click();
    EXPECT_EQ(db->prompts.Texts(), QStringList());
    EXPECT_EQ(Marks(), before);

    Touch(f.TVFoodList, "G001");
    EXPECT_EQ(Details(f), QStringList({"编    号：|G001", "名    称：|宫保鸡丁", "沽    清：|可售数量 6"}));
    f.TempSoldOutButton->Click();
    EXPECT_EQ(Marks(), "101:0:- G001:1:6 G004:0:- G005:0:- G006:0:-");
    QColor color;
    Tile(f.TVFoodList, "G001", &color);
    EXPECT_EQ(color, KWColor(0xC8D0D4));
    // The row said 可售数量 6 before: a mark takes the place of the portions left, though the 6 is
    // still stored.
    EXPECT_EQ(Details(f).last(), QStringLiteral("沽    清：|已沽清"));
    KeepScreenPicture(f, QStringLiteral("order-sold-out"));

    f.KWTouchButton1->Click();
    EXPECT_EQ(Marks(), QString(before).replace("G001:0:6", "G001:0:-"));
    // Besides losing the [6], the tile rewritten after a change has a space before the ￥, which
    // the freshly loaded caption lacks.
    EXPECT_EQ(Tile(f.TVFoodList, "G001"), QStringLiteral("G001\r宫保鸡丁\r ￥38"));
    EXPECT_EQ(Details(f).last(), QStringLiteral("沽    清：|未沽清"));
    // Each question names the dish it acts on.
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"您确定要对您选择的菜品进行临时沽清吗？<br>[G001] 宫保鸡丁",
                           "您确定要对您选择的菜品进行<br><RED>取消沽清</C>吗？<br>[G001] 宫保鸡丁"}));

    // Cancel keeps G004 on sale; the marked list then holds G006 alone.
    Touch(f.TVFoodList, "G004");
    // The answer has to be queued before the click that asks. It serves one question only; with
    // nothing queued a question counts as confirmed, so G006 below is marked.
    db->prompts.QueueResult(prCancel);
    f.TempSoldOutButton->Click();
    Touch(f.TVFoodList, "G006");
    f.TempSoldOutButton->Click();
    f.TempSoldOutListButton->Click();
    ASSERT_EQ(f.TVFoodList->Items().Count(), 1);
    // The marked dish shows [0] although it has no quantity: Marks() below gives G006:1:-.
    EXPECT_EQ(f.TVFoodList->Items()[0]->Caption(), QStringLiteral("G006\r回锅肉\r ￥32[0]"));
    EXPECT_EQ(Marks(), "101:0:- G001:0:- G004:0:- G005:0:- G006:1:-");
}

// A mark the database refused to store: the error is told and the tile, the details and the
// stored marks stay as they were.
TEST_F(SoldOutScreen, AMarkNotStoredIsNotShown)
{
    // The trigger raises on every updated GoodsInfo row, so storing the mark fails while reads go
    // on working. It is created after SetUp(), when the tiles are already shown.
    Exec(
        "create function refuse_goods() returns trigger language plpgsql as $$ begin raise exception '磁盘已满'; end $$; "
        "create trigger refuse_goods before update on GoodsInfo for each row execute function refuse_goods()");
    const QString before = Marks();
    Touch(f.TVFoodList, "G004");
    QColor shown;
    const QString caption = Tile(f.TVFoodList, "G004", &shown);
    const QStringList details = Details(f);
    f.TempSoldOutButton->Click();
    // The question comes first and the error second, which is why the error's text is looked for
    // at index 1.
    ASSERT_EQ(db->prompts.Texts().size(), 2);
    EXPECT_TRUE(db->prompts.Texts()[1].contains("磁盘已满")) << db->prompts.Texts()[1].toStdString();
    QColor color;
    EXPECT_EQ(Tile(f.TVFoodList, "G004", &color), caption);
    EXPECT_EQ(color, shown);
    EXPECT_EQ(Details(f), details);
    EXPECT_EQ(Marks(), before);
}

TEST_F(SoldOutScreen, EachSizeOfTheDishWithItsPrice)
{
    // This is written after the tiles were shown, so the sizes expected below can come only from a
    // read made when the dish is touched.
    Exec("update GoodsInfo set gSpecNum = '123', gSpec = '小', gSpec2 = '中', gSpec3 = '大', gSellM2 = 48, "
         "gSellM3 = 58.5 where gID = 'G001'");
    Touch(f.TVFoodList, "G001");
    // Each size puts a name row and a price row between the dish's name and the sold-out row;
    // without sizes G001 has three rows in all. The first price, 38, is the one on the tile.
    EXPECT_EQ(Details(f),
              QStringList({"编    号：|G001", "名    称：|宫保鸡丁", "规   格1：|小", "价   格1：|38", "规   格2：|中",
                           "价   格2：|48", "规   格3：|大", "价   格3：|58.5", "沽    清：|可售数量 6"}));
}

TEST_F(SoldOutScreen, AMarketPriceThatIsNoAmountWritesNothing)
{
    // The cases run in order on one row, and the stored price carries over: 12.5 is still there
    // after 1.2.3 is refused, " 20 " is stored as 20 without its spaces, and that 20 outlasts the
    // empty text and -3.
    const struct {
        const char *text;
        const char *stored; // the price afterwards
        bool refused;
    } cases[] = {
        {"12.5", "12.5", false}, {"1.2.3", "12.5", true}, {" 20 ", "20", false}, {"", "20", true}, {"-3", "20", true},
    };
    for (const auto &c : cases) {
        bool refused = false;
        try {
            SetMarketPrice(QStringLiteral("G001"), QString::fromUtf8(c.text));
        } catch (const EHallError &e) {
            refused = true;
            EXPECT_FALSE(e.Text().isEmpty());
        }
        EXPECT_EQ(refused, c.refused) << c.text;
        EXPECT_EQ(Text("select trim_scale(gSellM) from GoodsInfo where gID = 'G001'"), c.stored) << c.text;
    }
}

TEST_F(SoldOutScreen, AMarketPriceTypedOnTheKeypad)
{
    const struct {
        const char *typed;
        bool confirmed; // "√", else "×"
        const char *stored;
        const char *caption;
        const char *message; // after the question, "" for none
    } cases[] = {
        {"12.5", true, "12.5", "G001\r宫保鸡丁\r ￥12.5[6]", ""},
        {"1.2.3", true, "12.5", "G001\r宫保鸡丁\r ￥12.5[6]",
         "设置[时价菜品]时发生错误!原因:<br><RED>[1.2.3]不是有效的价格!</C>"},
        {"20", false, "12.5", "G001\r宫保鸡丁\r ￥12.5[6]", ""},
    };
    // One touch serves all three rounds: the dish has to stay selected after a price is stored,
    // refused or cancelled.
    Touch(f.TVFoodList, "G001");
    for (const auto &c : cases) {
        db->prompts.Clear();
        // The handler is set before the click, because the keypad is modal and has been closed
        // again by the time Click() returns.
        OnModal<TReturnDishKeypad>([&](TReturnDishKeypad &keypad) {
            // The keypad opens empty in each round, also when 12.5 is already the stored price.
            EXPECT_EQ(keypad.Edit1->text(), QString()) << c.typed;
            EXPECT_TRUE(keypad.FoodName->text().contains(QStringLiteral("宫保鸡丁")));
            TypeInto(keypad.Edit1, QString::fromUtf8(c.typed));
            (c.confirmed ? keypad.bt_OK : keypad.bt_Cancel)->Click();
        });
        f.MarketPriceButton->Click();
        QStringList expected{QStringLiteral("您确定要对您选择的菜品进行时价设置吗？<br>[G001] 宫保鸡丁")};
        if (*c.message)
            expected << QString::fromUtf8(c.message);
        EXPECT_EQ(db->prompts.Texts(), expected) << c.typed;
        EXPECT_EQ(Text("select trim_scale(gSellM) from GoodsInfo where gID = 'G001'"), c.stored) << c.typed;
        EXPECT_EQ(Tile(f.TVFoodList, "G001"), QString::fromUtf8(c.caption)) << c.typed;
    }
}

TEST_F(SoldOutScreen, FindShowsTheOneDishOfTheTypedId)
{
    const int typeTiles = f.TVFoodList->Items().Count();
    const struct {
        const char *typed;
        int tiles; // -1: none found, the type's tiles stay
        const char *caption;
        TColor color;
    } cases[] = {
        {"101", 1, "101\r清蒸鲈鱼\r￥68", 0x6994E3},
        {"G001", 1, "G001\r宫保鸡丁\r￥38[6]", 0xC8D0D4},
        {"g001", 1, "G001\r宫保鸡丁\r￥38[6]", 0xC8D0D4}, // typed on the keyboard without Shift
        {"999", -1, "", 0},
        {"99999", -1, "", 0}, // 最低消费补差: the minimum charge's own goods, not for sale
    };
    for (const auto &c : cases) {
        db->prompts.Clear();
        OnModal<TFindTableKeypad>([&](TFindTableKeypad &keypad) {
            keypad.Edit1->setText(QString::fromUtf8(c.typed));
            keypad.bt_OK->Click();
        });
        f.KWTouchButton12->Click();
        if (c.tiles < 0) {
            // Nothing found says so; the dishes shown before come back.
            EXPECT_EQ(db->prompts.Texts(), QStringList({QStringLiteral("没有找到编号为[%1]的菜品！").arg(c.typed)}));
            // The find of 999 starts from the single tile that g001 left, and the expected count
            // is still the type's: a failed find goes back to the type's dishes, not to the last
            // dish found.
            EXPECT_EQ(f.TVFoodList->Items().Count(), typeTiles) << c.typed;
            continue;
        }
        EXPECT_TRUE(db->prompts.Texts().isEmpty()) << c.typed;
        ASSERT_EQ(f.TVFoodList->Items().Count(), c.tiles) << c.typed;
        EXPECT_EQ(f.TVFoodList->Items()[0]->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(f.TVFoodList->Items()[0]->Color(), KWColor(c.color));
    }
    // A lettered id typed on the keypad: its "字母" key opens the on-screen keyboard for the entry.
    OnModal<TFindTableKeypad>([&](TFindTableKeypad &keypad) {
        EXPECT_EQ(keypad.bt_Dot->Caption(), "字母");
        ClickAtPointer(keypad.bt_Dot);
        TTouchKeyboardForm *keyboard = TouchKeyboard();
        ASSERT_NE(keyboard, nullptr);
        EXPECT_TRUE(keyboard->isVisible());
        // The key pressed is g and the entry reads G004: the letter is a capital by the time it
        // stands in the edit.
        for (const char *key : {"g", "0", "0", "4"})
            ClickAtPointer(keyboard->Key(QString::fromLatin1(key)));
        EXPECT_EQ(keypad.Edit1->text(), "G004");
        ClickAtPointer(keypad.bt_OK);
    });
    f.KWTouchButton12->Click();
    ASSERT_EQ(f.TVFoodList->Items().Count(), 1);
    EXPECT_EQ(f.TVFoodList->Items()[0]->ID, "G004");
    // Nor is it among its type's tiles.
    Touch(f.TVFoodType, QStringLiteral("1"));
    // The id meant is 99999 from the cases above, not the G004 just found.
    for (int i = 0; i < f.TVFoodList->Items().Count(); ++i)
        EXPECT_NE(f.TVFoodList->Items()[i]->ID, "99999");
    // Escape closes the screen.
    PressKey(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}
