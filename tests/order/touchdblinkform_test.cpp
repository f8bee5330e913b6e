// The link form, touched as a person does.
#include "order/touchdblinkform.h"

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcore/posoptions.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LinkForm : public ::testing::Test {
protected:
    LinkForm()
    {
        InitGlobals(folder.path());
        ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
        form.show();
    }
    ~LinkForm() override { ResetPosOptions(nullptr); }

    TKWTouchButton *Key(const QString &name) { return form.findChild<TKWTouchButton *>(name); }
    void Type(const QString &keys)
    {
        for (const QChar c : keys) {
            if (c == QLatin1Char(' ')) {
                form.bt_Space->Click();
                continue;
            }
            bool found = false;
            for (TKWTouchButton *key : std::as_const(form.Keys)) {
                if (key->Caption() == QString(c)) {
                    key->Click();
                    found = true;
                    break;
                }
            }
            ASSERT_TRUE(found) << qPrintable(QString(c));
        }
    }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
    TDM dm;
    TTouchDbLinkForm form{dm};
};

TEST_F(LinkForm, KeysTypeIntoTheChosenFieldReplacingASelectedText)
{
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("."));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("SA"));
    EXPECT_EQ(form.Letters.size(), 26);
    // "<-选中" of the server selects it all: the first key replaces it.
    Key(QStringLiteral("bt_Select1"))->Click();
    Type(QStringLiteral("192.168.1.2"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("192.168.1.2"));
    form.BackClick();
    form.bt_Back->Click();
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("192.168.1"));

    Key(QStringLiteral("bt_Select2"))->Click();
    form.bt_Caps->Click();
    Type(QStringLiteral("KW"));
    form.bt_Caps->Click();
    Type(QStringLiteral("a b"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("KWa b"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("192.168.1"));
}

TEST_F(LinkForm, AFailedTestTellsWhyAndKeepsTheFormAndDefaultIni)
{
    Key(QStringLiteral("bt_Select1"))->Click();
    Type(QStringLiteral("nohost.invalid"));
    form.bt_OK->Click();
    ASSERT_EQ(prompts.Entries().size(), 1);
    EXPECT_EQ(prompts.Entries()[0].kind, TPromptKind::Error);
    EXPECT_TRUE(prompts.Entries()[0].text.startsWith(QStringLiteral("连接数据库失败!原因:<br>")));
    EXPECT_GT(prompts.Entries()[0].text.size(), QStringLiteral("连接数据库失败!原因:<br>").size());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(PosOptions().IniFile->ReadString(QStringLiteral("Connection"), QStringLiteral("DATA SOURCE"), QString()).isEmpty());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("system.ini"))));
}

} // namespace
