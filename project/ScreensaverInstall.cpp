#include "project/ScreensaverInstall.h"

#include "project/uFileUtils.h"

#include "project/ProjectError.h"
#include "project/ScreensaverPlatform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace parvell {

namespace {

const QString kXscreensaver = QStringLiteral("xscreensaver");
const QString kXfce = QStringLiteral("xfce4-screensaver");

// The name a screensaver program lists the show under: the file's name
// without its extension, with what would break the quoting left out.
QString displayName(const QString& absolutePath) {
    QFileInfo fi(absolutePath);
    QString name = fi.completeBaseName().isEmpty() ? fi.fileName() : fi.completeBaseName();
    QString clean;
    for (QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f && c != u'"' && c != u'\\')
            clean += c;
    return clean.trimmed();
}

QByteArray withoutCr(const QByteArray& line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// A resource value goes on when its line ends in an odd number of backslashes.
bool continues(const QByteArray& line) {
    const QByteArray l = withoutCr(line);
    qsizetype n = 0;
    while (n < l.size() && l.at(l.size() - 1 - n) == '\\')
        ++n;
    return n % 2 == 1;
}

QByteArray rightTrimmed(const QByteArray& s) {
    qsizetype end = s.size();
    while (end > 0 && (s.at(end - 1) == ' ' || s.at(end - 1) == '\t'))
        --end;
    return s.left(end);
}

// Index of the first line of the resource whose header the pattern matches,
// skipping lines that continue another resource; -1 when there is none.
qsizetype findResource(const QList<QByteArray>& lines, const QRegularExpression& header) {
    bool inValue = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = withoutCr(lines.at(i));
        const bool comment = line.startsWith('!') || line.startsWith('#');
        if (!inValue && !comment && header.match(QString::fromLatin1(line)).hasMatch())
            return i;
        inValue = !comment && continues(line);
    }
    return -1;
}

qsizetype resourceEnd(const QList<QByteArray>& lines, qsizetype start) {
    qsizetype end = start;
    while (end + 1 < lines.size() && continues(lines.at(end)))
        ++end;
    return end;
}

const QRegularExpression& programsHeader() {
    static const QRegularExpression re(QStringLiteral("^\\s*programs\\s*:"));
    return re;
}

// Whether a line of the list runs this file: the quoted path as a word.
bool runsFile(const QByteArray& line, const QByteArray& word) {
    for (qsizetype at = line.indexOf(word); at >= 0; at = line.indexOf(word, at + 1)) {
        const qsizetype after = at + word.size();
        const bool startOk = at == 0 || QByteArray(" \t:\"").contains(line.at(at - 1));
        const bool endOk = after == line.size() || QByteArray(" \t\\\r").contains(line.at(after));
        if (startOk && endOk)
            return true;
    }
    return false;
}

// Adds the entry as the last one of the list that starts at line `start`.
// Appending rather than inserting keeps xscreensaver's "selected:" index,
// which counts entries from the top, pointing at the same screensaver.
void appendEntry(QList<QByteArray>& lines, qsizetype start, const QByteArray& entry) {
    const qsizetype end = resourceEnd(lines, start);
    const QByteArray newLine = "\t\t\t\t" + entry + "\t\t\t\t    \\n";
    if (continues(lines.at(end))) {
        // The file stopped in the middle of the list.
        lines.insert(end + 1, newLine);
        return;
    }
    if (end > start && withoutCr(lines.at(end)).trimmed().isEmpty()) {
        // The list ends with a blank continued line: the entry goes before
        // it, which leaves that line as it was.
        lines.insert(end, newLine);
        return;
    }
    const bool cr = lines.at(end).endsWith('\r');
    QByteArray last = rightTrimmed(withoutCr(lines.at(end)));
    const bool emptyHeader = end == start && last.mid(last.indexOf(':') + 1).trimmed().isEmpty();
    if (last.endsWith("\\n"))
        last += '\\';
    else if (emptyHeader)
        last += "\t\t\t\t\t\t\t\t      \\";
    else
        last += "\\n\\";
    lines[end] = cr ? last + '\r' : last;
    lines.insert(end + 1, cr ? newLine + '\r' : newLine);
}

QString commandLineSafetyError(const QString& path) {
    for (QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'\\')
            return QStringLiteral(
                       "The path of %1 holds a backslash or a control character (such as a line "
                       "break), which screensaver programs cannot run; rename the file or its "
                       "folder and try again")
                .arg(path);
    return QString();
}

QByteArray readWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TProjectError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// Replaces the file in one step, so a failure never leaves it half written.
// A settings file kept as a link (as dotfile managers do) is written through
// the link, and its permissions stay.
void writeWhole(const QString& path, const QByteArray& bytes) {
    QString target = path;
    const QFileInfo fi(path);
    if (fi.isSymLink())
        target = fi.exists() ? fi.canonicalFilePath() : fi.symLinkTarget();
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Checked writes and one rename: a full disk leaves the user's own
    // settings of the screensaver program whole.
    try {
        TFileReplacer file(target);
        file.write(bytes);
        file.commit();
    } catch (const TFileWriteError& e) {
        throw TProjectError(QStringLiteral("Cannot write %1: %2").arg(target, e.systemError()));
    }
}

bool hasProgram(const QString& name, const ScreensaverEnvironment& env) {
    // An empty search path means "nowhere", not "wherever PATH says".
    return !env.searchPath.isEmpty() &&
           !QStandardPaths::findExecutable(name, env.searchPath).isEmpty();
}

ScreensaverRegistration registerWithXscreensaver(const QString& absolutePath,
                                                 const ScreensaverEnvironment& env) {
    ScreensaverRegistration r{
        kXscreensaver, QDir(env.homeDir).filePath(".xscreensaver"), false, {}};
    const QByteArray settings =
        QFileInfo::exists(r.settingsFile) ? readWhole(r.settingsFile) : QByteArray();
    QByteArray defaults;
    for (const QString& file : env.appDefaults) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            defaults = defaultProgramsResource(f.readAll());
            break;
        }
    }
    const std::optional<QByteArray> updated =
        addXscreensaverProgram(settings, absolutePath, defaults);
    if (updated) {
        writeWhole(r.settingsFile, *updated);
        r.changed = true;
    }
    return r;
}

ScreensaverRegistration registerWithXfce(const QString& absolutePath,
                                         const ScreensaverEnvironment& env) {
    ScreensaverRegistration r{kXfce,
                              QDir(env.dataHomeDir)
                                  .filePath(QStringLiteral("applications/screensavers/") +
                                            xfceScreensaverDesktopFileName(absolutePath)),
                              false,
                              {}};
    // The link in the program folder is for an administrator to make; say
    // how until it is there and leads to this show.
    const QString link =
        QDir(env.xfceProgramFolder).filePath(xfceScreensaverProgramName(absolutePath));
    if (QFileInfo(link).canonicalFilePath() != QFileInfo(absolutePath).canonicalFilePath())
        r.administratorStep =
            QStringLiteral("sudo mkdir -p %1 && sudo ln -sfn %2 %3")
                .arg(shellQuote(env.xfceProgramFolder), shellQuote(absolutePath), shellQuote(link));
    const QByteArray entry = xfceScreensaverDesktopEntry(absolutePath);
    if (QFileInfo::exists(r.settingsFile) && readWhole(r.settingsFile) == entry)
        return r;
    writeWhole(r.settingsFile, entry);
    r.changed = true;
    return r;
}

// Desktop entry values: backslash escapes for the characters the format
// reserves.
QString desktopString(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// One argument of an Exec line: quoted when it holds a reserved character,
// with the characters that stay special inside quotes escaped, and "%" doubled
// so it is never taken for a field code.
QString execArgument(const QString& arg) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = arg.isEmpty();
    for (QChar c : arg)
        if (reserved.contains(c))
            quote = true;
    QString out;
    for (QChar c : arg) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        out += c;
        if (c == u'%')
            out += u'%';
    }
    return quote ? u'"' + out + u'"' : out;
}

} // namespace

ScreensaverEnvironment ScreensaverEnvironment::current() {
    ScreensaverEnvironment env;
    env.homeDir = QDir::homePath();
    env.dataHomeDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString path = qEnvironmentVariable("PATH");
    env.searchPath = path.split(u':', Qt::SkipEmptyParts);
    env.appDefaults = {QStringLiteral("/etc/X11/app-defaults/XScreenSaver"),
                       QStringLiteral("/usr/share/X11/app-defaults/XScreenSaver")};
    return env;
}

QString ScreensaverInstallResult::message() const {
    const QString name = displayName(screensaverFile);
    if (registrations.isEmpty())
        return QStringLiteral("No screensaver program was found. Install xscreensaver or "
                              "xfce4-screensaver, then "
                              "install \"%1\" again.")
            .arg(name);
    QStringList lines;
    for (const ScreensaverRegistration& r : registrations) {
        if (r.program == kXscreensaver)
            lines << (r.changed
                          ? QStringLiteral("Added \"%1\" to the xscreensaver programs list in "
                                           "%2. Choose it in xscreensaver's settings.")
                          : QStringLiteral("\"%1\" is already in the xscreensaver programs "
                                           "list in %2."))
                         .arg(name, r.settingsFile);
        else if (r.administratorStep.isEmpty())
            lines << (r.changed ? QStringLiteral("Registered \"%1\" with xfce4-screensaver in %2. "
                                                 "Choose it in the screensaver preferences.")
                                : QStringLiteral("\"%1\" is already registered with "
                                                 "xfce4-screensaver in %2."))
                         .arg(name, r.settingsFile);
        else
            lines << (r.changed ? QStringLiteral("Registered \"%1\" with xfce4-screensaver in %2.")
                                : QStringLiteral("\"%1\" is already registered with "
                                                 "xfce4-screensaver in %2."))
                         .arg(name, r.settingsFile)
                  << QStringLiteral("xfce4-screensaver runs only programs in its own folder, so "
                                    "an administrator must link the show there once:")
                  << QStringLiteral("    ") + r.administratorStep
                  << QStringLiteral("Then choose it in the screensaver preferences.");
    }
    return lines.join(u'\n');
}

QString shellQuote(const QString& path) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@%=-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    quoted.replace(u'\'', QLatin1String("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString xscreensaverEntry(const QString& absolutePath) {
    // GL: asks xscreensaver for a window that OpenGL can draw in, which the
    // engine needs.
    return QStringLiteral("GL: \"Parvell: %1\" %2 -root")
        .arg(displayName(absolutePath), shellQuote(absolutePath));
}

std::optional<QByteArray> addXscreensaverProgram(const QByteArray& settings,
                                                 const QString& absolutePath,
                                                 const QByteArray& defaultPrograms) {
    const QByteArray entry = QFile::encodeName(xscreensaverEntry(absolutePath));
    const QByteArray word = QFile::encodeName(shellQuote(absolutePath));
    QList<QByteArray> lines = settings.split('\n');
    const qsizetype start = findResource(lines, programsHeader());
    if (start >= 0) {
        const qsizetype end = resourceEnd(lines, start);
        for (qsizetype i = start; i <= end; ++i)
            if (runsFile(lines.at(i), word))
                return std::nullopt;
        appendEntry(lines, start, entry);
        return lines.join('\n');
    }

    // No list of the user's own: start it from the system's, or xscreensaver
    // would offer nothing but this one screensaver.
    QByteArray block = defaultPrograms;
    const qsizetype star = block.indexOf('*');
    const qsizetype colon = block.indexOf(':');
    if (star >= 0 && star < colon)
        block.remove(star, 1);
    if (block.trimmed().isEmpty())
        block = "programs:";
    QList<QByteArray> blockLines = block.split('\n');
    while (blockLines.size() > 1 && blockLines.last().trimmed().isEmpty())
        blockLines.removeLast();
    appendEntry(blockLines, 0, entry);

    QByteArray out = settings;
    if (!out.isEmpty()) {
        if (!out.endsWith('\n'))
            out += '\n';
        out += '\n';
    }
    out += blockLines.join('\n') + '\n';
    return out;
}

QByteArray defaultProgramsResource(const QByteArray& appDefaults) {
    static const QRegularExpression header(QStringLiteral("^\\s*\\*programs\\s*:"));
    const QList<QByteArray> lines = appDefaults.split('\n');
    const qsizetype start = findResource(lines, header);
    if (start < 0)
        return QByteArray();
    const qsizetype end = resourceEnd(lines, start);
    return lines.mid(start, end - start + 1).join('\n') + '\n';
}

QByteArray xfceScreensaverDesktopEntry(const QString& absolutePath) {
    const QString name = displayName(absolutePath);
    QString text;
    text += QLatin1String("[Desktop Entry]\n");
    text += QLatin1String("Type=Application\n");
    text += QStringLiteral("Name=%1\n").arg(desktopString(name));
    text += QStringLiteral("Comment=Parvell slideshow %1\n").arg(desktopString(absolutePath));
    // A bare name: xfce4-screensaver refuses a full path outside its own
    // program folder and looks a bare name up there.
    text += QStringLiteral("Exec=%1 -root\n")
                .arg(desktopString(execArgument(xfceScreensaverProgramName(absolutePath))));
    text += QLatin1String("StartupNotify=false\n");
    text += QLatin1String("Terminal=false\n");
    // Listed by the screensaver settings, not in the applications menu.
    text += QLatin1String("NoDisplay=true\n");
    text += QLatin1String("Categories=Screensaver;\n");
    // Screensaver is a reserved category: the entry must name its desktop.
    text += QLatin1String("OnlyShowIn=XFCE;\n");
    return text.toUtf8();
}

QString xfceScreensaverDesktopFileName(const QString& absolutePath) {
    return xfceScreensaverProgramName(absolutePath) + QStringLiteral(".desktop");
}

QString xfceScreensaverProgramName(const QString& absolutePath) {
    // The path's hash keeps two shows of the same name in different folders
    // apart, and gives the same name again for the same show.
    QString base;
    for (QChar c : displayName(absolutePath))
        base += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_' ? c : u'_';
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(absolutePath), QCryptographicHash::Sha1)
            .toHex()
            .left(8);
    return QStringLiteral("parvell-%1-%2").arg(base, QString::fromLatin1(hash));
}

ScreensaverInstallResult installScreensaver(const QString& screensaverFile,
                                            const ScreensaverEnvironment& env) {
    const QFileInfo fi(screensaverFile);
    if (screensaverFile.isEmpty() || !fi.exists())
        throw TProjectError(QStringLiteral("Screensaver file not found: %1").arg(screensaverFile));
    const QString absolutePath = QDir::cleanPath(fi.absoluteFilePath());
    if (fi.isDir())
        throw TProjectError(
            QStringLiteral("%1 is a folder, not a screensaver file").arg(absolutePath));
    // A screensaver program here would only fail to start it, every time
    // the screen blanks.
    if (IsWindowsProgramFile(absolutePath))
        throw TProjectError(WindowsInstallInstructions(absolutePath));
    if (!fi.isExecutable())
        throw TProjectError(
            QStringLiteral("%1 cannot be run: it is not executable. Compile it with Parvell, or "
                           "make it executable (chmod +x), then try again")
                .arg(absolutePath));
    const QString unsafe = commandLineSafetyError(absolutePath);
    if (!unsafe.isEmpty())
        throw TProjectError(unsafe);

    ScreensaverInstallResult result;
    result.screensaverFile = absolutePath;
    const bool xscreensaver = hasProgram(kXscreensaver, env) ||
                              QFileInfo::exists(QDir(env.homeDir).filePath(".xscreensaver"));
    if (xscreensaver)
        result.registrations << registerWithXscreensaver(absolutePath, env);
    if (hasProgram(kXfce, env))
        result.registrations << registerWithXfce(absolutePath, env);
    return result;
}

} // namespace parvell
