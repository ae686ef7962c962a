#pragma once

#include "Placement.h"

#include <QByteArray>
#include <QColor>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

namespace parvell::engine {

// Decodes a picture held in memory to no more pixels than a screen of
// `screen` device pixels shows under `placement`, then composes the frame:
// the background with the picture placed on it; *placed, when given, says
// where the picture lies (it may reach past the frame). Returns a null
// image and sets *error when the picture cannot be decoded.
QImage composePictureFrame(const QByteArray& bytes, const QString& name, const QSize& screen,
                           const PlacementOptions& placement, const QColor& background,
                           QString* error = nullptr, QRect* placed = nullptr);

// The same for a JPEG read as it comes from `in`, so that decoding goes
// along with inflating. Null when the picture is no JPEG, cannot be
// decoded this way, or is shown at its own size past the screen (that
// wants the whole content): composePictureFrame on the whole content then
// gives the frame or the reason.
QImage composeStreamedJpeg(QIODevice& in, const QString& name, const QSize& screen,
                           const PlacementOptions& placement, const QColor& background,
                           QRect* placed = nullptr);

// The frame for an already decoded picture.
QImage composeFrame(const QImage& picture, const QSize& screen, const PlacementOptions& placement,
                    const QColor& background);

// A frame of background with a short text in its middle, readable on it.
QImage messageFrame(const QSize& screen, const QColor& background, const QString& text,
                    qreal devicePixelRatio = 1.0);

// The picture's size as shown (EXIF orientation applied) without decoding
// it; invalid when the header does not tell.
QSize pictureSize(const QByteArray& bytes, const QString& name);

} // namespace parvell::engine
