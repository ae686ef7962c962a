#pragma once

#include <QString>

#include <functional>

namespace parvell {

// What the wizard needs of whoever runs it: open the project it has
// just written, and build it. Kept this narrow so the wizard can be tried
// on its own.
struct TWizardHost {
    // Opens the named project; may throw, and then Compile is not run.
    std::function<void(const QString& fileName)> LoadProject;
    // Builds the project just opened; reports its own outcome.
    std::function<void()> Compile;
};

} // namespace parvell
