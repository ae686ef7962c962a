#include "support/PrivateDisplay.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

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
    // No test may reach a display it shares with anything else: the
    // desktop of whoever runs the tests, or another test's. Widget and core
    // tests run on the offscreen platform; a test that needs a real X
    // server gets one of its own, and end-to-end tests start theirs.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XAUTHORITY");
    std::unique_ptr<parvell::test::PrivateDisplay> display;
    if (qstrcmp(PARVELL_TEST_PLATFORM, "xvfb") == 0) {
        display = std::make_unique<parvell::test::PrivateDisplay>();
        if (!display->ok()) {
            std::fprintf(stderr, "no X server of this test's own: %s\n",
                         qPrintable(display->failure()));
            parvell::test::cleanupSandbox();
            return 1;
        }
        qputenv("DISPLAY", display->name().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int result;
    {
        QApplication app(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Tessaline"));
        QApplication::setApplicationName(QStringLiteral("Orvane/Development/Parvell"));
        result = RUN_ALL_TESTS();
    }
    display.reset();
    parvell::test::cleanupSandbox();
    return result;
}
