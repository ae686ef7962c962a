// The later show options on the main window's Options page.
#include "PageShot.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QTabWidget>

using namespace parvell;
using parvell::test::WindowTest;

TEST_F(WindowTest, ShotOfOptionsPage) {
    window->show();
    window->findChild<QTabWidget*>("tnMain")->setCurrentIndex(1);
    QApplication::processEvents();
    parvell::test::savePageShot(window.get(), "options-page");
}
