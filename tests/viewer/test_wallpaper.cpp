/*
 * Checks setting the desktop wallpaper at three levels. The first group runs the viewer's menu
 * commands with the real gsettings and reads back both the stored values and the bitmap that the
 * conversion left on disk. The second swaps the hooks of wp::system() for a recorder, so
 * ApplyWallpaperSettings can be compared command by command for desktops that are not running. The
 * last converts a picture directly while file sizes are limited. The environment has to be set
 * before the first gsettings call, and a FakeSystem has to be alive for as long as wallpaper code
 * runs.
 */
#include "build/FileSizeLimit.h"
#include "decoders/PcxWriter.h"
#include "support/Sandbox.h"
#include "support_gui/ScriptedDialogs.h"
#include "viewer/ViewerFixtures.h"
#include "viewer/Wallpaper.h"
#include "viewer/uImageView.h"
#include "widgets/ScopedOverride.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace parvell::test;
namespace wp = parvell::wallpaper;

namespace {

// Reads through a separate process, so it sees what was really stored. gsettings prints strings in
// single quotes, and they stay in the result: a stored wallpaper comes back as 'wallpaper', quotes
// included. If the program cannot start, or reports only on its error output, the result is empty.
QString gsettingsGet(const QString& key) {
    QProcess p;
    p.start("gsettings", {"get", "org.gnome.desktop.background", key});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The real gsettings, writing to a keyfile inside this test's sandbox.
class GnomeWallpaper : public ::testing::Test {
protected:
    // Child processes inherit these variables, both the gsettings started by the wallpaper code
    // and the one in gsettingsGet, so they are set before either runs.
    void SetUp() override {
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        // The keyfile backend stores its file below XDG_CONFIG_HOME. Checking that this lies in
        // the sandbox, before anything is set, keeps the tests away from the user's own settings.
        // cleanPath on both sides stops a doubled or trailing slash from spoiling the prefix
        // comparison.
        ASSERT_TRUE(QDir::cleanPath(qEnvironmentVariable("XDG_CONFIG_HOME"))
                        .startsWith(QDir::cleanPath(sandboxDir())));
        // An empty answer means the key cannot be read. A fatal failure in SetUp also skips the
        // test body, so the cause is reported once instead of as a row of confusing mismatches.
        ASSERT_FALSE(gsettingsGet("picture-options").isEmpty())
            << "the GNOME desktop schemas are not installed";
        dir = freshDir();
    }
    // The name and the bytes are independent, so a test can put plain text behind a .pcx suffix.
    QString picture(const QString& name, const QByteArray& bytes) {
        const QString path = dir + "/" + name;
        writeFile(path, bytes);
        return path;
    }

    QString dir;
    // Lives for one test, as gtest builds a new fixture for each. Messages add up within a test,
    // so a loop that counts them per step has to clear them first.
    ScriptedDialogs dialogs;
};

// One program start as the wallpaper code asked for it. Comparison covers the program and its
// arguments in order, so a QList of these also checks the sequence of the commands.
struct Command {
    QString program;
    QStringList arguments;
    bool operator==(const Command&) const = default;
};

// Lets gtest print readable lists when a comparison fails. The bar between arguments shows where
// each one ends, even if a path contains spaces.
std::ostream& operator<<(std::ostream& out, const Command& c) {
    return out << c.program.toStdString() << " " << c.arguments.join(" | ").toStdString();
}

// Records the commands the wallpaper code would run, in a session described
// by the given variables and installed programs.
class FakeSystem {
public:
    // The hooks built by recording() keep a pointer to this object, so it must stay where it was
    // constructed until the override is gone.
    FakeSystem(QHash<QString, QString> variables, QStringList installed)
        : m_variables(std::move(variables)), m_installed(std::move(installed)) {}

    QList<Command> commands;
    QByteArray output;   // what every command prints
    QByteArray failWith; // when set, every command fails printing this

private:
    // Builds a System whose hooks answer from this object's members; no process is started. The
    // hooks read the members at call time, so a test may set output or failWith after
    // construction.
    wp::System recording() {
        wp::System s;
        // A variable that was not listed gives a null string, whatever the real environment of the
        // test run holds.
        s.variable = [this](const char* name) { return m_variables.value(name); };
        s.findProgram = [this](const QString& program) {
            // An installed feh is found as /usr/bin/feh, which is why the expected commands carry
            // full paths. An empty string stands for not found.
            return m_installed.contains(program) ? "/usr/bin/" + program : QString();
        };
        s.run = [this](const QString& program, const QStringList& arguments) {
            // Recorded before the outcome is decided, so a failing command appears in the list
            // too.
            commands.append({program, arguments});
            wp::CommandResult r;
            // The failure played here is a tool that ran to its end and returned 1, not one that
            // could not start or never finished.
            r.started = r.finished = true;
            r.exitCode = failWith.isEmpty() ? 0 : 1;
            r.errorOutput = failWith;
            r.output = output;
            return r;
        };
        return s;
    }

    QHash<QString, QString> m_variables;
    QStringList m_installed;
    // Last, so the real system is back before the records go.
    parvell::ScopedOverride<wp::System> m_override{wp::system(), recording()};
};

// With every tool present, the choice has to come from the session variables and not from what
// happens to be installed.
const QStringList kAllTools = {"gsettings", "dbus-send", "xfconf-query", "feh", "xwallpaper"};

} // namespace

TEST_F(GnomeWallpaper, EachLayoutLeavesItsValuesAndTheBitmapHoldsThePicture) {
    const QString photo =
        picture("Photo.JPG", encoded(solidPicture(64, 48, QColor(200, 40, 40)), "jpeg"));
    TfrmImageView view(nullptr);
    view.LoadImageFile(photo);
    ASSERT_EQ(view.FImageFileName(), photo);

    // Spelled out instead of asking wallpaperFilePath(), so the location itself is checked as
    // well.
    const QString bitmap =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/ParvellWallpaper.bmp";
    ASSERT_TRUE(bitmap.startsWith(sandboxDir()));
    EXPECT_FALSE(bitmap.contains("//"));
    const QString uri = "'" + QUrl::fromLocalFile(bitmap).toString() + "'";

    const struct {
        void (TfrmImageView::*command)();
        const char* option;
    } layouts[] = {
        {&TfrmImageView::mnuWTiledClick, "'wallpaper'"},
        {&TfrmImageView::mnuWCenteredClick, "'centered'"},
        {&TfrmImageView::mnuWStretchedClick, "'stretched'"},
    };
    // All three commands write the same bitmap path, so only the option may differ from one round
    // to the next.
    for (const auto& l : layouts) {
        (view.*l.command)();
        EXPECT_EQ(gsettingsGet("picture-options"), l.option);
        EXPECT_EQ(gsettingsGet("picture-uri"), uri);
        EXPECT_EQ(gsettingsGet("picture-uri-dark"), uri);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());

    QImage written;
    ASSERT_TRUE(written.load(bitmap, "BMP"));
    EXPECT_EQ(written.size(), QSize(64, 48));
    const QColor centre = written.pixelColor(32, 24);
    // JPEG is lossy, so the colour is only expected near the original: red may lie between 188 and
    // 212.
    EXPECT_NEAR(centre.red(), 200, 12);
    EXPECT_NEAR(centre.green(), 40, 12);
}

TEST_F(GnomeWallpaper, KindsQtCannotHandOverAsABitmapAreConvertedToo) {
    // These formats keep the colour exactly, so the pixel is compared without a tolerance. Unequal
    // sides would reveal swapped axes.
    const QImage source = solidPicture(20, 10, QColor(0, 255, 0));
    const struct {
        const char* name;
        QByteArray bytes;
    } kinds[] = {
        {"a.pcx", writePcx(source, PcxKind::Rgb24)},
        {"a.dib", encoded(source, "bmp")},
        {"a.ico", encoded(source, "ico")},
        {"a.png", encoded(source, "png")},
    };
    for (const auto& k : kinds) {
        TfrmImageView view(nullptr);
        view.LoadImageFile(picture(k.name, k.bytes));
        view.mnuWCenteredClick();
        // A bitmap that cannot be read gives a null image of size 0 x 0, which fails the size
        // check.
        QImage written(wp::wallpaperFilePath(), "BMP");
        EXPECT_EQ(written.size(), QSize(20, 10)) << k.name;
        EXPECT_EQ(written.pixel(5, 5), qRgb(0, 255, 0)) << k.name;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(GnomeWallpaper, AFailedConversionChangesNothingAndSaysSo) {
    // Sets a tiled wallpaper as the known state. The failing viewers below ask for stretched, so a
    // setting applied by mistake would show as a changed option.
    TfrmImageView first(nullptr);
    first.LoadImageFile(picture("good.png", encoded(solidPicture(30, 30), "png")));
    first.mnuWTiledClick();
    const QByteArray bitmapBefore = readFile(wp::wallpaperFilePath());
    const QString uriBefore = gsettingsGet("picture-uri");
    ASSERT_EQ(gsettingsGet("picture-options"), "'wallpaper'");

    // A file the viewer names but no decoder reads; a PCX file that is none;
    // and a picture damaged on disk after it was shown.
    const QString later = picture("later.png", encoded(solidPicture(30, 30), "png"));
    TfrmImageView damaged(nullptr);
    damaged.LoadImageFile(later);
    // Overwritten only after loading, so the viewer already holds the name when the conversion
    // meets the bad bytes.
    writeFile(later, "no longer a picture");
    TfrmImageView sound(nullptr);
    sound.LoadImageFile(picture("song.mid", "MThd"));
    TfrmImageView fake(nullptr);
    fake.LoadImageFile(picture("fake.pcx", "not a pcx"));

    for (TfrmImageView* view : {&damaged, &sound, &fake}) {
        const QString name = view->FImageFileName();
        // An empty name would be contained in any text and make the message check below
        // meaningless.
        ASSERT_FALSE(name.isEmpty());
        dialogs.messages.clear();
        view->mnuWStretchedClick();
        ASSERT_EQ(dialogs.messages.size(), 1) << name.toStdString();
        EXPECT_EQ(dialogs.messages[0].caption, "Parvell");
        EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(dialogs.messages[0].text.contains(name))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(gsettingsGet("picture-options"), "'wallpaper'");
        EXPECT_EQ(gsettingsGet("picture-uri"), uriBefore);
        EXPECT_EQ(readFile(wp::wallpaperFilePath()), bitmapBefore);
    }
}

TEST_F(GnomeWallpaper, NoFileOrADeletedFileDoesNothingSilently) {
    const QString bitmap = wp::wallpaperFilePath();
    // The bitmap's path does not depend on this test's folder, so an earlier test may have left
    // one there. State is therefore compared before and after instead of being expected absent.
    const bool existed = QFile::exists(bitmap);
    const QString optionsBefore = gsettingsGet("picture-options");
    TfrmImageView failed(nullptr);
    failed.LoadImageFile(picture("readme.txt", "text"));
    failed.mnuWTiledClick();

    const QString path = picture("soon-gone.png", encoded(solidPicture(8, 8), "png"));
    TfrmImageView deleted(nullptr);
    deleted.LoadImageFile(path);
    QFile::remove(path);
    deleted.mnuWTiledClick();

    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(QFile::exists(bitmap), existed);
    EXPECT_EQ(gsettingsGet("picture-options"), optionsBefore);
}

TEST(WallpaperCommands, EachDesktopIsToldThroughItsOwnTool) {
    const QString bmp = "/home/u/.local/share/T/ParvellWallpaper.bmp";
    // The path has no characters that need escaping, so joining the strings gives the same text as
    // a proper URL. MATE, feh and xwallpaper are expected to get the plain path instead.
    const QString uri = "file://" + bmp;
    const QString gs = "/usr/bin/gsettings";
    const QString gnome = "org.gnome.desktop.background";
    const QString cinnamon = "org.cinnamon.desktop.background";
    const QString mate = "org.mate.background";
    const struct {
        const char* label;
        QHash<QString, QString> variables;
        QStringList installed;
        // Both false means centred; both true means stretched, as the Budgie case shows.
        bool tile, stretch;
        QList<Command> expected;
    } cases[] = {
        {"GNOME tiled",
         {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
         kAllTools,
         true,
         false,
         {{gs, {"set", gnome, "picture-uri", uri}},
          {gs, {"set", gnome, "picture-uri-dark", uri}},
          {gs, {"set", gnome, "picture-options", "wallpaper"}}}},
        {"Budgie stretched (stretch wins over tile)",
         {{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}},
         kAllTools,
         true,
         true,
         {{gs, {"set", gnome, "picture-uri", uri}},
          {gs, {"set", gnome, "picture-uri-dark", uri}},
          {gs, {"set", gnome, "picture-options", "stretched"}}}},
        {"Cinnamon centred",
         {{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}},
         kAllTools,
         false,
         false,
         {{gs, {"set", cinnamon, "picture-uri", uri}},
          {gs, {"set", cinnamon, "picture-options", "centered"}}}},
        {"MATE from the session name",
         {{"DESKTOP_SESSION", "mate"}},
         kAllTools,
         false,
         true,
         {{gs, {"set", mate, "picture-filename", bmp}},
          {gs, {"set", mate, "picture-options", "stretched"}}}},
        {"plain X with feh",
         {{"DISPLAY", ":0"}},
         {"feh", "xwallpaper"},
         true,
         false,
         {{"/usr/bin/feh", {"--bg-tile", bmp}}}},
        {"plain X with xwallpaper",
         {{"DISPLAY", ":0"}},
         {"xwallpaper"},
         false,
         false,
         {{"/usr/bin/xwallpaper", {"--center", bmp}}}},
        {"plain X, feh stretched",
         {{"DISPLAY", ":0"}},
         {"feh"},
         false,
         true,
         {{"/usr/bin/feh", {"--bg-scale", bmp}}}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so its command list starts empty.
        FakeSystem fake(c.variables, c.installed);
        wp::ApplyWallpaperSettings(bmp, c.tile, c.stretch);
        EXPECT_EQ(fake.commands, c.expected) << c.label;
    }
}

TEST(WallpaperCommands, PlasmaGetsAScriptWithThePathAsAStringLiteral) {
    const struct {
        bool tile, stretch;
        const char* fillMode;
    } layouts[] = {{true, false, "3"}, {false, false, "6"}, {false, true, "0"}};
    for (const auto& l : layouts) {
        FakeSystem fake({{"XDG_CURRENT_DESKTOP", "KDE"}}, kAllTools);
        // In the URL the space becomes %20 and each double quote %22. The apostrophe stays, being
        // harmless inside a double-quoted literal.
        wp::ApplyWallpaperSettings("/home/u/it's \"here\".bmp", l.tile, l.stretch);
        ASSERT_EQ(fake.commands.size(), 1);
        const QStringList args = fake.commands[0].arguments;
        EXPECT_EQ(fake.commands[0].program, "/usr/bin/dbus-send");
        EXPECT_EQ(
            args.mid(0, 6),
            QStringList({"--session", "--dest=org.kde.plasmashell", "--type=method_call",
                         "--print-reply", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript"}));
        // Guards the access to args[6], the script itself.
        ASSERT_EQ(args.size(), 7);
        // Quotes in the name are escaped, so they cannot end the literal.
        EXPECT_TRUE(
            args[6].startsWith("string:var image = \"file:///home/u/it's%20%22here%22.bmp\";\n"))
            << args[6].toStdString();
        EXPECT_TRUE(args[6].contains(QString("writeConfig(\"FillMode\", %1)").arg(l.fillMode)));
    }
}

TEST(WallpaperCommands, XfceSetsEveryBackdropItLists) {
    const QString tool = "/usr/bin/xfconf-query";
    const QString bmp = "/d/ParvellWallpaper.bmp";
    {
        FakeSystem fake({{"XDG_CURRENT_DESKTOP", "XFCE"}}, kAllTools);
        // Four properties, of which two end in last-image. Each of those leads to two settings, so
        // with the listing itself five commands are expected; the desktop-icons line leads to
        // none.
        fake.output = "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                      "/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
                      "/backdrop/screen0/monitoreDP-1/workspace0/last-image\n"
                      "/desktop-icons/style\n";
        wp::ApplyWallpaperSettings(bmp, true, false);
        const QString a = "/backdrop/screen0/monitorHDMI-1/workspace0";
        const QString b = "/backdrop/screen0/monitoreDP-1/workspace0";
        const QList<Command> expected = {
            {tool, {"-c", "xfce4-desktop", "-l"}},
            {tool, {"-c", "xfce4-desktop", "-p", a + "/last-image", "-s", bmp}},
            {tool, {"-c", "xfce4-desktop", "-p", a + "/image-style", "-s", "2"}},
            {tool, {"-c", "xfce4-desktop", "-p", b + "/last-image", "-s", bmp}},
            {tool, {"-c", "xfce4-desktop", "-p", b + "/image-style", "-s", "2"}},
        };
        EXPECT_EQ(fake.commands, expected);
    }
    {
        // A fresh session has no backdrop yet: the first one is created.
        FakeSystem fake({{"XDG_CURRENT_DESKTOP", "XFCE"}}, kAllTools);
        wp::ApplyWallpaperSettings(bmp, false, true);
        const QString base = "/backdrop/screen0/monitor0/workspace0";
        // The listing is empty here, so the properties are created with -n and an explicit type:
        // three commands in all.
        const QList<Command> expected = {
            {tool, {"-c", "xfce4-desktop", "-l"}},
            {tool,
             {"-c", "xfce4-desktop", "-p", base + "/last-image", "-n", "-t", "string", "-s", bmp}},
            {tool,
             {"-c", "xfce4-desktop", "-p", base + "/image-style", "-n", "-t", "int", "-s", "3"}},
        };
        EXPECT_EQ(fake.commands, expected);
    }
}

TEST(WallpaperCommands, FailuresNameWhatWasMissingOrWhatFailed) {
    const struct {
        const char* label;
        QHash<QString, QString> variables;
        QStringList installed;
        QByteArray failWith;
        const char* mentions;
    } cases[] = {
        {"no desktop at all", {}, kAllTools, {}, "no supported desktop"},
        {"Wayland without a known desktop",
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         kAllTools,
         {},
         "no supported desktop"},
        {"X without a setter", {{"DISPLAY", ":0"}}, {"gsettings"}, {}, "no supported desktop"},
        {"GNOME without gsettings", {{"XDG_CURRENT_DESKTOP", "GNOME"}}, {}, {}, "\"gsettings\""},
        {"the tool fails",
         {{"XDG_CURRENT_DESKTOP", "GNOME"}},
         kAllTools,
         "No such schema",
         "No such schema"},
    };
    // Only WallpaperError is caught; any other exception leaves the loop and fails the test. The
    // Wayland case also has DISPLAY set and feh installed, yet must not be treated as plain X.
    for (const auto& c : cases) {
        FakeSystem fake(c.variables, c.installed);
        fake.failWith = c.failWith;
        try {
            wp::ApplyWallpaperSettings("/d/w.bmp", true, false);
            ADD_FAILURE() << c.label << ": nothing thrown";
        } catch (const wp::WallpaperError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.mentions))
                << c.label << ": " << e.what();
        }
        // A failing tool stops at its first command.
        EXPECT_LE(fake.commands.size(), 1) << c.label;
    }
}

TEST(WallpaperFile, AFullDiskKeepsTheOldBitmapAndSaysWhy) {
    const QString dir = freshDir();
    const QString source = dir + "/photo.png";
    writeFile(source, encoded(solidPicture(100, 100), "png")); // a 40 KB bitmap
    const QString target = dir + "/wallpaper.bmp";
    writeFile(target, "old bitmap");
    QString error;
    {
        // Stands in for the full disk: 8192 bytes are far too few for 100 x 100 pixels. The block
        // ends the limit before the checks, and the source was written before it began.
        const FileSizeLimit limit(8192);
        try {
            wp::convertToWallpaper(source, target);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    // If nothing is thrown, error stays empty and this comparison fails.
    EXPECT_EQ(error.toStdString(),
              ("Cannot write the wallpaper file " + target + ": File too large").toStdString());
    EXPECT_EQ(readFile(target), "old bitmap");
    // Hidden files are listed too, so a partly written temporary file left behind would be noticed
    // even if its name began with a dot.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
              QStringList({"photo.png", "wallpaper.bmp"}));
}
