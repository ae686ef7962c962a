#pragma once

#include <QString>

namespace parvell::engine {

// The text of the About window: what this is and how to run it.
QString usageText();

} // namespace parvell::engine
