// Reading archives back: damage, the trailer rule, and hostile files.

#include "ArchiveFixtures.h"
#include "support/Sandbox.h"

#include "archive/ArchiveReader.h"

#include <gtest/gtest.h>

using namespace parvell::test;
using parvell::ArchiveError;
using parvell::ArchiveReader;

namespace {

// A small archive of one compressed and one raw entry.
QString soundArchive(const QString& dir) {
    writeFile(dir + "/text.txt", textBytes(20000));
    writeFile(dir + "/noise.jpg", randomBytes(5000));
    const QString path = dir + "/sound.cab";
    packFiles(path, {dir + "/text.txt", dir + "/noise.jpg"});
    return path;
}

std::string openError(const QString& path) {
    try {
        TZLBArchive a;
        a.OpenArchive(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "opened";
}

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
    const qint64 t = raw.bytes.size() - 36;
    struct Case {
        const char* field;
        qint64 at;
        quint32 value;
        const char* expected;
    };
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
    const QByteArray engine = randomBytes(12345, 99);
    for (bool rawRegistry : {false, true}) {
        SCOPED_TRACE(rawRegistry);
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
        QByteArray bytes = handMadeArchive({{"a.png", "AAAA"}}, false);
        QByteArray rec = bytes.mid(4, 532);
        change(rec);
        bytes.replace(4, 532, rec);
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
    cases.append({"35 bytes", QByteArray(35, 'x'), "too short"});
    {
        QByteArray b = good;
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
        b[raw.trailer.RegistryOffset + 5] = char(b[raw.trailer.RegistryOffset + 5] ^ 0x55);
        cases.append({"damaged registry stream", b, "registry"});
    }
    cases.append({"entry past the data area", withRecord([](QByteArray& r) { poke32(r, 520, 1); }),
                  "outside the data area"});
    cases.append({"negative size", withRecord([](QByteArray& r) { poke32(r, 512, 0xfffffff0); }),
                  "negative"});
    cases.append(
        {"raw sizes differ", withRecord([](QByteArray& r) { poke32(r, 512, 3); }), "differ"});
    cases.append({"wrong entry crc", withRecord([](QByteArray& r) { poke32(r, 524, 1); }), "CRC"});
    cases.append({"compressed entry claims 2 GiB", withRecord([](QByteArray& r) {
                      r[528] = 0;
                      poke32(r, 512, 0x7fffffff);
                  }),
                  "damaged"});
    cases.append(
        {"raw bytes read as a stream", withRecord([](QByteArray& r) { r[528] = 0; }), "damaged"});
    {
        // The compressed entry of a real archive, told it holds one byte
        // less than its stream gives.
        QByteArray b = good;
        const qint64 rec = 0;
        QByteArray records = zlibUncompress(raw.registryStream, 2 * 532);
        poke32(records, rec + 512, quint32(raw.records[0].FileSize - 1));
        const QByteArray stream = zlibCompress(records, 9);
        b = b.left(raw.trailer.RegistryOffset) + stream + b.right(36);
        poke32(b, b.size() - 36 + 12, quint32(stream.size()));
        fixCrc(b);
        cases.append({"stream longer than its size", b, "more than"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = freshDir() + "/h.cab";
        writeFile(path, c.bytes);
        const std::string error = readerError(path);
        EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(ArchiveReading, LookUpIgnoresAsciiCaseOnly) {
    const QString path = freshDir() + "/a.cab";
    writeFile(path, handMadeArchive({{"Options.ini", "x"}, {"\xc3\x89t\xc3\xa9.png", "y"}}));
    const ArchiveReader r(path);
    EXPECT_EQ(r.indexOf("options.INI"), 0);
    EXPECT_EQ(r.indexOf(QString::fromUtf8("\xc3\x89T\xc3\xa9.png")), 1);
    EXPECT_EQ(r.indexOf(QString::fromUtf8("\xc3\xa9t\xc3\xa9.png")), -1) << "only A-Z fold";
    EXPECT_EQ(r.indexOf("missing"), -1);
}
