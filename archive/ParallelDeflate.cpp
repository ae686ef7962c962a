#include "archive/ParallelDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace parvell::zlb {

namespace {

struct RawDeflater {
    z_stream zs{};
    bool live = false;
    ~RawDeflater() {
        if (live)
            deflateEnd(&zs);
    }
};

const Bytef* bytes(const QByteArray& a) {
    return reinterpret_cast<const Bytef*>(a.constData());
}

// Deflates `size` bytes as raw deflate data (no header, no check value) and
// appends them to `out`. Returns false when zlib refuses.
bool deflateRaw(const char* data, qint64 size, const QByteArray& dictionary, int level,
                int strategy, bool last, QByteArray& out) {
    RawDeflater d;
    if (deflateInit2(&d.zs, level, Z_DEFLATED, -15, 8, strategy) != Z_OK)
        return false;
    d.live = true;
    if (!dictionary.isEmpty() && deflateSetDictionary(&d.zs, bytes(dictionary),
                                                      static_cast<uInt>(dictionary.size())) != Z_OK)
        return false;
    // A sync flush adds an empty stored block; room for it and a little
    // more beyond zlib's own bound.
    const qint64 bound = qint64(deflateBound(&d.zs, static_cast<uLong>(size))) + 16;
    const qint64 start = out.size();
    out.resize(start + bound);
    d.zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    d.zs.avail_in = static_cast<uInt>(size);
    d.zs.next_out = reinterpret_cast<Bytef*>(out.data() + start);
    d.zs.avail_out = static_cast<uInt>(bound);
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    int rc = Z_OK;
    do {
        if (d.zs.avail_out == 0) { // never with the bound above, but cheap to allow
            const qint64 used = out.size();
            out.resize(used + 4096);
            d.zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            d.zs.avail_out = 4096;
        }
        rc = deflate(&d.zs, flush);
        if (rc == Z_STREAM_ERROR)
            return false;
    } while (last ? rc != Z_STREAM_END : (d.zs.avail_in > 0 || d.zs.avail_out == 0));
    out.resize(out.size() - d.zs.avail_out);
    return true;
}

} // namespace

DeflatedBlock deflateBlock(const BlockJob& job) {
    DeflatedBlock result;
    const uInt size = static_cast<uInt>(job.input.size());
    result.inputCrc = static_cast<quint32>(crc32(0L, bytes(job.input), size));
    result.inputAdler = static_cast<quint32>(adler32(1L, bytes(job.input), size));
    const int strategy =
        job.method == BlockMethod::HuffmanOnly ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY;
    if (!deflateRaw(job.input.constData(), job.input.size(), job.dictionary, job.level, strategy,
                    job.last, result.output)) {
        result.failed = true;
        return result;
    }
    result.outputCrc = static_cast<quint32>(
        crc32(0L, bytes(result.output), static_cast<uInt>(result.output.size())));
    return result;
}

QByteArray zlibHeader(int level) {
    // As deflateInit2 writes it: method 8 with a 32 KiB window, the level
    // class in the top two bits, and a check that makes it a multiple of 31.
    int levelClass = 3;
    if (level == Z_DEFAULT_COMPRESSION)
        levelClass = 2;
    else if (level < 2)
        levelClass = 0;
    else if (level < 6)
        levelClass = 1;
    else if (level == 6)
        levelClass = 2;
    unsigned header = (0x78u << 8) | unsigned(levelClass << 6);
    header += 31 - header % 31;
    QByteArray out(2, '\0');
    out[0] = static_cast<char>(header >> 8);
    out[1] = static_cast<char>(header & 0xff);
    return out;
}

BlockMethod chooseMethod(const char* sample, qint64 size, int level) {
    // Below level 2 the search is cheap anyway; on tiny samples the choice
    // would be noise.
    if (level >= 0 && level < 2)
        return BlockMethod::Search;
    if (size < 4096)
        return BlockMethod::Search;
    QByteArray searched, huffman;
    if (!deflateRaw(sample, size, {}, level, Z_DEFAULT_STRATEGY, true, searched) ||
        !deflateRaw(sample, size, {}, level, Z_HUFFMAN_ONLY, true, huffman))
        return BlockMethod::Search;
    // Huffman coding alone may cost at most 0.5 % over the search: on
    // pictures that are already compressed the two are within a few bytes
    // of each other, while raw pixels shrink by a third or more with it.
    return huffman.size() * 1000 <= searched.size() * 1005 ? BlockMethod::HuffmanOnly
                                                           : BlockMethod::Search;
}

int compressionThreads(int requested) {
    if (requested > 0)
        return requested;
    if (const char* env = std::getenv("PARVELL_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && n > 0)
            return static_cast<int>(std::min(n, 256L));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

DeflateWorkers::DeflateWorkers(int threads) {
    const int n = std::max(1, threads);
    m_threads.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m_threads.emplace_back([this] { work(); });
}

DeflateWorkers::~DeflateWorkers() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

std::future<DeflatedBlock> DeflateWorkers::submit(BlockJob job) {
    std::packaged_task<DeflatedBlock()> task([job = std::move(job)] { return deflateBlock(job); });
    std::future<DeflatedBlock> result = task.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
    return result;
}

void DeflateWorkers::work() {
    for (;;) {
        std::packaged_task<DeflatedBlock()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Blocks already handed in are finished even when stopping:
            // their futures may still be waited for.
            if (m_queue.empty())
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task();
    }
}

} // namespace parvell::zlb
