#pragma once

#include <showcore/Placement.h>
#include <showcore/ShowOptions.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace parvell::test {

// A show's options placing pictures by `placement` on `background`.
show::ShowOptions optionsFor(const show::PlacementOptions& placement, const QColor& background);

// The frame the Linux engine makes of a picture file's bytes, as its show
// does: the core's recipe with the engine's own decoder and text. With
// `streamed` the bytes come a piece at a time while it decodes, as they
// come from the archive. Null, with *error set, when there is no slide.
QImage engineFrame(const QByteArray& bytes, const QString& name, const QSize& screen,
                   const show::ShowOptions& options, bool streamed = false,
                   QString* error = nullptr, QRect* placed = nullptr);

} // namespace parvell::test
