// The stock forms as a person uses them: the supplier and depot lists opened through the stock
// buttons 1 and 3 of the back office, their dialogs; the line dialog by keys; the document
// frame from its buttons to the saved document.
#include "controls/kwbutton.h"
#include "controls/kwbuttonedit.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "stock/stockdocform.h"
#include "stock/stocklinedialog.h"
#include "stock/depotsform.h"
#include "stock/suppliersform.h"
#include "stock/stockdocquery.h"
#include "core/textutil.h"
#include "tests/stock/stockshell.h"
#include "tests/support/modal.h"
#include "tests/stock/stockformkeys.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

namespace {

// Drives the stock forms by clicks and typed text, then checks three things: the rows stored in
// the database, what the grids show, and which messages were raised. Messages and questions go
// through db->prompts, which records their texts and hands out answers queued beforehand, so an
// answer has to be queued before the click that asks for it. Dialogs run inside WithDialog, whose
// first function opens the dialog and whose second works in it. Some steps write straight to the
// database to stand for another station, and a list shows such rows only after it is read again.
Money M(const char *text)
{
    return Money::FromString(QString::fromLatin1(text));
}

// Returns an empty string when DESK_PICTURES is not set. The callers here then skip KeepPicture,
// so no expectation may depend on a picture having been kept.
QString Picture()
{
    return qEnvironmentVariable("DESK_PICTURES");
}

} // namespace

TEST_F(StockForms, SuppliersThroughStockButtonOne)
{
    auto *list = OpenStock<TSuppliersForm>(1, QStringLiteral("F_YielderManage"));
    ASSERT_NE(list, nullptr);
    // A true result means only that the dialog was opened and worked through, not that a supplier
    // was saved: the refused duplicates below return true as well. Whether a row was stored has to
    // be read from the database or the prompts.
    const auto add = [&](const QString &id, const QString &name, const QString &tel, const QString &owed) {
        return WithDialog<TSupplierDialog>([&] { Click(list->KWPNGButton1); },
                                           [&](TSupplierDialog &d) {
                                               Type(d.KWEdit1, id);
                                               Enter(d.KWEdit1);
                                               Type(d.KWEdit2, name);
                                               Enter(d.KWEdit2);
                                               Type(d.KWEdit4, tel);
                                               Type(d.KWFloatEdit1, owed);
                                               Click(d.btnOK);
                                           });
    };
    ASSERT_TRUE(add("Y01", " 粮油公司 ", "0571-8888", "120.5"));
    ASSERT_TRUE(add("Y02", "蔬菜批发", "139001", "30"));
    // The name was typed with a space on either side and is stored without them. The quick code
    // LYGS was never typed; it is made from the name. 120.5 reads back with four decimals.
    EXPECT_EQ(
        Text("select yName || '|' || yNameJm || '|' || yTel || '|' || yArrearage from YielderInfo where yID = 'Y01'"),
        "粮油公司|LYGS|0571-8888|120.5000");
    EXPECT_EQ(list->cxGrid1->Proxy()->rowCount(), 2);
    // 120.5 + 30 = 150.5, shown with two decimals. The footer is addressed by column index, so
    // moving the grid's columns breaks this line.
    EXPECT_EQ(list->cxGrid1->FooterText(5), "150.50");
    if (!Picture().isEmpty())
        KeepPicture(*window, "stock-suppliers.png");

    // A number already stored, also one another station added since the list was read.
    db->prompts.Clear();
    EXPECT_TRUE(add("Y02", "别家", "", "0"));
    // Written behind the list's back and not followed by a reload, so Y03 can only be refused if
    // the number is checked against the database at saving.
    db->Exec("insert into YielderInfo (yID, yName) values ('Y03', '他站')");
    EXPECT_TRUE(add("Y03", "本站", "", "0"));
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"供货商编号已经存在，请重新录入！", "供货商编号已经存在，请重新录入！"}));
    EXPECT_EQ(Text("select yName from YielderInfo where yID = 'Y03'"), "他站");

    // Found by part of a phone number and by the name's initials, in either case.
    for (const char *typed : {"8888", "lygs", "粮油"}) {
        // Only Y01 matches each of the three texts: 8888 is part of its phone number, lygs its
        // quick code in lower case, 粮油 the start of its name. The last search stays in force,
        // which leaves Y01 the current row for the modify and delete below.
        Type(list->KWEdit1, QString::fromUtf8(typed));
        Enter(list->KWEdit1);
        ASSERT_EQ(list->cxGrid1->Proxy()->rowCount(), 1) << typed;
        EXPECT_EQ(list->Current("yID"), "Y01") << typed;
    }
    // Modify: the number stays; then delete.
    ASSERT_TRUE(WithDialog<TSupplierDialog>([&] { Click(list->KWPNGButton2); },
                                            [&](TSupplierDialog &d) {
                                                EXPECT_FALSE(d.KWEdit1->isEnabled());
                                                EXPECT_EQ(d.KWEdit2->Text(), "粮油公司");
                                                if (!Picture().isEmpty())
                                                    KeepPicture(d, "stock-supplier-dialog.png");
                                                Type(d.KWEdit2, "粮油总公司");
                                                Click(d.btnOK);
                                            }));
    // The quick code follows the changed name: LYGS becomes LYZGS with the added 总.
    EXPECT_EQ(Text("select yName || '|' || yNameJm from YielderInfo where yID = 'Y01'"), "粮油总公司|LYZGS");
    db->prompts.QueueResult(prOK);
    Click(list->KWPNGButton3);
    EXPECT_EQ(db->prompts.Texts().last(), "确认删除选中的供货商吗？");
    EXPECT_EQ(Text("select count(*) from YielderInfo where yID = 'Y01'"), "0");
}

// Each click on OK reports one missing field and stops there, the number before the name. The
// second click therefore has a number and reaches the check of the name, and the dialog stays open
// both times.
TEST_F(StockForms, SupplierDialogRefusesMissingNumberAndName)
{
    TSupplierDialog d;
    d.show();
    Click(d.btnOK);
    Type(d.KWEdit1, "Y9");
    Click(d.btnOK);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"供货商编号不能为空！", "供货商名称不能为空！"}));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Text("select count(*) from YielderInfo"), "0");
}

TEST_F(StockForms, DepotsThroughStockButtonThree)
{
    // A clean-up emptied the depots: the list makes the system depot again.
    db->Exec("delete from SetDepot");
    // The system depot is made while the list opens, so the delete has to come before this line.
    auto *list = OpenStock<TDepotsForm>(3, QStringLiteral("F_SetDepot"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Text("select sName || '|' || sMemo || '|' || sIsDefault from SetDepot where sID = '000'"),
              "总仓库|系统默认仓库|1");
    ASSERT_EQ(list->cxGrid1->Proxy()->rowCount(), 1);

    // A keeper of -1 leaves the box untouched, which is the case of no keeper chosen; 0 and above
    // is a position in the box. As with the suppliers, true does not mean saved.
    const auto add = [&](const QString &id, const QString &name, int keeper) {
        return WithDialog<TDepotDialog>([&] { Click(list->KWPNGButton1); },
                                        [&](TDepotDialog &d) {
                                            Type(d.KWEdit1, id);
                                            Enter(d.KWEdit1);
                                            Type(d.KWEdit2, name);
                                            Enter(d.KWEdit2);
                                            if (keeper >= 0)
                                                Choose(d.KWComboBox1, keeper);
                                            if (!Picture().isEmpty())
                                                KeepPicture(d, "stock-depot-dialog.png");
                                            Click(d.btnOK);
                                        });
    };
    db->prompts.Clear();
    ASSERT_TRUE(add("01", "厨房仓", -1));
    // The same number and name as the refused attempt before it, now with a keeper. That it is
    // accepted shows the refusal had stored nothing. Position 1 is person 0101, as the stored
    // sAdmin confirms below.
    ASSERT_TRUE(add("01", "厨房仓", 1));
    ASSERT_TRUE(add("01", "再来", 1));
    // Added without a reload, so the refusal of 02 that follows has to come from the database and
    // not from the rows the list holds.
    db->Exec("insert into SetDepot values ('02', '他站仓', '0101', '', 0)");
    ASSERT_TRUE(add("02", "本站仓", 1));
    EXPECT_EQ(db->prompts.Texts(), QStringList({"仓管员不可为空! ", "该仓库编号已经存在, 请重新录入! ",
                                                "该仓库编号已经存在, 请重新录入! "}));
    EXPECT_EQ(Text("select sName || '|' || sAdmin || '|' || sIsDefault from SetDepot where sID = '01'"),
              "厨房仓|0101|0");
    EXPECT_EQ(list->Current("sID"), "01");
    if (!Picture().isEmpty())
        KeepPicture(*window, "stock-depots.png");

    // A stopped person is offered for no depot; the depot they keep still names them, so that
    // its memo changes without a new keeper.
    db->Exec("update PersonnelInfo set pState = 0 where pID = '0101'");
    list->Reload();
    ASSERT_TRUE(list->Locate("sID", "01"));
    // Collects the person ids behind the entries, not the names shown, and sorts them so that the
    // comparison does not depend on the order in the box.
    const auto offered = [](const TKWComboBox *box) {
        QStringList ids;
        for (int i = 0; i < box->count(); ++i)
            ids << box->ItemEx(i);
        ids.sort();
        return ids;
    };
    EXPECT_TRUE(WithDialog<TDepotDialog>([&] { Click(list->KWPNGButton1); },
                                         [&](TDepotDialog &d) {
                                             // 0101 has just been stopped (pState 0), so a new
                                             // depot is offered the other two persons only.
                                             EXPECT_EQ(offered(d.KWComboBox1), QStringList({"0000", "0102"}));
                                         }));
    EXPECT_TRUE(WithDialog<TDepotDialog>([&] { Click(list->KWPNGButton2); },
                                         [&](TDepotDialog &d) {
                                             // Modifying depot 01 offers 0101 as well, because
                                             // that depot still names them. Without this entry the
                                             // box could not show the stored keeper, and a change
                                             // of memo alone would be held up by the check for a
                                             // keeper.
                                             EXPECT_EQ(offered(d.KWComboBox1), QStringList({"0000", "0101", "0102"}));
                                             EXPECT_EQ(d.KWComboBox1->Text(), "李四");
                                             d.KWMemo1->setPlainText("冷库");
                                             Click(d.btnOK);
                                         }));
    EXPECT_EQ(Text("select sAdmin || '|' || sMemo from SetDepot where sID = '01'"), "0101|冷库");
    EXPECT_TRUE(WithDialog<TDepotDialog>([&] { Click(list->KWPNGButton2); },
                                         [&](TDepotDialog &d) {
                                             Choose(d.KWComboBox1, d.KWComboBox1->findText("王五"));
                                             Click(d.btnOK);
                                         }));
    EXPECT_TRUE(WithDialog<TDepotDialog>([&] { Click(list->KWPNGButton2); },
                                         [&](TDepotDialog &d) {
                                             // Once the depot has been handed to 王五 (0102), the
                                             // stopped 0101 is no longer its keeper and drops out
                                             // of the choice here too.
                                             EXPECT_EQ(offered(d.KWComboBox1), QStringList({"0000", "0102"}));
                                         }));
    // Puts 0101 back directly, since the dialog no longer offers them. The case of the deleted
    // keeper further down needs depot 01 to name that person.
    db->Exec("update SetDepot set sAdmin = '0101' where sID = '01'");
    list->Reload();

    // The system depot is never deleted, whatever its name; another is.
    db->Exec("update SetDepot set sName = '改名' where sID = '000'");
    list->Reload();
    db->prompts.Clear();
    ASSERT_TRUE(list->Locate("sID", "000"));
    Click(list->KWPNGButton3);
    // The refusal is the only text: the system depot is turned down before any confirmation is
    // asked, which is why no answer is queued. The changed name shows that the check does not go
    // by 总仓库.
    EXPECT_EQ(db->prompts.Texts(), QStringList({"该仓库为系统默认, 不能删除! "}));
    EXPECT_EQ(Text("select count(*) from SetDepot where sID = '000'"), "1");
    // A depot whose keeper is gone is listed with the stored id and opens without a keeper.
    db->Exec("delete from PersonnelInfo where pID = '0101'");
    list->Reload();
    ASSERT_TRUE(list->Locate("sID", "01"));
    EXPECT_EQ(list->Current("sAdminName"), "0101");
    EXPECT_TRUE(WithDialog<TDepotDialog>([&] { Click(list->KWPNGButton2); },
                                         [&](TDepotDialog &d) {
                                             // With the person's row gone there is no entry to
                                             // select. The box stays at -1, and OK is refused
                                             // until somebody is chosen.
                                             EXPECT_EQ(d.KWComboBox1->ItemIndex(), -1);
                                             db->prompts.Clear();
                                             Click(d.btnOK);
                                             EXPECT_EQ(db->prompts.Texts(), QStringList({"仓管员不可为空! "}));
                                         }));
    db->prompts.QueueResult(prOK);
    Click(list->KWPNGButton3);
    EXPECT_EQ(Text("select count(*) from SetDepot where sID = '01'"), "0");
}

// Adds the goods that the line dialog and document tests count on: G1 and G2 are kept in stock, G3
// is not, and only G1 has gIsDosage set. Changing these flags changes the row counts expected
// below.
class StockFrame : public StockForms {
protected:
    void SetUp() override
    {
        // The base opens the database and logs in, so it has to run before the inserts.
        StockForms::SetUp();
        db->Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gUseStock, gIsDosage, gStockM) values "
                 "('G1', 1, '大米', 'DM', '斤', 1, 1, 2.5), ('G2', 1, '面粉', 'MF', '斤', 1, 0, 3), "
                 "('G3', 1, '可乐', 'KL', '瓶', 0, 0, 1)");
        // The opening stock of 10 at 3.2 is used twice: as the StockNum of a line for G2, and as
        // the starting point of the average price after the purchase.
        db->Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'G2', 10, 3.2)");
    }
};

// The line dialog by keys: search, quantity, price, Enter; the same goods twice keeps the last
// figures; 0 refused; a negative quantity accepted.
TEST_F(StockFrame, LineDialogByKeys)
{
    QList<TStockDocLine> lines;
    TStockLineDialog d;
    // The dialog writes into this list through the pointer, so the list has to outlive it. It is
    // declared first and therefore destroyed last.
    d.TargetLines = &lines;
    d.DepotId = "000";
    d.show();
    // Key handling that moves the focus needs an active window; merely showing the dialog does not
    // guarantee one.
    QApplication::setActiveWindow(&d);
    d.OpenGoods();
    EXPECT_EQ(d.cxGrid1->Proxy()->rowCount(), 2); // goods kept in stock only
    EXPECT_FALSE(d.PickedGoods().isEmpty());      // the first goods is picked at once

    EnterLine(d, "mf", "2", "3.5");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].GoodsId, "G2");
    // Not typed: the 10 is what depot 000 holds of G2, found through the DepotId set above.
    EXPECT_EQ(lines[0].StockNum, Money::FromInt(10));
    EXPECT_EQ(lines[0].Amount, M("7"));
    EXPECT_TRUE(d.isVisible()); // adding goes on until 取消
    db->prompts.QueueResult(prOK);
    EnterLine(d, "G2", "4", "5");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(db->prompts.Texts().last(), "商品面粉已经存在，是否修改其数量？");
    // Confirming replaces the figures instead of adding to them: the quantity is 4, not 2 + 4 = 6,
    // and the amount is 4 × 5 = 20. Declining, as below, leaves the line as it was.
    EXPECT_EQ(lines[0].Num, M("4"));
    EXPECT_EQ(lines[0].Amount, M("20"));
    db->prompts.QueueResult(prCancel);
    EnterLine(d, "G2", "9", "9");
    EXPECT_EQ(lines[0].Num, M("4"));

    db->prompts.Clear();
    EnterLine(d, "dm", "0", "1");
    EnterLine(d, "dm", "1", "0");
    EXPECT_EQ(db->prompts.Texts(), QStringList({"商品数量不能为零，请重新录入！", "商品单价不能为零，请重新录入！"}));
    EXPECT_EQ(lines.size(), 1);
    // A line of less than 0 is no line of any kind (the returns are kinds of their own).
    db->prompts.Clear();
    EnterLine(d, "dm", "-1.5", "2");
    EXPECT_EQ(db->prompts.Texts(), QStringList{"商品数量必须大于零，请重新录入！"});
    EXPECT_EQ(lines.size(), 1);
    // The same goods and price with a quantity above 0, so the sign alone caused the refusal. The
    // amount is 1.5 × 2 = 3.
    EnterLine(d, "dm", "1.5", "2");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].Amount, M("3"));
    // An amount beyond what the amount column holds is refused here.
    db->prompts.Clear();
    QList<TStockDocLine> before = lines;
    // The product is about 10 to the 20th power. Quantity and price are both above 0, so this gets
    // past the checks tried before.
    EnterLine(d, "dm", "99999999999", "999999999");
    EXPECT_EQ(db->prompts.Texts(), QStringList({"金额或数量超出允许范围！"}));
    EXPECT_EQ(lines.size(), before.size());

    // The check boxes exclude each other.
    Type(d.KWEdit1, "");
    // The search box is emptied first, since its text would narrow the list too. KWDosage then
    // leaves only G1; KWOther releases it and leaves only G2.
    Click(d.KWDosage);
    EXPECT_EQ(d.cxGrid1->Proxy()->rowCount(), 1);
    Click(d.KWOther);
    EXPECT_FALSE(d.KWDosage->isChecked());
    EXPECT_EQ(d.cxGrid1->CurrentValue("gID").toString(), "G2");
    if (!Picture().isEmpty())
        KeepPicture(d, "stock-line-dialog.png");
    Click(d.KWBCancel);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(StockFrame, FrameEntersAndSavesADocument)
{
    TStockDocForm frame(TStockDocKind::PurchaseIn);
    frame.show();
    QApplication::setActiveWindow(&frame);
    // Opened for the first time on this station: no depot chosen, not even the default one.
    EXPECT_EQ(frame.KWCDepot->ItemIndex(), -1);
    Choose(frame.KWCDepot, frame.KWCDepot->findText("总仓库"));
    // The number is made when the depot is chosen: a prefix, the date as yyMMdd and a counter of
    // three digits starting at 001.
    EXPECT_EQ(frame.KWLID->text(), "DI01" + CurrentDateTime().toString("yyMMdd") + "001");

    // OK with an empty list does nothing; without a keeper it is refused.
    db->prompts.Clear();
    Click(frame.KWBOk);
    EXPECT_TRUE(db->prompts.Texts().isEmpty());
    ASSERT_TRUE(WithDialog<TStockLineDialog>([&] { Click(frame.KWBAdd); },
                                             [&](TStockLineDialog &d) {
                                                 EXPECT_EQ(d.windowTitle(), "采购入库商品__添加");
                                                 EXPECT_EQ(d.KWBOK->text(), "添加");
                                                 EnterLine(d, "mf", "10", "5");
                                                 EnterLine(d, "dm", "4", "2.5");
                                             }));
    ASSERT_EQ(frame.Lines.size(), 2);
    EXPECT_EQ(frame.cxGrid1->FooterText(0), "共有2条记录");
    // 10 × 5 + 4 × 2.5 = 60.
    EXPECT_EQ(frame.cxGrid1->FooterText(6), "60.00");
    if (!Picture().isEmpty())
        KeepPicture(frame, "stock-frame-entry.png");
    Click(frame.KWBOk);
    EXPECT_EQ(db->prompts.Texts().last(), "请选择仓管员！");
    Choose(frame.KWCperson, 1);
    db->Exec("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
    Type(frame.KWProvide, "粮油公司");
    Choose(frame.KWCPurchase, 1);
    Type(frame.KWMemo, "first");
    Click(frame.KWBOk);
    // The number box already shows the next document by now. Its first 10 characters, the four of
    // the prefix and six of the date, are kept and 001 is put back to get the number that was
    // saved.
    EXPECT_EQ(Text("select DID || '|' || dSumMoney || '|' || dWareHM || '|' || dMemo from DepotInto"),
              frame.KWLID->text().left(10) + "001|60.0000|" + frame.KWCperson->ItemEx(1) + "|first");
    // The price becomes the weighted average of old and new stock: (10 × 3.2 + 10 × 5) / 20 = 82 /
    // 20 = 4.1.
    EXPECT_EQ(Text("select sNum || '/' || sPrice from StockInfo where sID = '000' and sGoodsID = 'G2'"),
              "20.0000/4.1000");
    // Saving readies the frame for the next document: lines and memo are emptied and the counter
    // moves on to 002, while the depot stays chosen.
    EXPECT_TRUE(frame.Lines.isEmpty());
    EXPECT_TRUE(frame.KWMemo->Text().isEmpty());
    EXPECT_TRUE(frame.KWLID->text().endsWith("002"));
    EXPECT_EQ(frame.KWCDepot->Text(), "总仓库");

    // Closing with lines asks; 是 saves and closes.
    ASSERT_TRUE(WithDialog<TStockLineDialog>([&] { Click(frame.KWBAdd); },
                                             [&](TStockLineDialog &d) { EnterLine(d, "", "1", "1"); }));
    ASSERT_EQ(frame.Lines.size(), 1);
    db->prompts.QueueResult(prCancel);
    frame.close();
    EXPECT_TRUE(frame.isVisible());
    db->prompts.QueueResult(prYes);
    // This save needs a keeper again, yet none has been chosen since the first document. That it
    // succeeds shows the earlier choice is still in place.
    frame.close();
    EXPECT_EQ(db->prompts.Texts().last(), "商品列表不为空, 是否保存？");
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(Text("select count(*) from DepotInto"), "2");
}

TEST_F(StockFrame, QueryPageListsTheKindsDocuments)
{
    TStockDocForm frame(TStockDocKind::Transfer);
    frame.resize(1000, 640);
    frame.show();
    // The transfer needs a second depot to receive the goods; 000 gives them out.
    db->Exec("insert into SetDepot values ('01', '厨房仓', '0101', '', 0)");
    TStockDocHead head;
    head.Date = CurrentDateTime().date();
    head.DepotId = "000";
    head.DepotName = "总仓库";
    head.Keeper = head.InKeeper = "0101";
    head.InDepotId = "01";
    head.Operator = "0102";
    head.MachineNo = "01";
    head.Memo = "调拨一";
    // Filled by position: goods, name, unit, an empty text, price, quantity, amount, stock. The
    // price comes before the quantity, and 2 × 3.2 = 6.4 has to be worked out by hand.
    TStockDocLine line{"G2", "面粉", "斤", "", M("3.2"), M("2"), M("6.4"), M("10")};
    // Saved without the form, on the connection the application itself uses, so that the query
    // page has a document to find.
    ASSERT_TRUE(
        SaveStockDocumentOn(TStockDocKind::Transfer, head, {line}, QSqlDatabase::database(kGlobalConnectionName))
            .Outcome.IsDone());
    frame.KWPageControl1->setCurrentIndex(1);
    TStockDocQuery *q = frame.QueryPage;
    Click(q->BitBtn1);
    ASSERT_TRUE(q->cxGridInv->HasRows());
    EXPECT_EQ(q->cxGridInv->CurrentText("InDepot"), "厨房仓");
    // The lower grid follows the document selected in the upper one; no row is clicked here.
    EXPECT_EQ(q->cxGridInvLines->CurrentText("GoodsName"), "面粉");
    q->KWPageControl2->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(q->cxGridGat->CurrentText("GoodsID"), "G2");
    EXPECT_EQ(q->PrintMenu->actions().value(0)->text(), "打印预览");
    if (!Picture().isEmpty())
        KeepPicture(frame, "stock-frame-query.png");
    // The condition: a goods that matches nothing.
    Type(q->TextFilter("KWEInfo"), "zz");
    Click(q->BitBtn1);
    EXPECT_FALSE(q->cxGridGat->HasRows());
}

// A depot that holds stock or that documents name stays, saying why (its stock would vanish
// from the stock query and its documents from their pages); one with nothing left goes. A new
// number holds no "%", "_" or space.
TEST_F(StockForms, DepotsWithStockOrDocumentsStayAndNumbersArePlain)
{
    db->Exec("insert into SetDepot values ('01', '厨房仓', '0101', '', 0), ('02', '吧台仓', '0101', '', 0), "
             "('03', '旧仓', '0101', '', 0)");
    // Each depot tests one reason. 01 holds 5 of G1. 02 holds 0 but receives a transfer. 03 has
    // only a stock row of 0, which alone does not keep a depot from being deleted.
    db->Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('01', 'G1', 5, 2), ('02', 'G1', 0, 0), "
             "('03', 'G1', 0, 0)");
    db->Exec(
        "insert into StorageMove (sID, sDate, sOutDepot, sIntoDepot) values ('SM01261215001', '2026-12-15', '000', '02')");
    auto *list = OpenStock<TDepotsForm>(3, QStringLiteral("F_SetDepot"));
    ASSERT_NE(list, nullptr);
    const struct {
        const char *depot;
        const char *said; // after the question; "" when deleted
    } cases[] = {{"01", "该仓库还有库存, 不能删除! "}, {"02", "该仓库已有出入库单据, 不能删除! "}, {"03", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depot);
        ASSERT_TRUE(list->Locate("sID", c.depot));
        db->prompts.Clear();
        // Queued for each case because the question comes first: even a depot that has to stay is
        // refused only after the user has confirmed.
        db->prompts.QueueResult(prOK);
        Click(list->KWPNGButton3);
        QStringList said{"确认删除该仓库信息？"};
        if (*c.said)
            said << QString::fromUtf8(c.said);
        EXPECT_EQ(db->prompts.Texts(), said);
        EXPECT_EQ(Text(QStringLiteral("select count(*) from SetDepot where sID = '%1'").arg(c.depot)),
                  *c.said ? "1" : "0");
    }
    EXPECT_FALSE(list->Locate("sID", "03"));

    for (const char *id : {"%", "0_1", "0 1"}) {
        db->prompts.Clear();
        ASSERT_TRUE(WithDialog<TDepotDialog>([&] { Click(list->KWPNGButton1); },
                                             [&](TDepotDialog &d) {
                                                 // Number, name and keeper are all filled in, so the
                                                 // number's characters are the only thing left to
                                                 // refuse.
                                                 Type(d.KWEdit1, QString::fromLatin1(id));
                                                 Type(d.KWEdit2, "新仓");
                                                 Choose(d.KWComboBox1, 1);
                                                 Click(d.btnOK);
                                                 EXPECT_TRUE(d.isVisible());
                                             }));
        EXPECT_EQ(db->prompts.Texts(), QStringList{"仓库编号不能含有空格、“%”或“_”, 请重新录入! "}) << id;
    }
    EXPECT_EQ(Text("select count(*) from SetDepot where sName = '新仓'"), "0");
}

// A supplier name as long as its column is saved; its quick code is cut to its own column.
TEST_F(StockForms, ASupplierNameOfAHundredCharactersIsSaved)
{
    const QString name = QString(40, QChar(0x7cae)) + QString(60, QLatin1Char('x')); // 40 × 粮, 60 letters
    TSupplierDialog d;
    d.Mode = TEditKind::Add;
    d.show();
    Type(d.KWEdit1, "Y9");
    // 104 characters are typed, and the edit stops at 100. The comparison with the name below thus
    // shows that the surplus was cut while typing and that nothing was lost in saving.
    Type(d.KWEdit2, name + "more");
    Click(d.btnOK);
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join(";").toStdString();
    EXPECT_EQ(Text("select yName from YielderInfo where yID = 'Y9'"), name); // the edit takes what is stored
    // The 40 × 粮 give 40 times L, and the whole code ends at 50 characters although the name has
    // 100. The last ten are checked by length only.
    EXPECT_EQ(Text("select left(yNameJm, 40) || '|' || length(yNameJm) from YielderInfo where yID = 'Y9'"),
              QString(40, QLatin1Char('L')) + "|50");
}
