// Byte-level checks of the archives TZLBArchive writes, read back with zlib
// alone so that a fault shared by writer and reader cannot hide.

#include "ArchiveFixtures.h"
#include "support/Sandbox.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace parvell::test;

namespace {

// Pairs an archive level with the zlib level whose output it is compared to; -1 is zlib's own
// default.
struct Level {
    TFileCompressionLevel level;
    int zlib;
};

} // namespace

TEST(ArchiveFormat, ArchiveWithNoEntriesIsAnEmptyRegistryStreamAndATrailer) {
    const QString path = freshDir() + "/empty.cab";
    packFiles(path, {});
    const RawArchive raw = readRaw(path);

    EXPECT_EQ(raw.trailer.Count, 0);
    EXPECT_EQ(raw.trailer.Tag, 1);
    EXPECT_EQ(raw.trailer.RegistryOffset, 0);
    EXPECT_EQ(raw.trailer.RegistryCompressed, 1);
    // The trailer takes the last 36 bytes, and without entries the registry stream is all that
    // stands before it.
    EXPECT_EQ(raw.trailer.RegistrySize, raw.bytes.size() - 36);
    // No level was passed to packFiles, and the stream expected is that of level 9. Even an empty
    // input gives a zlib stream that is not empty, so the registry has bytes on disk.
    EXPECT_EQ(raw.registryStream, zlibCompress({}, 9));
    EXPECT_EQ(raw.trailer.CRC, zlibCrc(raw.registryStream));
    // The fields take 21 bytes, five of four bytes and one of a single byte; these 15 bring the
    // trailer to 36.
    EXPECT_EQ(raw.bytes.right(15), QByteArray(15, '\0')) << "reserved trailer bytes";
}

// One file of each kind at every level: the stored bytes must be a zlib
// stream of that level, or the file itself when that is not smaller.
TEST(ArchiveFormat, EntriesAreRawOrTheZlibStreamOfTheirLevel) {
    const QString dir = freshDir();
    const QList<QPair<QString, QByteArray>> files = {
        {"empty.txt", {}}, {"noise.jpg", randomBytes(100000)}, {"text.bmp", textBytes(200000)},
        {"tiny.txt", "a"}, {"equal.txt", "abababababab"}, // its stream is exactly as long: raw
    };
    // Checks the premise of equal.txt: its 12 bytes must compress to exactly 12, or the file would
    // no longer test the tie.
    ASSERT_EQ(zlibCompress("abababababab", 9).size(), 12);
    QStringList paths;
    for (const auto& [name, content] : files) {
        writeFile(dir + "/" + name, content);
        paths << dir + "/" + name;
    }
    for (const Level& l :
         {Level{TFileCompressionLevel::fcNone, 0}, Level{TFileCompressionLevel::fcFastest, 1},
          Level{TFileCompressionLevel::fcDefault, -1},
          Level{TFileCompressionLevel::fcMaximum, 9}}) {
        SCOPED_TRACE(l.zlib);
        const QString path = freshDir() + "/a.cab";
        packFiles(path, paths, l.level);
        const RawArchive raw = readRaw(path);
        ASSERT_EQ(raw.records.size(), files.size());
        // Runs along with the records: data must start at 0 and lie back to back without gaps, up
        // to the registry.
        qint64 offset = 0;
        for (int i = 0; i < files.size(); ++i) {
            const auto& [name, content] = files[i];
            const TZLBEntry& r = raw.records[i];
            SCOPED_TRACE(name.toStdString());
            const QByteArray stream = zlibCompress(content, l.zlib);
            // Equal sizes count as raw. An empty file is raw too, since a zlib stream has a header
            // and checksum even for no data, and at level 0 each file is raw because storing only
            // adds framing.
            const bool raw_ = stream.size() >= content.size();
            EXPECT_EQ(r.FileName, name.toUtf8());
            EXPECT_TRUE(r.FilePath.isEmpty());
            EXPECT_EQ(r.FileSize, content.size());
            EXPECT_EQ(r.CRC, zlibCrc(content));
            EXPECT_EQ(r.DataOffset, offset);
            EXPECT_EQ(r.StoredRaw, raw_ ? 1 : 0);
            // A raw entry records level 0 whatever level was asked for, so the field tells how the
            // data was stored and not what the caller chose.
            EXPECT_EQ(r.Level, raw_ ? 0 : int(l.level));
            const QByteArray stored = raw.bytes.mid(r.DataOffset, r.StoredSize);
            if (raw_) {
                EXPECT_EQ(stored, content);
            } else {
                // Any zlib reader takes it; cut into blocks, it need not be
                // zlib's own stream byte for byte, but its header is.
                EXPECT_EQ(zlibUncompress(stored, content.size()), content);
                // The first two bytes are the zlib header, which carries a hint of the level, so
                // this tells a fast stream from a thorough one even though the rest may differ.
                EXPECT_EQ(stored.left(2), stream.left(2));
            }
            offset += r.StoredSize;
        }
        EXPECT_EQ(raw.trailer.RegistryOffset, offset);
        EXPECT_EQ(raw.trailer.RegistryCompressed, 1) << "even at level 0";
        QByteArray records;
        for (const TZLBEntry& r : raw.records)
            records += r.toBytes();
        EXPECT_EQ(raw.registryStream, zlibCompress(records, l.zlib));
        // The checksum covers file data and registry together and leaves out only the trailer,
        // which holds it.
        EXPECT_EQ(raw.trailer.CRC, zlibCrc(raw.bytes.left(raw.bytes.size() - 36)));
    }
}

TEST(ArchiveFormat, EmptyFileIsARawEntryThatSharesItsOffsetWithTheNext) {
    const QString dir = freshDir();
    writeFile(dir + "/empty", {});
    writeFile(dir + "/next", "xyz");
    const QString path = dir + "/a.cab";
    // The empty file is listed first and last. Offsets come out as 0, 0 and 3: the first takes no
    // room before xyz, and the last points just past it, where the registry starts.
    packFiles(path, {dir + "/empty", dir + "/next", dir + "/empty"});
    const RawArchive raw = readRaw(path);
    ASSERT_EQ(raw.records.size(), 3);
    EXPECT_EQ(raw.records[0].StoredSize, 0);
    EXPECT_EQ(raw.records[0].CRC, 0u);
    EXPECT_EQ(raw.records[0].StoredRaw, 1);
    EXPECT_EQ(raw.records[0].DataOffset, raw.records[1].DataOffset);
    EXPECT_EQ(raw.records[2].DataOffset, raw.trailer.RegistryOffset);
}

// The record layout, field by field, little-endian.
TEST(ArchiveFormat, RecordAndTrailerBytesSitAtTheirOffsets) {
    TZLBEntry e;
    // The number bytes are nearly all different, so swapped fields or a wrong byte order would
    // show in the comparison below.
    e.FileName = "pic.jpg";
    e.FilePath = "/photos/";
    e.FileSize = 0x01020304;
    e.StoredSize = 0x05060708;
    e.DataOffset = 0x090a0b0c;
    e.CRC = 0xfedcba98;
    e.StoredRaw = 1;
    e.Level = 3;
    const QByteArray b = e.toBytes();
    // Two 256-byte text fields, each a length byte and up to 255 bytes of text, then 20 bytes of
    // numbers.
    ASSERT_EQ(b.size(), 532);
    EXPECT_EQ(b.mid(0, 8), QByteArray("\x07pic.jpg"));
    EXPECT_EQ(b.mid(256, 9), QByteArray("\x08/photos/"));
    EXPECT_EQ(b.mid(512, 20), QByteArray::fromHex("04030201"
                                                  "08070605"
                                                  "0c0b0a09"
                                                  "98badcfe"
                                                  "01030000"));
    // The name uses 8 bytes with its length, and the other 248 of its field must be zero.
    EXPECT_EQ(b.mid(8, 248), QByteArray(248, '\0'));
    const TZLBEntry back = TZLBEntry::fromBytes(b.constData());
    EXPECT_EQ(back.toBytes(), b);

    TZLBTrailer t;
    t.CRC = 0x11223344;
    t.Count = 2;
    t.Tag = 1;
    t.RegistrySize = 0x100;
    t.RegistryOffset = 0x20000;
    t.RegistryCompressed = 1;
    EXPECT_EQ(t.toBytes(), QByteArray::fromHex("44332211"
                                               "02000000"
                                               "01000000"
                                               "00010000"
                                               "00000200"
                                               "01") +
                               QByteArray(15, '\0'));
}

// Linux names stop at 255 bytes, so a longer name is tried on the record
// that AddFiles makes rather than on a real file.
TEST(ArchiveFormat, NamesAreCutTo255BytesWithoutSplittingACharacter) {
    const QString longName(300, QLatin1Char('n'));
    TZLBEntry e = TZLBArchive::recordFor("/some/dir/" + longName, false);
    EXPECT_EQ(e.FileName, QByteArray(255, 'n'));
    EXPECT_TRUE(e.FilePath.isEmpty());
    // 255 is the most the single length byte can hold. The cast is needed because a plain char may
    // be signed and would then read as -1.
    EXPECT_EQ(static_cast<unsigned char>(e.toBytes()[0]), 255);

    // 200 two-byte characters: the cut falls before the half character.
    const QString wide(200, QChar(0x00e9));
    e = TZLBArchive::recordFor("/d/" + wide, false);
    // Each character takes two bytes in UTF-8, so 255 bytes hold 127 whole ones, 254 bytes, and
    // half of the next, which is dropped.
    EXPECT_EQ(e.FileName.size(), 254);
    EXPECT_EQ(e.name(), QString(127, QChar(0x00e9)));

    e = TZLBArchive::recordFor("/" + QString(300, QLatin1Char('d')) + "/x.png", true);
    EXPECT_EQ(e.FileName, "x.png");
    // The folder is 302 bytes with both slashes. Cut to 255, it keeps the leading slash and 254
    // letters and loses the closing slash.
    EXPECT_EQ(e.FilePath, "/" + QByteArray(254, 'd'));
}

TEST(ArchiveFormat, CrcMatchesZlibWhateverThePieces) {
    // The check value of the standard CRC-32.
    QByteArray nine = "123456789";
    QBuffer buffer(&nine);
    buffer.open(QIODevice::ReadOnly);
    TZLBArchive archive;
    EXPECT_EQ(archive.CalcCRC(buffer, 0), 0xCBF43926u);

    // The sizes include 10,240 and its neighbours, and larger ones that are no multiple of it, so
    // a mistake at the edge of a reading piece would show.
    for (qint64 size : {0, 1, 10239, 10240, 10241, 65536 + 7, 300000}) {
        SCOPED_TRACE(size);
        QByteArray bytes = randomBytes(size, quint32(size) + 3);
        QBuffer dev(&bytes);
        dev.open(QIODevice::ReadOnly);
        // Starting halfway shows that the checksum begins at the start of the device wherever it
        // stood.
        dev.seek(size / 2);
        EXPECT_EQ(archive.CalcCRC(dev, 0), zlibCrc(bytes));
        EXPECT_EQ(dev.pos(), size / 2) << "position is put back";
        // The second argument is the number of bytes at the end to leave out. Sizes below 36 have
        // no such tail to drop.
        if (size >= 36) {
            EXPECT_EQ(archive.CalcCRC(dev, 36), zlibCrc(bytes.left(size - 36)));
        }
    }
}

TEST(ArchiveFormat, PercentagesRoundHalvesToEven) {
    using parvell::zlb::percentage;
    // Both neighbours of a half are tried: 12.5 goes down to 12 and 13.5 up to 14. Rounding halves
    // up would give 13 for the first.
    EXPECT_EQ(percentage(25, 200), 12); // 12.5
    EXPECT_EQ(percentage(27, 200), 14); // 13.5
    EXPECT_EQ(percentage(1, 3), 33);
    EXPECT_EQ(percentage(2, 3), 67);
    EXPECT_EQ(percentage(5, 5), 100);
    // A total of zero must give 0, as there is nothing to divide by.
    EXPECT_EQ(percentage(0, 0), 0);
}
