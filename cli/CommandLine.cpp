/*
 * Decides from the first argument whether a command runs without the window, and runs it. A table
 * pairs each option with a function, and find() looks the option up for both handles() and run().
 * handles() tells whether the arguments belong here, and run() calls the matching function and
 * returns its exit status. The argument list must start at the option itself, without the program
 * name.
 */
#include "cli/CommandLine.h"

#include "cli/CliArchive.h"
#include "cli/CliBuild.h"
#include "cli/CliDesktop.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace parvell::cli {

namespace {

QString usage() {
    return QStringLiteral(
        "Usage:\n"
        "  parvell [PROJECT]                 open the window, optionally on a project\n"
        "  parvell --help                    show this help\n"
        "  parvell --version                 show the version\n"
        "  parvell --build PROJECT [--output FILE] [--force] [--fit WIDTHxHEIGHT|off]\n"
        "                          [--platform linux|windows] [--quiet]\n"
        "                                    build the project's screensaver without a window;\n"
        "                                    --force replaces an output file that is not a\n"
        "                                    screensaver; --fit stores pictures larger than\n"
        "                                    the size (e.g. 1920x1080) fitted inside it, or\n"
        "                                    turns fitting off, for this build only;\n"
        "                                    --platform builds it for Linux or Windows this\n"
        "                                    once, whatever the project says; --quiet (-q)\n"
        "                                    prints only errors. Progress shows on a terminal\n"
        "                                    only. PARVELL_THREADS sets how many threads\n"
        "                                    compress (default: one per core)\n"
        "  parvell --list FILE               list the entries of an archive or screensaver\n"
        "  parvell --verify FILE             check every CRC and size of an archive or "
        "screensaver\n"
        "  parvell --extract FILE DIR        write every entry into DIR, never over a file\n"
        "  parvell --install-screensaver FILE\n"
        "                                    register a built screensaver with xscreensaver\n"
        "                                    and xfce4-screensaver (Linux screensavers only)\n");
}

int printHelp(const QStringList&) {
    QTextStream(stdout) << usage();
    return 0;
}

int printVersion(const QStringList&) {
    QTextStream(stdout) << "Parvell " << QCoreApplication::applicationVersion() << "\n";
    return 0;
}

// `run` receives what follows the option. Its type also picks the overload of runBuild that takes
// only the arguments, so a command added to the table needs this exact signature.
struct Command {
    const char* name;
    int (*run)(const QStringList& rest);
};

// Each window-free command, by the option that starts it.
// clang-format off
const Command commands[] = {
    {"--help", printHelp},
    {"-h", printHelp},
    {"--version", printVersion},
    {"--build", runBuild},
    {"--list", listCommand},
    {"--verify", verifyCommand},
    {"--extract", extractCommand},
    {"--install-screensaver", installScreensaverCli},
};
// clang-format on

const Command* find(const QStringList& args) {
    // Only the first argument counts, and it must match in full: "--list" after a project name is
    // not found, nor is "--list=FILE". The result points into the static table and is null when
    // nothing matches.
    if (args.isEmpty())
        return nullptr;
    for (const Command& c : commands)
        if (args.first() == QLatin1String(c.name))
            return &c;
    return nullptr;
}

} // namespace

// A long option we do not know is a mistyped command, not a project name;
// a lone "--" is what comes before a project whose name starts with a dash.
bool unknownOption(const QStringList& args) {
    return !args.isEmpty() && args.first().startsWith(QLatin1String("--")) &&
           args.first() != QLatin1String("--") && !find(args);
}

// Unknown long options are claimed too, so that run() can report them instead of leaving them to
// be taken as a project.
bool handles(const QStringList& args) {
    return find(args) != nullptr || unknownOption(args);
}

int run(const QStringList& args) {
    const Command* c = find(args);
    // Arguments that handles() would turn down, such as an empty list or a project name, also end
    // here and get the usage text alone with status 2.
    if (!c) {
        QTextStream err(stderr);
        if (unknownOption(args))
            err << "Unknown option " << args.first() << "\n";
        err << usage();
        return 2;
    }
    // Drops the option, so the commands count only their own arguments: "--list a.bin" arrives as
    // one argument, which is what listArchive expects.
    return c->run(args.mid(1));
}

} // namespace parvell::cli
