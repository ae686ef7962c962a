#pragma once

#include <showcore/ShowOptions.h>

#include <QImage>
#include <QString>

namespace parvell::engine {

// What the caption of the picture stored as `storedName` says, dates in the
// system's long date format; empty when the show has no captions or the
// picture no date.
QString captionFor(const show::ShowOptions& options, const QString& storedName);

// The caption drawn for a frame of `textHeight` pixel text: white text on a
// dark translucent rounded backdrop, legible on any picture. ARGB32 with
// straight alpha, as the renderer takes it; null for an empty text.
QImage captionImage(const QString& text, int textHeight);

} // namespace parvell::engine
