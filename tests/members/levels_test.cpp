// Member levels and bonus bands through their lists and dialogs: codes drawn again at the save,
// the dialogs' refusals, the schemes offered, rights, deletes, and the band notes.
#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "foundation/formregistry.h"
#include "members/topupbonusbandsform.h"
#include "members/memberlevelsform.h"
#include "members/discountschemesform.h"
#include "members/memberdialog.h"
#include "tests/members/memberfixture.h"

#include <QMenu>
#include <QSqlDatabase>

namespace {

class LevelsTest : public ::testing::Test {
protected:
    // Types a level and picks scheme `scheme` in the level dialog, then "确定".
    static void FillLevel(TMemberLevelDialog *d, const QString &name, int scheme)
    {
        Type(d->KWEdit1, name);
        Choose(d->KWComboBox1, scheme);
        Click(d->btnOK);
    }

    MemberDatabase db;
};

// A scheme dialog as the schemes' owner registers it: it stores scheme "03" and closes with OK.
} // namespace

TEST_F(LevelsTest, ALevelCodeShownEarlierIsDrawnAgainAtTheSave)
{
    db.Exec("delete from ClientLevel");
    auto first = Shown<TMemberLevelDialog>();
    EXPECT_EQ(first->LevelId, "001");
    EXPECT_EQ(first->KWComboBox1->Items(), (QStringList{" ", "八折", "九折"}));
    SaveShot(first.get(), "members-leveldialog");
    // Another station adds its level while this dialog is open.
    db.Exec("insert into ClientLevel (id, slevel, sagio) values ('001', '普通卡', '01')");
    FillLevel(first.get(), "贵宾卡", 2);
    ASSERT_EQ(first->result(), QDialog::Accepted);
    EXPECT_EQ(first->LevelId, "002");
    db.Exec("insert into ClientLevel (id, slevel) values ('009', '九号')");
    auto next = Shown<TMemberLevelDialog>();
    FillLevel(next.get(), "十号", 1);
    EXPECT_EQ(db.Rows("select id, slevel, sagio from ClientLevel order by id"),
              (QStringList{"001|普通卡|01", "002|贵宾卡|02", "009|九号|", "010|十号|01"}));
}

TEST_F(LevelsTest, TheLevelDialogRefuses)
{
    const struct {
        const char *name;
        int scheme;
        TPromptKind kind;
        const char *text, *focus;
    } cases[] = {
        {" ", 1, TPromptKind::Warning, "会员级别不能为空! ", "KWEdit1"},
        {"白金卡", 0, TPromptKind::Warning, "会员折扣不能为空! ", "KWComboBox1"},
        {" 金卡 ", 1, TPromptKind::Error, "已经存在相同名称的会员级别！", "KWEdit1"},
    };
    for (const auto &c : cases) {
        auto d = Shown<TMemberLevelDialog>();
        db.prompts.Clear();
        FillLevel(d.get(), c.name, c.scheme);
        ASSERT_EQ(db.prompts.Entries().size(), 1) << c.text;
        EXPECT_EQ(db.prompts.Entries()[0].kind, c.kind);
        EXPECT_EQ(db.prompts.Entries()[0].text, c.text);
        EXPECT_EQ(d->focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_EQ(db.Value("select count(*) from ClientLevel"), "2");
}

TEST_F(LevelsTest, TheListModifiesAndDeletesAsRightsAndUseAllow)
{
    db.Exec("insert into ClientLevel (id, slevel, sagio) values ('003', '铜卡', '07')");
    auto list = Shown<TMemberLevelsForm>();
    ASSERT_EQ(list->cxGrid1->Model()->rowCount(), 3);
    EXPECT_EQ(list->cxGrid1->Model()->RawValue(0, 2).toString(), "八折");
    SaveShot(list.get(), "members-levellist");

    // A level whose scheme is gone opens with none chosen, and cannot be saved so.
    ASSERT_TRUE(list->Locate("id", "003"));
    OnNextDialog<TMemberLevelDialog>([this](TMemberLevelDialog *d) {
        EXPECT_EQ(d->KWEdit1->text(), "铜卡");
        EXPECT_EQ(d->KWComboBox1->ItemIndex(), -1);
        Click(d->btnOK);
        EXPECT_EQ(db.prompts.Texts(), QStringList{"会员折扣不能为空! "});
        Choose(d->KWComboBox1, 2);
        Type(d->KWEdit1, "青铜卡");
        Click(d->btnOK);
    });
    Click(list->KWPNGButton2);
    EXPECT_EQ(list->Current("id"), "003");
    EXPECT_EQ(db.Value("select slevel || sagio from ClientLevel where id = '003'"), "青铜卡02");

    // In use: refused; unused: deleted after the question.
    db.prompts.Clear();
    ASSERT_TRUE(list->Locate("id", "001"));
    Click(list->KWPNGButton3);
    EXPECT_EQ(db.prompts.Texts(),
              (QStringList{"您确认要删除您所选的会员级别吗？", "该会员等级已经在使用，不能删除！"}));
    ASSERT_TRUE(list->Locate("id", "003"));
    Click(list->KWPNGButton3);
    EXPECT_EQ(db.Value("select string_agg(id, ',' order by id) from ClientLevel"), "001,002");
    EXPECT_EQ(list->cxGrid1->Model()->rowCount(), 2);

    // An operator without member right 12 opens nothing.
    gOperatorName = QStringLiteral("张三");
    gRightsMember = QString(20, QLatin1Char('1')).replace(11, 1, QLatin1Char('0'));
    db.prompts.Clear();
    for (TKWPNGButton *b : {list->KWPNGButton1, list->KWPNGButton2, list->KWPNGButton3})
        Click(b);
    EXPECT_EQ(db.prompts.Texts(), QStringList(3, "权限不足，请联系管理员！"));
}

TEST_F(LevelsTest, SchemesAndLevelsAddedFromTheirDialogsAreChosen)
{
    // The scheme dialog adds "七折" as scheme 03.
    auto d = Shown<TMemberLevelDialog>();
    OnNextDialog<TDiscountSchemeDialog>([](TDiscountSchemeDialog *scheme) {
        Type(scheme->KWEdit2, "七折");
        Click(scheme->btnSave);
    });
    Click(d->btnAddAgio);
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join('|').toStdString();
    EXPECT_EQ(d->KWComboBox1->Text(), "七折");
    EXPECT_EQ(d->KWComboBox1->ItemEx(d->KWComboBox1->ItemIndex()), "03");

    // The member dialog's level button lists the new level and selects it.
    auto member = Shown<TMemberDialog>();
    OnNextDialog<TMemberLevelDialog>([](TMemberLevelDialog *level) { FillLevel(level, "钻石卡", 1); });
    Click(member->KWPNGButton1);
    EXPECT_EQ(member->KWComboBox2->Text(), "钻石卡");
    EXPECT_EQ(member->KWComboBox2->ItemEx(member->KWComboBox2->ItemIndex()), "003");
}

TEST_F(LevelsTest, TheBandListAndDialog)
{
    db.Exec("insert into Member_CdsSds (Money_Sx, Money_Xx, Money_Je) values (100, 499, 20), (500, 999.5, 100)");
    auto list = Shown<TTopUpBonusBandsForm>();
    TDataSetModel *rows = list->cxGrid1->Model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->RawValue(0, 4).toString(), "充值100元至499元送20元");
    EXPECT_EQ(rows->RawValue(1, 4).toString(), "充值500元至1000元送100元");

    // Add: a lower bound above the upper one is refused, then the band is stored.
    OnNextDialog<TTopUpBonusBandDialog>([this](TTopUpBonusBandDialog *d) {
        EXPECT_EQ(d->windowTitle(), "添加充多少送多少");
        SaveShot(d, "members-banddialog");
        Type(d->KWFloatEdit1, "2000");
        Type(d->KWFloatEdit2, "1000");
        Type(d->KWFloatEdit3, "300");
        PressKey(d->KWFloatEdit3, Qt::Key_F2);
        EXPECT_EQ(db.prompts.Texts(), QStringList{"充值上限不能大于下限！"});
        EXPECT_EQ(d->focusWidget(), d->KWFloatEdit1); // the dialog's own: activation may lag under load
        Type(d->KWFloatEdit2, "2999");
        PressKey(d->KWFloatEdit3, Qt::Key_F2);
    });
    Click(list->KWPNGButton1);
    EXPECT_EQ(rows->rowCount(), 3);
    SaveShot(list.get(), "members-bandlist");

    // Edit: the dialog holds the row's amounts; the cursor comes back to it.
    ASSERT_TRUE(list->Locate("Money_Je", "20.0000"));
    const QString id = list->Current("ID");
    OnNextDialog<TTopUpBonusBandDialog>([](TTopUpBonusBandDialog *d) {
        EXPECT_EQ(d->windowTitle(), "修改充多少送多少");
        EXPECT_EQ(d->KWFloatEdit2->text(), "¥499.00");
        Type(d->KWFloatEdit3, "25");
        Click(d->btnOK);
    });
    Click(list->KWPNGButton2);
    EXPECT_EQ(list->Current("ID"), id);
    db.prompts.Clear();
    Click(list->KWPNGButton3);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"您确认要删除您所选的数据吗？"});
    EXPECT_EQ(db.Rows("select Money_Sx, Money_Xx, Money_Je from Member_CdsSds order by ID"),
              (QStringList{"500.0000|999.5000|100.0000", "2000.0000|2999.0000|300.0000"}));

    gOperatorName = QStringLiteral("张三");
    gRightsMember = QString(20, QLatin1Char('1')).replace(12, 1, QLatin1Char('0'));
    db.prompts.Clear();
    for (TKWPNGButton *b : {list->KWPNGButton1, list->KWPNGButton2, list->KWPNGButton3})
        Click(b);
    EXPECT_EQ(db.prompts.Texts(), QStringList(3, "权限不足，请联系管理员！"));
}
