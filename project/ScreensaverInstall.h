#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parvell {

// Where the screensaver programs of this user keep their settings, and where
// their executables are looked for. current() reads the running session;
// tests point every field into a private folder.
struct ScreensaverEnvironment {
    QString homeDir;         // holds ~/.xscreensaver
    QString dataHomeDir;     // XDG data home: applications/screensavers/ for xfce4-screensaver
    QStringList searchPath;  // folders searched for xscreensaver and xfce4-screensaver
    QStringList appDefaults; // xscreensaver's system defaults, the first readable one is used
    // Where xfce4-screensaver looks for the programs its entries name: it
    // runs nothing from anywhere else, a user's home included.
    QString xfceProgramFolder = QStringLiteral("/usr/libexec/xscreensaver");

    static ScreensaverEnvironment current();
};

// One screensaver program that now runs the built file.
struct ScreensaverRegistration {
    QString program;      // "xscreensaver" or "xfce4-screensaver"
    QString settingsFile; // the file that holds the registration
    bool changed = false; // false: it was registered already and nothing was written
    // A step only an administrator can take before the program can run the
    // show (a shell command); empty when there is none left to take.
    QString administratorStep;
};

struct ScreensaverInstallResult {
    QString screensaverFile;                      // absolute path of the built file
    QList<ScreensaverRegistration> registrations; // empty: no screensaver program was found

    bool found() const { return !registrations.isEmpty(); }
    // What was done, one sentence a line, for a message box or the terminal.
    QString message() const;
};

// Registers a built screensaver with every screensaver program the user has:
// an entry in xscreensaver's programs list (added once, at the end of the
// list, every other line kept) and a desktop entry in the form
// xfce4-screensaver reads. Both run the file with -root. Throws TProjectError
// when the file is unusable (a Windows screensaver among them: the message
// then says how to install it on Windows) or a settings file cannot be
// written; a settings file is then left as it was.
ScreensaverInstallResult
installScreensaver(const QString& screensaverFile,
                   const ScreensaverEnvironment& env = ScreensaverEnvironment::current());

// The pieces, for callers and tests that work on text rather than files.

// The path as one shell word: unchanged when it needs no quoting, otherwise
// in single quotes.
QString shellQuote(const QString& path);

// The programs-list entry (without line continuation) that runs the file.
QString xscreensaverEntry(const QString& absolutePath);

// The xscreensaver settings text with the entry added at the end of its
// programs list. When the file has no list, the list is started from
// defaultPrograms (the "*programs:" resource of xscreensaver's system
// defaults, may be empty) so that the user's other screensavers stay
// available. nullopt: the entry is there already.
std::optional<QByteArray> addXscreensaverProgram(const QByteArray& settings,
                                                 const QString& absolutePath,
                                                 const QByteArray& defaultPrograms);

// The "*programs:" resource of an xscreensaver defaults file, header included;
// empty when there is none.
QByteArray defaultProgramsResource(const QByteArray& appDefaults);

// The desktop entry xfce4-screensaver reads, and its file name. The entry
// names the show by a program name of its own, which xfce4-screensaver
// looks up in its program folder; a link of that name there leads to the
// show.
QByteArray xfceScreensaverDesktopEntry(const QString& absolutePath);
QString xfceScreensaverDesktopFileName(const QString& absolutePath);
QString xfceScreensaverProgramName(const QString& absolutePath);

} // namespace parvell
