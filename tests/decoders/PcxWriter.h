#pragma once

#include <QByteArray>
#include <QImage>

namespace parvell::test {

// The PCX layouts the tests write.
enum class PcxKind { Mono, Planar16, Palette256, Rgb24 };

// Writes a picture as a run-length encoded PCX file. Mono keeps pixels whose
// grey is at least 128 as white; Planar16 and Palette256 expect an indexed
// image with at most 16 or 256 colours.
QByteArray writePcx(const QImage& image, PcxKind kind);

} // namespace parvell::test
