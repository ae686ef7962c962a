/*
 * Checks the installed tree and the manual the way a desktop and a reader would meet them. The
 * install tests run CMake's install step for one component into a new prefix, then put questions
 * to external tools such as desktop-file-validate, xdg-mime and gio, whose environment is narrowed
 * to that prefix. The manual tests need no install: they read the copy in the build's program
 * folder and compare it with its source, its own links, the program's help output and a list of
 * messages.
 */
#include "DesktopTestUtil.h"

#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <filesystem>

using namespace parvell::test;

namespace {

const QString kBuildDir = QStringLiteral(PARVELL_BUILD_DIR);
const QString kSourceDir = QStringLiteral(PARVELL_SOURCE_DIR);
const QString kBinDir = QStringLiteral(PARVELL_BIN_DIR);

// Installs one component of the build into a fresh prefix.
QString installComponent(const QString& component) {
    const QString prefix = freshDir("prefix");
    const RunResult r =
        runProgram(QStringLiteral(PARVELL_CMAKE),
                   {"--install", kBuildDir, "--component", component, "--prefix", prefix});
    // The ASSERT macros of GoogleTest work only in functions that return void, so a failed install
    // is recorded here and the caller goes on with an incomplete prefix.
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    return prefix;
}

// The desktop's view of an installed tree: only the prefix and an empty home.
QProcessEnvironment desktopEnvironment(const QString& prefix, const char* desktop) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This replaces the system's data folders rather than adding to them. Otherwise a MIME
    // database or desktop entry already on the machine could answer in place of the installed one.
    env.insert("XDG_DATA_DIRS", prefix + "/share");
    env.insert("XDG_DATA_HOME", freshDir("data-home"));
    env.insert("XDG_CONFIG_HOME", freshDir("config-home"));
    env.insert("XDG_CONFIG_DIRS", freshDir("config-dirs"));
    // xdg-mime picks the tool it asks by the desktop named here.
    env.insert("XDG_CURRENT_DESKTOP", desktop);
    env.remove("DISPLAY");
    return env;
}

QString manualText() {
    return QString::fromUtf8(readFile(kBinDir + "/parvell.html"));
}

} // namespace

TEST(InstallTree, DesktopComponentHoldsAValidEntryAndEveryIcon) {
    const QString prefix = installComponent("desktop");
    const QString share = prefix + "/share";

    const QString entry = share + "/applications/parvell.desktop";
    const RunResult valid = runProgram("desktop-file-validate", {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.err.constData();
    // The validator can exit with 0 and still print warnings or hints, so the output must be empty
    // as well.
    EXPECT_TRUE(valid.out.isEmpty()) << valid.out.constData();
    // Each key below is searched with a line feed on both sides, so it must fill its whole line:
    // "TryExec=parvell %f" would not pass for "Exec=parvell %f".
    const QByteArray text = readFile(entry);
    for (const char* line :
         {"Exec=parvell %f", "Icon=parvell", "MimeType=application/x-parvell-project;"})
        EXPECT_TRUE(text.contains(QByteArray("\n") + line + "\n")) << line;
    // Graphics must be a whole category, first or after a semicolon: "Categories=Qt;Graphics;"
    // matches and "Categories=2DGraphics;" does not.
    EXPECT_TRUE(QRegularExpression("\nCategories=([^\n]*;)?Graphics;")
                    .match(QString::fromUtf8(text))
                    .hasMatch());

    for (const char* kind : {"apps/parvell", "mimetypes/application-x-parvell-project"}) {
        SCOPED_TRACE(kind);
        QSvgRenderer svg(share + "/icons/hicolor/scalable/" + kind + ".svg");
        EXPECT_TRUE(svg.isValid());
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // Both %2 marks take the same number, so size 16 gives hicolor/16x16/apps/parvell.png
            // for the first kind.
            const QImage png(
                QStringLiteral("%1/icons/hicolor/%2x%2/%3.png").arg(share).arg(size).arg(kind));
            // A missing or unreadable file gives a null image. The test stops here, since the
            // pixel check below needs real pixels.
            ASSERT_FALSE(png.isNull()) << size;
            EXPECT_EQ(png.size(), QSize(size, size));
            // Drawn, not blank: the centre of every icon is opaque.
            EXPECT_EQ(qAlpha(png.pixel(size / 2, size / 2)), 255) << size;
        }
    }
}

TEST(InstallTree, ProjectFilesHaveTheirTypeIconAndOpenWithParvell) {
    const QString prefix = installComponent("desktop");
    const QString share = prefix + "/share";
    // The queries below read the compiled databases, not the installed source files, so both must
    // be built first. ASSERT ends the test if a tool fails, as every later answer would mean
    // nothing.
    ASSERT_EQ(runProgram("update-mime-database", {share + "/mime"}).exitCode, 0);
    ASSERT_EQ(runProgram("update-desktop-database", {share + "/applications"}).exitCode, 0);

    // The second project name has capitals and a space, so the file pattern must match without
    // regard to case. The text file begins with the same header as the projects, which shows that
    // such content alone does not make a project.
    const QString dir = freshDir("projects");
    for (const QString& name : {QStringLiteral("holiday.pvpr"), QStringLiteral("Old Show.PVPR")})
        writeFile(dir + "/" + name, "[Header]\r\nNumber=1\r\n\r\n[Files]\r\n0=/p/a.jpg\r\n");
    writeFile(dir + "/notes.txt", "[Header]\r\nNumber=1\r\n");

    // xdg-mime asks GLib on this desktop, which reads the installed database.
    const QProcessEnvironment env = desktopEnvironment(prefix, "GNOME");
    struct Case {
        QString file, type;
    };
    for (const Case& c : {Case{"holiday.pvpr", "application/x-parvell-project"},
                          Case{"Old Show.PVPR", "application/x-parvell-project"},
                          Case{"notes.txt", "text/plain"}}) {
        const RunResult r = runProgram("xdg-mime", {"query", "filetype", dir + "/" + c.file}, env);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), c.type) << c.file.toStdString();
    }

    // The answer comes from the MimeType line of the desktop entry, by way of the database built
    // above. The empty config and data homes hold no user's choice that could override it.
    const RunResult app =
        runProgram("xdg-mime", {"query", "default", "application/x-parvell-project"}, env);
    EXPECT_EQ(QString::fromUtf8(app.out).trimmed(), "parvell.desktop") << app.err.constData();

    // GLib derives the icon name from the type by turning the slash into a hyphen. The next check
    // makes sure an icon of just that name is installed.
    const RunResult info = runProgram("gio", {"info", dir + "/holiday.pvpr"}, env);
    EXPECT_TRUE(info.out.contains("application-x-parvell-project")) << info.out.constData();
    EXPECT_TRUE(QFileInfo::exists(share + "/icons/hicolor/scalable/mimetypes/"
                                          "application-x-parvell-project.svg"));
    // Without our MIME package the same file is not a project: the test
    // really looks at the installed tree.
    const RunResult bare = runProgram("xdg-mime", {"query", "filetype", dir + "/holiday.pvpr"},
                                      desktopEnvironment(freshDir("empty-prefix"), "GNOME"));
    EXPECT_NE(QString::fromUtf8(bare.out).trimmed(), "application/x-parvell-project");
}

TEST(InstallTree, ProgramsLiveTogetherAndBinLeadsToThem) {
    const QString prefix = installComponent("program");
    const QFileInfo link(prefix + "/bin/parvell");
    ASSERT_TRUE(link.isSymLink());
    // symLinkTarget gives an absolute path even for a relative link, so it shows where the link
    // leads but not how it is written. read_symlink below returns the stored text itself.
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(prefix + "/lib/parvell/parvell").absoluteFilePath());
    // Relative, so the tree works wherever it is unpacked.
    EXPECT_EQ(
        std::filesystem::read_symlink(QFile::encodeName(prefix + "/bin/parvell").toStdString()),
        "../lib/parvell/parvell");
    for (const char* file : {"parvell", "stub.bin", "parvell.html"})
        EXPECT_TRUE(QFileInfo(prefix + "/lib/parvell/" + file).isFile()) << file;

    // Started through the link, so the program must also run when its path is the one in bin.
    const RunResult version = runProgram(prefix + "/bin/parvell", {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err.constData();
    EXPECT_TRUE(version.out.startsWith("Parvell ")) << version.out.constData();
}

TEST(Manual, SitsBesideTheProgramAsWrittenAndIsWellFormed) {
    ASSERT_TRUE(QFileInfo::exists(kBinDir + "/parvell.html"));
    // Compared byte by byte, so a build step that changed line ends or encoding would fail here.
    EXPECT_EQ(readFile(kBinDir + "/parvell.html"), readFile(kSourceDir + "/docs/parvell.html"));

    // Written as XHTML-compatible HTML so that a plain XML reader catches an
    // unclosed tag or a bad entity.
    QXmlStreamReader xml(readFile(kBinDir + "/parvell.html"));
    QSet<QString> ids;
    QStringList links;
    // atEnd also becomes true at a syntax error, so the loop ends on a broken document and
    // hasError has to be asked afterwards. Link targets are only collected here and checked after
    // the loop, because a link may point to an id further down.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const auto attrs = xml.attributes();
            if (attrs.hasAttribute("id")) {
                const QString id = attrs.value("id").toString();
                EXPECT_FALSE(ids.contains(id)) << "duplicate id " << id.toStdString();
                ids.insert(id);
            }
            const QString href = attrs.value("href").toString();
            // Only links within the page count: "#start" is kept as "start", while an element
            // without href gives an empty value and is passed over.
            if (href.startsWith(u'#'))
                links << href.mid(1);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    // Without at least six links the loop below would prove little, and with none it would pass
    // without checking anything.
    EXPECT_GT(links.size(), 5);
    for (const QString& target : links)
        EXPECT_TRUE(ids.contains(target)) << "broken link #" << target.toStdString();
}

// Both halves search the raw HTML, not the text as a browser shows it, so a tag or an entity
// inside a quoted message would break the match. Several messages are only the fixed part of a
// longer text. The one about xfce4-screensaver's own folder is a single entry made of two joined
// literals, so the manual must break the line at the same place.
TEST(Manual, DescribesEveryCommandLineOptionAndEveryMessage) {
    const QString manual = manualText();
    const RunResult help = runProgram(kBinDir + "/parvell", {"--help"});
    ASSERT_EQ(help.exitCode, 0);
    // The lookbehind refuses a hyphen inside a word: "--install-screensaver" is found once as a
    // whole, and its "-screensaver" is not taken for an option of its own.
    const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-z][a-z-]*"));
    int options = 0;
    for (auto it = option.globalMatch(QString::fromUtf8(help.out)); it.hasNext(); ++options) {
        const QString o = it.next().captured();
        EXPECT_TRUE(manual.contains(o)) << o.toStdString() << " is not in the manual";
    }
    // Guards against a help text in which the pattern finds nothing, which would let the loop pass
    // unchecked.
    EXPECT_GE(options, 3);

    // The texts the program shows, as the manual must quote them.
    for (const char* message : {
             "Nothing To Save",
             "Cannot open file",
             "Cannot create file",
             "Invalid file name - ",
             "File Created",
             "bytes output",
             "Either a new project must be created or an existing project openned",
             "No project filename set, please go back to the first page and set one.",
             "File already exists",
             "Archive file not found",
             "Unable to open file (",
             "The archive file appears to be corrupted",
             "Unable to read archive file list",
             "No archive is currently open",
             "Index out of bounds",
             "No screensaver program was found",
             "is a screensaver for Windows: it cannot be installed on this computer.",
             "right-click it there and choose Install.",
             "A Windows screensaver cannot be tested on this system: Wine is not installed.",
             "Unknown platform \"",
             "Screensaver file not found",
             "is not executable",
             "more files that cannot be opened",
             "Left out of the screensaver:",
             "Unknown option",
             "is already in the xscreensaver programs list",
             "is already registered with xfce4-screensaver",
             "xfce4-screensaver runs only programs in its own folder, so an administrator\n"
             "must link the show there once:",
             "Cannot set the wallpaper: no supported desktop was found",
             "could not be started",
             "did not finish",
             "Cannot create the folder for the wallpaper file",
             "Cannot write the wallpaper file",
             "Cannot write file",
             "Cannot write the archive",
             "Cannot write the settings file",
             "exists and is not a screensaver. Replace it?",
             "exists and is not a screensaver; nothing was written. Give --force to replace it.",
             "Pictures fitted to 1920x1080 (20 pictures): the screensaver is about",
             "Cannot write a fitted copy of",
             "--fit needs a size such as 1920x1080 (each side 16 to 16384) or off",
         })
        EXPECT_TRUE(manual.contains(QString::fromUtf8(message))) << message;
}
