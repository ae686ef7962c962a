#pragma once

#include <QString>

namespace parvell {

// The title shown in captions and message boxes.
inline QString applicationTitle() {
    return QStringLiteral("Parvell");
}

// Organisation and application names decide where QSettings keeps the
// per-user settings; the test main sets the same, so keep them in step.
void setApplicationIdentity();

} // namespace parvell
