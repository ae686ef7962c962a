#pragma once

#include "support/PrivateDisplay.h"

#include <project/ProjectFile.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QSize>
#include <QString>

namespace parvell::test {

// The Linux engine built beside the tests.
QString engineFile();

struct FixturePicture {
    QString name;
    QByteArray bytes;
};

// A picture of one colour, encoded in the format its extension names.
FixturePicture solidPicture(const QString& name, const QSize& size, const QColor& color);

// Builds a screensaver from the pictures, through the same build the
// program runs, with an engine of this build tree. Without options the
// archive carries no "Options.ini". A picture with null bytes is listed but
// missing, so the build leaves it out. Returns the screensaver's path.
// `extraOptions` are lines ("Key=Value") added to the project's [Options]
// section, for keys the project file's writer leaves to others. `engine`
// is the file the build puts in front of the archive.
QString buildTestScreensaver(const QList<FixturePicture>& pictures, const TProjectOptions* options,
                             const QStringList& extraOptions = {},
                             const QString& engine = engineFile());

// Starts a screensaver with statistics on stderr, and waits until its first
// frame is on screen and the first picture's fade-in is over (false when it is not within
// `timeoutMs`). The process's own environment, when set, is added to the display's.
bool startAndWaitForFirstFrame(QProcess& process, const PrivateDisplay& display,
                               const QString& file, const QStringList& args, int timeoutMs = 15000);

// Everything the process wrote on stderr, including what the wait read.
QByteArray allStandardError(QProcess& process);

// Colours equal within a small tolerance.
bool nearColor(const QColor& a, const QColor& b, int tolerance = 12);

// A colour as the option stores it: red in the lowest byte.
qint32 optionColor(const QColor& c);

} // namespace parvell::test
