/*
 * Tests the registration of a built screensaver with xscreensaver, through its settings file, and
 * with xfce4-screensaver, through a desktop entry. Small shell scripts stand in for the show and
 * for both screensaver programs, and every session has its own home, data and program folders.
 * Results are read back with an independent parser of the programs list, and several tests go on
 * to run the registered command and compare the arguments the show recorded. The same work is then
 * driven through the command line, as a child process with a narrowed environment, and through the
 * menu command in this process.
 */
#include "DesktopTestUtil.h"

#include "app/InstallScreensaverCommand.h"
#include "project/ScreensaverInstall.h"
#include "support/Sandbox.h"
#include "support_gui/ScriptedDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>

using namespace parvell;
using namespace parvell::test;

namespace {

// A settings file as xscreensaver's own settings tool writes it, with the
// kinds of lines a user keeps around it.
const QByteArray kUserSettings = "# XScreenSaver Preferences File\n"
                                 "# Written by xscreensaver-settings 6.06 for user on Tue.\n"
                                 "\n"
                                 "timeout:\t0:10:00\n"
                                 "mode:\t\tone\n"
                                 "selected:\t1\n"
                                 "textLiteral:\tXScreenSaver\n"
                                 "programs:\t\t\t\t\t\t\t\t      \\\n"
                                 "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                                 "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
                                 "- \t\t\t\txmountains -b -M -Z 0 -r 1\t    \\n\\\n"
                                 "-\t\t\"Flat Landscape\" xmountains -b -M -Z 0 -r 1 -m   \\n\n"
                                 "\n"
                                 "\n"
                                 "pointerHysteresis:\t10\n";

// Reads the programs list the way xscreensaver does: the resource value with
// its continued lines joined, split into entries at each "\n".
QStringList programEntries(const QByteArray& settings, const char* resource = "programs") {
    // Two kinds of line end are at play. A real line feed ends a line of the file, while the two
    // characters backslash and n end an entry. A line such as "maze -root \n\" therefore ends one
    // entry and, by its last backslash, goes on to the next line.
    const QList<QByteArray> lines = settings.split('\n');
    // The star before the name is optional, so "programs:" and "*programs:" both match. The name
    // goes into the pattern unescaped, which lets a caller pass "\\*programs" to insist on the
    // star.
    const QRegularExpression header(QStringLiteral("^\\s*\\*?%1\\s*:(.*)$").arg(resource));
    QString value;
    // inList means the wanted value is being gathered, inOther that the line continues some other
    // value or comment. Without inOther, a continued text line that happens to begin with
    // "programs:" would be taken for the list.
    bool inList = false, inOther = false;
    for (QByteArray line : lines) {
        // The carriage return must go first, or a continued line with Windows line ends would not
        // seem to end in a backslash.
        if (line.endsWith('\r'))
            line.chop(1);
        const bool continued = line.endsWith('\\');
        if (continued)
            line.chop(1);
        // Continued lines are joined with nothing between them. Header detection is skipped here,
        // so a list line can never start a new list.
        if (inList) {
            value += QString::fromUtf8(line);
        } else if (!inOther && !line.startsWith('#') && !line.startsWith('!')) {
            const auto m = header.match(QString::fromUtf8(line));
            if (m.hasMatch()) {
                inList = true;
                value = m.captured(1);
            }
        }
        if (!continued) {
            // The first line without a continuation mark closes the list, and any later list of
            // the same name is ignored.
            if (inList)
                break;
            inOther = false;
        } else if (!inList) {
            inOther = true;
        }
    }
    QStringList entries;
    // Splits at the two characters, not at a line feed. The piece after a final mark is blank and
    // is dropped, so a list gives the same entries with or without it.
    for (const QString& e : value.split(QStringLiteral("\\n")))
        if (!e.trimmed().isEmpty())
            entries << e.trimmed();
    return entries;
}

// The command of an entry: without the disabled mark, the visual and the name.
QString entryCommand(QString entry) {
    // The parts are removed in the order they stand in an entry. `- "Flat Landscape" xmountains
    // -b` loses the hyphen, then the quoted name, and leaves `xmountains -b`; `GL: superquadrics
    // -root` loses only the visual.
    entry = entry.trimmed();
    if (entry.startsWith(u'-'))
        entry = entry.mid(1).trimmed();
    static const QRegularExpression visual(QStringLiteral("^[A-Za-z]+:\\s*"));
    entry.remove(visual);
    // A leading double quote is taken to open a name, so a command that itself starts with one
    // needs a name before it to be read correctly here.
    if (entry.startsWith(u'"'))
        entry = entry.mid(entry.indexOf(u'"', 1) + 1);
    return entry.trimmed();
}

// A built screensaver stand-in: records the arguments it was run with.
QString makeShow(const QString& path) {
    // Writes its own path and then each argument on a line of its own, so an argument split by a
    // shell would show as an extra line. SHOW_LOG has to be set by whichever test runs the script.
    writeScript(path, "printf '%s\\n' \"$0\" \"$@\" > \"$SHOW_LOG\"\n");
    return QFileInfo(path).absoluteFilePath();
}

// The folders of one pretended user. Members are initialised in the order they are declared, so
// home must stay above dataHome, which is built from it. The data home is only a path at first,
// which lets tests prove that nothing was written by checking that it still does not exist.
struct PrivateSession {
    QString home = freshDir("home");
    QString dataHome = home + "/.local/share";
    QString bin = freshDir("bin");
    QString saverDir = freshDir("libexec") + "/xscreensaver"; // not there yet

    // The flags add stub programs to bin but never remove any: after env(true, true), a later
    // env(false, false) on the same session still finds both. The stubs only need to exist and be
    // executable.
    ScreensaverEnvironment env(bool xscreensaver, bool xfce) const {
        if (xscreensaver)
            writeScript(bin + "/xscreensaver", "exit 0\n");
        if (xfce)
            writeScript(bin + "/xfce4-screensaver", "exit 0\n");
        ScreensaverEnvironment e;
        e.homeDir = home;
        e.dataHomeDir = dataHome;
        // The session's own folder is the whole search path, so screensavers installed on the test
        // machine have no effect.
        e.searchPath = {bin};
        e.xfceProgramFolder = saverDir;
        return e;
    }
    QString settings() const { return home + "/.xscreensaver"; }
};

} // namespace

TEST(XscreensaverRegistration, AddsOneEntryOnceAndKeepsEveryOtherLine) {
    PrivateSession s;
    writeFile(s.settings(), kUserSettings);
    const QString show = makeShow(freshDir("shows") + "/holiday.scr");

    // Neither program is on the search path here. An existing settings file is enough for
    // xscreensaver to be registered with.
    const ScreensaverInstallResult first = installScreensaver(show, s.env(false, false));
    ASSERT_EQ(first.registrations.size(), 1);
    EXPECT_EQ(first.registrations[0].program, "xscreensaver");
    EXPECT_TRUE(first.registrations[0].changed);
    EXPECT_TRUE(first.message().contains("Added \"holiday\" to the xscreensaver programs list"));

    const QByteArray after = readFile(s.settings());
    // The user's screensavers are all still there, in their order, and the new
    // one comes last so that "selected: 1" still means superquadrics.
    QStringList entries = programEntries(after);
    // Four entries from the user's file plus the new one.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries.mid(0, 4), programEntries(kUserSettings));
    EXPECT_EQ(entryCommand(entries[4]), show + " -root");
    EXPECT_TRUE(entries[4].startsWith("GL:"));

    // Line by line: one line added; the old last entry only gained its
    // continuation mark.
    const QStringList oldLines = QString::fromUtf8(kUserSettings).split(u'\n');
    QStringList newLines = QString::fromUtf8(after).split(u'\n');
    ASSERT_EQ(newLines.size(), oldLines.size() + 1);
    // A list search with a regular expression must match the whole string, hence the ".*" at both
    // ends.
    const qsizetype added = newLines.indexOf(QRegularExpression(".*holiday\\.scr -root.*"));
    ASSERT_GE(added, 0);
    // With the new line taken out, old and new lines stand at the same index again and can be
    // compared in pairs.
    newLines.removeAt(added);
    for (qsizetype i = 0; i < oldLines.size(); ++i)
        if (newLines[i] != oldLines[i]) {
            // The old last entry ended in "\n" without a continuation; it must now end in "\n\" or
            // the new line would fall outside the list.
            EXPECT_EQ(newLines[i], oldLines[i].trimmed() + "\\") << "line " << i;
        }

    // The second run has to recognise its own entry: it reports no change and leaves the file the
    // same byte for byte.
    const ScreensaverInstallResult again = installScreensaver(show, s.env(false, false));
    ASSERT_EQ(again.registrations.size(), 1);
    EXPECT_FALSE(again.registrations[0].changed);
    EXPECT_TRUE(again.message().contains("already in the xscreensaver programs list"));
    EXPECT_EQ(readFile(s.settings()), after);
}

TEST(XscreensaverRegistration, ListsOfEveryShapeGainExactlyTheNewEntry) {
    const QString show = QStringLiteral("/srv/shows/beach.scr");
    struct Case {
        const char* name;
        QByteArray settings;
        QStringList before; // the entries already listed
    };
    // The shapes differ in where the value starts, whether the last entry has its end mark, and
    // what follows the list. In the cut file the last line promises a continuation that never
    // comes. In the last case one "programs:" is in a comment and another continues textLiteral,
    // so only the third is the list.
    const Case cases[] = {
        {"value on the header line", "programs: maze -root\n", {"maze -root"}},
        {"value on the header line, terminated", "programs: maze -root \\n\n", {"maze -root"}},
        {"empty list", "timeout: 0:05:00\nprograms:\nlock: False\n", {}},
        {"list followed at once by a resource",
         "programs:\t\\\n  maze -root \\n\\\n  GL: gears -root \\n\nmode: one\n",
         {"maze -root", "GL: gears -root"}},
        {"windows line ends",
         "mode: one\r\nprograms:\t\\\r\n  maze -root \\n\r\nlock: False\r\n",
         {"maze -root"}},
        {"no final line feed", "programs:\t\\\n  maze -root \\n", {"maze -root"}},
        {"file cut inside the list", "programs:\t\\\n  maze -root \\n\\\n", {"maze -root"}},
        {"the word programs inside another value and a comment",
         "! programs: old -root\ntextLiteral: a\\\nprograms: nothing\nprograms:\t\\\n  maze "
         "-root \\n\n",
         {"maze -root"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty third argument means there are no system defaults to fall back on, so the
        // entries can only come from the settings given.
        const std::optional<QByteArray> out = addXscreensaverProgram(c.settings, show, {});
        ASSERT_TRUE(out.has_value());
        QStringList expected = c.before;
        expected << xscreensaverEntry(show);
        EXPECT_EQ(programEntries(*out), expected) << out->constData();
        // Lines outside the list stay as they were.
        const QStringList oldLines = QString::fromUtf8(c.settings).split(u'\n');
        const QStringList newLines = QString::fromUtf8(*out).split(u'\n');
        // Lines with "-root" or the list header may gain marks, so they are left out. The split
        // keeps a carriage return at the end of a line, so "mode: one" in the Windows case must
        // also keep its old line end.
        for (const QString& line : oldLines)
            if (!line.contains("-root") && !line.startsWith("programs:")) {
                EXPECT_TRUE(newLines.contains(line)) << line.toStdString();
            }
        // Given its own output, the function returns no value, which is how it says the show is
        // already listed.
        EXPECT_FALSE(addXscreensaverProgram(*out, show, {}).has_value());
    }
}

TEST(XscreensaverRegistration, WithoutAListOfItsOwnStartsFromTheSystemDefaults) {
    const QString show = QStringLiteral("/srv/shows/beach.scr");
    const QByteArray appDefaults = "*mode:\t\t\trandom\n"
                                   "*programs:\t\t\t\t\t\t\t      \\\n"
                                   "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                                   "- GL:\t\t\t\tgears -root\t\t\t    \\n\n"
                                   "\n"
                                   "*pointerHysteresis:\t10\n";
    // Only the list is wanted from the defaults. The escaped star in the next check requires the
    // extracted text to keep the resource name as the defaults file writes it.
    const QByteArray defaults = defaultProgramsResource(appDefaults);
    EXPECT_EQ(programEntries(defaults, "\\*programs"),
              (QStringList{"maze -root", "- GL:\t\t\t\tgears -root"}));

    // There is no line feed after the last line on purpose. One must be added before the list, or
    // "programs:" would become part of the lock value.
    const QByteArray settings = "timeout:\t0:10:00\nlock:\t\tFalse";
    const std::optional<QByteArray> out = addXscreensaverProgram(settings, show, defaults);
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(out->startsWith("timeout:\t0:10:00\nlock:\t\tFalse\n"));
    EXPECT_EQ(programEntries(*out),
              (QStringList{"maze -root", "- GL:\t\t\t\tgears -root", xscreensaverEntry(show)}));

    // No defaults to be had: the list holds the new show alone.
    EXPECT_EQ(programEntries(*addXscreensaverProgram({}, show, {})),
              QStringList{xscreensaverEntry(show)});

    // And on disk: xscreensaver installed, no settings file yet.
    PrivateSession s;
    // This time the program itself must be on the search path, because there is no settings file
    // to show that xscreensaver is in use.
    ScreensaverEnvironment env = s.env(true, false);
    const QString defaultsFile = freshDir("app-defaults") + "/XScreenSaver";
    writeFile(defaultsFile, appDefaults);
    // The first path does not exist, so the search has to move on to the second.
    env.appDefaults = {s.home + "/missing", defaultsFile};
    const QString file = makeShow(freshDir("shows") + "/holiday.scr");
    installScreensaver(file, env);
    EXPECT_EQ(programEntries(readFile(s.settings())),
              (QStringList{"maze -root", "- GL:\t\t\t\tgears -root", xscreensaverEntry(file)}));
}

TEST(XscreensaverRegistration, EntryRunsTheFileWithRootWhateverItsName) {
    PrivateSession s;
    const ScreensaverEnvironment env = s.env(true, false);
    // The folder name holds a space, an apostrophe, a dollar sign, an ampersand and backquotes,
    // each of which a shell treats specially unless it is quoted.
    const QString folder = freshDir("shows") + "/Summer '24 $HOME & `x`";
    for (const QString& name : {QStringLiteral("plain.scr"), QStringLiteral("it's a \"show\".scr"),
                                QStringLiteral("-dash; rm -rf x.scr")}) {
        SCOPED_TRACE(name.toStdString());
        // Each name starts without a settings file; otherwise the entries of earlier rounds would
        // pile up and the count of one below would fail.
        QFile::remove(s.settings());
        const QString show = makeShow(folder + "/" + name);
        installScreensaver(show, env);
        const QStringList entries = programEntries(readFile(s.settings()));
        ASSERT_EQ(entries.size(), 1);
        // xscreensaver hands a command with shell characters to /bin/sh.
        const QString log = freshDir("log") + "/args";
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert("SHOW_LOG", log);
        const RunResult r = runProgram("/bin/sh", {"-c", entryCommand(entries[0])}, pe);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        // The log must hold exactly two lines, the full path and "-root". A name split at a space
        // or cut at the semicolon, or a $HOME replaced by its value, would give a different
        // record.
        EXPECT_EQ(readFile(log), QFile::encodeName(show) + "\n-root\n");
    }
}

TEST(XfceRegistration, WritesAValidDesktopEntryOnceThatRunsTheFile) {
    PrivateSession s;
    const ScreensaverEnvironment env = s.env(false, true);
    // Dollar signs and double quotes have a meaning of their own in the Exec line of a desktop
    // entry as well as in a shell, so this name tries both.
    const QString show = makeShow(freshDir("shows") + "/My $1 \"best\" show.scr");

    const ScreensaverInstallResult first = installScreensaver(show, env);
    ASSERT_EQ(first.registrations.size(), 1);
    // Refers into first and is used until the end of the test, so first must stay alive and
    // unchanged.
    const ScreensaverRegistration& r = first.registrations[0];
    EXPECT_EQ(r.program, "xfce4-screensaver");
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(QFileInfo(r.settingsFile).absolutePath(),
              QDir(s.dataHome).filePath("applications/screensavers"));
    EXPECT_FALSE(QFileInfo::exists(s.settings())) << "no xscreensaver, no .xscreensaver";

    const RunResult valid = runProgram("desktop-file-validate", {r.settingsFile});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.constData() << valid.err.constData();
    // Unlike an exit code of 0 alone, this also looks at the text. Warnings are allowed, errors
    // are not.
    EXPECT_FALSE(valid.out.contains("error")) << valid.out.constData();
    const QByteArray entry = readFile(r.settingsFile);
    EXPECT_TRUE(entry.contains("\nCategories=Screensaver;\n"));

    // xfce4-screensaver runs only what its own folder holds, so until an
    // administrator links the show there, the message says how.
    const QString link = s.saverDir + "/" + xfceScreensaverProgramName(show);
    EXPECT_TRUE(entry.contains("\nExec=" + QFile::encodeName(xfceScreensaverProgramName(show)) +
                               " -root\n"))
        << entry.constData();
    ASSERT_FALSE(r.administratorStep.isEmpty());
    const QStringList lines = first.message().split(u'\n');
    // The four lines are the registration, the reason for the step, the command indented by four
    // spaces, and what to do afterwards.
    ASSERT_EQ(lines.size(), 4) << first.message().toStdString();
    EXPECT_TRUE(lines[0].startsWith("Registered \"My $1 "));
    EXPECT_TRUE(lines[0].endsWith("\" with xfce4-screensaver in " + r.settingsFile + "."));
    EXPECT_EQ(lines[2], "    " + r.administratorStep);
    EXPECT_EQ(lines[3], "Then choose it in the screensaver preferences.");
    // The step as the administrator would run it (here without sudo).
    QString step = r.administratorStep;
    // The test user owns the folders, so the same command works without raised rights. The saver
    // folder does not exist in a new session, so this also covers the case where it has to be
    // made.
    step.replace("sudo ", "");
    const RunResult linked = runProgram("/bin/sh", {"-c", step});
    ASSERT_EQ(linked.exitCode, 0) << linked.err.constData();
    // Both paths are resolved through links, so equality means that the new link really ends at
    // the show. A dangling link would give an empty path.
    EXPECT_EQ(QFileInfo(link).canonicalFilePath(), QFileInfo(show).canonicalFilePath());

    // GLib reads the Exec line as the desktop does; the bare name is found
    // where xfce4-screensaver looks for it: the show, then -root.
    const QString log = freshDir("log") + "/args";
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("SHOW_LOG", log);
    // The saver folder goes first in PATH because the Exec line has only a bare name for GLib to
    // look up.
    pe.insert("PATH", s.saverDir + ":" + pe.value("PATH"));
    const RunResult launched = runProgram("gio", {"launch", r.settingsFile}, pe);
    ASSERT_EQ(launched.exitCode, 0) << launched.err.constData();
    // gio does not wait for the program; wait for its whole record.
    for (int i = 0; i < 100 && !(QFileInfo::exists(log) && readFile(log).endsWith("-root\n")); ++i)
        QThread::msleep(50);
    // The first line is the path of the link, not of the show, which proves that the program was
    // started from the saver folder.
    EXPECT_EQ(readFile(log), QFile::encodeName(link) + "\n-root\n");

    // Once linked, a second install has nothing left to do or ask.
    const QDateTime written = QFileInfo(r.settingsFile).lastModified();
    const ScreensaverInstallResult again = installScreensaver(show, env);
    EXPECT_FALSE(again.registrations[0].changed);
    // The link made above is found, so there is no step left for an administrator.
    EXPECT_TRUE(again.registrations[0].administratorStep.isEmpty());
    EXPECT_TRUE(again.message().endsWith("\" is already registered with xfce4-screensaver in " +
                                         r.settingsFile + "."))
        << again.message().toStdString();
    EXPECT_EQ(again.registrations[0].settingsFile, r.settingsFile);
    EXPECT_EQ(QFileInfo(r.settingsFile).lastModified(), written);

    // A show of the same name from another folder is a different show.
    const QString twin = makeShow(freshDir("other") + "/My $1 \"best\" show.scr");
    const ScreensaverInstallResult other = installScreensaver(twin, env);
    EXPECT_NE(other.registrations[0].settingsFile, r.settingsFile);
    EXPECT_EQ(QDir(QFileInfo(r.settingsFile).absolutePath()).entryList(QDir::Files).size(), 2);
}

TEST(ScreensaverRegistration, BothProgramsPresentBothRegistered) {
    PrivateSession s;
    const QString show = makeShow(freshDir("shows") + "/holiday.scr");
    const ScreensaverInstallResult result = installScreensaver(show, s.env(true, true));
    ASSERT_EQ(result.registrations.size(), 2);
    const QStringList lines = result.message().split(u'\n');
    // Only a lower limit, as the Xfce part adds lines about the link that is still to be made.
    // What matters is the order, with xscreensaver reported first.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Added \"holiday\" to the xscreensaver programs list"));
    EXPECT_TRUE(lines[1].startsWith("Registered \"holiday\" with xfce4-screensaver"));
}

TEST(ScreensaverRegistration, NoScreensaverProgramSaysSoAndWritesNothing) {
    PrivateSession s;
    ScreensaverEnvironment env = s.env(false, false);
    const QString show = makeShow(freshDir("shows") + "/holiday.scr");
    const ScreensaverInstallResult result = installScreensaver(show, env);
    EXPECT_FALSE(result.found());
    EXPECT_TRUE(result.message().startsWith("No screensaver program was found."));
    // Hidden has to be asked for, since .xscreensaver and .local both start with a dot and would
    // otherwise go unnoticed.
    EXPECT_TRUE(
        QDir(s.home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // An empty search path is no search path, not the machine's PATH.
    env.searchPath.clear();
    EXPECT_FALSE(installScreensaver(show, env).found());
}

TEST(ScreensaverRegistration, UnusableFilesAreRefusedNamingTheFile) {
    PrivateSession s;
    // With a settings file and both programs present, a refusal can only come from the file handed
    // in, not from a lack of screensaver programs.
    writeFile(s.settings(), kUserSettings);
    const QString dir = freshDir("shows");
    writeFile(dir + "/plain.scr", "not runnable");
    QFile::setPermissions(dir + "/plain.scr", QFile::ReadOwner | QFile::WriteOwner);
    makeShow(dir + "/two\nlines.scr");
    struct Case {
        QString file;
        const char* says;
    };
    // The empty name expects its text without a colon and is left out of the file name check
    // below, because it has no name to show. The name with a line feed must appear in the message
    // just as it is.
    const Case cases[] = {
        {dir + "/missing.scr", "Screensaver file not found: "},
        {dir, "is a folder"},
        {dir + "/plain.scr", "is not executable"},
        {dir + "/two\nlines.scr", "control character"},
        {QString(), "Screensaver file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            installScreensaver(c.file, s.env(true, true));
            // Reached only if no exception was thrown, so a file accepted by mistake fails the
            // test.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            const QString what = QString::fromUtf8(e.what());
            EXPECT_TRUE(what.contains(c.says)) << e.what();
            if (!c.file.isEmpty()) {
                EXPECT_TRUE(what.contains(QFileInfo(c.file).fileName())) << e.what();
            }
        }
    }
    // Checked after all five refusals: a file must be turned down before either registration
    // starts, so neither the settings nor the data folder may show a trace.
    EXPECT_EQ(readFile(s.settings()), kUserSettings);
    EXPECT_FALSE(QFileInfo::exists(s.dataHome));
}

TEST(XscreensaverRegistration, LinkedSettingsFileIsWrittenThroughAndKeepsItsPermissions) {
    PrivateSession s;
    const QString real = freshDir("dotfiles") + "/xscreensaver";
    writeFile(real, kUserSettings);
    // Readable and writable by the owner only. A newly created file would usually get wider
    // permissions, so a lost mode shows up at the end.
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(real, s.settings()));

    installScreensaver(makeShow(freshDir("shows") + "/holiday.scr"), s.env(false, false));
    // Putting a new file in place of the link would leave the user's real settings file out of
    // date, so the link must survive and the entry must arrive in the file behind it.
    EXPECT_TRUE(QFileInfo(s.settings()).isSymLink());
    EXPECT_EQ(programEntries(readFile(real)).size(), 5);
    EXPECT_EQ(std::filesystem::status(QFile::encodeName(real).toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(InstallScreensaverCommandLine, RegistersAndReports) {
    PrivateSession s;
    writeFile(s.settings(), kUserSettings);
    const QString show = makeShow(freshDir("shows") + "/holiday.scr");
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    // The child process finds its folders through these variables, which play the part that
    // ScreensaverEnvironment plays for direct calls. The bin folder is still empty, so at first
    // only the settings file speaks for xscreensaver. The program is started by its full path and
    // does not depend on this PATH.
    pe.insert("HOME", s.home);
    pe.insert("XDG_DATA_HOME", s.dataHome);
    pe.insert("PATH", s.bin);
    const QString parvell = QStringLiteral(PARVELL_BIN_DIR "/parvell");

    const RunResult ok = runProgram(parvell, {"--install-screensaver", show}, pe);
    EXPECT_EQ(ok.exitCode, 0) << ok.err.constData();
    EXPECT_TRUE(ok.out.contains("Added \"holiday\"")) << ok.out.constData();
    EXPECT_EQ(programEntries(readFile(s.settings())).size(), 5);

    // A failed install gives exit code 1 with the reason on the error stream. The missing argument
    // further down gives 2, so a caller can tell wrong usage from a failed install.
    const RunResult missing = runProgram(parvell, {"--install-screensaver", show + ".gone"}, pe);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Screensaver file not found")) << missing.err.constData();

    // Removes the last sign of a screensaver program, so the same show that was accepted above is
    // now refused.
    QFile::remove(s.settings());
    const RunResult none = runProgram(parvell, {"--install-screensaver", show}, pe);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("No screensaver program was found")) << none.err.constData();

    EXPECT_EQ(runProgram(parvell, {"--install-screensaver"}, pe).exitCode, 2);
    const RunResult help = runProgram(parvell, {"--help"}, pe);
    EXPECT_TRUE(help.out.contains("--install-screensaver FILE"));
}

TEST(InstallScreensaverMenuCommand, ShowsWhatItDidOrWhyNot) {
    // Has to exist before the first command runs. The four calls below must leave one message
    // each, and the checks rely on their order.
    ScriptedDialogs dialogs;
    // The sandbox is the home of this test process.
    writeFile(QDir::homePath() + "/.xscreensaver", kUserSettings);
    const QString show = makeShow(freshDir("shows") + "/holiday.scr");

    // An empty path means that there is no compiled show yet, and the user is told to compile
    // first.
    installScreensaverCommand(nullptr, QString());
    installScreensaverCommand(nullptr, show + ".gone");
    installScreensaverCommand(nullptr, show);
    // Taking away the right to execute only after the successful install shows that a show already
    // in the list is still checked again.
    QFile::setPermissions(show, QFile::ReadOwner | QFile::WriteOwner);
    installScreensaverCommand(nullptr, show);

    ASSERT_EQ(dialogs.messages.size(), 4);
    for (const auto& m : dialogs.messages)
        EXPECT_EQ(m.caption, "Parvell");
    EXPECT_TRUE(dialogs.messages[0].text.contains("compile the project first"));
    EXPECT_TRUE(dialogs.messages[1].text.contains("holiday.scr.gone"));
    EXPECT_EQ(dialogs.messages[2].icon, QMessageBox::Information);
    EXPECT_TRUE(dialogs.messages[2].text.contains("Added \"holiday\""));
    EXPECT_EQ(dialogs.messages[3].icon, QMessageBox::Critical);
    EXPECT_TRUE(dialogs.messages[3].text.contains("not executable"));
}

// A Windows screensaver would only fail to start each time the screen
// blanks: neither the command line nor the registration takes it, and both
// say how to install it on Windows.
TEST(InstallScreensaverCommandLine, AWindowsScreensaverIsRefusedWithTheWayToInstallIt) {
    PrivateSession s;
    writeFile(s.settings(), kUserSettings);
    const QString show = freshDir("shows") + "/holiday.scr";
    // The length is given because the text holds a zero byte; without it the array would end after
    // three bytes. The 38 bytes are the 37 characters written here and the closing zero. Windows
    // programs begin with the letters MZ.
    writeFile(show, QByteArray("MZ\x90\0 a Windows engine and its archive", 38));
    // Marked executable, so that the refusal must come from the content and not from the missing
    // right to run.
    QFile::setPermissions(show, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString expected =
        "holiday.scr is a screensaver for Windows: it cannot be installed on this computer.\n\n"
        "To install it, copy it to the Windows computer, right-click it there and choose "
        "Install.";

    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("HOME", s.home);
    pe.insert("XDG_DATA_HOME", s.dataHome);
    pe.insert("PATH", s.bin);
    // Called only for the stubs it writes, and before the child starts. With both programs present
    // the refusal cannot be the one about finding no screensaver program.
    s.env(true, true); // both programs on the search path
    const RunResult run =
        runProgram(QStringLiteral(PARVELL_BIN_DIR "/parvell"), {"--install-screensaver", show}, pe);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    // The command line prints the exception's text unchanged and adds one line feed, so both ways
    // in give the same words.
    EXPECT_EQ(QString::fromUtf8(run.err), expected + "\n");

    try {
        installScreensaver(show, s.env(true, true));
        ADD_FAILURE() << "a Windows screensaver was registered";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), expected);
    }
    // Neither attempt may leave anything behind: the settings are as they were and the data folder
    // was never made.
    EXPECT_EQ(readFile(s.settings()), kUserSettings);
    EXPECT_FALSE(QFileInfo::exists(s.dataHome));
}
