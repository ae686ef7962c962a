#pragma once

// Deflating one zlib stream on several cores, the way parallel gzip tools
// do: the input is cut into blocks of a fixed size, each block is deflated
// on its own, primed with the 32 KiB before it as its dictionary, and ended
// on a byte boundary (a sync flush; the last block finishes the stream).
// Put behind one zlib header and followed by the Adler-32 of the whole
// input, the pieces are one ordinary zlib stream. Block boundaries depend
// only on the input's length, never on timing, so the bytes are the same
// whatever the number of threads.

#include <QByteArray>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace parvell::zlb {

// Input bytes per block. Larger blocks lose less to the cuts; smaller ones
// keep more cores busy on small files.
constexpr qint64 ParallelBlockSize = 128 * 1024;

// What deflate may look back at: the dictionary each block is primed with.
constexpr int DeflateWindow = 32 * 1024;

// How a block is deflated. Huffman coding alone finds what there is to find
// in data without repeats (pictures already compressed) at a third of the
// cost of the search for repeats, which finds nothing there.
enum class BlockMethod : quint8 { Search, HuffmanOnly };

struct BlockJob {
    QByteArray input;      // the block's bytes
    QByteArray dictionary; // up to DeflateWindow bytes that precede it in the stream
    int level = 9;         // zlib's numbering
    BlockMethod method = BlockMethod::Search;
    bool last = false; // ends the stream
};

struct DeflatedBlock {
    QByteArray output;      // raw deflate data, ending on a byte boundary
    quint32 inputCrc = 0;   // CRC-32 of the block's input
    quint32 inputAdler = 1; // Adler-32 of the block's input
    quint32 outputCrc = 0;  // CRC-32 of `output`, for the archive's own CRC
    bool failed = false;    // zlib refused (it never does with sound arguments)
};

// Deflates one block. A pure function of the job: safe on any thread.
DeflatedBlock deflateBlock(const BlockJob& job);

// The two header bytes zlib writes for a stream at `level`.
QByteArray zlibHeader(int level);

// Whether the search for repeats pays off on this data: deflates a sample
// at `level` and with Huffman coding alone and compares.
BlockMethod chooseMethod(const char* sample, qint64 size, int level);

// How many bytes of an entry chooseMethod looks at: one window, after
// the first one when the entry is long enough, so that a picture's headers
// (tables that shrink well in front of data that does not) do not decide.
constexpr qint64 MethodSampleSize = DeflateWindow;

// The number of compressing threads: `requested` when it is above 0, else
// the PARVELL_THREADS environment variable when it holds a number above 0,
// else one per core.
int compressionThreads(int requested);

// A fixed set of threads that deflate blocks in the order they are handed
// in. Destroying it waits for the blocks already handed in.
class DeflateWorkers {
public:
    explicit DeflateWorkers(int threads);
    ~DeflateWorkers();
    DeflateWorkers(const DeflateWorkers&) = delete;
    DeflateWorkers& operator=(const DeflateWorkers&) = delete;

    int threads() const { return static_cast<int>(m_threads.size()); }
    std::future<DeflatedBlock> submit(BlockJob job);

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<DeflatedBlock()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace parvell::zlb
