// The five stock document forms as a person uses them, opened by the stock buttons 8 to 12:
// the head chosen by keys, lines typed into the line dialog, the close request, a date change,
// OK, the remembered choices, the query page and the one-document print read back from its
// PDF; then what each kind refuses, the supplier shown, the stock-up list and mode 2.
#include "controls/kwbutton.h"
#include "controls/kwbuttonedit.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwpngbutton.h"
#include "core/inifile.h"
#include "core/rights.h"
#include "core/textutil.h"
#include "stock/purchaseinform.h"
#include "stock/stockupform.h"
#include "stock/stockdocquery.h"
#include "stock/suppliersform.h"
#include "tests/reports/reportfixture.h"
#include "tests/stock/stockformkeys.h"
#include "tests/stock/stockshell.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

namespace {

QString Picture()
{
    return qEnvironmentVariable("DESK_PICTURES");
}

// Picks the entry showing `text` by keys.
void ChooseText(TKWComboBox *box, const QString &text)
{
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    Choose(box, at);
}

struct KindCase {
    int button;
    const char *form;
    const char *prefix;
    bool price;           // the line dialog takes a price
    bool depotRemembered; // a first opening leaves the depot unchosen
    const char *refusal;  // 是 on closing before the kind's own head is chosen
    const char *stored;   // the kind's own head columns as saved
    const char *expected;
    const char *stock;      // 总仓库's 面粉 afterwards (10 at 3.20 before)
    const char *keeperKept; // Settings.ini [form] KWCperson afterwards
};

const KindCase kKinds[] = {
    {8, "F_StorageMove", "SM", false, false, "请选择调入仓库！",
     "select sIntoDepot || '|' || sWareHMInto || '|' || sMemo from StorageMove", "01|0102|it's ok", "8.0000/3.2000",
     "李四"},
    {9, "F_DepotInto", "DI", true, true, "请选择供货商！",
     "select dProvide || '|' || dBuyer || '|' || dMemo from DepotInto", "Y01|0102|it's ok", "12.0000/3.5000", "李四"},
    {10, "F_DeIntoCancel", "IC", true, true, "请选择供货商！",
     "select dProvide || '|' || dBuyer || '|' || dMemo from DeIntoCancel", "Y01|0102|it's ok", "8.0000/2.7500", "李四"},
    {11, "F_PDepotOut", "DO", false, true, "请选择店长",
     "select dShopMan || '|' || dChef || '|' || dMemo from DepotOut", "0102||it's ok", "8.0000/3.2000", "李四"},
    {12, "F_DeOutCancel", "OC", false, false, "请选择店长",
     "select dShopMan || '|' || dChef || '|' || dMemo from DeOutCancel", "0102||it's ok", "12.0000/3.2000", ""},
};

} // namespace

class StockDocForms : public StockForms {
protected:
    void SetUp() override
    {
        StockForms::SetUp();
        db->Exec("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values ('01', '厨房仓', '0101', '', 0) "
                 "on conflict do nothing");
        db->Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gUseStock, gIsDosage, gStockM) values "
                 "('G1', 1, '大米', 'DM', '斤', 1, 1, 2.5), ('G2', 1, '面粉', 'MF', '斤', 1, 0, 3)");
        db->Exec(
            "insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'G2', 10, 3.2), ('000', 'G1', 5, 2)");
        db->Exec(
            "insert into YielderInfo (yID, yName, yLinkMan, yTel) values ('Y01', '粮油公司', '赵六', '0571-8888')");
    }

    TStockDocForm *Open(int button, const char *form)
    {
        return OpenStock<TStockDocForm>(button, QString::fromLatin1(form));
    }

    // Lines typed in the line dialog (search, quantity): at 5 where a price is typed.
    void AddLines(TStockDocForm &f, bool price,
                  const QList<QPair<const char *, const char *>> &lines = {{"mf", "2"}, {"dm", "1"}})
    {
        ASSERT_TRUE(WithDialog<TStockLineDialog>([&] { Click(f.KWBAdd); },
                                                 [&](TStockLineDialog &d) {
                                                     EXPECT_EQ(d.windowTitle(), f.Kind().Caption + "商品__添加");
                                                     for (const auto &[goods, num] : lines)
                                                         if (price)
                                                             EnterLine(d, goods, num, "5");
                                                         else
                                                             EnterLineWithoutPrice(d, goods, num);
                                                 }));
    }

    // The head every kind needs beside its own: the depot and the keeper.
    void ChooseDepotAndKeeper(TStockDocForm &f, const char *depot = "总仓库")
    {
        ChooseText(f.KWCDepot, QString::fromUtf8(depot));
        ChooseText(f.KWCperson, "李四");
    }

    // The kind's own head.
    void ChooseOwnHead(TStockDocForm &f)
    {
        if (f.KWCPurchase) {
            Type(f.KWProvide, "粮油公司");
            ChooseText(f.KWCPurchase, "王五");
        }
        if (f.KWCShopMan)
            ChooseText(f.KWCShopMan, "王五");
        if (f.KWCDepotIn) {
            ChooseText(f.KWCDepotIn, "厨房仓");
            ChooseText(f.KWCPersonIn, "王五");
        }
    }

    QString Today() const { return CurrentDateTime().toString("yyMMdd"); }

    // HallOffice started again and `id` logged in.
    void LogIn(const QString &id, const QString &password)
    {
        window = std::make_unique<TOfficeMainWindow>();
        window->resize(1100, 760);
        TOperatorLoginForm login(BackOfficeLogin());
        login.UserLabel = window->RzStatusPane1;
        EXPECT_TRUE(TypeLogin(login, id, password));
        window->FinishCreation();
        window->show();
        db->prompts.Clear();
    }

    // "n/p" with four decimals, or "none".
    QString Stock(const char *depot, const char *goods)
    {
        const QString s =
            Text(QStringLiteral("select coalesce((select sNum::text || '/' || sPrice::text from StockInfo "
                                "where sID = '%1' and sGoodsID = '%2'), 'none')")
                     .arg(QLatin1String(depot), QLatin1String(goods)));
        return s;
    }
};

TEST_F(StockDocForms, EachButtonNeedsItsRightAndAdminPasses)
{
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.form);
        QString rights(13, '1');
        rights[c.button] = '0';
        const QString id = QStringLiteral("%1").arg(c.button + 20, 4, 10, QLatin1Char('0'));
        db->AddOperator(id, "员工" + id, QString::number(c.button + 100), {QString(), QString(), rights});
        LogIn(id, "123");
        QTest::mouseClick(window->AdvShapeButton11, Qt::LeftButton);
        auto *frame = qobject_cast<TNavFrame *>(window->Frames->currentWidget());
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(frame->Button(QStringLiteral("AdvShapeButton%1").arg(c.button)), Qt::LeftButton);
        EXPECT_EQ(db->prompts.Texts(), QStringList{"权限不足，请联系管理员！"});
        EXPECT_EQ(window->Tabs->HostedForm(c.form), nullptr);
    }
    // "admin" holds every right.
    LogIn("0000", "");
    for (const KindCase &c : kKinds)
        EXPECT_NE(Open(c.button, c.form), nullptr) << c.form;
}

TEST_F(StockDocForms, EachFormEntersSavesQueriesAndPrintsItsDocument)
{
    QDir(db->folder.path()).mkpath("report");
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.form);
        db->Exec("update StockInfo set sNum = case sGoodsID when 'G2' then 10 else 5 end, "
                 "sPrice = case sGoodsID when 'G2' then 3.2 else 2 end where sID = '000'");
        TStockDocForm *f = Open(c.button, c.form);
        ASSERT_NE(f, nullptr);
        const TStockDocKindInfo &kind = f->Kind();
        EXPECT_EQ(f->KWLID->text(), c.prefix + QStringLiteral("01") + Today() + "001");
        // Nothing remembered on this station yet.
        EXPECT_EQ(f->KWCDepot->ItemIndex() < 0, c.depotRemembered);
        EXPECT_EQ(f->KWCperson->ItemIndex(), -1);
        ChooseDepotAndKeeper(*f);
        AddLines(*f, c.price);
        ASSERT_EQ(f->Lines.size(), 2);

        // 是 on closing with the kind's own check refused: open, lines kept.
        db->prompts.Clear();
        db->prompts.QueueResult(prYes);
        f->close();
        EXPECT_EQ(db->prompts.Texts(), QStringList({kind.CloseQuestion, c.refusal}));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Lines.size(), 2);

        ChooseOwnHead(*f);
        // Another date: its number, the lines kept, the memo cleared.
        Type(f->KWMemo, "dropped");
        const QDate yesterday = CurrentDateTime().date().addDays(-1);
        TypeDate(f->KWDate, yesterday);
        const QString number = c.prefix + QStringLiteral("01") + yesterday.toString("yyMMdd") + "001";
        EXPECT_EQ(f->KWLID->text(), number);
        EXPECT_EQ(f->Lines.size(), 2);
        EXPECT_TRUE(f->KWMemo->Text().isEmpty());
        Type(f->KWMemo, "it's ok");
        f->KWPageControl1->setCurrentIndex(0);
        if (!Picture().isEmpty())
            KeepPicture(*window, (QStringLiteral("stock-") + c.form + "-entry.png").toLatin1().constData());

        db->prompts.Clear();
        Click(f->KWBOk);
        EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join(";").toStdString();
        EXPECT_EQ(Text(c.stored), c.expected);
        EXPECT_EQ(Text(QStringLiteral("select count(*) from %1 where %2 = '%3'")
                           .arg(kind.HeadTable, kind.NumberColumn, number)),
                  "1");
        EXPECT_EQ(Stock("000", "G2"), c.stock);
        EXPECT_TRUE(f->Lines.isEmpty());
        // The back-dated document dated only itself: the next one starts at today.
        EXPECT_EQ(f->KWDate->Date().date(), CurrentDateTime().date());
        EXPECT_EQ(f->KWLID->text(), c.prefix + QStringLiteral("01") + Today() + "001");
        EXPECT_EQ(gSettingsIni->ReadString(c.form, "KWCperson", QString()), c.keeperKept);

        // The query page lists it; its print shows the head and the lines in their places.
        f->KWPageControl1->setCurrentIndex(1);
        TStockDocQuery *q = f->QueryPage;
        Click(q->BitBtn1);
        ASSERT_TRUE(q->cxGridInv->HasRows());
        EXPECT_EQ(q->cxGridInv->CurrentText("DocNo"), number);
        EXPECT_EQ(q->cxGridInvLines->Model()->rowCount(), 2);
        if (!Picture().isEmpty())
            KeepPicture(*window, (QStringLiteral("stock-") + c.form + "-query.png").toLatin1().constData());
        const QString stem = "Fr" + kind.HeadTable;
        ASSERT_TRUE(
            QFile::copy(HALL_DIST_DIR "/report/" + stem + ".fr3", db->folder.path() + "/report/" + stem + ".fr3"));
        TRecordedReportUi reports(db->folder.path() + "/" + stem + ".pdf");
        Click(q->btnPrint);
        ASSERT_TRUE(q->PrintMenu->isVisible());
        QTest::mouseClick(q->PrintMenu, Qt::LeftButton, Qt::NoModifier,
                          q->PrintMenu->actionGeometry(q->PrintDocument).center());
        QApplication::processEvents();
        ASSERT_EQ(reports.calls, QStringList{"preview " + stem + ".fr3"});
        const QList<TPdfWord> words = PdfWords(reports.pdf);
        const auto find = [&](const QString &text) {
            for (const TPdfWord &w : words)
                if (w.text.contains(text))
                    return w.box;
            ADD_FAILURE() << text.toStdString() << " not printed";
            return QRectF();
        };
        const QRectF id = find(number), memo = find("it's"), flour = find("G2"), rice = find("G1");
        EXPECT_LT(id.top(), memo.top());                             // the number in the first line of the head
        EXPECT_LT(memo.bottom(), std::min(flour.top(), rice.top())); // the head above the lines
        const QRectF amount = find(c.price ? "10.00" : "6.40");
        EXPECT_NEAR(amount.center().y(), flour.center().y(), 2);
        EXPECT_GT(amount.left(), flour.right());
        f->close();
    }
}

// 采购退货: the depot changed after the lines were picked compares them with the new depot's
// stock and names it.
TEST_F(StockDocForms, PurchaseReturnShortageNamesTheChosenDepot)
{
    db->Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('01', 'G2', 1, 3)");
    TStockDocForm *f = Open(10, "F_DeIntoCancel");
    ASSERT_NE(f, nullptr);
    ChooseDepotAndKeeper(*f);
    ChooseOwnHead(*f);
    AddLines(*f, true, {{"mf", "2"}});
    ASSERT_EQ(f->Lines.size(), 1);
    EXPECT_EQ(f->Lines[0].StockNum, Money::FromInt(10));
    ChooseText(f->KWCDepot, "厨房仓");
    EXPECT_EQ(f->Lines[0].StockNum, Money::FromInt(1));
    EXPECT_EQ(f->Lines[0].Price, Money::FromInt(5));
    db->prompts.Clear();
    Click(f->KWBOk);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"厨房仓中，面粉数量不足,采购退货失败！"});
    EXPECT_EQ(Text("select count(*) from DeIntoCancel"), "0");
    EXPECT_EQ(f->Lines.size(), 1);
    // The depot chosen is remembered by its name.
    EXPECT_EQ(gSettingsIni->ReadString("F_DeIntoCancel", "KWCDepot", QString()), "厨房仓");
}

TEST_F(StockDocForms, RequisitionOutOfGoodsNeverHeldIsRefused)
{
    TStockDocForm *f = Open(11, "F_PDepotOut");
    ASSERT_NE(f, nullptr);
    ChooseDepotAndKeeper(*f, "厨房仓");
    ChooseOwnHead(*f);
    AddLines(*f, false, {{"dm", "1"}});
    ASSERT_EQ(f->Lines.size(), 1);
    db->prompts.Clear();
    Click(f->KWBOk);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"厨房仓中，大米数量不足,领料出库失败！"});
    EXPECT_EQ(Text("select count(*) from DepotOut"), "0");
    EXPECT_EQ(Stock("01", "G1"), "none");
}

TEST_F(StockDocForms, TransferIntoTheSameDepotIsRefused)
{
    TStockDocForm *f = Open(8, "F_StorageMove");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->KWCDepot->Text(), "总仓库"); // the default depot is the out depot
    ChooseText(f->KWCperson, "李四");
    AddLines(*f, false);
    EXPECT_EQ(f->KWFMoney1->text(), "8.40"); // 2 x 3.20 + 1 x 2
    ChooseText(f->KWCDepotIn, "总仓库");
    ChooseText(f->KWCPersonIn, "王五");
    db->prompts.Clear();
    Click(f->KWBOk);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"调入仓库与调出仓库不能相同！"});
    EXPECT_EQ(Text("select count(*) from StorageMove"), "0");
    EXPECT_EQ(Stock("000", "G2"), "10.0000/3.2000");
}

// The supplier saved is the one whose name the document shows: typed over a pick, the one
// typed; two of one name, the one picked; never picked, refused.
TEST_F(StockDocForms, TheSupplierShownIsTheSupplierSaved)
{
    db->Exec("insert into YielderInfo (yID, yName) values ('Y02', '蔬菜批发'), ('Y03', '蔬菜批发')");
    TStockDocForm *f = Open(9, "F_DepotInto");
    ASSERT_NE(f, nullptr);
    const auto pick = [&](const char *id) {
        ASSERT_TRUE(WithDialog<TSuppliersForm>([&] { Click(f->KWProvide->ExtraButton()); },
                                               [&](TSuppliersForm &list) {
                                                   EXPECT_TRUE(list.lblHint->isVisible());
                                                   ASSERT_TRUE(list.Locate("yID", id));
                                                   QApplication::processEvents();
                                                   QTableView *view = list.cxGrid1->View();
                                                   view->scrollTo(view->currentIndex());
                                                   const QPoint row = view->visualRect(view->currentIndex()).center();
                                                   QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
                                                   QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
                                               }));
    };
    const auto save = [&](const char *typed) {
        if (f->Lines.isEmpty())
            AddLines(*f, true, {{"dm", "1"}});
        if (typed)
            Type(f->KWProvide, QString::fromUtf8(typed));
        db->prompts.Clear();
        Click(f->KWBOk);
    };
    ChooseDepotAndKeeper(*f);
    ChooseText(f->KWCPurchase, "王五");
    pick("Y01");
    EXPECT_EQ(f->KWProvide->Text(), "粮油公司");
    save("蔬菜批发");
    EXPECT_EQ(db->prompts.Texts(), QStringList{"有多个供货商名为[蔬菜批发]，请从供货商列表中选择！"});
    EXPECT_EQ(Text("select count(*) from DepotInto"), "0");
    pick("Y03");
    save(nullptr);
    pick("Y02");
    save("粮油公司");
    EXPECT_EQ(Text("select string_agg(dProvide, ',' order by DID) from DepotInto"), "Y03,Y01");
    // A name no supplier has is refused.
    save("无此供货商");
    EXPECT_EQ(db->prompts.Texts(), QStringList{"供货商信息有误，请重新选择！"});
    EXPECT_EQ(Text("select count(*) from DepotInto"), "2");
}

// The buyer deleted, then the keeper stopped, on another station while the form stays open:
// each save names the one gone and stores nothing, and the form offers them no more while
// keeping its lines and the choices still valid.
TEST_F(StockDocForms, APersonGoneSinceTheFormListedThemIsNamedAndNotSaved)
{
    TStockDocForm *f = Open(9, "F_DepotInto");
    ASSERT_NE(f, nullptr);
    ChooseDepotAndKeeper(*f);
    ChooseText(f->KWCPurchase, "王五");
    Type(f->KWProvide, "粮油公司");
    AddLines(*f, true, {{"dm", "1"}});
    db->Exec("delete from PersonnelInfo where pID = '0102'");
    db->prompts.Clear();
    Click(f->KWBOk);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"采购员[王五]已被删除或停用，请重新选择采购员！"});
    EXPECT_EQ(Text("select count(*) from DepotInto"), "0");
    EXPECT_EQ(f->KWCPurchase->findText("王五"), -1);
    EXPECT_EQ(f->KWCPurchase->ItemIndex(), -1);
    EXPECT_EQ(f->KWCperson->Text(), "李四");
    EXPECT_EQ(f->Lines.size(), 1);

    ChooseText(f->KWCPurchase, "李四");
    db->Exec("update PersonnelInfo set pState = 0 where pID = '0101'");
    db->prompts.Clear();
    Click(f->KWBOk);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"仓管员[李四]已被删除或停用，请重新选择仓管员！"});
    EXPECT_EQ(Text("select count(*) from DepotInto"), "0");
    EXPECT_EQ(f->KWCperson->findText("李四"), -1);
    EXPECT_EQ(f->Lines.size(), 1);
}

namespace {

// Recorded prompts where another station adds a stock-up row while the question whether to
// delete the merged rows is shown.
class StockUpWhileAsked : public TRecordedPrompts {
public:
    explicit StockUpWhileAsked(OfficeDatabase &db) : m_db(db) {}
    int Message(TPromptKind kind, const QString &text, const QString &caption) override
    {
        if (text.startsWith("备货商品添加完成"))
            m_db.Exec("insert into StockUP (sGoodsID, sGoodsName, sNum, sPrice) values ('G9', '他站', 1, 1)");
        return TRecordedPrompts::Message(kind, text, caption);
    }

private:
    OfficeDatabase &m_db;
};

} // namespace

TEST_F(StockDocForms, ImportingTheStockUpListDeletesOnlyTheRowsMerged)
{
    TStockDocForm *f = Open(9, "F_DepotInto");
    auto *form = qobject_cast<TPurchaseInForm *>(f);
    ASSERT_NE(form, nullptr);
    // Nothing happens on an empty list.
    db->Exec("insert into StockUP (sGoodsID, sGoodsName, sUnit, sNum, sPrice) values "
             "('G3', '菜油', '桶', 4, 6), ('G2', '面粉', '斤', 3, 3.5), ('G1', '大米', '斤', 7, 2)");
    Click(form->KWStockUp);
    EXPECT_TRUE(db->prompts.Texts().isEmpty());
    ChooseDepotAndKeeper(*f);
    AddLines(*f, true, {{"mf", "1"}, {"dm", "1"}});
    ASSERT_EQ(f->Lines.size(), 2);

    StockUpWhileAsked prompts(*db);
    prompts.QueueResult(prOK);     // 面粉: take the list's figures
    prompts.QueueResult(prCancel); // 大米: keep the line as typed
    prompts.QueueResult(prOK);     // delete what was merged
    Click(form->KWStockUp);
    EXPECT_EQ(prompts.Texts(), QStringList({"商品[面粉]已经存在，是否修改其数量及进货价？",
                                            "商品[大米]已经存在，是否修改其数量及进货价？",
                                            "备货商品添加完成,是否删除数据库中已添加的备货数据?"}));
    ASSERT_EQ(f->Lines.size(), 3);
    EXPECT_EQ(f->Lines[0].Num, Money::FromInt(3));
    EXPECT_EQ(f->Lines[0].Amount, Money::FromString("10.5"));
    EXPECT_EQ(f->Lines[1].GoodsId, "G1");
    EXPECT_EQ(f->Lines[1].Num, Money::FromInt(1));
    EXPECT_EQ(f->Lines[2].GoodsId, "G3"); // appended without a question
    EXPECT_EQ(f->Lines[2].Num, Money::FromInt(4));
    // The row another station added and the row not merged stay.
    EXPECT_EQ(Text("select string_agg(sGoodsID || ':' || sNum::int, ',' order by sID) from StockUP"), "G1:7,G9:1");

    db->Exec("delete from StockUP");
    prompts.Clear();
    Click(form->KWStockUp);
    EXPECT_EQ(prompts.Texts(), QStringList{"系统没有需要备货的商品！"});
}

// The stock-up list's purchase-in, modal; a refused check leaves it open with its
// lines, a save ends it with OK, "关闭" with Cancel.
TEST_F(StockDocForms, PurchaseInForTheStockUpList)
{
    const QList<TStockUpRow> rows{{1, "G1", "大米", "斤", "", Money::FromInt(5), Money::FromInt(2)},
                                  {2, "G2", "面粉", "斤", "", Money::FromInt(3), Money::FromString("3.5")}};
    int result = -1;
    ::OnModal<TPurchaseInForm>([&](TPurchaseInForm &form) {
        EXPECT_TRUE(form.ForStockUp);
        ASSERT_EQ(form.Lines.size(), 2);
        ChooseDepotAndKeeper(form);
        db->prompts.Clear();
        Click(form.KWBOk);
        EXPECT_EQ(db->prompts.Texts(), QStringList{"请选择供货商！"});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Lines.size(), 2);
        if (!Picture().isEmpty())
            KeepPicture(form, "stock-F_DepotInto-stockup.png");
        ChooseOwnHead(form);
        Click(form.KWBOk);
    });
    result = TPurchaseInForm::RunForStockUp(rows, window.get());
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(Text("select count(*) || '|' || sum(gGoodsSumM) from DepotDetailInto"), "2|20.5000");

    ::OnModal<TPurchaseInForm>([&](TPurchaseInForm &form) { Click(form.KWBCancel); });
    EXPECT_EQ(TPurchaseInForm::RunForStockUp(rows, window.get()), QDialog::Rejected);
    EXPECT_EQ(Text("select count(*) from DepotInto"), "1");
}

// What is typed as a quantity is what is judged: "1e9" is refused, not read as 19. A price of
// four decimals prints with them, so the printed line multiplies.
TEST_F(StockDocForms, QuantityAsTypedAndPricesPrintedWithTheirDecimals)
{
    QDir(db->folder.path()).mkpath("report");
    TStockDocForm *f = Open(9, "F_DepotInto");
    ASSERT_NE(f, nullptr);
    ChooseDepotAndKeeper(*f);
    ChooseOwnHead(*f);
    ASSERT_TRUE(WithDialog<TStockLineDialog>(
        [&] { Click(f->KWBAdd); },
        [&](TStockLineDialog &d) {
            db->prompts.Clear();
            EnterLine(d, "mf", "1e9", "65.1234");
            EXPECT_EQ(d.KWFGoodsNum->Text(), "1e9");
            EXPECT_EQ(db->prompts.Texts(), QStringList{"商品数量必须是数字，请重新录入！"});
            EnterLine(d, "mf", "10", "6x5");
            EXPECT_EQ(db->prompts.Texts().last(), "商品单价必须是数字，请重新录入！");
            EnterLine(d, "mf", "10", "65.1234");
        }));
    ASSERT_EQ(f->Lines.size(), 1);
    EXPECT_EQ(f->Lines[0].Num, Money::FromInt(10));
    db->prompts.Clear();
    Click(f->KWBOk);
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join(";").toStdString();

    // The query page, turned to by its tab's caption.
    QTabBar *tabs = f->KWPageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    ASSERT_EQ(f->KWPageControl1->currentIndex(), 1);
    TStockDocQuery *q = f->QueryPage;
    Click(q->BitBtn1);
    ASSERT_TRUE(q->cxGridInv->HasRows());
    ASSERT_TRUE(QFile::copy(HALL_DIST_DIR "/report/FrDepotInto.fr3", db->folder.path() + "/report/FrDepotInto.fr3"));
    TRecordedReportUi reports(db->folder.path() + "/FrDepotInto.pdf");
    Click(q->btnPrint);
    QTest::mouseClick(q->PrintMenu, Qt::LeftButton, Qt::NoModifier,
                      q->PrintMenu->actionGeometry(q->PrintDocument).center());
    QApplication::processEvents();
    ASSERT_EQ(reports.calls, QStringList{"preview FrDepotInto.fr3"});
    QStringList line;
    double flour = -1;
    const QList<TPdfWord> words = PdfWords(reports.pdf);
    for (const TPdfWord &w : words)
        if (w.text == "G2")
            flour = w.box.center().y();
    for (const TPdfWord &w : words)
        if (std::abs(w.box.center().y() - flour) < 2)
            line << w.text;
    EXPECT_TRUE(line.contains("65.1234")) << line.join(' ').toStdString();
    EXPECT_TRUE(line.contains("651.23")) << line.join(' ').toStdString();
}

// Another station stored the number shown: the keeper is told the number the document has. A
// session holding the goods' stock: the keeper is told what is held and to try again, and keeps
// the lines.
TEST_F(StockDocForms, TheNumberStoredAndABusyStationAreTold)
{
    TStockDocForm *f = Open(9, "F_DepotInto");
    ASSERT_NE(f, nullptr);
    ChooseDepotAndKeeper(*f);
    ChooseOwnHead(*f);
    AddLines(*f, true, {{"mf", "2"}});
    const QString shown = f->KWLID->text();
    db->Exec("insert into DepotInto (DID, dDate, dDepotId) values ('" + shown + "', '2026-12-15', '01')");
    db->prompts.Clear();
    Click(f->KWBOk);
    QString stored = shown;
    stored.replace(stored.size() - 3, 3, "002");
    EXPECT_EQ(db->prompts.Texts(), QStringList{"单号" + shown + "已被其他站点使用，本单据已保存为" + stored + "！"});
    EXPECT_EQ(Text("select count(*) from DepotDetailInto where GDepotBInId = '" + stored + "'"), "1");

    AddLines(*f, true, {{"mf", "2"}});
    {
        QSqlDatabase other = db->database.open(QStringLiteral("settling"));
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec("begin"));
        ASSERT_TRUE(hold.exec("select * from StockInfo where sID = '000' and sGoodsID = 'G2' for update"));
        db->prompts.Clear();
        Click(f->KWBOk);
        EXPECT_EQ(db->prompts.Texts(),
                  QStringList{"保存单据失败！其他站点正在使用同一库存，等待超时，这次操作没有完成，请稍后重试。"});
        EXPECT_EQ(f->Lines.size(), 1);
        ASSERT_TRUE(hold.exec("rollback"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("settling"));
    db->prompts.Clear();
    Click(f->KWBOk);
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join(";").toStdString();
    EXPECT_TRUE(f->Lines.isEmpty());
}

// "退出系统" closes the open forms as their tabs do: a document with lines asks first, and 取消
// keeps it and the program open.
TEST_F(StockDocForms, ExitAsksForEachDocumentWithUnsavedLines)
{
    TStockDocForm *in = Open(9, "F_DepotInto");
    ASSERT_NE(in, nullptr);
    ChooseDepotAndKeeper(*in);
    AddLines(*in, true, {{"mf", "2"}});
    ASSERT_NE(Open(11, "F_PDepotOut"), nullptr); // no lines: closes without a word
    auto *exit = window->findChild<QPushButton *>("AdvShapeButton6");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), "退出系统");

    db->prompts.Clear();
    db->prompts.QueueResult(prOK);
    db->prompts.QueueResult(prCancel);
    Click(exit);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"确认退出系统吗?", "商品列表不为空, 是否保存？"}));
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(window->Tabs->HostedForm("F_DepotInto"), in);
    EXPECT_EQ(in->Lines.size(), 1);

    db->prompts.Clear();
    db->prompts.QueueResult(prOK);
    db->prompts.QueueResult(prNo);
    Click(exit);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"确认退出系统吗?", "商品列表不为空, 是否保存？"}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Text("select count(*) from DepotInto"), "0");
}

// The stock-up list's "进货" saves a purchase-in: it takes the purchase-in's right (9) besides
// the list's own (6), before the rows are filled in and again at the save.
TEST_F(StockDocForms, TheStockUpPurchaseNeedsThePurchaseInRight)
{
    QString rights(13, '1');
    rights[StockRight::PurchaseIn] = '0';
    db->AddOperator("0030", "员工0030", "130", {QString(), QString(), rights});
    LogIn("0030", "123");
    db->Exec("insert into StockUP (sGoodsID, sGoodsName, sUnit, sNum, sPrice) values ('G2', '面粉', '斤', 3, 3.5)");
    auto *list = OpenStock<TStockUpForm>(6, "F_StockUp");
    ASSERT_NE(list, nullptr);
    Click(list->BitBtn1);
    ASSERT_TRUE(list->cxGrid1->HasRows());
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto *form = qobject_cast<TPurchaseInForm *>(QApplication::activeModalWidget())) {
            opened = true;
            form->reject();
        }
    });
    db->prompts.Clear();
    Click(list->btnPurchase);
    QApplication::processEvents();
    EXPECT_EQ(db->prompts.Texts(), QStringList{"权限不足，请联系管理员！"});
    EXPECT_FALSE(opened);
    // The purchase-in of the list itself, filled in and confirmed: refused, nothing stored.
    ::OnModal<TPurchaseInForm>([&](TPurchaseInForm &form) {
        ChooseDepotAndKeeper(form);
        ChooseOwnHead(form);
        db->prompts.Clear();
        Click(form.KWBOk);
        EXPECT_EQ(db->prompts.Texts(), QStringList{"权限不足，请联系管理员！"});
        EXPECT_TRUE(form.isVisible());
        Click(form.KWBCancel);
    });
    EXPECT_EQ(TPurchaseInForm::RunForStockUp({{1, "G2", "面粉", "斤", "", Money::FromInt(3), Money::FromString("3.5")}},
                                             window.get()),
              QDialog::Rejected);
    EXPECT_EQ(Text("select count(*) from DepotInto"), "0");
    EXPECT_EQ(Text("select count(*) from StockUP"), "1");
    EXPECT_EQ(Stock("000", "G2"), "10.0000/3.2000");
}

// A quantity is shown as typed and judged as typed: past the line's bound the refusal names
// the bound; below 0 it is refused in every kind (the returns are kinds of their own).
TEST_F(StockDocForms, TheLineDialogNamesTheBoundAQuantityPasses)
{
    TStockDocForm *f = Open(11, "F_PDepotOut");
    ASSERT_NE(f, nullptr);
    ChooseDepotAndKeeper(*f);
    ASSERT_TRUE(WithDialog<TStockLineDialog>(
        [&] { Click(f->KWBAdd); },
        [&](TStockLineDialog &d) {
            const struct {
                const char *typed, *refusal;
            } cases[] = {
                {"123456789012", "商品数量不能大于100000000000，请重新录入！"},
                {"12345678901234567890", "商品数量不能大于100000000000，请重新录入！"},
                {"100000000000.0001", "商品数量不能大于100000000000，请重新录入！"},
                {"-5", "商品数量必须大于零，请重新录入！"},
                {"0", "商品数量不能为零，请重新录入！"},
            };
            for (const auto &c : cases) {
                db->prompts.Clear();
                EnterLineWithoutPrice(d, "mf", c.typed);
                EXPECT_EQ(d.KWFGoodsNum->Text(), c.typed);
                EXPECT_EQ(db->prompts.Texts(), QStringList{QString::fromUtf8(c.refusal)}) << c.typed;
            }
        }));
    EXPECT_TRUE(f->Lines.isEmpty());
}

// The transfer is stored at the out depot's cost under the save's lock: when a purchase-in
// raised that cost after the lines were picked, the keeper is told the prices stored.
// A requisition return into the depot it emptied comes back at the goods' own cost.
TEST_F(StockDocForms, TheKeeperIsToldThePricesStored)
{
    TStockDocForm *f = Open(8, "F_StorageMove");
    ASSERT_NE(f, nullptr);
    ChooseText(f->KWCperson, "李四");
    AddLines(*f, false);
    EXPECT_EQ(f->KWFMoney1->text(), "8.40"); // 2 x 3.20 + 1 x 2
    // Meanwhile 10 面粉 at 4.00 come in: 20 at 3.60.
    TStockDocHead in;
    in.Date = CurrentDateTime().date();
    in.DepotId = "000";
    in.Keeper = in.Buyer = "0101";
    in.SupplierText = "粮油公司";
    in.MachineNo = "02";
    ASSERT_TRUE(SaveStockDocumentOn(
                    TStockDocKind::PurchaseIn, in,
                    {{"G2", "面粉", "斤", "", Money::FromInt(4), Money::FromInt(10), Money::FromInt(40), Money()}},
                    QSqlDatabase::database(kGlobalConnectionName))
                    .Outcome.IsDone());
    ChooseOwnHead(*f);
    db->prompts.Clear();
    Click(f->KWBOk);
    EXPECT_EQ(
        db->prompts.Texts(),
        QStringList{"库存成本在保存前已变动，单据已按保存时的成本价保存：\n面粉：单价 3.2 → 3.6\n金额：8.40 → 9.20"});
    EXPECT_EQ(Text("select string_agg(sGoodsID || '|' || sGoodsPrice || '|' || sGoodsSumM, ';' order by sGoodsID) "
                   "from StorageDetail"),
              "G1|2.0000|2.0000;G2|3.6000|7.2000");
    EXPECT_EQ(Stock("01", "G2"), "2.0000/3.6000");
    f->close();

    // The 4 大米 left in 总仓库 out at 2, then 2 of them back: at 大米's own 2.50, not at 0.
    TStockDocForm *out = Open(11, "F_PDepotOut");
    ASSERT_NE(out, nullptr);
    ChooseDepotAndKeeper(*out);
    ChooseOwnHead(*out);
    AddLines(*out, false, {{"dm", "4"}});
    Click(out->KWBOk);
    EXPECT_EQ(Stock("000", "G1"), "0.0000/0.0000");
    TStockDocForm *back = Open(12, "F_DeOutCancel");
    ASSERT_NE(back, nullptr);
    ChooseDepotAndKeeper(*back);
    ChooseOwnHead(*back);
    AddLines(*back, false, {{"dm", "2"}});
    ASSERT_EQ(back->Lines.size(), 1);
    EXPECT_EQ(back->Lines[0].Price, Money::FromString("2.5")); // as the line dialog offered it
    db->prompts.Clear();
    Click(back->KWBOk);
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join(";").toStdString();
    EXPECT_EQ(Stock("000", "G1"), "2.0000/2.5000");
    EXPECT_EQ(Text("select gGoodsPrice || '|' || gGoodsSumM from DeOutCelDetail"), "2.5000|5.0000");
}
