#include "archive/EntryPipeline.h"

#include "archive/ArchiveOutput.h"
#include "archive/ParallelDeflate.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <deque>
#include <memory>
#include <optional>

namespace parvell::zlb {

namespace {

// Progress is reported per this many bytes of a file's stream written.
constexpr qint64 kReportEvery = BlockSize;

struct BlockInFlight {
    std::future<DeflatedBlock> result;
    qint64 length = 0;
    bool last = false;
};

// One listed file on its way through the pipeline.
struct Pending {
    QString item;
    std::optional<TLeftOutReason> early; // left out before any byte was read
    std::unique_ptr<QFile> file;
    qint64 size = 0;
    BlockMethod method = BlockMethod::Search;

    // Reading side (the newest file).
    qint64 read = 0;
    int blocksMade = 0;
    bool readFailed = false;
    QByteArray dictionary;
    std::deque<BlockInFlight> blocks;

    // Writing side (the oldest file).
    bool started = false;
    bool deflateFailed = false;
    ArchiveOutput::Mark start;
    qint64 written = 0; // bytes of the stream, header included
    qint64 consumed = 0;
    uLong crc = 0;
    uLong adler = 1;

    bool allRead() const { return early || readFailed || (blocksMade > 0 && read == size); }
};

// The same tests, in the same order, as for a file stored alone.
Pending open(const QString& item) {
    Pending p;
    p.item = item;
    const QFileInfo info(item);
    if (!info.isFile()) {
        if (!info.exists())
            p.early = TLeftOutReason::Missing;
        else
            p.early = info.isDir() ? TLeftOutReason::Folder : TLeftOutReason::NotARegularFile;
        return p;
    }
    p.file = std::make_unique<QFile>(item);
    if (!p.file->open(QIODevice::ReadOnly)) {
        p.early = TLeftOutReason::Unreadable;
        p.file.reset();
        return p;
    }
    p.size = p.file->size();
    if (p.size > MaxArchiveSize) {
        p.early = TLeftOutReason::TooLarge;
        p.file.reset();
    }
    return p;
}

class Pipeline {
public:
    Pipeline(const QStringList& items, int level, int threads, ArchiveOutput& out,
             EntryEvents& events)
        : m_items(items), m_level(level), m_workers(threads), m_out(out), m_events(events),
          m_maxInFlight(2 * m_workers.threads() + 2) {}

    void run() {
        for (;;) {
            feed();
            if (m_window.empty())
                return;
            Pending& p = m_window.front();
            if (!p.started && !begin(p)) {
                m_window.pop_front();
                continue;
            }
            if (!p.blocks.empty()) {
                writeBlock(p);
                continue;
            }
            if (p.allRead()) {
                finish(p);
                m_window.pop_front();
            }
        }
    }

private:
    // Reads and hands out blocks until enough are in flight. Files after
    // the oldest are opened ahead, a bounded number of them.
    void feed() {
        while (m_inFlight < m_maxInFlight) {
            if (m_window.empty() || m_window.back().allRead()) {
                if (m_next >= m_items.size() || int(m_window.size()) > m_maxInFlight)
                    return;
                m_window.push_back(open(m_items.at(m_next++)));
                continue;
            }
            readBlock(m_window.back());
        }
    }

    void readBlock(Pending& p) {
        const qint64 length = std::min(ParallelBlockSize, p.size - p.read);
        QByteArray input(length, Qt::Uninitialized);
        if (length > 0 && p.file->read(input.data(), length) != length) {
            p.readFailed = true;
            return;
        }
        if (p.blocksMade == 0) {
            const qint64 from = length >= 2 * MethodSampleSize ? MethodSampleSize : 0;
            p.method = chooseMethod(input.constData() + from,
                                    std::min(length - from, MethodSampleSize), m_level);
        }
        p.read += length;
        ++p.blocksMade;
        BlockJob job;
        job.level = m_level;
        job.method = p.method;
        job.last = p.read == p.size;
        job.dictionary = p.dictionary;
        if (!job.last)
            p.dictionary = input.right(DeflateWindow);
        job.input = std::move(input);
        p.blocks.push_back({m_workers.submit(std::move(job)), length, p.read == p.size});
        ++m_inFlight;
    }

    // The file's turn has come. False when it is left out at once.
    bool begin(Pending& p) {
        p.started = true;
        m_events.starting(p.item);
        if (p.early) {
            m_events.leftOut(p.item, *p.early);
            return false;
        }
        m_events.storing(p.item, p.size);
        p.start = m_out.mark();
        writeStream(p, zlibHeader(m_level));
        return true;
    }

    void writeStream(Pending& p, const QByteArray& bytes) {
        m_out.write(bytes);
        p.written += bytes.size();
    }

    void writeBlock(Pending& p) {
        BlockInFlight block = std::move(p.blocks.front());
        p.blocks.pop_front();
        --m_inFlight;
        const DeflatedBlock done = block.result.get();
        if (p.readFailed || p.deflateFailed)
            return; // the file is left out; what is still in flight is dropped
        if (done.failed) {
            p.deflateFailed = true;
            return;
        }
        const qint64 before = p.written;
        m_out.write(done.output, done.outputCrc);
        p.written += done.output.size();
        p.consumed += block.length;
        p.crc = crc32_combine(p.crc, done.inputCrc, static_cast<z_off_t>(block.length));
        p.adler = adler32_combine(p.adler, done.inputAdler, static_cast<z_off_t>(block.length));
        if (block.last)
            return; // finishing the stream reports nothing
        for (qint64 n = before / kReportEvery; n < p.written / kReportEvery; ++n)
            m_events.outputBlock(p.consumed);
    }

    void finish(Pending& p) {
        if (p.readFailed || p.deflateFailed) {
            m_out.rewindTo(p.start);
            m_events.leftOut(p.item, TLeftOutReason::Unreadable);
            return;
        }
        QByteArray check(4, '\0');
        for (int i = 0; i < 4; ++i)
            check[i] = static_cast<char>((p.adler >> (24 - 8 * i)) & 0xff);
        writeStream(p, check);

        StoredEntry entry;
        entry.FileSize = p.size;
        entry.DataOffset = p.start.size;
        entry.CRC = static_cast<quint32>(p.crc);
        // A stream no shorter than the file is not worth it: the file is
        // stored as it is.
        entry.Raw = p.written >= p.size;
        entry.StoredSize = entry.Raw ? p.size : p.written;
        if (!m_events.fits(entry.DataOffset + entry.StoredSize)) {
            m_out.rewindTo(p.start);
            m_events.leftOut(p.item, TLeftOutReason::ArchiveFull);
            return;
        }
        if (entry.Raw && !storeRaw(p)) {
            m_out.rewindTo(p.start);
            m_events.leftOut(p.item, TLeftOutReason::Unreadable);
            return;
        }
        p.file.reset();
        m_events.stored(p.item, entry);
    }

    // Puts the file's own bytes in place of its stream. They are read a
    // second time, so they must still be the bytes the record's CRC was
    // taken of: a file changed meanwhile would be stored damaged.
    bool storeRaw(Pending& p) {
        m_out.rewindTo(p.start);
        if (!p.file->seek(0))
            return false;
        QByteArray buffer(BlockSize, Qt::Uninitialized);
        uLong crc = 0;
        for (qint64 left = p.size; left > 0;) {
            const qint64 want = std::min<qint64>(left, buffer.size());
            if (p.file->read(buffer.data(), want) != want)
                return false;
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(want));
            m_out.write(buffer.constData(), want);
            left -= want;
        }
        return crc == p.crc;
    }

    const QStringList& m_items;
    const int m_level;
    qsizetype m_next = 0;
    // The threads finish the blocks they were given before they stop; each
    // job owns its bytes, so the files in flight may go first.
    DeflateWorkers m_workers;
    std::deque<Pending> m_window;
    ArchiveOutput& m_out;
    EntryEvents& m_events;
    const int m_maxInFlight;
    int m_inFlight = 0;
};

} // namespace

void storeEntries(const QStringList& items, int level, int threads, ArchiveOutput& out,
                  EntryEvents& events) {
    Pipeline(items, level, threads, out, events).run();
}

} // namespace parvell::zlb
