// The preview window and the designer as a person uses them: keys and clicks on the real
// windows opened by the data module's calls, templates saved and read back, output read
// from the PDF.
#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "reports/dmreports.h"
#include "reports/frxreport.h"
#include "reports/reportdesignerform.h"
#include "reports/reportpreviewform.h"
#include "reports/reportwindows.h"
#include "reports/templates.h"
#include "tests/reports/reportfixture.h"
#include "tests/support/globaldatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// A customer's own template: attributes in no usual order, a script with Windows line ends,
// a node and a text nobody here reads, entities as another writer wrote them.
const char *kCustomTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9" ScriptLanguage="PascalScript" ScriptText.Text="procedure Memo1OnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  if &#60;BeginDate&#62; &#60;&#62; '' then Memo1.Visible := True;&#13;&#10;end;&#13;&#10;&#13;&#10;begin&#13;&#10;end." PreviewOptions.Zoom="1"   DotMatrixReport="False">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="60" Left="0" Top="16" Width="718">
      <TfrxMemoView Top="8" Name="Memo1" Width="300" Left="20" Height="30" Font.Name="Arial" Font.Height="-16" Font.Style="0" OnBeforePrint="Memo1OnBeforePrint" Text="MEMBERS"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="20" Top="100" Width="718" DataSet="frxDBDataset1" DataSetName="frxDBDataset1">
      <TfrxMemoView Name="Memo2" Left="20" Top="0" Width="200" Height="18" Text="[frxDBDataset1.&#34;cName&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
  <CustomerExtension Kind="logo" Mode="keep">custom text &amp; data</CustomerExtension>
</TfrxReport>
)";

// A file that cannot be opened gives the same empty array as an empty file, so a caller that
// compares two reads relies on the template having been written first.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `act` on the modal window of type T once it is open, then closes it if it is still
// open; a window that never opens fails the test and closes whatever is modal, so no test
// waits on a dialog.
template <typename T>
void OnModal(std::function<void(T &)> act)
{
    // A zero timer does not run here but at the next turn of an event loop, which is the one the
    // modal window starts. OnModal must therefore be called just before the blocking call that
    // opens the window. The callback is copied into the timer, but what it captures by reference
    // must live until that call returns. Calls can nest: one made inside `act` waits for the next
    // window opened from there.
    QTimer::singleShot(0, [act] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "the window did not open";
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        // Qt does not support exceptions that pass through its event handling, so whatever `act`
        // throws ends here as a test failure and the window is still closed below.
        try {
            act(*window);
        } catch (const EReportError &e) {
            ADD_FAILURE() << e.Text().toStdString();
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        // Closing the window ends its modal loop and lets the blocked call in the test body
        // return. A case whose own keys already closed it skips this.
        if (window->isVisible())
            window->close();
    });
}

// Finds a button by its action's name plus "Button": "pbSave" looks up the object named
// "pbSaveButton". A wrong name records a failure and returns null, because EXPECT_NE does not stop
// the caller.
QWidget *Button(QWidget &window, const char *action)
{
    auto *button = window.findChild<QWidget *>(QString::fromLatin1(action) + QStringLiteral("Button"));
    EXPECT_NE(button, nullptr) << action;
    return button;
}

// Collects the first-column texts one level below the top item called `top`, in tree order. Deeper
// levels are left out, and a top item that does not exist gives an empty list.
QStringList Children(QTreeWidget &tree, const QString &top)
{
    QStringList names;
    for (int k = 0; k < tree.topLevelItemCount(); ++k)
        if (tree.topLevelItem(k)->text(0) == top)
            for (int j = 0; j < tree.topLevelItem(k)->childCount(); ++j)
                names << tree.topLevelItem(k)->child(j)->text(0);
    return names;
}

// Keeps a picture of the window for the docs when REPORT_PICTURES names a folder.
void Picture(QWidget &window, const char *name)
{
    // Without the variable nothing is grabbed or written, so an ordinary run leaves no pictures
    // behind. The result of the save is not checked, and a folder that cannot be written to does
    // not fail a case.
    const QString folder = qEnvironmentVariable("REPORT_PICTURES");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QString::fromUtf8(name)));
}

// Base of the window cases. It installs the real report windows for one case and puts the former
// user interface back afterwards. The report and the dataset behind frxReport1() and
// frxDBDataset1() are shared between cases, so each case loads its own template and binds or
// clears the rows it needs.
class ReportWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Setting null first hands back the interface in place, which is the only chance to
        // remember it before InstallReportWindows puts its own there.
        m_previousUi = SetReportUi(nullptr);
        InstallReportWindows();
    }
    void TearDown() override
    {
        SetReportUi(m_previousUi);
        frxDBDataset1().Clear(); // rows a case bound die with it; no later case reads them
    }

    // Writes the template afresh into this case's folder and returns its full path, so a case may
    // save over it without touching another one.
    QString Custom()
    {
        return WriteTemplate(m_folder, QStringLiteral("report/Custom.fr3"), QString::fromUtf8(kCustomTemplate));
    }

    // The folder and everything exported into it are removed when the fixture is destroyed.
    QTemporaryDir m_folder;
    // Stands in for message boxes and file dialogs. Answers are queued before the action that asks
    // for them, and what was asked is read afterwards from Entries().
    TRecordedPrompts m_prompts;
    TReportUi *m_previousUi = nullptr;
};

// Covers the two ways of saving. An unedited report must give back the very bytes it was read
// from, even the three spaces before DotMatrixReport. After an edit the file is different, but
// attribute order, script, the unknown node and unknown properties must survive.
TEST(TemplateSaving, UnchangedIsByteForByteAndAnEditKeepsWhatIsNotUnderstood)
{
    QTemporaryDir dir;
    const QString path = WriteTemplate(dir, QStringLiteral("Custom.fr3"), QString::fromUtf8(kCustomTemplate));
    const QByteArray original = ReadBytes(path);

    TReport report;
    report.LoadFromFile(path);
    EXPECT_FALSE(report.Modified());
    report.SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), original);

    TReportComponent &memo = report.FindObject(QStringLiteral("Memo1"));
    // The order is noted before the edit. "Left" already exists on the memo, so setting it must
    // change the value in its place (Top, Name, Width, Left and so on) and not move it to the end.
    QStringList order;
    for (const auto &[key, value] : memo.Attributes)
        order << key;
    memo.SetProperty(QStringLiteral("Left"), QStringLiteral("90"));
    EXPECT_TRUE(report.Modified());
    report.SaveToFile(path);
    EXPECT_NE(ReadBytes(path), original);

    // Checks go through a second report read from the file, since the first one would show its
    // memory and not what was written.
    TReport reread;
    reread.LoadFromFile(path);
    TReportComponent &moved = reread.FindObject(QStringLiteral("Memo1"));
    QStringList rereadOrder;
    for (const auto &[key, value] : moved.Attributes)
        rereadOrder << key;
    EXPECT_EQ(rereadOrder, order);
    EXPECT_EQ(moved.Property(QStringLiteral("Left")), QStringLiteral("90"));
    EXPECT_EQ(moved.Property(QStringLiteral("OnBeforePrint")), QStringLiteral("Memo1OnBeforePrint"));
    EXPECT_EQ(reread.ScriptText(), report.ScriptText());
    // An XML reader turns raw line breaks inside an attribute into spaces, so the script's breaks
    // survive only if they are written as character references. Finding \r\n here shows that they
    // were.
    EXPECT_TRUE(
        reread.ScriptText().contains(QStringLiteral("if <BeginDate> <> '' then Memo1.Visible := True;\r\nend;")));
    // The unknown node is looked for among the root's direct children by class name, because it
    // has no Name attribute to find it by.
    TReportComponent *custom = nullptr;
    for (const auto &child : reread.Root().Children)
        if (child->ClassName == QLatin1String("CustomerExtension"))
            custom = child.get();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->Property(QStringLiteral("Kind")), QStringLiteral("logo"));
    EXPECT_EQ(custom->Text, QStringLiteral("custom text & data"));
    EXPECT_NE(reread.Root().Find(QStringLiteral("Data")), nullptr);
    EXPECT_EQ(reread.Root().Property(QStringLiteral("PreviewOptions.Zoom")), QStringLiteral("1"));
}

TEST(TemplateSaving, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = WriteTemplate(dir, QStringLiteral("Custom.fr3"), QString::fromUtf8(kCustomTemplate));
    const QByteArray original = ReadBytes(path);
    TReport report;
    report.LoadFromFile(path);
    report.FindObject(QStringLiteral("Memo1")).SetProperty(QStringLiteral("Left"), QStringLiteral("90"));
    // Everyone may read and enter the folder, but nobody may create, rename or replace an entry in
    // it. The rights for others matter when the child below runs under a second account: it must
    // still reach the template.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    // Root writes anywhere: the restaurant's user is then another account.
    const passwd *other = ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
    if (::geteuid() == 0 && !other)
        GTEST_SKIP() << "no second account";
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The save runs in a child process because giving up root cannot be undone in the test's own
    // process. The child inherits the edited report in memory and sends the error text back
    // through the pipe.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        // The group is changed first, since after setuid the process no longer has the right to
        // change it. Exit codes tell the outcomes apart: 0 the save failed with a report error, 1
        // it succeeded, 2 the account could not be changed, 3 the text could not be sent. The
        // child leaves through _exit so that destructors do not run in it; otherwise it could
        // remove the temporary folder under the parent.
        if (other && (::setgid(other->pw_gid) != 0 || ::setuid(other->pw_uid) != 0))
            ::_exit(2);
        try {
            report.SaveToFile(path);
        } catch (const EReportError &e) {
            const QByteArray text = e.Text().toUtf8();
            if (::write(pipe[1], text.constData(), static_cast<size_t>(text.size())) < 0)
                ::_exit(3);
            ::_exit(0);
        }
        ::_exit(1);
    }
    ::close(pipe[1]);
    // The parent has closed its own writing end by now; while that stayed open, read would never
    // report the end of the data. Reading to the end before waitpid also means the child cannot
    // hang on a full pipe.
    QByteArray said;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Write access is given back so that the temporary folder can be deleted when the case ends.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7700));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail";
    const QString text = QString::fromUtf8(said);
    EXPECT_TRUE(text.contains(path) && text.contains(QStringLiteral("无法写入文件"))) << text.toStdString();
    // The old template must be intact to the byte, and the listing below must show it alone, so a
    // failed save leaves no half-written file beside it.
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Custom.fr3")});
}

// Adds a live query with two members to the window fixture. Both members of the class exist before
// SetUp runs, and the query, declared last, is destroyed before the database it reads from.
class ReportDesignerOnQuery : public ReportWindows {
protected:
    void SetUp() override
    {
        ReportWindows::SetUp();
        TSqlHelper helper;
        // The column names are not quoted, so the database folds them to lower case: cId and cName
        // become cid and cname, which is how the designer's data list is expected to show them.
        helper.OpenQuery(m_members, QStringLiteral("select * from (values ('M001', 'Zhang'), ('M002', 'Li'))"
                                                   " as t(cId, cName)"));
    }
    GlobalDatabase m_global;
    TQuery m_members;
};

// Finds the memo's words in a PDF of the template over the query.
TPdfWord TitleWord(const QString &templatePath, const QString &pdf)
{
    // Loads the template into the shared report, which drops whatever that report held, and prints
    // it over the rows bound at the time. The caller must therefore have bound the dataset. If the
    // title is not found, the case fails and gets a default word to carry on with.
    TReport &report = frxReport1();
    report.LoadFromFile(templatePath);
    report.ExportToPdf(pdf);
    for (const TPdfWord &word : PdfWords(pdf))
        if (word.text == QLatin1String("MEMBERS"))
            return word;
    ADD_FAILURE() << "no title in " << PdfText(pdf).toStdString();
    return TPdfWord{};
}

// Follows one edit from the mouse to the paper: the title is measured in a PDF, moved and enlarged
// in the designer, saved, and measured again. The blocking call is RunReport with false as its
// last argument, which opens the designer here and not the preview.
TEST_F(ReportDesignerOnQuery, RunReportWithoutPreviewEditsMovesAndSavesAMemo)
{
    const QString path = Custom();
    frxDBDataset1().Bind(m_members);
    const TPdfWord before = TitleWord(path, m_folder.filePath(QStringLiteral("before.pdf")));

    QStringList fields;
    OnModal<TReportDesignerForm>([&](TReportDesignerForm &designer) {
        // The list is copied out while the designer is open, since its widgets are not to be used
        // once RunReport has returned.
        fields =
            Children(*designer.findChild<QTreeWidget *>(QStringLiteral("dataTree")), QStringLiteral("frxDBDataset1"));
        TDesignSurface &surface = *designer.Surface();
        const QRectF memo = surface.RectOf(&frxReport1().FindObject(QStringLiteral("Memo1")));
        const QPoint from = memo.center().toPoint();
        // Pressing at the memo's centre keeps clear of its edges and corners, where a drag would
        // size it. The release repeats the last move, so the whole shift is 40 right and 12 down:
        // Left goes from 20 to 60 and Top from 8 to 20.
        QTest::mousePress(&surface, Qt::LeftButton, {}, from);
        QTest::mouseMove(&surface, from + QPoint(20, 5));
        QTest::mouseMove(&surface, from + QPoint(40, 12));
        QTest::mouseRelease(&surface, Qt::LeftButton, {}, from + QPoint(40, 12));
        auto *size = designer.findChild<QSpinBox *>(QStringLiteral("Font.Size"));
        QTest::mouseClick(size, Qt::LeftButton);
        // Selecting the old number first makes the typed digits replace it and not join it. Return
        // commits the value.
        QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(size, QStringLiteral("18"));
        QTest::keyClick(size, Qt::Key_Return);
        Picture(designer, "report-designer.png");
        // The save must raise no prompt, and it has to come before Escape: with unsaved changes
        // the designer asks a question on closing, and no answer is queued here.
        QTest::keyClick(&designer, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(m_prompts.Entries().size(), 0) << m_prompts.Texts().join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(&designer, Qt::Key_Escape);
        EXPECT_FALSE(designer.isVisible()) << "saved, the designer closes without a question";
    });
    RunReport(path, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), m_members, false);

    EXPECT_EQ(fields, (QStringList{QStringLiteral("cid"), QStringLiteral("cname")}));
    // The dates given to RunReport do not stay in the report as variables when it goes to the
    // designer.
    EXPECT_TRUE(frxReport1().Variable(QStringLiteral("BeginDate")).isEmpty());
    TReport saved;
    saved.LoadFromFile(path);
    TReportComponent &memo = saved.FindObject(QStringLiteral("Memo1"));
    EXPECT_EQ(memo.Property(QStringLiteral("Left")), QStringLiteral("60"));
    EXPECT_EQ(memo.Property(QStringLiteral("Top")), QStringLiteral("20"));
    // Font.Height is in units of 96 to the inch, negative for the character height: 18 points × 96
    // / 72 = 24. The old -16 was 12 points.
    EXPECT_EQ(memo.Property(QStringLiteral("Font.Height")), QStringLiteral("-24"));
    EXPECT_EQ(saved.ScriptText(), QString(frxReport1().ScriptText()));
    EXPECT_TRUE(ReadBytes(path).contains(
        "<CustomerExtension Kind=\"logo\" Mode=\"keep\">custom text &amp; data</CustomerExtension>"));

    // 40 units right and 12 down are 30 and 9 points; 18 points high instead of 12
    const TPdfWord after = TitleWord(path, m_folder.filePath(QStringLiteral("after.pdf")));
    EXPECT_NEAR(after.box.left() - before.box.left(), 30, 1);
    EXPECT_NEAR(after.box.height() / before.box.height(), 1.5, 0.1);
    // Only a lower limit is checked for the downward shift of about 9 points, because the larger
    // type changes the word's box as well.
    EXPECT_GT(after.box.top(), before.box.top() + 5);
}

// Runs the designer without data: the preview tab still shows a page, edits reach it at once, and
// a failed save leaves the report modified, so closing has to ask.
TEST_F(ReportWindows, DesignerWithNoRowsPreviewsEmptyFieldsAndSaysWhyASaveFails)
{
    const QString path = Custom();
    frxDBDataset1().Clear();
    QString note, inserted;
    QStringList words;
    OnModal<TReportDesignerForm>([&](TReportDesignerForm &designer) {
        auto *tabs = designer.findChild<QTabWidget *>(QStringLiteral("designTabs"));
        // Tabs count from 0, so this click opens the second one, where the page note is read.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        note = designer.findChild<QLabel *>(QStringLiteral("previewNote"))->text();
        // a memo added from the toolbar and typed into shows in the live preview
        QTest::mouseClick(Button(designer, "pbAddMemo"), Qt::LeftButton);
        QTest::keyClicks(designer.findChild<QWidget *>(QStringLiteral("Text")), QStringLiteral("ADDED"));
        // a variable the template does not declare yet, inserted from the data list
        auto *data = designer.findChild<QTreeWidget *>(QStringLiteral("dataTree"));
        const auto begin = data->findItems(QStringLiteral("BeginDate"), Qt::MatchRecursive);
        // An ASSERT inside the callback leaves the callback alone; OnModal then closes the window
        // and the checks after DesignReport still run.
        ASSERT_EQ(begin.size(), 1);
        const QPoint at = data->visualItemRect(begin[0]).center();
        // The single click selects the row first, and the double click then inserts it. The name
        // goes in brackets after the text already typed, giving ADDED[BeginDate].
        QTest::mouseClick(data->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(data->viewport(), Qt::LeftButton, {}, at);
        inserted = designer.Surface()->Selected()->Property(QStringLiteral("Text"));
        note = designer.findChild<QLabel *>(QStringLiteral("previewNote"))->text() + QLatin1Char('|') + note;
        const QString pdf = m_folder.filePath(QStringLiteral("live.pdf"));
        // The designer works on the shared report, so exporting that report while the window is
        // open shows the unsaved edit.
        frxReport1().ExportToPdf(pdf);
        for (const TPdfWord &word : PdfWords(pdf))
            words << word.text;
        // the folder is gone: the save fails and says why
        QDir(m_folder.filePath(QStringLiteral("report"))).removeRecursively();
        QTest::keyClick(&designer, Qt::Key_S, Qt::ControlModifier);
        // The answer must be waiting before Escape, because the question is asked while that key
        // is being handled. "No" lets the designer close without another try at saving.
        m_prompts.QueueResult(prNo);
        QTest::keyClick(&designer, Qt::Key_Escape);
    });
    DesignReport(path);
    // The later note comes first and the earlier one second; both say page 1 of 1, so the added
    // memo caused no new page.
    EXPECT_EQ(note, QStringLiteral("第 1 页 共 1 页|第 1 页 共 1 页"));
    EXPECT_EQ(inserted, QStringLiteral("ADDED[BeginDate]"));
    // BeginDate has no value, so the bracketed part prints as nothing and the word in the PDF is
    // plain ADDED.
    EXPECT_TRUE(words.contains(QStringLiteral("MEMBERS")) && words.contains(QStringLiteral("ADDED")))
        << words.join(' ').toStdString();
    ASSERT_EQ(m_prompts.Entries().size(), 2);
    EXPECT_TRUE(m_prompts.Entries()[0].text.contains(QStringLiteral("无法写入文件")));
    EXPECT_TRUE(m_prompts.Entries()[0].text.contains(path));
    EXPECT_EQ(m_prompts.Entries()[1].kind, TPromptKind::YesNoCancel);
}

// The label settings' template button: the shipped label template loaded, the station's
// choices applied to it, the designer opened on it and the result saved as the template.
TEST_F(ReportWindows, TheDesignerSavesTheChoicesAppliedBeforeItOpened)
{
    const QString saved = gAppPath;
    // The template is asked for by its bare name, so the program's path is pointed at the
    // temporary folder for the case. Loading and saving then work on the copy there, and the
    // former path is put back once the designer has closed.
    gAppPath = m_folder.path() + QLatin1Char('/');
    QDir().mkpath(m_folder.filePath(QStringLiteral("report")));
    const QString path = m_folder.filePath(QStringLiteral("report/Label.fr3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HALL_DIST_DIR "/report/Label.fr3"), path));
    TReport &report = LoadReportTemplate(QStringLiteral("Label.fr3"));
    // These choices exist only in the loaded report; the file on disk still has the old values.
    // Finding them in the file later shows that the designer saves the report it was opened on and
    // does not load the template again.
    report.FindObject(QStringLiteral("page1")).SetProperty(QStringLiteral("Columns"), QStringLiteral("3"));
    report.FindObject(QStringLiteral("memo3")).SetProperty(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    report.FindObject(QStringLiteral("memo3")).SetProperty(QStringLiteral("Font.Size"), QStringLiteral("24"));
    QString alignment;
    OnModal<TReportDesignerForm>([&](TReportDesignerForm &designer) {
        // the label's frame lies over its texts: the text is picked in the object list
        auto *tree = designer.findChild<QTreeWidget *>(QStringLiteral("objectTree"));
        const auto items = tree->findItems(QStringLiteral("memo3"), Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items[0]).center());
        // The comparison is by address: the object list must select the very object in the report,
        // not a copy with the same name.
        EXPECT_EQ(designer.Surface()->Selected(), &frxReport1().FindObject(QStringLiteral("memo3")));
        alignment = designer.findChild<QComboBox *>(QStringLiteral("HAlign"))->currentText();
        QTest::mouseClick(Button(designer, "pbSave"), Qt::LeftButton);
    });
    report.DesignReport();
    gAppPath = saved;

    EXPECT_EQ(alignment, QStringLiteral("居右"));
    TReport reread;
    reread.LoadFromFile(path);
    EXPECT_EQ(reread.FindObject(QStringLiteral("page1")).Property(QStringLiteral("Columns")), QStringLiteral("3"));
    EXPECT_EQ(reread.FindObject(QStringLiteral("memo3")).Property(QStringLiteral("HAlign")), QStringLiteral("haRight"));
    // The size was set in points and is stored as a height: 24 × 96 / 72 = 32, with the minus sign
    // of a character height.
    EXPECT_EQ(reread.FindObject(QStringLiteral("memo3")).Property(QStringLiteral("Font.Height")),
              QStringLiteral("-32"));
}

// A list of 300 numbered rows ("ROW0000" ...) and its template, seven A4 pages.
class ReportPreviewOfRows : public ReportWindows {
protected:
    void SetUp() override
    {
        ReportWindows::SetUp();
        rows.AddField(QStringLiteral("cNo"), TFieldKind::Text);
        rows.AddField(QStringLiteral("cMoney"), TFieldKind::Money);
        for (int k = 0; k < 300; ++k) {
            rows.Append();
            // The number is padded with zeros to four digits, so row 123 becomes ROW0123. Each
            // text is therefore unique and a search or a PDF word leads to exactly one row.
            rows.SetValue(QStringLiteral("cNo"), QStringLiteral("ROW%1").arg(k, 4, 10, QLatin1Char('0')));
            rows.SetValue(QStringLiteral("cMoney"), QString::number(k));
        }
        path =
            WriteTemplate(m_folder, QStringLiteral("report/Rows.fr3"),
                          MakeListTemplate(QStringLiteral("LIST"),
                                           {{QStringLiteral("NO"), QStringLiteral("cNo"), 40, false, QString()},
                                            {QStringLiteral("MONEY"), QStringLiteral("cMoney"), 30, true, QString()}}));
    }
    // The rows belong to the fixture, so they outlive the preview and are still there when
    // TearDown clears the dataset bound to them.
    TMemTable rows;
    QString path;
};

TEST_F(ReportPreviewOfRows, PagesZoomsFindsAndExports)
{
    const QString pdf = m_folder.filePath(QStringLiteral("export.pdf"));
    m_prompts.QueueFileName(pdf);
    // Pages count from 0, so -1 marks a step that never ran and cannot be taken for the first
    // page.
    int pages = 0, afterKeys = -1, afterNext = -1, afterPrior = -1, found = -1;
    QString status;
    double zoom = 0;
    QSize before, after;
    bool marked = false;
    OnModal<TReportPreviewForm>([&](TReportPreviewForm &preview) {
        pages = frxReport1().PageCount();
        status = preview.findChild<QLabel *>(QStringLiteral("status"))->text();
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QTest::keyClick(&preview, Qt::Key_PageDown);
        // Two presses of PageDown lead from page 0 to 2, and the Next button to 3. Prior goes back
        // to 2 and First to 0, so the value kept in afterPrior is the one after both clicks.
        afterKeys = preview.CurrentPage();
        QTest::mouseClick(Button(preview, "pbNext"), Qt::LeftButton);
        afterNext = preview.CurrentPage();
        QTest::mouseClick(Button(preview, "pbPrior"), Qt::LeftButton);
        QTest::mouseClick(Button(preview, "pbFirst"), Qt::LeftButton);
        afterPrior = preview.CurrentPage();
        before = preview.PageView()->size();
        QTest::mouseClick(Button(preview, "pbZoomIn"), Qt::LeftButton);
        zoom = preview.Zoom();
        after = preview.PageView()->size();
        QTest::mouseClick(Button(preview, "pbExport"), Qt::LeftButton);
        QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);
        auto *edit = preview.findChild<QLineEdit *>(QStringLiteral("findEdit"));
        // Typed in small letters on purpose: the row is printed as ROW0123, so the search must
        // ignore case. It starts with the first page shown, and the hit lies further on, so the
        // view has to turn pages.
        QTest::keyClicks(edit, QStringLiteral("row0123"));
        QTest::keyClick(edit, Qt::Key_Return);
        found = preview.CurrentPage();
        marked = !preview.PageView()->Mark().isNull();
        Picture(preview, "report-preview.png");
    });
    PreviewReport(path, rows);

    EXPECT_GE(pages, 4);
    EXPECT_EQ(status, QStringLiteral("第 1 页 共 %1 页").arg(pages));
    EXPECT_EQ(afterKeys, 2);
    EXPECT_EQ(afterNext, 3);
    EXPECT_EQ(afterPrior, 0);
    EXPECT_DOUBLE_EQ(zoom, 1.25);
    // Sizes are whole pixels, which is why the width may differ by 2 from the exact 1.25 times.
    EXPECT_NEAR(after.width(), before.width() * 1.25, 2);
    int pdfPage = 0;
    for (const TPdfWord &word : PdfWords(pdf))
        if (word.text == QLatin1String("ROW0123"))
            pdfPage = word.page;
    EXPECT_EQ(PdfPageCount(pdf), pages);
    EXPECT_GE(pdfPage, 3);
    // PDF pages count from 1 and the preview's from 0, hence the 1 added before comparing.
    EXPECT_EQ(found + 1, pdfPage);
    EXPECT_TRUE(marked);
    ASSERT_EQ(m_prompts.Entries().size(), 1) << m_prompts.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_prompts.Entries()[0].kind, TPromptKind::SaveFile);
}

// The surface's gestures, one after another, and the template they leave behind.
TEST_F(ReportWindows, SurfaceGesturesAreSavedAsTheyWereMade)
{
    const QString path = Custom();
    frxDBDataset1().Clear();
    OnModal<TReportDesignerForm>([&](TReportDesignerForm &designer) {
        TDesignSurface &surface = *designer.Surface();
        // Rectangles are asked for anew at each use, because every gesture moves or sizes
        // something and an older rectangle would send the mouse to the wrong place.
        const auto rect = [&](const char *name) {
            return surface.RectOf(&frxReport1().FindObject(QString::fromLatin1(name)));
        };
        const auto drag = [&](QPoint from, QPoint by) {
            QTest::mousePress(&surface, Qt::LeftButton, {}, from);
            // The pointer stops halfway, so the surface sees a drag in steps and not one jump from
            // press to release.
            QTest::mouseMove(&surface, from + by / 2);
            QTest::mouseMove(&surface, from + by);
            QTest::mouseRelease(&surface, Qt::LeftButton, {}, from + by);
        };
        // the corner of the selected memo sizes it
        QTest::mouseClick(&surface, Qt::LeftButton, {}, rect("Memo2").center().toPoint());
        // The memo must be selected first for its corner to size it. The press lands one pixel
        // inside the corner; 50 and 10 turn 200 by 18 into 250 by 28.
        drag(rect("Memo2").bottomRight().toPoint() - QPoint(1, 1), QPoint(50, 10));
        // arrows move by one unit, with Shift they size
        QTest::keyClick(&surface, Qt::Key_Right);
        QTest::keyClick(&surface, Qt::Key_Right);
        // Two presses of Right take Left from 20 to 22, and Shift with Down adds one to the
        // height, 28 to 29.
        QTest::keyClick(&surface, Qt::Key_Down, Qt::ShiftModifier);
        // the title band's lower edge, dragged, makes it taller
        const QRectF title = surface.RectOf(&frxReport1().FindObject(QStringLiteral("ReportTitle1")));
        // The press is on the band's lower edge, 20 in from its right end and away from the memos.
        // The height goes from 60 to 80, which leaves room for Memo2 below Memo1 in the next step:
        // its centre lands about 15 under Memo1, and it reaches to about 68.
        drag(QPoint(qRound(title.right()) - 20, qRound(title.bottom())), QPoint(0, 20));
        // a memo dropped on the title band moves into it
        drag(rect("Memo2").center().toPoint(),
             QPoint(0, qRound(rect("Memo1").bottom() - rect("Memo2").center().y()) + 15));
        // Delete removes the selected memo
        QTest::mouseClick(&surface, Qt::LeftButton, {}, rect("Memo1").center().toPoint());
        QTest::keyClick(&surface, Qt::Key_Delete);
        // a page footer from the band menu, and a line added into it
        QTimer::singleShot(0, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            auto *footer = menu->findChild<QAction *>(QStringLiteral("TfrxPageFooter"));
            ASSERT_TRUE(footer);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(footer).center());
        });
        QWidget *bands = Button(designer, "pbAddBand");
        // The click goes to the right end of the button, 3 pixels from its edge, where its menu
        // opens.
        QTest::mouseClick(bands, Qt::LeftButton, {}, QPoint(bands->width() - 3, bands->height() / 2));
        QTest::mouseClick(Button(designer, "pbAddLine"), Qt::LeftButton);
        QTest::keyClick(&designer, Qt::Key_S, Qt::ControlModifier);
    });
    DesignReport(path);

    EXPECT_TRUE(m_prompts.Entries().isEmpty()) << m_prompts.Texts().join(QLatin1Char('\n')).toStdString();
    TReport saved;
    saved.LoadFromFile(path);
    // Find returns null for a name that is not there, which makes it the call for a deleted
    // object; FindObject returns a reference and is used for those that must exist.
    EXPECT_EQ(saved.Root().Find(QStringLiteral("Memo1")), nullptr);
    EXPECT_EQ(saved.FindObject(QStringLiteral("ReportTitle1")).Property(QStringLiteral("Height")),
              QStringLiteral("80"));
    TReportComponent &memo = saved.FindObject(QStringLiteral("Memo2"));
    EXPECT_EQ(memo.Parent->Name(), QStringLiteral("ReportTitle1"));
    EXPECT_EQ(memo.Property(QStringLiteral("Left")), QStringLiteral("22"));
    EXPECT_EQ(memo.Property(QStringLiteral("Width")), QStringLiteral("250"));
    EXPECT_EQ(memo.Property(QStringLiteral("Height")), QStringLiteral("29"));
    TReportComponent &footer = saved.FindObject(QStringLiteral("PageFooter1"));
    EXPECT_EQ(footer.ClassName, QStringLiteral("TfrxPageFooter"));
    ASSERT_EQ(footer.Children.size(), 1u);
    EXPECT_EQ(footer.Children[0]->ClassName, QStringLiteral("TfrxLineView"));
    // This report was loaded on its own and has no rows bound, so it gets a local source over an
    // empty table. The field is the one Memo2 prints.
    TMemTable rows;
    rows.AddField(QStringLiteral("cName"), TFieldKind::Text);
    TReportDataSource source;
    source.Bind(rows);
    saved.DataSets = {&source};
    EXPECT_NO_THROW(saved.PrepareReport()); // what was made prints
}

TEST_F(ReportPreviewOfRows, OutlineQuickExportAndPageSetup)
{
    const QString pdf = m_folder.filePath(QStringLiteral("first.pdf"));
    m_prompts.QueueFileName(pdf);
    int fromOutline = -1, pagesBefore = 0, pagesAfter = 0;
    double paperHeight = 0;
    OnModal<TReportPreviewForm>([&](TReportPreviewForm &preview) {
        QTest::mouseClick(Button(preview, "pbOutline"), Qt::LeftButton);
        auto *outline = preview.findChild<QListWidget *>(QStringLiteral("outline"));
        // The outline is clicked at its fifth entry, index 4, which must lead to the page with the
        // same index.
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(outline->item(4)).center());
        fromOutline = preview.CurrentPage();
        // The first export takes the queued file name. The quick one asks for none, so its only
        // prompt is the message naming the file it wrote.
        QTest::mouseClick(Button(preview, "pbExport"), Qt::LeftButton);
        QTest::mouseClick(Button(preview, "pbExportQuick"), Qt::LeftButton);
        pagesBefore = frxReport1().PageCount();
        // Set while the preview is the modal window, this waits for the setup dialog opened by the
        // click below. Return in the number field has to accept the dialog; merely closing it
        // would leave the paper as it was.
        OnModal<QDialog>([&](QDialog &setup) {
            auto *height = setup.findChild<QDoubleSpinBox *>(QStringLiteral("PaperHeight"));
            QTest::keyClick(height, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(height, QStringLiteral("148"));
            QTest::keyClick(height, Qt::Key_Return);
        });
        QTest::mouseClick(Button(preview, "pbPageSetup"), Qt::LeftButton);
        pagesAfter = frxReport1().PageCount();
        paperHeight = frxReport1().PreparedPage(preview.CurrentPage()).sizeMm.height();
    });
    PreviewReport(path, rows);

    EXPECT_EQ(fromOutline, 4);
    // The quick export lands beside first.pdf, in the folder chosen for the first export, and not
    // beside the template in its report folder.
    const QString quick = m_folder.filePath(QStringLiteral("Rows.pdf"));
    EXPECT_EQ(PdfPageCount(quick), pagesBefore);
    ASSERT_EQ(m_prompts.Entries().size(), 2);
    EXPECT_EQ(m_prompts.Entries()[1].text, QStringLiteral("已导出到 %1").arg(quick));
    // A page 148 mm high holds fewer rows than one of full height, so the same list must run to
    // more pages once it is prepared again.
    EXPECT_GT(pagesAfter, pagesBefore);
    EXPECT_DOUBLE_EQ(paperHeight, 148);
}

TEST_F(ReportWindows, EditFromThePreviewOpensTheDesignerAndShowsTheSavedChange)
{
    const QString path = Custom();
    TMemTable rows;
    rows.AddField(QStringLiteral("cName"), TFieldKind::Text);
    rows.Append();
    rows.SetValue(QStringLiteral("cName"), QStringLiteral("Zhang"));
    QStringList shown;
    OnModal<TReportPreviewForm>([&](TReportPreviewForm &preview) {
        // The designer opens from inside the preview, so its callback is set within the preview's.
        // The click on pbEdit returns only when the designer has closed, and the lines after it
        // see the preview with the report already changed.
        OnModal<TReportDesignerForm>([&](TReportDesignerForm &designer) {
            TDesignSurface &surface = *designer.Surface();
            QTest::mouseClick(&surface, Qt::LeftButton, {},
                              surface.RectOf(&frxReport1().FindObject(QStringLiteral("Memo1"))).center().toPoint());
            auto *text = designer.findChild<QWidget *>(QStringLiteral("Text"));
            QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(text, QStringLiteral("CHANGED"));
            QTest::keyClick(&designer, Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(&designer, Qt::Key_Escape);
        });
        QTest::mouseClick(Button(preview, "pbEdit"), Qt::LeftButton);
        EXPECT_TRUE(preview.isVisible());
        preview.PageView()->grab(); // the page it shows now is a live one
        // The prepared page is read as well as the file: CHANGED shows the edit was printed anew,
        // and Zhang shows the rows were still bound after the designer closed.
        for (const TPreparedObject &o : frxReport1().PreparedPage(preview.CurrentPage()).objects)
            shown << o.text;
    });
    PreviewReport(path, rows);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("CHANGED"), QStringLiteral("Zhang")}));
    EXPECT_TRUE(ReadBytes(path).contains("Text=\"CHANGED\""));
    EXPECT_TRUE(m_prompts.Entries().isEmpty());
}

TEST_F(ReportWindows, PrintFromThePreviewNamesAMissingPrinterAndKeepsTheWindow)
{
    const QString path = Custom();
    frxDBDataset1().Clear();
    TReport &report = frxReport1();
    report.LoadFromFile(path);
    // The options are set on the loaded report, which is then shown directly, so the preview
    // prints with them. With the dialog off, printing goes straight to the named printer, which
    // does not exist.
    report.PrintOptions.Printer = QStringLiteral("PosQueue");
    report.PrintOptions.ShowDialog = false;
    bool open = false;
    OnModal<TReportPreviewForm>([&](TReportPreviewForm &preview) {
        QTest::mouseClick(Button(preview, "pbPrint"), Qt::LeftButton);
        // Noted inside the callback, because OnModal closes the window right after it and the
        // state would be lost.
        open = preview.isVisible();
    });
    TMemTable none;
    // An empty table still needs the field that the template's data memo names.
    none.AddField(QStringLiteral("cName"), TFieldKind::Text);
    frxDBDataset1().Bind(none);
    report.ShowReport();
    EXPECT_TRUE(open);
    ASSERT_EQ(m_prompts.Entries().size(), 1);
    EXPECT_TRUE(m_prompts.Entries()[0].text.contains(QStringLiteral("PosQueue")));
    EXPECT_FALSE(report.PrintOptions.ShowDialog); // the template's own setting stays
}

} // namespace
