/*
 * Wires the wizard's two callbacks to the main window; both hold its bare pointer, so the window
 * must outlive the host.
 */
#include "wizard/WizardHost.h"

#include "app/uMain.h"

namespace parvell {

TWizardHost mainWindowHost(TfrmMain* window) {
    TWizardHost host;
    host.LoadProject = [window](const QString& fileName) { window->LoadProject(fileName); };
    host.Compile = [window] { window->Compile1Click(); };
    return host;
}

} // namespace parvell
