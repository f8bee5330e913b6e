// The notebook: one page at a time, the pages as strings, and a stored index out of range.
#include "controls/kwnotebook.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class Notebook : public FormTest {
protected:
    Notebook()
    {
        book->setGeometry(10, 10, 200, 150);
        book->SetPageCaption(0, QStringLiteral("结账"));
        book->AddPage(QStringLiteral("确认"));
        book->AddPage(QStringLiteral("取消"));
        book->SetPageIndex(0);
        showForm();
        // Adding pages and selecting the first one may already have raised OnPageChanged. Clearing
        // the spy here lets each test count from zero.
        changed.clear();
    }
    QList<bool> shown() const
    {
        QList<bool> visible;
        for (int i = 0; i < book->PageCount(); ++i)
            visible.append(book->Page(i)->isVisible());
        return visible;
    }
    TKWNotebook *book = new TKWNotebook(form.get());
    // Has to be declared after book, because members are initialised in order and the spy needs
    // the finished notebook.
    QSignalSpy changed{book, &TKWNotebook::OnPageChanged};
};

TEST(NewNotebook, HasOnePageShowing)
{
    TKWNotebook book;
    EXPECT_EQ(book.size(), QSize(150, 150));
    EXPECT_EQ(book.Pages(), QStringList{QStringLiteral("Page0")});
    EXPECT_EQ(book.PageIndex(), 0);
    // This notebook is never shown, so isVisible() would be false for its page in any case.
    // isHidden() tells whether the page itself has been hidden.
    EXPECT_FALSE(book.Page(0)->isHidden());
}

TEST_F(Notebook, ShowsOnlyThePageAtPageIndexFillingTheBook)
{
    EXPECT_EQ(shown(), (QList<bool>{true, false, false}));
    EXPECT_EQ(book->Page(0)->geometry(), QRect(0, 0, 200, 150));
    book->SetPageIndex(2);
    EXPECT_EQ(shown(), (QList<bool>{false, false, true}));
    EXPECT_EQ(book->ActivePage(), QStringLiteral("取消"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(Notebook, AnIndexOutOfRangeOrUnchangedChangesNothing)
{
    // With three pages, 0 is the current index, -1 lies below the range and 3 is the first above
    // it.
    for (int index : {0, -1, 3}) {
        book->SetPageIndex(index);
        EXPECT_EQ(book->PageIndex(), 0) << index;
    }
    book->SetActivePage(QStringLiteral("没有"));
    EXPECT_EQ(book->PageIndex(), 0);
    EXPECT_EQ(changed.count(), 0);
    book->SetActivePage(QStringLiteral("确认"));
    EXPECT_EQ(book->PageIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(Notebook, AStoredIndexOutOfRangeShowsNoPage)
{
    book->ReadPages({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}, 5);
    EXPECT_EQ(book->PageCount(), 3);
    EXPECT_EQ(book->PageIndex(), -1);
    EXPECT_EQ(shown(), (QList<bool>{false, false, false}));
    EXPECT_TRUE(book->ActivePage().isEmpty());
    // Having no page selected is a valid state, and a valid index leads out of it.
    book->SetPageIndex(1);
    EXPECT_EQ(shown(), (QList<bool>{false, true, false}));

    // Reading replaces the pages instead of adding to them: three become two, and index 1 is in
    // range this time.
    book->ReadPages({QStringLiteral("一"), QStringLiteral("二")}, 1);
    EXPECT_EQ(shown(), (QList<bool>{false, true}));
}

TEST_F(Notebook, ThePagesAsStrings)
{
    book->InsertPage(1, QStringLiteral("会员"));
    EXPECT_EQ(book->Pages(), (QStringList{QStringLiteral("结账"), QStringLiteral("会员"), QStringLiteral("确认"),
                                          QStringLiteral("取消")}));
    EXPECT_EQ(book->PageIndex(), 1) << "a new page is selected";
    book->SetPageIndex(3);
    book->DeletePage(3);
    EXPECT_EQ(book->PageIndex(), 0) << "deleting selects the first page";
    EXPECT_EQ(book->PageCount(), 3);
    // The two pages change places and the one between stays. Pages A, B, C become C, B, A, where
    // taking out A and putting it back at the end would give B, C, A. The selected page moves from
    // 0 to 2 and remains selected.
    book->MovePage(0, 2);
    EXPECT_EQ(book->Pages(), (QStringList{QStringLiteral("确认"), QStringLiteral("会员"), QStringLiteral("结账")}));
    EXPECT_EQ(book->PageIndex(), 2);
    EXPECT_EQ(book->ActivePage(), QStringLiteral("结账"));
    book->ClearPages();
    EXPECT_EQ(book->PageCount(), 0);
    EXPECT_EQ(book->PageIndex(), -1);
}

TEST_F(Notebook, TheFocusFollowsToTheNewPage)
{
    auto *onFirst = new QLineEdit(book->Page(0));
    auto *onSecond = new QLineEdit(book->Page(1));
    // Qt keeps a child hidden when it is added to a parent already shown, until show() is called.
    // The field on the second page becomes visible only together with that page.
    onFirst->show();
    onSecond->show();
    onFirst->setFocus();
    book->SetPageIndex(1);
    EXPECT_TRUE(onSecond->hasFocus());
}

} // namespace
