// The main of every test program: a QApplication (offscreen under ctest) around GoogleTest,
// so widget and database tests can share one program.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A case that leaves a window on the screen fails, and the window is closed: the next case
// (the program run whole, in any order) finds none of it.
class TLeftWindows : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QStringList left;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            left << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') + window->objectName();
            window->close();
            window->hide();
        }
        if (!left.isEmpty())
            ADD_FAILURE() << "windows left open: " << left.join(QStringLiteral(", ")).toStdString();
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Tests never need a display; a person may still ask for one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Appended listeners hear of a case's end before the printer, which then counts the failure.
    ::testing::UnitTest::GetInstance()->listeners().Append(new TLeftWindows);
    return RUN_ALL_TESTS();
}
