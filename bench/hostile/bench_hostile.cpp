// bench_hostile [PARVELL [LIMIT_MB]]
//   Builds hostile inputs of at most 1 MB each in a temporary folder, runs
//   parvell --list, --verify and --extract on every archive (and --build on
//   every project), and prints each run's peak memory against LIMIT_MB
//   (default 64) with its time and exit status. The same archives are also
//   opened in this program the way the screensaver engine opens its own
//   file before the show starts ("engine").
// bench_hostile --engine FILE
//   That opening alone; used by the run above.

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveReaderQt.h"
#include "showcore/ShowSource.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Bounds the bytes written out, not the file length: a project made longer with a hole still
// counts by its few real bytes. The key loop stops by it; main only prints a note when an input
// exceeds it.
constexpr qint64 kMaxInput = 1024 * 1024;

// No bounds check: the array must already hold at least `at` + 4 bytes.
void put32(QByteArray& bytes, qint64 at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
}

// Deflates `total` bytes made by repeating `pattern`, at level 9, without
// holding them: a small stream that stands for a huge content.
QByteArray deflateRepeated(const QByteArray& pattern, qint64 total) {
    // The zeroed struct leaves the allocator pointers null, which makes zlib use its own defaults.
    z_stream zs{};
    deflateInit(&zs, 9);
    QByteArray chunk;
    // The loop overshoots 1 MiB and the cut below goes back to whole patterns, so chunks join
    // without a seam: 532-byte records give 1971 * 532 = 1,048,572 bytes. An empty pattern would
    // never end the loop.
    while (chunk.size() < (1 << 20))
        chunk += pattern;
    chunk.truncate((1 << 20) / pattern.size() * pattern.size());
    QByteArray out;
    std::vector<char> buffer(1 << 16);
    qint64 left = total;
    for (;;) {
        const qint64 give = std::min<qint64>(left, chunk.size());
        zs.next_in = reinterpret_cast<Bytef*>(chunk.data());
        zs.avail_in = uInt(give);
        left -= give;
        // Z_FINISH may go only with the last piece; after it no more input is accepted. A total of
        // 0 finishes at once with an empty stream.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        // A completely filled buffer may mean more output is waiting, so deflate runs again until
        // it leaves room. Only then may next_in move to the next piece.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
            zs.avail_out = uInt(buffer.size());
            rc = deflate(&zs, flush);
            out.append(buffer.data(), qsizetype(buffer.size() - zs.avail_out));
        } while (zs.avail_out == 0);
        if (rc == Z_STREAM_END)
            break;
    }
    deflateEnd(&zs);
    return out;
}

// Builds one fixed-length registry record: a length byte, the name, four 32-bit fields and the raw
// flag. For "a.png" byte 0 is 5 and bytes 1 to 5 hold the text. The length byte limits names to
// 255 bytes.
QByteArray record(const QByteArray& name, qint32 size, qint32 stored, qint32 offset, quint32 crc,
                  bool raw) {
    QByteArray r(TZLBEntry::RecordSize, '\0');
    r[0] = char(name.size());
    // Replaces as many bytes as it inserts, so the record keeps its length and the offsets below
    // hold.
    r.replace(1, name.size(), name);
    put32(r, 512, quint32(size));
    put32(r, 516, quint32(stored));
    put32(r, 520, quint32(offset));
    put32(r, 524, crc);
    r[528] = raw ? 1 : 0;
    return r;
}

// Data area, registry (compressed when `registrySize` > 0, as given) and a
// trailer whose CRC fits, so that only what the case means is hostile.
QByteArray archive(const QByteArray& data, const QByteArray& registry, qint32 count,
                   bool compressed) {
    QByteArray trailer(TZLBTrailer::Size, '\0');
    // The count is taken as given and never compared with the registry, which lets a case state a
    // false one.
    put32(trailer, 4, quint32(count));
    put32(trailer, 8, 1);
    put32(trailer, 12, compressed ? quint32(registry.size()) : 0);
    put32(trailer, 16, quint32(data.size()));
    trailer[20] = compressed ? 1 : 0;
    QByteArray bytes = data + registry;
    // The CRC covers data and registry but not the trailer, so it can be stored in the trailer
    // afterwards.
    put32(trailer, 0,
          quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()))));
    return bytes + trailer;
}

// Filled by position in hostileInputs, so the order of the fields matters. `name` also becomes the
// file name in the temporary folder.
struct Input {
    QString name;
    QString what;
    QByteArray bytes;
    qint64 sparseSize = 0; // a project file made this long with a hole
    // Selects the .pvpr ending and --build; otherwise the file is a .scr that is listed, verified,
    // extracted and opened as the engine does.
    bool project = false;
};

QList<Input> hostileInputs() {
    QList<Input> inputs;
    // As many records as a 1 MB stream can inflate to.
    const qint32 many = 1950000;
    {
        // At 532 bytes a record this makes 1,037,400,000 zero bytes, which deflate can shrink
        // about a thousandfold, to roughly 1 MB.
        const QByteArray zero(TZLBEntry::RecordSize, '\0');
        inputs.append({"empty-records", "registry inflating to 1.95 million empty records",
                       archive({}, deflateRepeated(zero, qint64(many) * zero.size()), many, true)});
    }
    {
        // Named records compress less well than zero ones.
        const qint32 named = 640000;
        // Size, stored size and CRC agree with each other, as the CRC-32 of no bytes is 0. What
        // strains the reader is the number of entries and the repeated name.
        const QByteArray rec = record("a.png", 0, 0, 0, 0, true);
        inputs.append({"empty-entries", "640,000 empty raw entries, all named a.png",
                       archive({}, deflateRepeated(rec, qint64(named) * rec.size()), named, true)});
    }
    {
        const QByteArray zero(TZLBEntry::RecordSize, '\0');
        inputs.append(
            {"count-off", "registry of 1.95 million records, trailer count one lower",
             archive({}, deflateRepeated(zero, qint64(many) * zero.size()), many - 1, true)});
    }
    {
        // One record of 532 bytes. Memory reserved by the claimed count would come to
        // 2,147,483,647 * 532 bytes, over 1.1 TB.
        const QByteArray registry = deflateRepeated(QByteArray(TZLBEntry::RecordSize, '\0'), 532);
        inputs.append({"huge-count", "trailer count 2^31-1 over a one-record registry",
                       archive({}, registry, 0x7fffffff, true)});
    }
    {
        // Stored bytes that inflate to 1 GB, for an entry said to hold 100.
        const QByteArray stream = deflateRepeated(QByteArray(1, 'z'), qint64(1000) * 1000 * 1000);
        // The CRC is right for the first 100 bytes, so a check that stopped there would not notice
        // that the stream runs on.
        const QByteArray rec = record(
            "Options.ini", 100, qint32(stream.size()), 0,
            quint32(crc32(0, reinterpret_cast<const Bytef*>(QByteArray(100, 'z').data()), 100)),
            false);
        inputs.append({"inflates-past-size", "entry of 100 bytes whose stream inflates to 1 GB",
                       archive(stream, deflateRepeated(rec, rec.size()), 1, true)});
    }
    {
        const QByteArray stream = deflateRepeated(QByteArray(1, 'z'), 1000);
        // The stream gives only 1000 bytes against the 2,147,483,647 claimed, so a buffer sized
        // from the claim would be nearly all waste.
        const QByteArray rec = record("big.png", 0x7fffffff, qint32(stream.size()), 0, 0, false);
        inputs.append({"claims-2GiB", "entry said to hold 2 GiB, stored in 20 bytes",
                       archive(stream, deflateRepeated(rec, rec.size()), 1, true)});
    }
    {
        Input in{
            "project-100MB", "project file of 100 MB, all but 1 KB a hole", {}, 100 << 20, true};
        // Only this text is held here; main lengthens the file to 104,857,600 bytes, and the hole
        // reads as zeros.
        in.bytes = "[Header]\r\nNumber=1\r\n[Files]\r\n0=/none.jpg\r\n";
        inputs.append(in);
    }
    {
        // As many distinct keys as 1 MB holds: the dearest text to parse.
        Input in{"project-keys", "project file of 1 MB of short distinct keys", {}, 0, true};
        in.bytes = "[Header]\r\nNumber=1\r\n[Files]\r\n0=/none.jpg\r\n[Keys]\r\n";
        // Keys count in base 36, so 35 gives "z" and 36 gives "10". They stay within 4 characters
        // here, so a line takes at most 7 bytes and the margin of 16 keeps the text below the
        // limit.
        for (int i = 0; in.bytes.size() < kMaxInput - 16; ++i)
            in.bytes += QByteArray::number(i, 36) + "=\r\n";
        inputs.append(in);
    }
    return inputs;
}

struct Run {
    int status = -1;
    long peakKb = 0;
    double seconds = 0;
};

// Forks, runs the program with its output discarded and waits for it, so runs never overlap and
// the time covers start to exit.
Run runQuiet(const QString& program, const QStringList& args) {
    std::vector<QByteArray> owned{QFile::encodeName(program)};
    for (const QString& a : args)
        owned.push_back(QFile::encodeName(a));
    // These pointers lead into the buffers of `owned`, which must stay unchanged until execv. The
    // null at the end is how execv finds the last argument.
    std::vector<char*> argv;
    for (QByteArray& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    // Resource figures survive execv, so memory this process holds at the fork can show up in the
    // child's peak. Large contents must not be kept here.
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // Lets the program start without a display, whatever platform the caller's environment
        // names.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the parent; 127 is the shell's code for a command that cannot be found.
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    // wait4 reports this child alone, whereas RUSAGE_CHILDREN would give the largest peak of all
    // children so far.
    wait4(pid, &status, 0, &usage);
    run.seconds = double(timer.elapsed()) / 1000.0;
    // Linux gives ru_maxrss in kilobytes, which the comparisons in main rely on.
    run.peakKb = usage.ru_maxrss;
    // A child ended by a signal shows as 128 plus its number, as in a shell: signal 9 gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// Gives 0 for a show with pictures, 3 for one without and 1 when opening throws. main starts it in
// a process of its own, so that its peak can be measured separately.
int engineOpening(const QString& path) {
    try {
        const auto show = parvell::show::openShowSource(
            std::filesystem::path(QFile::encodeName(path).toStdString()));
        return show->pictures.empty() ? 3 : 0;
    } catch (const std::exception&) {
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--engine"))
        return engineOpening(args[1]);

    const QString parvell = args.value(0, QStringLiteral(PARVELL_BIN));
    // Text that is not a number gives 0, and every run then counts as over.
    const long limitMb = args.value(1, QStringLiteral("64")).toLong();
    QTextStream out(stdout);
    QTemporaryDir dir;
    // Status 2 keeps a bench that could not start apart from 1, which means a command went over
    // the limit.
    if (!dir.isValid() || !QFile::exists(parvell)) {
        out << "cannot run: no temporary folder or no " << parvell << "\n";
        return 2;
    }

    out << "Peak memory of each run against " << limitMb << " MB (" << parvell << ")\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg("input", -20)
               .arg("command", -10)
               .arg("exit", 4)
               .arg("peak MB", 8)
               .arg("seconds", 8)
               .arg("");
    int over = 0;
    for (const Input& in : hostileInputs()) {
        const QString path = dir.filePath(in.name + (in.project ? ".pvpr" : ".scr"));
        {
            // The inner block closes the file, so its content is written out before a child opens
            // it.
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(in.bytes);
            if (in.sparseSize > 0)
                f.resize(in.sparseSize);
        }
        out << "\n" << in.name << ": " << in.what << " (" << in.bytes.size() << " bytes written)\n";
        if (in.bytes.size() > kMaxInput)
            out << "  (larger than 1 MB)\n";
        QList<QPair<QString, QStringList>> runs;
        if (in.project) {
            runs.append({"--build", {"--build", path, "--output", dir.filePath("out.scr")}});
        } else {
            runs.append({"--list", {"--list", path}});
            runs.append({"--verify", {"--verify", path}});
            runs.append({"--extract", {"--extract", path, dir.filePath("x-" + in.name)}});
        }
        for (const auto& [label, commandArgs] : runs) {
            const Run r = runQuiet(parvell, commandArgs);
            // Only memory decides: 64 MB is 65,536 KB, and exactly that much still passes. The
            // exit status is shown but not judged, since a hostile file may rightly be refused.
            const bool tooMuch = r.peakKb > limitMb * 1024;
            over += tooMuch ? 1 : 0;
            out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                       .arg("", -20)
                       .arg(label, -10)
                       .arg(r.status, 4)
                       .arg(double(r.peakKb) / 1024.0, 8, 'f', 1)
                       .arg(r.seconds, 8, 'f', 2)
                       .arg(tooMuch ? "OVER" : "ok");
            out.flush();
        }
        // Clears what --extract wrote before the next input; for a project there is no such
        // folder.
        QDir(dir.filePath("x-" + in.name)).removeRecursively();
        if (!in.project) {
            // Starts this same program with --engine. Its limit is a fixed 300 MB, and going over
            // it changes neither `over` nor the exit status.
            const Run r = runQuiet(app.applicationFilePath(), {"--engine", path});
            out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                       .arg("", -20)
                       .arg("engine", -10)
                       .arg(r.status, 4)
                       .arg(double(r.peakKb) / 1024.0, 8, 'f', 1)
                       .arg(r.seconds, 8, 'f', 2)
                       .arg(r.peakKb > 300 * 1024 ? "OVER the engine's 300 MB"
                                                  : "ok (engine: 300 MB)");
        }
        QFile::remove(path);
    }
    out << "\n"
        << (over == 0 ? "every command within " : "commands over ") << limitMb << " MB: " << over
        << "\n";
    return over == 0 ? 0 : 1;
}
