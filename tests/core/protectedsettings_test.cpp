// Secrets in the settings files: encrypted under the installation's key file, plain values of
// older files still read, tampering detected.
#include "core/protectedsettings.h"
#include "tests/support/gtestqt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ProtectedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SetProtectedSettingsKeyPath(keyPath()); }
    void TearDown() override { SetProtectedSettingsKeyPath(QString()); }
    QString keyPath() const { return dir.filePath(QStringLiteral("protected.key")); }
    QTemporaryDir dir;
};

TEST_F(ProtectedSettingsTest, RoundTripsThroughAPrivateKeyFile)
{
    ASSERT_FALSE(QFile::exists(keyPath()));
    for (const QString &plain : {QStringLiteral("qemvor"), QString(), QStringLiteral("密码 with ; and =")}) {
        const QString stored = ProtectSetting(plain);
        EXPECT_TRUE(stored.startsWith("enc:v1:")) << stored.toStdString();
        EXPECT_FALSE(stored.contains(plain.isEmpty() ? QStringLiteral("\x01") : plain));
        EXPECT_EQ(UnprotectSetting(stored), plain);
    }
    EXPECT_NE(ProtectSetting("same"), ProtectSetting("same")); // a fresh nonce each time
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ProtectedSettingsTest, PlainValuesReadUnchanged)
{
    EXPECT_EQ(UnprotectSetting("sevPwd"), "sevPwd");
    EXPECT_EQ(UnprotectSetting(""), "");
    EXPECT_FALSE(QFile::exists(keyPath())); // reading a plain value needs no key
}

TEST_F(ProtectedSettingsTest, TamperedOrForeignValuesFailClearly)
{
    const QString stored = ProtectSetting("qemvor");
    QString flipped = stored;
    // A character in the middle: every bit of it counts (the last ones may be padding bits).
    const qsizetype at = flipped.size() / 2;
    flipped[at] = flipped[at] == u'A' ? u'B' : u'A';
    EXPECT_THROW(UnprotectSetting(flipped), ProtectedSettingError);
    EXPECT_THROW(UnprotectSetting("enc:v1:abc"), ProtectedSettingError);
    EXPECT_THROW(UnprotectSetting("enc:v1:!!not base64!!"), ProtectedSettingError);

    // Another installation's key cannot open it.
    QTemporaryDir other;
    SetProtectedSettingsKeyPath(other.filePath(QStringLiteral("protected.key")));
    EXPECT_THROW(UnprotectSetting(stored), ProtectedSettingError);
}

TEST_F(ProtectedSettingsTest, AKeyMadeByRootBelongsToTheProgramFoldersOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    const struct passwd *pg = ::getpwnam("postgres"); // any other account will do
    if (!pg)
        GTEST_SKIP() << "no second account";
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), pg->pw_uid, pg->pw_gid), 0);
    ProtectSetting("x");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, pg->pw_uid);
}

TEST(ProtectedSettingsKeyPath, LiesInTheRestaurantProgramsFolder)
{
    EXPECT_EQ(ProtectedSettingsKeyPath("/opt/hall/HallDesk"), "/opt/hall/protected.key");
    EXPECT_EQ(ProtectedSettingsKeyPath("/opt/hall/MSDE/HallDbTool"), "/opt/hall/protected.key");
    EXPECT_EQ(ProtectedSettingsKeyPath("/opt/hall/MSDE/Binn/Sqlservr"), "/opt/hall/protected.key");
}

} // namespace
