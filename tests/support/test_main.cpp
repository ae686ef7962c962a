#include <QApplication>
#include <gtest/gtest.h>

namespace parvell::test {
void initSandbox();
void cleanupSandbox();
} // namespace parvell::test

// ctest runs every test in a process of its own, so each test gets a fresh
// sandbox made here before Qt reads any of the variables it sets.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs neither a sandbox nor a display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    parvell::test::initSandbox();
    // Widget and core tests run on the offscreen platform, whatever display
    // the machine has; only end-to-end tests need the X server.
    if (qstrcmp(PARVELL_TEST_PLATFORM, "xvfb") != 0)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result;
    {
        QApplication app(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Tessaline"));
        QApplication::setApplicationName(QStringLiteral("Orvane/Development/Parvell"));
        result = RUN_ALL_TESTS();
    }
    parvell::test::cleanupSandbox();
    return result;
}
