/*
 * Builds a screensaver from a project file without a window. The arguments are parsed into
 * BuildArgs, the project is read, and requestFor merges the two into a TBuildRequest in which the
 * command line wins over the project. BuildScreensaver then does the work and calls back with byte
 * counts that feed the progress line, if there is one. That line has to be cleared before any
 * other text is printed after the build has started. Parsing helpers return an error text, empty
 * for success, and the outcome leaves through say(), which prints it and passes on the exit
 * status.
 */
#include "cli/CliBuild.h"

#include "cli/ProgressLine.h"
#include "fitting/FitPicture.h"
#include "project/BuildScreensaver.h"
#include "project/FileNameText.h"
#include "project/ProjectFile.h"

#include <QFileInfo>
#include <QTextStream>

#include <exception>
#include <optional>

#include <unistd.h>

namespace parvell::cli {

namespace {

const char kUsage[] =
    "Usage: parvell --build PROJECT [--output FILE] [--force] [--fit WIDTHxHEIGHT|off]\n"
    "                            [--platform linux|windows] [--quiet]\n";

// The optional members keep "not given" apart from a given value, so that requestFor knows when to
// fall back on the project. An option given twice keeps its last value.
struct BuildArgs {
    QString project;
    std::optional<QString> output;
    bool force = false;       // replace an output file that is not a screensaver
    bool quiet = false;       // errors only
    std::optional<QSize> fit; // for this build only; invalid: off; unset: as the project says
    std::optional<TScreensaverPlatform> platform; // this build only; the project keeps its own
};

// Returns an error text for a size --fit cannot take.
QString parseFit(const QString& text, BuildArgs& parsed) {
    // An invalid size stands for "off" and is accepted only when the text is not blank. So
    // "--fit=" is an error instead of silently turning fitting off.
    parsed.fit = ParseFitSize(text);
    if (parsed.fit && (parsed.fit->isValid() || !text.trimmed().isEmpty()))
        return QString();
    return QStringLiteral("--fit needs a size such as 1920x1080 (each side %1 to %2) or off, "
                          "not \"%3\"")
        .arg(kMinFitSide)
        .arg(kMaxFitSide)
        .arg(text);
}

QString parsePlatform(const QString& value, BuildArgs& parsed) {
    parsed.platform = ParseScreensaverPlatform(value);
    if (!parsed.platform)
        return QStringLiteral("Unknown platform \"%1\": --platform takes linux or windows")
            .arg(value);
    return QString();
}

// Returns an error text, or an empty string when the arguments are sound.
QString parse(const QStringList& args, BuildArgs& parsed) {
    bool optionsEnded = false; // after "--", a name may start with a dash
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (optionsEnded) {
            if (!parsed.project.isEmpty())
                return QStringLiteral("Only one project can be built at a time");
            parsed.project = a;
        } else if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (a == QLatin1String("--output")) {
            if (i + 1 >= args.size())
                return QStringLiteral("--output needs a file name");
            // The next argument is taken as the value whatever it looks like: "--output --force"
            // names a file "--force" and does not set force. The increment keeps the loop from
            // reading it again.
            parsed.output = args.at(++i);
        } else if (a.startsWith(QLatin1String("--output="))) {
            // "--output=" is 9 characters long; the 11 used for "--platform=" below is found the
            // same way.
            parsed.output = a.mid(9);
        } else if (a == QLatin1String("--platform")) {
            if (i + 1 >= args.size())
                return QStringLiteral("--platform needs linux or windows");
            const QString problem = parsePlatform(args.at(++i), parsed);
            if (!problem.isEmpty())
                return problem;
        } else if (a.startsWith(QLatin1String("--platform="))) {
            const QString problem = parsePlatform(a.mid(11), parsed);
            if (!problem.isEmpty())
                return problem;
        } else if (a == QLatin1String("--force")) {
            parsed.force = true;
        } else if (a == QLatin1String("--fit") || a.startsWith(QLatin1String("--fit="))) {
            if (a == QLatin1String("--fit") && i + 1 >= args.size())
                return QStringLiteral("--fit needs a size such as 1920x1080, or off");
            // "--fit" has 5 characters, so anything longer is the "--fit=" form with its value
            // from position 6 on. The bare form uses the next argument, which the check above has
            // shown to exist.
            const QString problem = parseFit(a.size() > 5 ? a.mid(6) : args.at(++i), parsed);
            if (!problem.isEmpty())
                return problem;
        } else if (a == QLatin1String("--quiet") || a == QLatin1String("-q")) {
            parsed.quiet = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            // Only two dashes mark an unknown option. A word such as "-x" falls through and is
            // taken as the project name.
            return QStringLiteral("Unknown option %1").arg(a);
        } else if (parsed.project.isEmpty()) {
            parsed.project = a;
        } else {
            return QStringLiteral("Only one project can be built at a time");
        }
    }
    if (parsed.project.isEmpty())
        return QStringLiteral("No project file given");
    return QString();
}

// A stored or given name goes through the output edit's rules, as it does
// when the window loads the project and Compile reads the edit.
QString throughOutputEdit(const QString& name) {
    return ReadFileNameText(FileNameToText(name));
}

// What the window's Compile would build for this project.
TBuildRequest requestFor(const BuildArgs& parsed, const TProjectData& project,
                         const QString& stubFileName) {
    TBuildRequest request;
    request.ProjectFileName = parsed.project;
    request.Paths = project.Paths;
    request.StubFileName = stubFileName;
    request.ReplaceForeignOutput = parsed.force;
    request.Platform = parsed.platform.value_or(project.Options.Platform);
    // With neither --output nor options read from the project, OutputName keeps its default.
    if (parsed.output)
        request.OutputName = throughOutputEdit(*parsed.output);
    else if (project.OptionsRead)
        request.OutputName = throughOutputEdit(project.Options.Output);
    // "--fit off" holds an invalid size, which still counts as given. It therefore overrides a
    // project that asks for 1280x720, whereas leaving --fit out uses the project's size. A default
    // QSize is invalid and so means no fitting.
    request.FitInside =
        parsed.fit.value_or(project.OptionsRead ? project.Options.FitPictures : QSize());
    if (request.FitInside.isValid())
        request.FitPicture = fitting::fitPicture;
    return request;
}

// Returns the status it was given, so that a caller can print and leave in one statement.
int say(QTextStream& stream, const QString& text, int status) {
    stream << text << "\n";
    stream.flush();
    return status;
}

// Builds with a progress line on `err` when it is a terminal.
int build(const QStringList& args, const QString& stubFileName, QTextStream& out, QTextStream& err,
          bool terminal) {
    BuildArgs parsed;
    const QString problem = parse(args, parsed);
    // The usage text ends in a newline and say() adds one, so the last character is dropped to
    // avoid a blank line.
    if (!problem.isEmpty())
        return say(err, problem + "\n" + QString::fromLatin1(kUsage).chopped(1), 1);

    // Declared outside the try block so that the handler can still wipe a half-drawn line before
    // printing the error. It stays empty when there is no terminal or --quiet is given.
    std::optional<TerminalProgress> progress;
    if (terminal && !parsed.quiet)
        progress.emplace(err, terminalWidth());
    const auto clearProgress = [&] {
        if (progress)
            progress->clear();
    };
    try {
        const QFileInfo info(parsed.project);
        if (!info.exists() || info.isDir())
            return say(err,
                       QStringLiteral("Cannot open file %1: %2")
                           .arg(parsed.project, info.isDir() ? QStringLiteral("it is a folder")
                                                             : QStringLiteral("no such file")),
                       1);
        const TProjectData project = ReadProjectFile(parsed.project);
        TBuildRequest request = requestFor(parsed, project, stubFileName);
        // The callback refers to the local `progress`, so it must not be called after this
        // function returns.
        if (progress)
            request.OnBytes = [&](const TBuildBytes& b) {
                progress->show(b.File, b.Done, b.Total);
            };
        const TBuildResult result = BuildScreensaver(request);
        clearProgress();
        // Comes before the test for --quiet, because a refused output file is an error and has to
        // be reported even then.
        if (result.Status == TBuildStatus::OutputNotAScreensaver)
            return say(err,
                       QStringLiteral("%1 exists and is not a screensaver; nothing was written. "
                                      "Give --force to replace it.")
                           .arg(result.OutputFileName),
                       1);
        if (parsed.quiet)
            return 0;
        if (!result.Built)
            return say(
                err, QStringLiteral("Nothing built: %1 lists no pictures").arg(parsed.project), 0);
        return say(out, result.Report, 0);
    } catch (const std::exception& e) {
        clearProgress();
        return say(err, QString::fromUtf8(e.what()), 1);
    }
}

} // namespace

int runBuild(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Standard error is the stream tested, since the progress line goes there; redirecting
    // standard output does not turn it off.
    return build(args, DefaultStubFileName(), out, err, ::isatty(STDERR_FILENO) == 1);
}

int runBuild(const QStringList& args, const QString& stubFileName, QTextStream& out,
             QTextStream& err) {
    return build(args, stubFileName, out, err, false);
}

} // namespace parvell::cli
