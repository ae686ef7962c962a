#pragma once

#include "ScreensaverFixture.h"

#include <project/ProjectFile.h>
#include <showcore/EnginePlatform.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace parvell::test {

// One screensaver engine as the shared cases run it: a show of its own
// built, started full screen on a 1920x1080 screen of the test's, looked
// at, and ended. Each engine's tests give one (the Linux engine under
// Xvfb, the Windows engine under Wine), so that both are held to the same
// rows by the same checks.
class ShowEngine {
public:
    virtual ~ShowEngine() = default;

    // Where the engine's own words differ, whose they are.
    virtual show::EnginePlatform platform() const = 0;

    // Builds a screensaver of this engine from the pictures; its path.
    virtual QString build(const QList<FixturePicture>& pictures,
                          const TProjectOptions& options) = 0;
    // Starts `file` full screen with its trace on; false when it does not
    // start.
    virtual bool start(const QString& file) = 0;
    // Waits until the first picture is all there (faded in); false when
    // the engine ends first or a wide deadline passes.
    virtual bool waitForFirstPicture() = 0;
    // Everything the engine has said so far: its trace and its messages.
    virtual QByteArray said() = 0;
    virtual bool running() = 0;
    virtual QImage grab() = 0;
    // Whether the engine has a window of this title.
    virtual bool hasWindowTitled(const char* title) = 0;
    // A key, as someone at the screen presses it.
    virtual void pressKey() = 0;
    // The engine's exit status once it has ended by itself within `ms`;
    // -1 when it did not (it is killed then) or it crashed.
    virtual int exitStatus(int ms) = 0;
};

} // namespace parvell::test
