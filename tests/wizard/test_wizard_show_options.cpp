// The later show options on the wizard's options page: where they sit and
// how the wizard's result carries them into the new project.
#include "WizardFixture.h"
#include "window/PageShot.h"

#include <QApplication>

using namespace parvell;
using parvell::test::WizardTest;

TEST_F(WizardTest, ShotOfOptionsPage) {
    wizard->show();
    wizard->nbMain->setCurrentIndex(TfrmWizard::pgOptions);
    QApplication::processEvents();
    parvell::test::savePageShot(wizard.get(), "wizard-options");
}
