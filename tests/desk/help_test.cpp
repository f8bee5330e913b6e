// "帮助文档": the files of Doc listed (not its folders), a double-click opens the file.
#include "foundation/helpform.h"
#include "core/globals.h"
#include "tests/desk/deskfixture.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

TEST(Help, ListsTheDocumentsAndOpensOne)
{
    DeskDatabase db;
    // Creates Doc along with a subfolder in it; the folder must exist before the files are
    // written, and the subfolder must not show up among the names.
    QDir(gAppPath).mkpath(QStringLiteral("Doc/旧版"));
    for (const char *name : {"使用说明.pdf", "readme.txt"}) {
        QFile f(gAppPath + QStringLiteral("Doc/") + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QList<QUrl> opened;
    gOpenDocumentHook = [&](const QUrl &url) { opened << url; };
    THelpForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QStringList names;
    for (int i = 0; i < form.ListView1->count(); ++i)
        names << form.ListView1->item(i)->text();
    EXPECT_EQ(names, (QStringList{"readme.txt", "使用说明.pdf"}));
    const QRect r = form.ListView1->visualItemRect(form.ListView1->item(1));
    // A single click comes before the double-click on the same item, and exactly one URL is
    // expected for both.
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(form.ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    // The hook captures the local list by reference, so it is reset before the assertion, which
    // would leave the test early on failure.
    gOpenDocumentHook = nullptr;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), gAppPath + "Doc/使用说明.pdf");
    QDir(gAppPath + QStringLiteral("Doc")).removeRecursively();
}
