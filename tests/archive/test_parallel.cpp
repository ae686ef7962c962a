// Deflating on several cores: the same archive and the same events whatever
// the number of threads, and every entry one zlib stream.

#include "ArchiveFixtures.h"
#include "support/Sandbox.h"

#include "archive/ArchiveReaderQt.h"
#include "archive/ParallelDeflate.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

using namespace parvell::test;
using parvell::zlb::BlockMethod;
using parvell::zlb::ParallelBlockSize;

namespace {

// Bytes without repeats whose values are far from even: Huffman coding
// alone shrinks them, the search for repeats finds nothing more.
QByteArray skewedBytes(qint64 size) {
    std::mt19937 gen(5);
    std::geometric_distribution<int> value(0.05);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(std::min(value(gen), 255));
    return bytes;
}

// Smooth light with a little noise, as the pixels of a photograph.
QByteArray pixelBytes(qint64 size) {
    std::mt19937 gen(3);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] =
            static_cast<char>(128 + 100 * std::sin(double(i % 4800) / 700.0) + int(gen() % 5));
    return bytes;
}

struct Picture {
    const char* name;
    QByteArray content;
};

// Sizes around the block boundaries, and kinds that take each way through.
QList<Picture> pictures() {
    return {
        {"empty", {}},
        {"tiny.txt", "a"},
        {"one-block.txt", textBytes(ParallelBlockSize)},
        {"one-more.txt", textBytes(ParallelBlockSize + 1)},
        {"pixels.bmp", pixelBytes(5 * ParallelBlockSize + 777)},
        {"noise.jpg", randomBytes(3 * ParallelBlockSize + 5)},
        {"skewed.dat", skewedBytes(2 * ParallelBlockSize + 3)},
        // Starts like a JPEG, goes on like pixels: judged by its start.
        {"mixed.dat", randomBytes(ParallelBlockSize) + textBytes(2 * ParallelBlockSize)},
    };
}

struct Packed {
    QByteArray bytes;
    QList<QPair<QString, int>> progress;
    QStringList log; // errors and files left out, in order
};

Packed pack(const QStringList& paths, TFileCompressionLevel level, int threads) {
    const QString path = freshDir() + "/x.cab";
    TZLBArchive a;
    a.CompressionLevel = level;
    a.Threads = threads;
    Packed p;
    // The archive's own name differs from run to run; it stands for itself.
    a.OnProgress = [&](const QString& msg, int pct) {
        p.progress.append({msg == path ? QStringLiteral("<archive>") : msg, pct});
    };
    a.OnErrorLogged = [&](const QString& msg) { p.log << msg; };
    a.OnFileLeftOut = [&](const QString& file, TLeftOutReason) { p.log << "left out " + file; };
    a.CreateArchive(path);
    QStringList list = paths;
    a.AddFiles(list);
    EXPECT_TRUE(a.WriteResult().Written());
    p.bytes = readFile(path);
    return p;
}

} // namespace

TEST(ParallelDeflate, TheArchiveIsTheSameWhateverTheThreadCount) {
    const QString dir = freshDir();
    const QList<Picture> all = pictures();
    QStringList paths;
    for (const Picture& pic : all) {
        writeFile(dir + "/" + pic.name, pic.content);
        paths << dir + "/" + pic.name;
    }
    for (TFileCompressionLevel level :
         {TFileCompressionLevel::fcNone, TFileCompressionLevel::fcFastest,
          TFileCompressionLevel::fcDefault, TFileCompressionLevel::fcMaximum}) {
        SCOPED_TRACE(int(level));
        const Packed one = pack(paths, level, 1);
        const Packed four = pack(paths, level, 4);
        EXPECT_TRUE(one.bytes == four.bytes) << "the bytes differ";
        EXPECT_EQ(one.progress, four.progress);

        const QString file = freshDir() + "/x.cab";
        writeFile(file, four.bytes);
        const parvell::ArchiveReader r(file);
        EXPECT_NO_THROW(r.verifyArchiveCrc());
        const RawArchive raw = readRaw(file);
        ASSERT_EQ(raw.records.size(), all.size());
        for (int i = 0; i < all.size(); ++i) {
            const Picture& pic = all[i];
            SCOPED_TRACE(pic.name);
            const TZLBEntry& e = raw.records[i];
            EXPECT_EQ(r.readEntry(i), pic.content);
            EXPECT_EQ(e.CRC, zlibCrc(pic.content));
            const QByteArray stored = raw.bytes.mid(e.DataOffset, e.StoredSize);
            if (e.StoredRaw) {
                EXPECT_EQ(stored, pic.content);
            } else { // one whole zlib stream, checked by zlib itself
                EXPECT_EQ(zlibUncompress(stored, pic.content.size()), pic.content);
            }
        }
    }
}

// Cutting into blocks costs next to nothing in size, and data that only
// Huffman coding can shrink is still stored shrunk.
TEST(ParallelDeflate, BlocksCostLittleAndHuffmanCodingStillShrinks) {
    const QString dir = freshDir();
    const struct {
        const char* name;
        QByteArray content;
        bool compressed;
    } cases[] = {
        {"pixels.bmp", pixelBytes(40 * ParallelBlockSize), true},
        {"skewed.dat", skewedBytes(10 * ParallelBlockSize), true},
        {"noise.jpg", randomBytes(10 * ParallelBlockSize), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir + "/" + c.name, c.content);
        const Packed p = pack({dir + "/" + c.name}, TFileCompressionLevel::fcMaximum, 2);
        const QString file = freshDir() + "/x.cab";
        writeFile(file, p.bytes);
        const RawArchive raw = readRaw(file);
        ASSERT_EQ(raw.records.size(), 1);
        EXPECT_EQ(raw.records[0].StoredRaw, c.compressed ? 0 : 1);
        if (c.compressed) {
            EXPECT_LE(raw.records[0].StoredSize, zlibCompress(c.content, 9).size() * 1005 / 1000);
        }
    }
}

TEST(ParallelDeflate, TheMethodIsChosenByWhatTheSearchForRepeatsFinds) {
    const struct {
        const char* name;
        QByteArray sample;
        int level;
        BlockMethod expected;
    } cases[] = {
        {"text", textBytes(65536), 9, BlockMethod::Search},
        {"pixels", pixelBytes(65536), 9, BlockMethod::Search},
        {"noise", randomBytes(65536), 9, BlockMethod::HuffmanOnly},
        {"noise, default level", randomBytes(65536), -1, BlockMethod::HuffmanOnly},
        {"skewed", skewedBytes(65536), 9, BlockMethod::HuffmanOnly},
        {"noise at level 1: searching is cheap", randomBytes(65536), 1, BlockMethod::Search},
        {"too small to tell", randomBytes(1000), 9, BlockMethod::Search},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parvell::zlb::chooseMethod(c.sample.constData(), c.sample.size(), c.level),
                  c.expected)
            << c.name;
}

// What each file gets said about it comes in list order, from the calling
// thread, however many threads deflate.
TEST(ParallelDeflate, EventsComeInListOrderWhateverTheThreadCount) {
    const QString dir = freshDir();
    writeFile(dir + "/a/pic.bmp", pixelBytes(6 * ParallelBlockSize));
    writeFile(dir + "/b/pic.bmp", pixelBytes(3 * ParallelBlockSize));
    writeFile(dir + "/noise.jpg", randomBytes(4 * ParallelBlockSize));
    const QStringList paths{dir + "/a/pic.bmp", dir + "/missing.jpg", dir + "/noise.jpg",
                            dir + "/b/pic.bmp", dir + "/a"};
    const Packed one = pack(paths, TFileCompressionLevel::fcMaximum, 1);
    const Packed many = pack(paths, TFileCompressionLevel::fcMaximum, 8);
    EXPECT_EQ(one.log, (QStringList{"left out " + dir + "/a",
                                    "Unable to open file (" + dir + "/missing.jpg)",
                                    "left out " + dir + "/missing.jpg",
                                    dir + "/b/pic.bmp already exists in the archive"}));
    EXPECT_EQ(many.log, one.log);
    EXPECT_EQ(many.progress, one.progress);

    // Each file's reports rise and follow the list.
    QStringList order;
    int last = -1;
    for (const auto& [msg, pct] : one.progress) {
        if (!msg.startsWith("Updating "))
            continue;
        if (order.isEmpty() || order.last() != msg) {
            order << msg;
            last = -1;
        }
        EXPECT_GE(pct, last) << msg.toStdString();
        last = pct;
    }
    EXPECT_EQ(order,
              (QStringList{"Updating " + dir + "/a/pic.bmp", "Updating " + dir + "/noise.jpg",
                           "Updating " + dir + "/b/pic.bmp"}));
    EXPECT_TRUE(one.bytes == many.bytes);
}

TEST(ParallelDeflate, TheThreadCountComesFromTheCallerTheEnvironmentOrTheCores) {
    const QByteArray saved = qgetenv("PARVELL_THREADS");
    qputenv("PARVELL_THREADS", "3");
    EXPECT_EQ(parvell::zlb::compressionThreads(5), 5);
    EXPECT_EQ(parvell::zlb::compressionThreads(0), 3);
    for (const char* unusable : {"0", "-2", "many", "4x", ""}) {
        qputenv("PARVELL_THREADS", unusable);
        EXPECT_GE(parvell::zlb::compressionThreads(0), 1) << unusable;
        EXPECT_EQ(parvell::zlb::compressionThreads(0),
                  int(std::max(1u, std::thread::hardware_concurrency())))
            << unusable;
    }
    if (saved.isNull())
        qunsetenv("PARVELL_THREADS");
    else
        qputenv("PARVELL_THREADS", saved);
}

// A file stored as it is gets read a second time; when it changed in
// between, its record's CRC would not match what was stored.
TEST(ParallelDeflate, AFileChangedWhileItIsStoredIsLeftOutNotStoredDamaged) {
    const QString dir = freshDir();
    const QString noise = dir + "/noise.jpg";
    writeFile(noise, randomBytes(300000));
    writeFile(dir + "/next.txt", textBytes(1000));
    TZLBArchive a;
    QStringList log;
    bool changed = false;
    a.OnProgress = [&](const QString& msg, int) {
        if (!changed && msg == "Updating " + noise) {
            writeFile(noise, randomBytes(300000, 9));
            changed = true;
        }
    };
    a.OnErrorLogged = [&](const QString& msg) { log << msg; };
    a.CreateArchive(dir + "/x.cab");
    QStringList list{noise, dir + "/next.txt"};
    a.AddFiles(list);
    ASSERT_TRUE(changed);
    EXPECT_EQ(log, QStringList{"Unable to open file (" + noise + ")"});
    ASSERT_EQ(a.Count(), 1);
    const parvell::ArchiveReader r(dir + "/x.cab");
    EXPECT_EQ(r.readEntry(0), textBytes(1000));
    EXPECT_NO_THROW(r.verifyArchiveCrc());
}
