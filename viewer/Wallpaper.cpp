/*
 * Turns a picture into a bitmap file and makes the running desktop show it. The two halves are
 * separate calls: convertToWallpaper writes the file, usually at wallpaperFilePath, and
 * ApplyWallpaperSettings then hands a path to the desktop, so the file has to be written first.
 * The desktop is recognised from environment variables, and its setter runs command-line tools
 * through runOrThrow. Running programs, finding them and reading variables all go through the one
 * System object that system() returns by reference, so replacing its functions redirects them all.
 * Failures found here are thrown as WallpaperError with a text for the user.
 */
#include "viewer/Wallpaper.h"

#include "decoders/PictureDecoder.h"
#include "project/uFileUtils.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace parvell::wallpaper {

namespace {

// One fixed name, so each new wallpaper written here replaces the last instead of adding another
// file.
const QString kBitmapName = QStringLiteral("ParvellWallpaper.bmp");

System defaultSystem() {
    System s;
    // Blocks the caller until the program ends or a limit runs out: 5 seconds to start, 15 to
    // finish and 1 more after a kill. No shell is involved, so arguments need no quoting.
    s.run = [](const QString& program, const QStringList& arguments) {
        CommandResult result;
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.start(QIODevice::ReadOnly);
        result.started = process.waitForStarted(5000);
        if (!result.started)
            return result;
        result.finished = process.waitForFinished(15000);
        if (!result.finished) {
            // Waits briefly after the kill so that the process is gone before its QProcess object
            // is destroyed.
            process.kill();
            process.waitForFinished(1000);
            return result;
        }
        // After a crash the exit code means nothing, so -1 stands in and the caller's test for a
        // non-zero code catches it.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = process.readAllStandardOutput();
        result.errorOutput = process.readAllStandardError();
        return result;
    };
    // Gives an empty string when the program is not found; runOrThrow and detectDesktop both rely
    // on that.
    s.findProgram = [](const QString& program) { return QStandardPaths::findExecutable(program); };
    s.variable = [](const char* name) { return qEnvironmentVariable(name); };
    return s;
}

// Runs one command and turns every way it can fail into a message that
// names the program.
QByteArray runOrThrow(const QString& program, const QStringList& arguments) {
    // The path that was found is what runs, while the messages keep the short name the user knows.
    const QString path = system().findProgram(program);
    if (path.isEmpty())
        throw WallpaperError(
            QStringLiteral("Cannot set the wallpaper: the program \"%1\" is not installed")
                .arg(program));
    // The checks below go in this order because each field counts only if the one before it is
    // good: an exit code says nothing about a program that never finished.
    const CommandResult result = system().run(path, arguments);
    if (!result.started)
        throw WallpaperError(
            QStringLiteral("Cannot set the wallpaper: \"%1\" could not be started").arg(program));
    if (!result.finished)
        throw WallpaperError(
            QStringLiteral("Cannot set the wallpaper: \"%1\" did not finish").arg(program));
    if (result.exitCode != 0) {
        // The program's own words are added if there are any: the error output "No such schema"
        // gives "gsettings" failed: No such schema. With empty output the colon is left out too.
        QString detail = QString::fromLocal8Bit(result.errorOutput).trimmed();
        throw WallpaperError(
            QStringLiteral("Cannot set the wallpaper: \"%1\" failed%2")
                .arg(program, detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
    }
    return result.output;
}

QString fileUri(const QString& path) {
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

// Says which settings a gsettings schema has for the picture: a URI, a URI with a second one for
// the dark style, or a plain file name.
enum class PictureKey { Uri, UriAndDarkUri, FileName };

// Sets the picture first and the layout last, one command each. If a command fails the exception
// ends the sequence, and the settings already made stay.
void applyGsettings(const QString& schema, const QString& path, Layout layout, PictureKey key) {
    // Indexed by the Layout value, so the entries must stay in the enum's order: tiled, centred,
    // stretched. The tables in the other setters depend on the same order.
    static const char* const options[] = {"wallpaper", "centered", "stretched"};
    const QString gsettings = QStringLiteral("gsettings");
    if (key == PictureKey::FileName) {
        runOrThrow(gsettings, {"set", schema, "picture-filename", path});
    } else {
        runOrThrow(gsettings, {"set", schema, "picture-uri", fileUri(path)});
        // GNOME since version 42 keeps a second picture for its dark style.
        if (key == PictureKey::UriAndDarkUri)
            runOrThrow(gsettings, {"set", schema, "picture-uri-dark", fileUri(path)});
    }
    runOrThrow(gsettings,
               {"set", schema, "picture-options", QString::fromLatin1(options[int(layout)])});
}

// Plasma takes its wallpaper through a script run by the shell; the path is
// put in as a JSON string literal, so no file name can change the script.
QString plasmaScript(const QString& path, Layout layout) {
    // For example, Stretched has index 2 and gives fill mode 0.
    static const int fillModes[] = {3, 6, 0}; // tiled, centred ("pad"), stretched
    // The string is wrapped in an array because a QJsonDocument holds an array or an object, not a
    // bare string.
    QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray{fileUri(path)}).toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);
    // JSON allows this character and the next one unescaped in a string, but older JavaScript
    // takes them as line ends, which would break the literal.
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return QStringLiteral("var image = %1;\n"
                          "desktops().forEach(function (d) {\n"
                          "    d.wallpaperPlugin = \"org.kde.image\";\n"
                          "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", "
                          "\"General\"];\n"
                          "    d.writeConfig(\"Image\", image);\n"
                          "    d.writeConfig(\"FillMode\", %2);\n"
                          "});\n")
        .arg(literal)
        .arg(fillModes[int(layout)]);
}

void applyPlasma(const QString& path, Layout layout) {
    // --print-reply makes dbus-send wait for the answer, so an error from the shell shows in its
    // exit code. The "string:" prefix tells it the type of the argument.
    runOrThrow(QStringLiteral("dbus-send"),
               {"--session", "--dest=org.kde.plasmashell", "--type=method_call", "--print-reply",
                "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                QStringLiteral("string:") + plasmaScript(path, layout)});
}

// Xfce keeps a picture and a style for each backdrop, so the existing ones are listed first and
// every one found is changed.
void applyXfce(const QString& path, Layout layout) {
    static const char* const styles[] = {"2", "1", "3"}; // tiled, centred, stretched
    const QString tool = QStringLiteral("xfconf-query");
    const QString channel = QStringLiteral("xfce4-desktop");
    const QString style = QString::fromLatin1(styles[int(layout)]);
    const QString suffix = QStringLiteral("/last-image");
    QStringList bases;
    const QByteArray listing = runOrThrow(tool, {"-c", channel, "-l"});
    for (const QByteArray& line : listing.split('\n')) {
        const QString property = QString::fromUtf8(line).trimmed();
        // /backdrop/screen0/monitor0/workspace0/last-image is kept as
        // /backdrop/screen0/monitor0/workspace0, to which the picture and style names are added
        // later. Other properties, and the empty piece after the last line break, are skipped.
        if (property.startsWith(QLatin1String("/backdrop/")) && property.endsWith(suffix))
            bases.append(property.chopped(suffix.size()));
    }
    if (bases.isEmpty()) {
        // A fresh session has no backdrop properties yet: make the first one.
        const QString base = QStringLiteral("/backdrop/screen0/monitor0/workspace0");
        // -n creates the property, and a new one needs its type given with -t. The loop further
        // down changes listed properties and passes neither.
        runOrThrow(tool, {"-c", channel, "-p", base + suffix, "-n", "-t", "string", "-s", path});
        runOrThrow(tool,
                   {"-c", channel, "-p", base + "/image-style", "-n", "-t", "int", "-s", style});
        return;
    }
    for (const QString& base : bases) {
        runOrThrow(tool, {"-c", channel, "-p", base + suffix, "-s", path});
        runOrThrow(tool, {"-c", channel, "-p", base + "/image-style", "-s", style});
    }
}

// Takes one name, not a list. Case and outer spaces do not matter, so "X-Cinnamon" is found as
// "x-cinnamon". An unknown or empty name gives None, which lets detectDesktop go on to its next
// source.
Desktop desktopFromName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == "gnome" || n == "gnome-classic" || n == "gnome-flashback" || n == "unity" ||
        n == "budgie" || n == "pantheon" || n == "ubuntu")
        return Desktop::Gnome;
    if (n == "x-cinnamon" || n == "cinnamon")
        return Desktop::Cinnamon;
    if (n == "mate")
        return Desktop::Mate;
    if (n == "kde" || n == "plasma" || n == "plasmawayland" || n == "plasmax11")
        return Desktop::Plasma;
    if (n == "xfce" || n == "xfce4" || n == "xubuntu")
        return Desktop::Xfce;
    return Desktop::None;
}

} // namespace

// Stretch wins when both flags are set; with neither, the picture is centred.
Layout layoutFromFlags(bool tile, bool stretch) {
    if (stretch)
        return Layout::Stretched;
    return tile ? Layout::Tiled : Layout::Centered;
}

// Built on first use and shared from then on. The reference allows a caller to put in other
// functions, and later calls see them.
System& system() {
    static System s = defaultSystem();
    return s;
}

// Creates the folder where needed, so a path built on it can be written at once. mkpath also
// succeeds when the folder is already there.
QString GetWallpaperFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The application name holds slashes, so this is a nested folder that
    // may not exist yet.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw WallpaperError(
            QStringLiteral("Cannot create the folder for the wallpaper file %1").arg(folder));
    return folder;
}

QString wallpaperFilePath() {
    return GetWallpaperFolder() + QLatin1Char('/') + kBitmapName;
}

// Decodes, flattens and encodes in memory, and touches the target only at the end. A picture that
// cannot be read or encoded therefore leaves an existing wallpaper file as it was.
void convertToWallpaper(const QString& source, const QString& target) {
    QString why;
    const QImage picture = decoders::decodePictureFile(source, {}, &why);
    if (picture.isNull())
        throw WallpaperError(QStringLiteral("Cannot make a wallpaper of %1: %2").arg(source, why));
    // A bitmap has no transparency; see-through parts show as black, as the
    // desktop would show them behind a picture.
    QImage bitmap(picture.size(), QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so the fill is also needed for a clean black
    // under see-through parts. Half-transparent white, for example, ends up as a middle grey.
    bitmap.fill(Qt::black);
    {
        // The block ends the painter before the bitmap is saved.
        QPainter painter(&bitmap);
        painter.drawImage(0, 0, picture);
    }
    // Encoded in memory first: the encoder does not say why a write failed,
    // and the system's reason is what the user needs to hear.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, "BMP"))
        throw WallpaperError(
            QStringLiteral("Cannot write the wallpaper file %1: the picture could not be encoded")
                .arg(target));
    // Turns the file error into the WallpaperError that callers of this code expect, keeping the
    // system's reason in the text.
    try {
        TFileReplacer file(target);
        file.write(bytes);
        file.commit();
    } catch (const TFileWriteError& e) {
        throw WallpaperError(
            QStringLiteral("Cannot write the wallpaper file %1: %2").arg(target, e.systemError()));
    }
}

// Goes from the most specific sign to the least: the current desktop's names, the session name,
// KDE's own variable, and last a bare X session. The first match decides.
Desktop detectDesktop() {
    // The variable may hold several names separated by colons: "ubuntu:GNOME" already matches at
    // "ubuntu". If it is unset, the split gives one empty name, which matches nothing.
    for (const QString& name : system().variable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'))) {
        const Desktop desktop = desktopFromName(name);
        if (desktop != Desktop::None)
            return desktop;
    }
    const Desktop fromSession = desktopFromName(system().variable("DESKTOP_SESSION"));
    if (fromSession != Desktop::None)
        return fromSession;
    // Any value counts; only an empty or unset variable is passed over.
    if (!system().variable("KDE_FULL_SESSION").isEmpty())
        return Desktop::Plasma;
    // A plain X session: set the root window with whichever setter is there.
    if (!system().variable("DISPLAY").isEmpty() && system().variable("WAYLAND_DISPLAY").isEmpty()) {
        // With both programs installed feh is used, since it is asked for first.
        if (!system().findProgram(QStringLiteral("feh")).isEmpty())
            return Desktop::Feh;
        if (!system().findProgram(QStringLiteral("xwallpaper")).isEmpty())
            return Desktop::Xwallpaper;
    }
    return Desktop::None;
}

// The path goes to another program, so it should be absolute and name a file that already exists.
// Each supported desktop returns from its case; only None falls through to the exception at the
// end.
void ApplyWallpaperSettings(const QString& path, bool tile, bool stretch) {
    const Layout layout = layoutFromFlags(tile, stretch);
    switch (detectDesktop()) {
    case Desktop::Gnome:
        applyGsettings(QStringLiteral("org.gnome.desktop.background"), path, layout,
                       PictureKey::UriAndDarkUri);
        return;
    case Desktop::Cinnamon:
        applyGsettings(QStringLiteral("org.cinnamon.desktop.background"), path, layout,
                       PictureKey::Uri);
        return;
    case Desktop::Mate:
        applyGsettings(QStringLiteral("org.mate.background"), path, layout, PictureKey::FileName);
        return;
    case Desktop::Plasma:
        applyPlasma(path, layout);
        return;
    case Desktop::Xfce:
        applyXfce(path, layout);
        return;
    case Desktop::Feh: {
        // --bg-scale fills the screen without keeping the picture's shape, which is what Stretched
        // asks for.
        static const char* const modes[] = {"--bg-tile", "--bg-center", "--bg-scale"};
        runOrThrow(QStringLiteral("feh"), {QString::fromLatin1(modes[int(layout)]), path});
        return;
    }
    case Desktop::Xwallpaper: {
        static const char* const modes[] = {"--tile", "--center", "--stretch"};
        runOrThrow(QStringLiteral("xwallpaper"), {QString::fromLatin1(modes[int(layout)]), path});
        return;
    }
    case Desktop::None:
        break;
    }
    throw WallpaperError(QStringLiteral(
        "Cannot set the wallpaper: no supported desktop was found (GNOME, Cinnamon, MATE, "
        "KDE Plasma, Xfce, or an X session with feh or xwallpaper)"));
}

} // namespace parvell::wallpaper
