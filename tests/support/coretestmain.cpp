// The main of the core tests: a QCoreApplication around GoogleTest. No window library is linked,
// so a rule that reached for one would not even build here.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
