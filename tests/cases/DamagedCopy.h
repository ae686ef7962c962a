#pragma once

#include "cases/DamageCases.h"

#include <QString>

namespace parvell::test {

// Writes a copy of the sound screensaver `good` to `path`, damaged as the
// row says, with its permissions (so it runs as the original does). False
// when the original cannot be read or the copy cannot be written.
bool writeDamagedCopy(const QString& good, const DamageCase& damage, const QString& path);

} // namespace parvell::test
