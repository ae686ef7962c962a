/*
 * Holds the usage text as one fixed, untranslated string whose line breaks are written in by hand,
 * so rewording means rewrapping.
 */
#include "UsageText.h"

namespace parvell::engine {

QString usageText() {
    return QStringLiteral("This is a Parvell slideshow screensaver.\n\n"
                          "Run it with /s to start the show full screen; a key, a click or a\n"
                          "mouse move ends it. --window shows it in an ordinary window;\n"
                          "-window-id ID, -root and /p ID draw into another window.");
}

} // namespace parvell::engine
