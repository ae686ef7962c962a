// Reading archives back: damage, the trailer rule, and hostile files.

#include "ArchiveFixtures.h"
#include "support/Sandbox.h"

#include "archive/ArchiveReaderQt.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace parvell::test;
using parvell::ArchiveError;
using parvell::ArchiveReader;

namespace {

// A small archive of one compressed and one raw entry.
QString soundArchive(const QString& dir) {
    // The order and the kinds of content matter to the tests below: record 0 must be the
    // compressed entry and record 1 the raw one. Text shrinks when deflated, while random bytes do
    // not and so are stored as they are. Expected contents are made anew by the same calls, so the
    // sizes here must match those in the tests.
    writeFile(dir + "/text.txt", textBytes(20000));
    writeFile(dir + "/noise.jpg", randomBytes(5000));
    const QString path = dir + "/sound.cab";
    packFiles(path, {dir + "/text.txt", dir + "/noise.jpg"});
    return path;
}

// Only opens the archive with the component and reads no entry, so "opened" says that the trailer
// and registry were accepted, not that the contents are intact.
std::string openError(const QString& path) {
    try {
        TZLBArchive a;
        a.OpenArchive(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "opened";
}

// Goes from the outside in: the constructor reads trailer and registry, then the CRC is checked,
// then each entry is read. The first failure ends it, so damage meant for a later step must get
// past the earlier ones. Only ArchiveError is caught; any other exception escapes and fails the
// test.
std::string readerError(const QString& path) {
    try {
        const ArchiveReader r(path);
        r.verifyArchiveCrc();
        for (int i = 0; i < r.entries().size(); ++i)
            r.readEntry(i);
    } catch (const ArchiveError& e) {
        return e.what();
    }
    return "sound";
}

} // namespace

TEST(ArchiveReading, OneChangedByteInDataOrRegistryFailsTheCrc) {
    const QString dir = freshDir();
    const QString path = soundArchive(dir);
    const RawArchive raw = readRaw(path);
    const qint64 regStart = raw.trailer.RegistryOffset;
    // The edges of what the CRC covers: first byte, a byte amid the data, last data byte, first
    // registry byte, and the last registry byte, which lies at size - 37 because the trailer takes
    // the final 36.
    for (qint64 at : {qint64(0), regStart / 2, regStart - 1, regStart, raw.bytes.size() - 37}) {
        SCOPED_TRACE(at);
        QByteArray bytes = raw.bytes;
        bytes[at] = char(bytes[at] ^ 0x01);
        const QString damaged = freshDir() + "/d.cab";
        writeFile(damaged, bytes);
        EXPECT_EQ(openError(damaged), "The archive file appears to be corrupted");
        EXPECT_NE(readerError(damaged), "sound");
    }
}

// The trailer is not covered by the CRC: a changed field is no CRC error,
// though a wrong position or count makes the registry unreadable.
TEST(ArchiveReading, ChangedTrailerFieldsDoNotFailTheCrc) {
    const QString dir = freshDir();
    const RawArchive raw = readRaw(soundArchive(dir));
    // The trailer is the last 36 bytes. The fields used here lie at Count +4, Tag +8, RegistrySize
    // +12, RegistryOffset +16 and RegistryCompressed +20.
    const qint64 t = raw.bytes.size() - 36;
    struct Case {
        const char* field;
        qint64 at;
        quint32 value;
        const char* expected;
    };
    // The sound archive has two records, so a count of 3 asks for one that is not there, while 1
    // merely leaves the second unread. 0xffffffff is -1 as a signed count. Offset 5 points into
    // the entry data, and clearing RegistryCompressed makes the deflated registry be taken for
    // plain records.
    for (const Case& c : {
             Case{"Tag", t + 8, 7, "opened"},
             Case{"RegistrySize", t + 12, 3, "opened"},
             Case{"Count higher", t + 4, 3, "Unable to read archive file list"},
             Case{"Count lower", t + 4, 1, "opened"},
             Case{"Count negative", t + 4, 0xffffffff, "Unable to read archive file list"},
             Case{"RegistryOffset", t + 16, 5, "Unable to read archive file list"},
             Case{"RegistryCompressed", t + 20, 0, "Unable to read archive file list"},
         }) {
        SCOPED_TRACE(c.field);
        QByteArray bytes = raw.bytes;
        // This field is a single byte; poke32 would write over the three bytes after it as well.
        if (std::string(c.field) == "RegistryCompressed")
            bytes[c.at] = 0;
        else
            poke32(bytes, c.at, c.value);
        const QString changed = freshDir() + "/c.cab";
        writeFile(changed, bytes);
        EXPECT_EQ(openError(changed), c.expected);
    }
}

TEST(ArchiveReading, AnArchiveBehindOtherBytesOpensAndVerifies) {
    const QString dir = freshDir();
    const QByteArray archive = readFile(soundArchive(dir));
    // The seed differs from the default one, so the bytes in front are not the start of the noise
    // entry over again.
    const QByteArray engine = randomBytes(12345, 99);
    for (bool rawRegistry : {false, true}) {
        SCOPED_TRACE(rawRegistry);
        // Both registry forms are tried because the reader has to find the start of the archive
        // from its end, and a raw registry states no size: its length follows from the count, here
        // 2 * 532 = 1064 bytes.
        const QByteArray tail =
            rawRegistry ? handMadeArchive({{"a.png", "AAAA"}, {"b.png", randomBytes(70000)}}, false)
                        : archive;
        const QString scr = freshDir() + "/show.scr";
        writeFile(scr, engine + tail);
        const ArchiveReader r(scr);
        EXPECT_EQ(r.archiveOffset(), engine.size());
        EXPECT_NO_THROW(r.verifyArchiveCrc());
        ASSERT_EQ(r.entries().size(), 2);
        if (rawRegistry) {
            EXPECT_EQ(r.readEntry(0), "AAAA");
            EXPECT_EQ(r.readEntry(1), randomBytes(70000));
        } else {
            EXPECT_TRUE(r.entries()[0].compressed);
            // Offsets are given as positions in the whole file: the first entry begins where the
            // archive does, after the 12345 bytes in front.
            EXPECT_EQ(r.entries()[0].offset, engine.size());
            EXPECT_EQ(r.readEntry(0), textBytes(20000));
            EXPECT_EQ(r.readEntry(1), randomBytes(5000));
        }
        EXPECT_EQ(openError(scr), "The archive file appears to be corrupted")
            << "the component itself only opens bare archives";
    }
}

// Damage the reader must name instead of crashing, hanging or allocating
// what a field claims. Every file is built so that it gets past the parts
// it does not mean to test.
TEST(ArchiveReading, HostileFilesGiveAnErrorThatNamesTheProblem) {
    const QString dir = freshDir();
    const QByteArray good = readFile(soundArchive(dir));
    const RawArchive raw = readRaw(dir + "/sound.cab");
    const qint64 t = good.size() - 36;

    // A registry with one record whose fields are changed; raw registry so
    // the record bytes are easy to reach.
    auto withRecord = [&](const std::function<void(QByteArray&)>& change) {
        // The four data bytes "AAAA" come first, so the only record fills bytes 4 to 535. Within a
        // record FileSize is at 512, StoredSize at 516, DataOffset at 520, the CRC at 524 and the
        // StoredRaw flag at 528.
        QByteArray bytes = handMadeArchive({{"a.png", "AAAA"}}, false);
        QByteArray rec = bytes.mid(4, 532);
        change(rec);
        bytes.replace(4, 532, rec);
        // Without a matching CRC, readerError would stop at the archive check and never reach the
        // changed field.
        fixCrc(bytes);
        return bytes;
    };

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* mentions;
    };
    QList<Case> cases;
    cases.append({"empty file", {}, "too short"});
    // One byte less than a trailer.
    cases.append({"35 bytes", QByteArray(35, 'x'), "too short"});
    {
        QByteArray b = good;
        // At 532 bytes a record this claims over 1 TB of registry. The trailer lies outside the
        // CRC, so this and the other changes to trailer fields need no fixCrc.
        poke32(b, t + 4, 0x7fffffff);
        cases.append({"huge count", b, "registry"});
    }
    {
        QByteArray b = good;
        poke32(b, t + 4, 0x80000000);
        cases.append({"negative count", b, "negative entry count"});
    }
    {
        QByteArray b = good;
        // Counting back this far from the registry to find the start of the archive lands ahead of
        // the file's first byte.
        poke32(b, t + 16, 0x7ffffff0);
        cases.append({"registry offset past the start", b, "before the start"});
    }
    {
        QByteArray b = good;
        poke32(b, t + 12, 0x90000000);
        cases.append({"negative registry size", b, "negative registry"});
    }
    {
        QByteArray b = good;
        // The CRC is left wrong on purpose: the constructor reads the registry before readerError
        // asks for the CRC, so the registry is what the error has to name.
        b[raw.trailer.RegistryOffset + 5] = char(b[raw.trailer.RegistryOffset + 5] ^ 0x55);
        cases.append({"damaged registry stream", b, "registry"});
    }
    // Four bytes from offset 1 end at 5, one past the four-byte data area.
    cases.append({"entry past the data area", withRecord([](QByteArray& r) { poke32(r, 520, 1); }),
                  "outside the data area"});
    cases.append({"negative size", withRecord([](QByteArray& r) { poke32(r, 512, 0xfffffff0); }),
                  "negative"});
    // A raw entry takes as many bytes as its file has; here 3 are stated for the file and 4 are
    // stored.
    cases.append(
        {"raw sizes differ", withRecord([](QByteArray& r) { poke32(r, 512, 3); }), "differ"});
    cases.append({"wrong entry crc", withRecord([](QByteArray& r) { poke32(r, 524, 1); }), "CRC"});
    // Clearing the flag turns the entry into a compressed one of 2147483647 bytes. "AAAA" is no
    // zlib stream, so the error must come from the data, without room being made for the claimed
    // size.
    cases.append({"compressed entry claims 2 GiB", withRecord([](QByteArray& r) {
                      r[528] = 0;
                      poke32(r, 512, 0x7fffffff);
                  }),
                  "damaged"});
    cases.append(
        {"raw bytes read as a stream", withRecord([](QByteArray& r) { r[528] = 0; }), "damaged"});
    // The real archive with its registry records changed and compressed
    // anew, so that only the changed field is wrong.
    auto withRecords = [&](const std::function<void(QByteArray&)>& change) {
        QByteArray records = zlibUncompress(raw.registryStream, 2 * 532);
        change(records);
        const QByteArray stream = zlibCompress(records, 9);
        // The data before the registry is kept, so RegistryOffset stays right. The new stream may
        // differ in length, which is why RegistrySize is written again before the CRC is renewed.
        QByteArray b = good.left(raw.trailer.RegistryOffset) + stream + good.right(36);
        poke32(b, b.size() - 36 + 12, quint32(stream.size()));
        fixCrc(b);
        return b;
    };
    // The compressed entry of a real archive, told it holds one byte less
    // than its stream gives.
    cases.append({"stream longer than its size", withRecords([&](QByteArray& r) {
                      poke32(r, 512, quint32(raw.records[0].FileSize - 1));
                  }),
                  "more than"});
    // Its stored bytes reach one byte past the end of its stream.
    cases.append({"bytes after an entry's stream", withRecords([&](QByteArray& r) {
                      // The extra byte still lies inside the data area, since the noise entry's
                      // 5000 bytes are in there too. The bounds check therefore passes, and only
                      // the end of the stream can give the damage away.
                      poke32(r, 516, quint32(raw.records[0].StoredSize + 1));
                  }),
                  "bytes follow"});
    {
        QByteArray b = good;
        // The component opens such an archive, as the "Count lower" case above shows; the reader
        // is stricter and compares the count with what the registry holds.
        poke32(b, t + 4, 1);
        cases.append({"count one lower than the records", b, "the trailer gives 1 entries"});
    }
    {
        QByteArray b = good.left(t) + QByteArray(1, 'x') + good.right(36);
        // The trailer has moved one byte on, hence t + 1. The larger size makes the added byte
        // part of the registry, so it is found as a leftover after the stream and not as a shifted
        // archive.
        poke32(b, t + 1 + 12, quint32(raw.trailer.RegistrySize + 1));
        fixCrc(b);
        cases.append({"a byte between registry and trailer", b, "bytes follow"});
    }
    {
        QByteArray b = good;
        b[t + 20] = 2;
        cases.append({"unknown registry form", b, "unknown registry form (2)"});
    }
    {
        QByteArray b = handMadeArchive({{"a.png", "AAAA"}}, false);
        poke32(b, b.size() - 36 + 12, 5);
        cases.append({"raw registry with a size", b, "size (5) to a raw registry"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = freshDir() + "/h.cab";
        writeFile(path, c.bytes);
        const std::string error = readerError(path);
        // Each message has to name the file as well as the problem.
        EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(ArchiveReading, LookUpIgnoresAsciiCaseOnly) {
    const QString path = freshDir() + "/a.cab";
    // The escapes spell É and é in UTF-8. A hex escape runs on for as long as hex digits follow,
    // so a letter from a to f straight after one would be swallowed; "t" and "." end it.
    writeFile(path, handMadeArchive({{"Options.ini", "x"}, {"\xc3\x89t\xc3\xa9.png", "y"}}));
    const ArchiveReader r(path);
    EXPECT_EQ(r.indexOf("options.INI"), 0);
    EXPECT_EQ(r.indexOf(QString::fromUtf8("\xc3\x89T\xc3\xa9.png")), 1);
    EXPECT_EQ(r.indexOf(QString::fromUtf8("\xc3\xa9t\xc3\xa9.png")), -1) << "only A-Z fold";
    EXPECT_EQ(r.indexOf("missing"), -1);
}

// The commands read an archive without keeping its entries; they must see
// the same entries, in order, as a reader that keeps them.
TEST(ArchiveReading, CheckingWithoutKeepingSeesTheSameEntries) {
    const QString path = soundArchive(freshDir());
    const ArchiveReader kept(path);
    const ArchiveReader checked(path, ArchiveReader::Entries::Check);
    EXPECT_TRUE(checked.entries().isEmpty());
    EXPECT_EQ(checked.entryCount(), 2);
    QList<int> seen;
    checked.forEachEntry([&](int index, const parvell::ArchiveEntryInfo& e) {
        seen.append(index);
        EXPECT_EQ(e.name, kept.entries()[index].name);
        EXPECT_EQ(e.offset, kept.entries()[index].offset);
        QByteArray content;
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        // This reader keeps no entries, so the info handed to the callback is passed back in to
        // say where the content lies.
        checked.readEntryTo(index, e, buffer);
        EXPECT_EQ(content, kept.readEntry(index));
    });
    EXPECT_EQ(seen, (QList<int>{0, 1}));
}

// A registry of many records is read piece by piece: a count that is off
// by one is damage however many records there are.
TEST(ArchiveReading, AManyRecordRegistryMustHoldExactlyItsCount) {
    const int count = 20000;
    // Records of zeros are enough, as only their number is tested. They come to 10640000 bytes,
    // and a count off by one leaves 532 bytes over or 532 short.
    const QByteArray records(qint64(count) * 532, '\0');
    const QByteArray stream = zlibCompress(records, 9);
    for (const qint32 claimed : {count - 1, count, count + 1}) {
        SCOPED_TRACE(claimed);
        QByteArray trailer(36, '\0');
        // RegistryOffset stays 0: there is no entry data, and the registry stream opens the
        // archive.
        poke32(trailer, 4, quint32(claimed));
        poke32(trailer, 12, quint32(stream.size()));
        trailer[20] = 1;
        QByteArray bytes = stream + trailer;
        fixCrc(bytes);
        const QString path = freshDir() + "/many.cab";
        writeFile(path, bytes);
        if (claimed == count) {
            const ArchiveReader r(path, ArchiveReader::Entries::Check);
            EXPECT_EQ(r.entryCount(), count);
            int visited = 0;
            r.forEachEntry([&](int, const parvell::ArchiveEntryInfo&) { ++visited; });
            EXPECT_EQ(visited, count);
        } else {
            EXPECT_NE(readerError(path).find("registry cannot be read"), std::string::npos);
        }
    }
}

// An entry is never inflated past its stated size, and a short text is not
// read at all when it states more than the caller allows.
TEST(ArchiveReading, AnEntryIsNotInflatedPastItsStatedSize) {
    const QByteArray content(4 * 1024 * 1024, 'z');
    const QByteArray stream = zlibCompress(content, 9);
    // The zeros left in place matter: DataOffset 0 points at the stream, and a StoredRaw of 0
    // marks the entry as compressed. Byte 0 is the length of the name that follows it.
    QByteArray rec(532, '\0');
    rec[0] = 11;
    rec.replace(1, 11, "Options.ini");
    poke32(rec, 512, 100);
    poke32(rec, 516, quint32(stream.size()));
    // The CRC fits the first 100 bytes, so a reader that stopped there and compared would find
    // nothing wrong; it has to notice that the stream goes on.
    poke32(rec, 524, zlibCrc(content.left(100)));
    // The form byte and RegistrySize stay 0, which is how a raw registry is described.
    QByteArray trailer(36, '\0');
    poke32(trailer, 4, 1);
    poke32(trailer, 16, quint32(stream.size()));
    QByteArray bytes = stream + rec + trailer;
    fixCrc(bytes);
    const QString path = freshDir() + "/bomb.cab";
    writeFile(path, bytes);

    const ArchiveReader r(path);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    try {
        r.readEntryTo(0, buffer);
        ADD_FAILURE() << "a stream longer than its stated size was accepted";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("more than the stated length"), std::string::npos);
    }
    // Some output may have been written before the error, but never more than the stated 100 bytes
    // of the 4 MiB.
    EXPECT_LE(out.size(), 100);

    try {
        // The limit is one below the stated 100 bytes. The error must give the entry's name and
        // the limit, not the overlong stream, which shows that the size was checked before
        // inflating.
        r.readEntry(0, 99);
        ADD_FAILURE() << "an entry above the limit was read";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("Options.ini"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("more than 99 bytes"), std::string::npos) << e.what();
    }
}
