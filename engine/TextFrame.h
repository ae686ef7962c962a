#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace parvell::engine {

// A whole frame saying `text` in the middle of the background, for a show
// that has nothing to show or has found its file damaged; `screen` in
// device pixels.
QImage textFrame(const QString& text, const QSize& screen, const QColor& background,
                 qreal devicePixelRatio = 1.0);

} // namespace parvell::engine
