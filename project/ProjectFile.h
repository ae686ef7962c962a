#pragma once

#include "project/CaptionKind.h"
#include "project/ScreensaverPlatform.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The show options as they travel between the option controls, the project
// file and the screensaver engine. Each field is named after its key in the
// [Options] section; the defaults are those of a freshly started window.
struct TProjectOptions {
    QString Output;
    bool Center = false, AutoSize = false, Stretch = false, KeepAspect = false, Random = false;
    qint32 ShowSpeed = 10, Transition = -1, BGColor = 0;
    // Pictures larger than this are stored fitted inside it; invalid: as
    // they are. Key "FitPictures" ("1920x1080"; missing or empty: off).
    QSize FitPictures;
    // Which engine the build puts in front of the archive. Older versions
    // do not know the key and keep it as it stands when they save.
    TScreensaverPlatform Platform = TScreensaverPlatform::Linux;
    // Later show options. Each is stored only once it was on, so a project
    // that never used one stays as older versions write it; a value this
    // version cannot read is off.
    // "Fill": cover the whole screen, keeping the aspect, the overflow cut
    // evenly from both sides; wins over the other placements.
    bool Fill = false;
    // "PanZoom": each picture drifts and zooms slowly while it is shown.
    bool PanZoom = false;
    // "OwnPicturePerScreen": with several monitors, each shows another picture.
    bool OwnPicturePerScreen = false;
    // "Captions": "Name" or "Date" in the bottom right corner.
    TCaptionKind Captions = TCaptionKind::None;
};

// What a project file holds. OptionsRead is false when the file lists no
// pictures ([Header] Number missing, not an integer or not above 0): then
// Paths is empty and Options keeps its defaults, and a window leaves its
// option controls as they are.
struct TProjectData {
    QStringList Paths;
    bool OptionsRead = false;
    TProjectOptions Options;
};

// Reads a project file. A file that does not exist, or an empty name, reads
// as a project without pictures. Throws std::exception (what() = message)
// when the file exists but cannot be read.
TProjectData ReadProjectFile(const QString& fileName);

// Project files and "Options.ini" are refused above this size (8 MiB), as
// their parsed lines take many times their size in memory. A reader that
// takes the bytes from elsewhere checks the size it is given before it
// reads them (ArchiveReader::readEntry(index, MaxProjectFileBytes)).
inline constexpr qint64 MaxProjectFileBytes = 8 * 1024 * 1024;

// The same reading rules applied to the bytes of a project file already in
// memory (the screensaver engine gets "Options.ini" out of its archive).
// Throws TProjectError naming `name` only when there are more than
// MaxProjectFileBytes bytes.
TProjectData ReadProjectData(const QByteArray& bytes,
                             const QString& name = QStringLiteral("Options.ini"));

// The options a project file yields when it sets none of them: centred,
// the first transition, ten seconds. They differ from a fresh window's.
TProjectOptions ProjectReadingDefaults();

// Writes the paths (at least one) and the options into the project file,
// keeping whatever else the file holds. Lines that would not change are
// left alone and a file with no changes at all is not touched. The file is
// replaced through a temporary file, so a failure leaves the old file
// whole. Throws std::exception (what() = message) when the file cannot be
// written or a line would exceed 255 bytes.
void WriteProjectFile(const QString& fileName, const QStringList& paths,
                      const TProjectOptions& options);
