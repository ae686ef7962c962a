#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Making a picture the desktop wallpaper. Window-free: failures are thrown
// as WallpaperError, whose what() is the message for the user.
namespace parvell::wallpaper {

class WallpaperError : public std::runtime_error {
public:
    explicit WallpaperError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

enum class Layout { Tiled, Centered, Stretched };

// The menu's flags: stretch wins over tile, as it does on the desktop.
Layout layoutFromFlags(bool tile, bool stretch);

// The desktops we know how to tell.
enum class Desktop { None, Gnome, Cinnamon, Mate, Plasma, Xfce, Feh, Xwallpaper };

struct CommandResult {
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errorOutput;
};

// What the wallpaper code needs from the system. Tests replace it (through
// a ScopedOverride of system()) to see the commands that would run without
// running them.
struct System {
    // Runs a program with an argument list (never through a shell).
    std::function<CommandResult(const QString& program, const QStringList& arguments)> run;
    // The program's full path, or empty when it is not installed.
    std::function<QString(const QString& program)> findProgram;
    std::function<QString(const char* name)> variable;
};

System& system();

// The per-user data folder that keeps the wallpaper bitmap, created when
// missing; the bitmap's full path in it.
QString GetWallpaperFolder();
QString wallpaperFilePath();

// Decodes the picture at source and writes it as a BMP file at target,
// replacing it only when the whole new file has been written.
void convertToWallpaper(const QString& source, const QString& target);

// Which desktop runs this session, from its environment variables, and on
// a plain X session which root-window setter is installed.
Desktop detectDesktop();

// Points the running desktop at the bitmap with the layout chosen by the
// flags. Throws when no supported desktop is found or its tool fails.
void ApplyWallpaperSettings(const QString& path, bool tile, bool stretch);

} // namespace parvell::wallpaper
