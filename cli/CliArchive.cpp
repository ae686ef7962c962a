/*
 * Lists, verifies and extracts archives for the command line. Each command goes through
 * onStdStreams to a worker that takes its streams as parameters and returns the exit code, 0 or 1.
 * The workers open an ArchiveReader and let it hand over the entries one at a time. In verifying
 * and extracting, an ArchiveError from a single entry is reported and counted and the walk goes
 * on; exceptions that reach the worker end the command.
 */
#include "cli/CliArchive.h"

#include "archive/ArchiveReaderQt.h"
#include "project/uFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTextStream>

#include <cstdio>

namespace parvell::cli {

namespace {

// Takes the content of an entry while it is checked and throws it away.
class Discard : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Claims every byte as taken, so the reader never sees a short write and goes through the
    // whole entry.
    qint64 writeData(const char*, qint64 size) override { return size; }
};

bool expectArgs(const QStringList& args, int count, const char* shape, QTextStream& err) {
    if (args.size() == count)
        return true;
    err << "Usage: parvell " << shape << "\n";
    return false;
}

QString what(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// The file name an entry may be written under: the part after the last "/",
// and nothing that could name another folder.
QString safeName(const ArchiveEntryInfo& entry) {
    // The folder part is cut first and the rest checked after, so "sub/.." becomes ".." and is
    // refused. An empty result means the entry has no usable name.
    const QString name = ExtractFileName(entry.name);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QChar(0)))
        return {};
    return name;
}

QString countText(qsizetype count) {
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

// Both streams flush when they go out of scope, after the command has returned its code.
template <typename F> int onStdStreams(const QStringList& args, F command) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    return command(args, out, err);
}

} // namespace

int listArchive(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (!expectArgs(args, 1, "--list FILE", err))
        return 1;
    try {
        const ArchiveReader reader(args[0], ArchiveReader::Entries::Check);
        out << QStringLiteral("%1 %2 %3 %4  %5\n")
                   .arg(QStringLiteral("Size"), 10)
                   .arg(QStringLiteral("Stored"), 10)
                   .arg(QStringLiteral("Form"), -10)
                   .arg(QStringLiteral("CRC"), -8)
                   .arg(QStringLiteral("Name"));
        // Lines are written as entries arrive, with no list kept here. If the reader throws
        // midway, the lines already written stay and the status is 1.
        reader.forEachEntry([&](int, const ArchiveEntryInfo& e) {
            // The name must be the last argument: a "%1" inside it would be filled in by any later
            // arg(). The CRC is padded to eight hex digits, so 0x1a2b shows as 00001a2b.
            out << QStringLiteral("%1 %2 %3 %4  %5\n")
                       .arg(e.size, 10)
                       .arg(e.storedSize, 10)
                       .arg(e.compressed ? QStringLiteral("compressed") : QStringLiteral("raw"),
                            -10)
                       .arg(e.crc, 8, 16, QLatin1Char('0'))
                       .arg(printableName(e.path + e.name));
        });
        out << countText(reader.entryCount()) << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << what(e) << "\n";
        return 1;
    }
}

int verifyArchive(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (!expectArgs(args, 1, "--verify FILE", err))
        return 1;
    try {
        const ArchiveReader reader(args[0], ArchiveReader::Entries::Check);
        int problems = 0;
        // Caught separately so that a wrong archive CRC counts as one problem and the entries are
        // still checked.
        try {
            reader.verifyArchiveCrc();
        } catch (const ArchiveError& e) {
            err << what(e) << "\n";
            ++problems;
        }
        Discard sink;
        // QIODevice refuses writes until it is opened, even though nothing is stored.
        sink.open(QIODevice::WriteOnly);
        reader.forEachEntry([&](int i, const ArchiveEntryInfo& entry) {
            try {
                reader.readEntryTo(i, entry, sink);
            } catch (const ArchiveError& e) {
                err << what(e) << "\n";
                ++problems;
            }
        });
        if (problems > 0) {
            err << args[0] << ": damaged (" << problems
                << (problems == 1 ? " problem" : " problems") << ")\n";
            return 1;
        }
        out << args[0] << ": sound, " << countText(reader.entryCount()) << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << what(e) << "\n";
        return 1;
    }
}

namespace {

// Writes one entry into `dir` under its name part; false, said on `err`,
// when it is skipped or cannot be written whole.
bool extractEntry(const ArchiveReader& reader, const QString& archive, const QDir& dir, int i,
                  const ArchiveEntryInfo& entry, QTextStream& out, QTextStream& err) {
    const QString name = safeName(entry);
    if (name.isEmpty()) {
        err << archive << ": entry " << i + 1 << " (\"" << printableName(entry.name)
            << "\") has no usable file name; skipped\n";
        return false;
    }
    // Such a name would reach the terminal with every later listing of the
    // folder.
    if (hasControlCharacters(name)) {
        err << archive << ": entry " << i + 1 << " (\"" << printableName(entry.name)
            << "\") has control characters in its name; skipped\n";
        return false;
    }
    // The name has no folder part by now, so the target lies directly in `dir`. Of several entries
    // with one name the first written stays; later ones are refused as existing.
    const QString target = dir.filePath(name);
    QFile file(target);
    // NewOnly refuses any existing file or link, so nothing is overwritten
    // and no link can redirect the write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to give
        // the right reason.
        err << target << ": "
            << (QFileInfo::exists(target) || QFileInfo(target).isSymLink()
                    ? QStringLiteral("already exists; not overwritten")
                    : file.errorString())
            << "\n";
        return false;
    }
    try {
        reader.readEntryTo(i, entry, file);
        // QFile buffers its writes, so a full disk may show only here. Throwing sends this failure
        // through the same cleanup as a damaged entry.
        if (!file.flush())
            throw ArchiveError(
                (target + QStringLiteral(": cannot be written: ") + file.errorString())
                    .toStdString());
        file.close();
        out << target << " (" << entry.size << " bytes)\n";
        return true;
    } catch (const ArchiveError& e) {
        file.close();
        // Removes the incomplete file. NewOnly made sure this call created it, so no earlier file
        // is lost.
        file.remove();
        err << what(e) << "\n";
        return false;
    }
}
} // namespace

int extractArchive(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (!expectArgs(args, 2, "--extract FILE DIR", err))
        return 1;
    try {
        // The archive is opened before the folder is made, so one that cannot be opened leaves no
        // new folder behind.
        const ArchiveReader reader(args[0], ArchiveReader::Entries::Check);
        const QString dirPath = args[1];
        if (!QDir().mkpath(dirPath) || !QFileInfo(dirPath).isDir()) {
            err << dirPath << ": cannot create the folder\n";
            return 1;
        }
        const QDir dir(dirPath);
        int problems = 0;
        // A skipped or failed entry does not stop the others, but a single one is enough to make
        // the status 1.
        reader.forEachEntry([&](int i, const ArchiveEntryInfo& entry) {
            if (!extractEntry(reader, args[0], dir, i, entry, out, err))
                ++problems;
        });
        return problems > 0 ? 1 : 0;
    } catch (const std::exception& e) {
        err << what(e) << "\n";
        return 1;
    }
}

int listCommand(const QStringList& args) {
    return onStdStreams(args, listArchive);
}

int verifyCommand(const QStringList& args) {
    return onStdStreams(args, verifyArchive);
}

int extractCommand(const QStringList& args) {
    return onStdStreams(args, extractArchive);
}

} // namespace parvell::cli
