// The settings frame's parameter, promotion and discount-scheme forms, opened from the frame
// and worked with the mouse and keys, next to another station writing the same rows.
#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "core/inifile.h"
#include "members/discountschemesform.h"
#include "office/timechargingform.h"
#include "office/goodspicker.h"
#include "office/promotionsform.h"
#include "office/core/promotions.h"
#include "office/parametersform.h"
#include "tests/office/officeshell.h"
#include "tests/support/firstlines.h"
#include "tests/support/pointer.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Clicks 8 pixels from the left edge at half height, where the mark is drawn. A check box or radio
// button stretched wider than its text can ignore a click in its middle, so a plain centre click
// might change nothing.
void ClickMark(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Adds only the opening of the parameters form; the database, the window and the input helpers
// come from OfficeShell. The scheme tests use it directly and the promotion tests derive from it.
class OfficeSettings : public OfficeShell {
protected:
    // The result can be null, so callers assert on it before touching a control. The first name is
    // the frame's entry button and the second the key under which the frame's tabs hold the form.
    TParametersForm *OpenParameters() { return OpenHosted<TParametersForm>("AdvShapeButton3", "F_Parameter"); }
};

} // namespace

// The order is the point: the parameters form is opened first, the other values are stored after
// that, and only then is the form saved. Writing back everything it held from its opening would
// undo the newer values.
TEST_F(OfficeSettings, ParametersKeepATimeRuleSavedMeanwhileAndRefuseLessThanOneYuanAPoint)
{
    TParametersForm *parameters = OpenParameters();
    ASSERT_NE(parameters, nullptr);
    // The time-charging form saves a rule while the parameters are open, and another station
    // writes a time column too.
    auto *times = OpenHosted<TTimeChargingForm>("AdvShapeButton4", "F_TimeSet");
    ASSERT_NE(times, nullptr);
    ClickMark(times->rbBell[2]);
    Click(times->btnSave);
    // These columns are written straight to the table, so the open form gets no sign of the
    // change.
    db->Exec("update SystemSet set sHalfHourUp = 1, sHourAccurateMinute = 0, sAgio = 0.9");
    // The second click on the entry has to bring back the same instance. A newly built form could
    // have read the changed row, and keeping the values would then prove little.
    ClickSettingsEntry("AdvShapeButton3");
    ASSERT_EQ(window->Tabs->HostedForm("F_Parameter"), parameters);

    // Points by amount: below 1 元 a point is refused and nothing is written.
    ClickMark(parameters->rbByAmount);
    // 0.5 is below the limit of 1 and is refused, while the 2 typed later passes. sUseIntegral is
    // still 0 after the refusal although the radio button was already marked, so the check comes
    // before the write.
    Type(parameters->edtMIntegral, "0.5");
    Click(parameters->btnSave);
    EXPECT_EQ(Text("select sUseIntegral from SystemSet"), "0");
    Type(parameters->edtMIntegral, "2");
    ClickMark(parameters->rbIdCard);
    Click(parameters->btnSave);
    // The prompts are not cleared during this test: the first text is from the time-charging save,
    // the second is the refusal and the third is the accepted save.
    EXPECT_EQ(db->prompts.Texts(),
              (QStringList{"保存成功！", "按消费金额计算积分时，每消费金额不能小于1元！", "保存成功！"}));
    // The first four values are the points by amount (1 and 2.0000) and the ID card choice (0 and
    // 1). The last three, 1, 0 and 0.9000, are those of the direct update, untouched by the
    // parameters save.
    EXPECT_EQ(Text("select concat_ws(',', sUseIntegral, sMIntegral, sUseCard, sUseID, sWholeBell, sBellAccurateMinute,"
                   " sHalfHourUp, sHourAccurateMinute, sAgio) from SystemSet"),
              "1,2.0000,0,1,1,0,1,0,0.9000");
    // The card choice goes to the ini file as well. The default passed to both reads is the
    // opposite of the expected value, so a key that was never written fails the check.
    EXPECT_TRUE(gSettingsIni->ReadBool("SystemSet", "sUseCardID", false));
    EXPECT_FALSE(gSettingsIni->ReadBool("SystemSet", "sUseCard", true));
}

TEST_F(OfficeSettings, ParametersWithoutTheirRowSayTheSaveFailed)
{
    // An SQL update that matches no row raises no error by itself, so a save into the emptied
    // table could pass for a success. The test wants a failure message, and no row created in its
    // place.
    db->Exec("delete from SystemSet");
    TParametersForm *parameters = OpenParameters();
    ASSERT_NE(parameters, nullptr);
    Click(parameters->btnSave);
    // This has to be fatal, because the next line reads element 0, which an empty list does not
    // have.
    ASSERT_EQ(db->prompts.Texts().size(), 1);
    EXPECT_TRUE(db->prompts.Texts()[0].startsWith("保存失败:"));
    EXPECT_EQ(Count("SystemSet"), 0);
}

namespace {

class OfficePromotions : public OfficeSettings {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the inserts and the opening of the form use
        // what it prepares. The goods are stored before the list opens, so they exist by the time
        // a dialog searches for them.
        OfficeSettings::SetUp();
        db->Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell) values"
                 " ('G1', 1, '宫保鸡丁', '份', 38, 1), ('G2', 1, '啤酒', '瓶', 10, 1)");
        list = OpenHosted<TPromotionsForm>("AdvShapeButton9", "F_GoodsAgioTimeM");
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the list without checking it again.
        ASSERT_NE(list, nullptr);
    }

    // Finds a toolbar button by object name, hidden ones included, and returns null for an unknown
    // name. In these tests button 6 opens a new promotion, 5 edits, 3 audits, 2 switches on and 1
    // switches off.
    TKWPNGButton *Tool(const QString &name) { return list->findChild<TKWPNGButton *>(name); }

    // Picks goods `id` in the dialog's tree through its search and adds it.
    static void PickGoods(TPromotionDialog &dialog, const QString &id)
    {
        Type(dialog.Picker->KWEdit1, id);
        Click(dialog.Picker->btnQuery);
        // Adds whatever the search left current in the tree, so the query has to run before this
        // click.
        Click(dialog.btnAdd);
    }

    TPromotionsForm *list = nullptr;
};

} // namespace

TEST_F(OfficePromotions, AnEditedPromotionIsWrittenAnewUnauditedAndOffAndEachSwitchResetsTheSoldQuantities)
{
    // The opening click is handed over as a function along with the steps for the dialog it opens,
    // so the checks after the call see the state once the dialog is finished.
    OnModal<TPromotionDialog>([&] { Click(Tool("KWPNGButton6")); },
                              [&](TPromotionDialog &dialog) {
                                  // The days start checked, so these clicks take two away: box n
                                  // stands for day n + 1, and clearing boxes 5 and 6 leaves 12345
                                  // as the stored week.
                                  ClickMark(dialog.KWCheckBox[5]); // 周六
                                  ClickMark(dialog.KWCheckBox[6]); // 周日
                                  PickGoods(dialog, "G1");
                                  // The second add of the same goods is deliberate. It raises the
                                  // one prompt expected after the dialog, which also shows that
                                  // the save itself asked nothing.
                                  PickGoods(dialog, "G1");
                                  Type(dialog.KWFloatEdit3, "0.8");
                                  Click(dialog.btnSetRate);
                                  Click(dialog.btnSave);
                              });
    EXPECT_EQ(db->prompts.Texts(), QStringList{"所选商品已经添加!"});
    // Kept to compare after the edit further down, which must not give the promotion a new number.
    const QString id = Text("select id from GoodsAgioTimeBill");
    EXPECT_TRUE(id.startsWith("AG01")) << id.toStdString();
    // concat_ws skips nulls, so the two commas in a row after 12345 show that GDay is stored as an
    // empty string. The last two zeros are the audit mark and the on/off state of a new promotion.
    EXPECT_EQ(
        Text("select concat_ws(',', GWeek, GDay, GTypeTable, GTypeTableID, GCheckBs, GState) from GoodsAgioTimeBill"),
        "12345,,全部,0,0,0");
    EXPECT_EQ(Text("select concat_ws(',', Gid, GPrice, GNum) from GoodsAgioTimeBillInfo"), "G1,0.8000,0.0000");

    db->prompts.Clear();
    // An answer has to be queued before the click, because the prompt comes up and is answered
    // while the click is being handled.
    db->prompts.QueueResult(prOK);
    Click(Tool("KWPNGButton2")); // not audited yet
    db->prompts.QueueResult(prOK);
    Click(Tool("KWPNGButton3"));
    db->prompts.QueueResult(prOK);
    Click(Tool("KWPNGButton2"));
    // The two switch buttons take turns: once the promotion is on, the stop button shows and the
    // start button is hidden.
    EXPECT_TRUE(Tool("KWPNGButton1")->isVisible());
    EXPECT_FALSE(Tool("KWPNGButton2")->isVisible());
    EXPECT_EQ(Text("select concat_ws(',', GCheckBs, GState, GCheckMan) from GoodsAgioTimeBill"), "1,1,[0000]admin");
    // Sets a sold quantity other than zero so that the reset by switching off can be seen. Before
    // switching on again it is set to 7 for the same reason, as it would already be 0 from the
    // stop.
    db->Exec("update GoodsAgioTimeBillInfo set GSaleNum = 5");
    db->prompts.QueueResult(prOK);
    Click(Tool("KWPNGButton1"));
    EXPECT_EQ(
        Text(
            "select concat_ws(',', GState, GSaleNum) from GoodsAgioTimeBill join GoodsAgioTimeBillInfo on BillID = id"),
        "0,0.0000");
    db->Exec("update GoodsAgioTimeBillInfo set GSaleNum = 7");
    db->prompts.QueueResult(prOK);
    Click(Tool("KWPNGButton2"));
    EXPECT_EQ(
        Text(
            "select concat_ws(',', GState, GSaleNum) from GoodsAgioTimeBill join GoodsAgioTimeBillInfo on BillID = id"),
        "1,0.0000");
    // Nine texts: the refusal stands alone because the list already showed the promotion as
    // unaudited, then the audit, start, stop and second start each give a question and a result.
    EXPECT_EQ(db->prompts.Texts(),
              (QStringList{"您选择的促销单还<RED>没有被审核</C>不能启用！", "您确定要<RED>审核</C>您所选的促销单吗？",
                           "审核<RED>成功</C>！", "您确定要<RED>启用</C>您所选的促销单吗？", "促销单已经启用！",
                           "您确定要<RED>停止</C>您所选的促销单吗？", "促销单已经<RED>停止</C>！",
                           "您确定要<RED>启用</C>您所选的促销单吗？", "促销单已经启用！"}));

    // Edited while on: the goods replaced, the same number, unaudited and off.
    db->prompts.Clear();
    db->prompts.QueueResult(prOK);
    OnModal<TPromotionDialog>([&] { Click(Tool("KWPNGButton5")); },
                              [&](TPromotionDialog &dialog) {
                                  EXPECT_EQ(dialog.windowTitle(), "商品限时促销修改");
                                  // The box is clear because the dialog was filled from the stored
                                  // week 12345, not from the defaults of a new promotion.
                                  EXPECT_FALSE(dialog.KWCheckBox[5]->isChecked());
                                  EXPECT_EQ(dialog.Selected->RowCount(), 1);
                                  dialog.Selected->Grid->setFocus();
                                  Click(dialog.btnRemove);
                                  PickGoods(dialog, "G2");
                                  Click(dialog.btnSave);
                              });
    EXPECT_EQ(db->prompts.Texts(), QStringList{"您确定要<RED>修改</C>此促销单吗？"});
    // The number is unchanged, while the audit mark and the state fall from 1,1 to 0,0. The
    // auditor becomes a single blank, hence the space after the last comma.
    EXPECT_EQ(Text("select concat_ws(',', id, GCheckBs, GState, GCheckMan) from GoodsAgioTimeBill"), id + ",0,0, ");
    // The aggregate runs over the whole table, so G2 alone proves that the row of G1 was removed
    // and not just joined by another.
    EXPECT_EQ(Text("select string_agg(Gid, ',') from GoodsAgioTimeBillInfo"), "G2");
}

// 设置 beside 促销折扣 copies the typed rate into the rows; a row left at 1 (full price) while
// another rate was typed is asked about before the save.
TEST_F(OfficePromotions, TheRateButtonFillsTheRowsAndAFullPriceRowIsAskedAbout)
{
    // Answers the full-price question with cancel: the first save must leave the dialog open and
    // the table empty. The second save finds no row left at 1, so one queued answer is enough.
    db->prompts.QueueResult(prCancel);
    OnModal<TPromotionDialog>([&] { Click(Tool("KWPNGButton6")); },
                              [&](TPromotionDialog &dialog) {
                                  PickGoods(dialog, "G1");
                                  Type(dialog.KWFloatEdit3, "0.8");
                                  QTest::mouseClick(dialog.btnSetRate, Qt::LeftButton);
                                  QApplication::processEvents();
                                  // Column 3 of the selected rows holds the rate as text, so it is
                                  // compared with the string that was typed.
                                  EXPECT_EQ(dialog.Selected->Row(0).value(3), "0.8");
                                  PickGoods(dialog, "G2"); // comes at 1
                                  // Typing alone changes no row: G1 has 0.8 from before and G2 is
                                  // still at 1, which is the mix that the save has to ask about.
                                  Type(dialog.KWFloatEdit3, "0.8");
                                  Click(dialog.btnSave);
                                  EXPECT_TRUE(dialog.isVisible());
                                  EXPECT_EQ(Text("select count(*) from GoodsAgioTimeBill"), "0");
                                  Click(dialog.btnSetRate);
                                  EXPECT_EQ(dialog.Selected->Row(1).value(3), "0.8");
                                  Click(dialog.btnSave);
                              });
    EXPECT_EQ(db->prompts.Texts(), QStringList{"有商品的促销折扣仍为1（不打折），确定要保存吗？"});
    // The cast to float8 drops the trailing zeros of the stored 0.8000, and the order inside the
    // aggregate keeps the text the same whatever order the rows are read in.
    EXPECT_EQ(Text("select string_agg(Gid || ':' || GPrice::float8, ',' order by Gid) from GoodsAgioTimeBillInfo"),
              "G1:0.8,G2:0.8");
}

// Each 设置 takes a click where a person's pointer lands on it, straight after typing its value
// (the edit not left first): nothing beside it may take the click instead.
TEST_F(OfficePromotions, EachSetButtonTakesAPointerClickRightAfterTyping)
{
    OnModal<TPromotionDialog>([&] { Click(Tool("KWPNGButton6")); },
                              [&](TPromotionDialog &dialog) {
                                  PickGoods(dialog, "G1");
                                  PickGoods(dialog, "G2");
                                  // Ties an edit and its button to the grid column they fill: 3
                                  // for the rate, 4 for the total and 5 for the quantity per bill.
                                  // The three values differ, so a value landing in a wrong column
                                  // is noticed.
                                  const struct {
                                      TKWFloatEdit *edit;
                                      TKWButton *button;
                                      int column;
                                      const char *typed;
                                  } cases[] = {{dialog.KWFloatEdit3, dialog.btnSetRate, 3, "0.7"},
                                               {dialog.KWFloatEdit1, dialog.btnSetTotal, 4, "50"},
                                               {dialog.KWFloatEdit2, dialog.btnSetPerBill, 5, "2"}};
                                  for (const auto &c : cases) {
                                      Type(c.edit, c.typed);
                                      ClickAtPointer(c.button);
                                      // Both rows are checked because the button must fill the
                                      // whole list, not only the current row.
                                      for (int row : {0, 1})
                                          EXPECT_EQ(dialog.Selected->Row(row).value(c.column), c.typed)
                                              << c.typed << " row " << row;
                                  }
                                  // Leaves without saving, as only the grid matters here.
                                  dialog.reject();
                              });
}

TEST_F(OfficePromotions, SwitchingOnTestsTheAuditAsStoredAndABackwardRangeIsRefused)
{
    // The promotion is stored as audited and off, the state in which switching on would normally
    // succeed.
    db->Exec(
        "insert into GoodsAgioTimeBill (id, GDate, GDateB, GDateE, GTimeB, GTimeE, GWeek, GTypeTable, GTypeTableID,"
        " GCheckBs, GState) values ('AG01241201001', to_char(now(), 'YYYY-MM-DD HH24:MI'), '2024-12-01', '2024-12-31',"
        " '00:00', '23:59', '1234567', '全部', '0', 1, 0)");
    // Loads the seeded promotion into the list. This has to happen before the next update, so that
    // the list still shows it as audited while the table says otherwise.
    Click(list->BitBtn1);
    // Another station saves it anew meanwhile: unaudited.
    db->Exec("update GoodsAgioTimeBill set GCheckBs = 0");
    db->prompts.QueueResult(prOK);
    Click(Tool("KWPNGButton2"));
    // Here the question comes before the refusal: the list believed the promotion audited and
    // asked, and the stored mark was tested only after the answer.
    EXPECT_EQ(db->prompts.Texts(), (QStringList{"您确定要<RED>启用</C>您所选的促销单吗？",
                                                "您选择的促销单还<RED>没有被审核</C>不能启用！"}));
    EXPECT_EQ(Text("select GState from GoodsAgioTimeBill"), "0");

    // An end before the begin, or a weekly rule without a day, never applies: refused.
    db->prompts.Clear();
    OnModal<TPromotionDialog>([&] { Click(Tool("KWPNGButton6")); },
                              [&](TPromotionDialog &dialog) {
                                  TypeDate(dialog.KWDateEdit2, QDate(2020, 1, 1));
                                  // Makes sure the typed date was taken, otherwise the refusal
                                  // below could have another cause.
                                  EXPECT_EQ(dialog.KWDateEdit2->Date().date(), QDate(2020, 1, 1));
                                  Click(dialog.btnSave);
                                  // A far end date makes the range valid again, so the next save
                                  // gets past the date check and reaches the check of the days.
                                  TypeDate(dialog.KWDateEdit2, QDate(2099, 1, 1));
                                  for (QCheckBox *day : dialog.KWCheckBox)
                                      ClickMark(day);
                                  Click(dialog.btnSave);
                                  EXPECT_TRUE(dialog.isVisible());
                              });
    EXPECT_EQ(db->prompts.Texts(),
              (QStringList{"促销结束日期不能早于开始日期！", "请至少选择一个执行的日子（周一至周日）！"}));
    // The one promotion is the seeded row; neither refused save added another.
    EXPECT_EQ(Count("GoodsAgioTimeBill"), 1);
}

TEST_F(OfficeSettings, ASchemeModifiedRewritesAllItsRowsAndAnAddedOneDrawsItsCodeAtSave)
{
    db->Exec("insert into GType (tID, tName, tParentID) values (2, '酒水', 0)");
    db->Exec("insert into SetAgio (sid, sName) values ('01', '金卡')");
    // Type 1 has an excluded goods entry and type 2 has none. excludeInfo holds the code, a space
    // and the name.
    db->Exec("insert into SetAgioDetail (did, dtypeid, dagio, exclude, excludeInfo) values"
             " ('01', 1, 0.9, '99999', '99999 最低消费补差'), ('01', 2, 0.8, '', '')");
    auto *schemes = OpenHosted<TDiscountSchemesForm>("AdvShapeButton13", "F_SetAgio");
    ASSERT_NE(schemes, nullptr);
    EXPECT_EQ(schemes->cxGrid2->Model()->rowCount(), 2);
    db->prompts.QueueResult(prOK);
    OnModal<TDiscountSchemeDialog>([&] { Click(schemes->KWPNGButton2); },
                                   [&](TDiscountSchemeDialog &dialog) {
                                       EXPECT_EQ(dialog.windowTitle(), "修改菜品折扣");
                                       EXPECT_EQ(dialog.lvExclude->count(), 1);
                                       // Type 2 unchecked with the keys; the rate set for what is left.
                                       dialog.lvType->setFocus();
                                       // Home and one Down reach the second type whatever row was
                                       // current before, and Space takes its mark away. The rate
                                       // grid drops from two rows to one.
                                       PressKey(dialog.lvType, Qt::Key_Home);
                                       PressKey(dialog.lvType, Qt::Key_Down);
                                       PressKey(dialog.lvType, Qt::Key_Space);
                                       EXPECT_EQ(dialog.cxGrid1->rowCount(), 1);
                                       Type(dialog.KWFloatEdit1, "0.7");
                                       // Return is what copies the typed rate into the grid; the
                                       // save button is pressed only after it.
                                       PressKey(dialog.KWFloatEdit1, Qt::Key_Return);
                                       Click(dialog.btnSave);
                                   });
    // The row of type 2 is gone and type 1 went from 0.9 to 0.7. Its excluded goods 99999 were not
    // touched in the dialog and must survive the rewriting of the rows.
    EXPECT_EQ(Text("select string_agg(concat_ws(',', dtypeid, dagio, exclude), ';') from SetAgioDetail"),
              "1,0.7000,99999");

    // Another station adds scheme 02 while this dialog shows it as its code.
    db->prompts.Clear();
    OnModal<TDiscountSchemeDialog>([&] { Click(schemes->KWPNGButton1); },
                                   [&](TDiscountSchemeDialog &dialog) {
                                       EXPECT_EQ(dialog.KWEdit1->Text(), "02");
                                       // Inserted while the dialog is open, so the code 02 it
                                       // shows is taken by the time of the save.
                                       db->Exec("insert into SetAgio (sid, sName) values ('02', '银卡')");
                                       Type(dialog.KWEdit2, "VIP");
                                       Click(dialog.btnSave);
                                       // The code was drawn again during the save, from 02 to 03,
                                       // without a prompt, and the dialog's edit shows the one
                                       // really used.
                                       EXPECT_EQ(dialog.KWEdit1->Text(), "03");
                                   });
    EXPECT_TRUE(db->prompts.Texts().isEmpty());
    EXPECT_EQ(Text("select sName from SetAgio where sid = '03'"), "VIP");
}

// 删除 of a scheme, its write broken at the server: told why, the scheme stays stored and listed;
// unbroken, it goes with its rows.
TEST_F(OfficeSettings, ASchemeDeleteTheServerFailsIsToldAndKeepsTheScheme)
{
    db->Exec("insert into SetAgio (sid, sName) values ('01', '金卡')");
    db->Exec("insert into SetAgioDetail (did, dtypeid, dagio, exclude, excludeInfo) values ('01', 1, 0.9, '', '')");
    // The function is created once and does nothing until a trigger calls it; the loop adds and
    // drops that trigger around the failing case.
    db->Exec(
        "create function fail_write() returns trigger language plpgsql as $$ begin raise exception 'disk full'; end $$");
    auto *schemes = OpenHosted<TDiscountSchemesForm>("AdvShapeButton13", "F_SetAgio");
    ASSERT_NE(schemes, nullptr);
    // The broken case has to run first, because the unbroken one removes the scheme that both
    // need.
    const struct {
        bool broken;
        QStringList told;
        // One scheme and one detail row make 2. The trigger sits on SetAgio alone, so a detail row
        // deleted without its scheme would leave 1 and fail. Half of the number is the count of
        // listed schemes: 1, then 0.
        int stored; // scheme rows and detail rows
    } cases[] = {{true, {"您确定要删除您所选择的折扣吗？", "删除优惠方案 [金卡] 时发生错误!原因:ERROR: disk full"}, 2},
                 {false, {"您确定要删除您所选择的折扣吗？"}, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.broken ? "broken" : "unbroken");
        if (c.broken)
            db->Exec("create trigger fail_write before delete on SetAgio for each row execute function fail_write()");
        db->prompts.Clear();
        db->prompts.QueueResult(prOK);
        Click(schemes->KWPNGButton3);
        // Only the first line of a prompt is compared, as a server error can carry further lines
        // after its message.
        EXPECT_EQ(FirstLines(db->prompts.Texts()), c.told);
        EXPECT_EQ(Count("SetAgio") + Count("SetAgioDetail"), c.stored);
        EXPECT_EQ(schemes->cxGrid1->Model()->rowCount(), c.stored / 2);
        if (c.broken)
            db->Exec("drop trigger fail_write on SetAgio");
    }
}

TEST_F(OfficeSettings, SchemeRatesGoToTheChosenTypesAndThePickerReplacesTheExcludedGoods)
{
    db->Exec("insert into GType (tID, tName, tParentID) values (2, '热菜', 0), (3, '酒水', 0)");
    db->Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gIsSell) values ('G1', 1, '小菜', '份', 1),"
             " ('G2', 1, '凉菜', '份', 1)");
    auto *schemes = OpenHosted<TDiscountSchemesForm>("AdvShapeButton13", "F_SetAgio");
    ASSERT_NE(schemes, nullptr);
    OnModal<TDiscountSchemeDialog>([&] { Click(schemes->KWPNGButton1); },
                                   [&](TDiscountSchemeDialog &dialog) {
                                       // Goes to the top first, so the row number counts from a
                                       // fixed place and not from where the previous toggle ended.
                                       const auto toggle = [&](int row) {
                                           dialog.lvType->setFocus();
                                           PressKey(dialog.lvType, Qt::Key_Home);
                                           for (int i = 0; i < row; ++i)
                                               PressKey(dialog.lvType, Qt::Key_Down);
                                           PressKey(dialog.lvType, Qt::Key_Space);
                                       };
                                       // Rows 1 and 2 are types 2 and 3, which get the rate 0.9
                                       // while type 1 is still unchosen.
                                       toggle(1);
                                       toggle(2);
                                       Type(dialog.KWFloatEdit1, "0.9");
                                       PressKey(dialog.KWFloatEdit1, Qt::Key_Return);
                                       toggle(0); // chosen afterwards: starts at 1, the current row
                                       EXPECT_EQ(dialog.Rows().size(), 3);
                                       // Rows stand in the order they were chosen, so type 1,
                                       // chosen last, is at index 2 and keeps the rate 1 despite
                                       // the 0.9 still in the edit.
                                       EXPECT_EQ(dialog.Rows()[2].Rate, Money::FromInt(1));
                                       // The picker for type 1: "G2" checked after a search; a name nobody has is refused.
                                       OnModal<TNoDiscountGoodsPicker>([&] { Click(dialog.btnNonAgio); },
                                                                       [&](TNoDiscountGoodsPicker &picker) {
                                                                           // No goods match G9, which gives the only prompt of
                                                                           // the test. The picker stays open and the next
                                                                           // search works.
                                                                           Type(picker.KWEdit1, "G9");
                                                                           PressKey(picker.KWEdit1, Qt::Key_Return);
                                                                           Type(picker.KWEdit1, "G2");
                                                                           PressKey(picker.KWEdit1, Qt::Key_Return);
                                                                           PressKey(picker.lvGoods, Qt::Key_Space);
                                                                           Click(picker.btnOK);
                                                                       });
                                       EXPECT_EQ(dialog.lvExclude->count(), 1);
                                       // Again: nothing is checked, and confirming with none clears the type's goods.
                                       OnModal<TNoDiscountGoodsPicker>([&] { Click(dialog.btnNonAgio); },
                                                                       [&](TNoDiscountGoodsPicker &picker) {
                                                                           // The picker opens without marking the goods already
                                                                           // excluded, so confirming replaces the earlier
                                                                           // choice instead of adding to it.
                                                                           EXPECT_EQ(picker.Checked().size(), 0);
                                                                           Click(picker.btnOK);
                                                                       });
                                       EXPECT_EQ(dialog.lvExclude->count(), 0);
                                       OnModal<TNoDiscountGoodsPicker>([&] { Click(dialog.btnNonAgio); },
                                                                       [&](TNoDiscountGoodsPicker &picker) {
                                                                           // Home goes to the first goods, G1, so the final
                                                                           // choice differs from the G2 picked and cleared
                                                                           // before.
                                                                           PressKey(picker.lvGoods, Qt::Key_Home);
                                                                           PressKey(picker.lvGoods, Qt::Key_Space);
                                                                           Click(picker.btnOK);
                                                                       });
                                       Click(dialog.btnSave);
                                   });
    EXPECT_EQ(db->prompts.Texts(), QStringList{"菜品不存在！"});
    // Sorted by type, although type 1 was chosen last. Only type 1 has an excluded entry, G1, and
    // the closing commas of the other two show empty strings in place of nulls.
    EXPECT_EQ(Text("select string_agg(concat_ws(',', dtypeid, dagio, exclude, excludeInfo), ';' order by dtypeid)"
                   " from SetAgioDetail where did = '01'"),
              "1,1.0000,G1,G1 小菜;2,0.9000,,;3,0.9000,,");
}
