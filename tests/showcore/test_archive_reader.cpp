// The one reader of the archive format: sound archives, the trailer rule,
// and damaged or hostile files.

#include "CoreFixtures.h"

#include "showcore/ArchiveLayout.h"
#include "showcore/ArchiveReader.h"

#include <gtest/gtest.h>

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace parvell::coretest;
using parvell::show::ArchiveEntry;
using parvell::show::ArchiveError;
using parvell::show::ArchiveReader;

namespace {

// Both are built before main runs. That works although textBytes lives in another source file,
// because its line is a local static made on the first call.
const std::string kText = textBytes(20000);
const std::string kNoise = randomBytes(5000);

// Entry 0 is deflated and entry 1 is raw, so a single archive takes the reader through both ways
// of storing. The tests below rely on this order when they work out offsets.
std::string soundArchive(bool compressRegistry = true) {
    return makeArchive({{"text.txt", kText, true}, {"noise.jpg", kNoise, false}}, compressRegistry);
}

// What reading the whole archive says: "sound", or the error's text.
std::string readerError(const std::filesystem::path& path) {
    // The order matters: opening comes first, then the CRC of the whole archive, then each entry.
    // A test aimed at an entry's own fields must therefore supply a matching archive CRC, or the
    // second step would stop it. Exceptions of other types are not caught and fail the test.
    try {
        const ArchiveReader r(path);
        r.verifyArchiveCrc();
        for (std::size_t i = 0; i < r.entries().size(); ++i)
            r.readEntry(int(i));
    } catch (const ArchiveError& e) {
        return e.what();
    }
    return "sound";
}

// Joins the pieces the reader hands to its sink, so that streamed reading can be compared with
// readEntry, which returns the content whole.
std::string readAll(const ArchiveReader& r, int index, const ArchiveEntry& e) {
    std::string out;
    r.readEntryTo(index, e, [&](const char* data, std::int64_t size) {
        out.append(data, std::size_t(size));
    });
    return out;
}

} // namespace

TEST(CoreArchiveReader, ReadsABareArchiveAndOneBehindOtherBytes) {
    TempDir dir;
    // Seed 99 gives other bytes than kNoise, which uses the default seed 1, so the leading bytes
    // cannot be taken for the entry's content.
    const std::string engine = randomBytes(12345, 99);
    for (bool compressedRegistry : {true, false}) {
        for (const std::string& before : {std::string(), engine}) {
            SCOPED_TRACE(std::to_string(compressedRegistry) + " " + std::to_string(before.size()));
            const auto path = dir / "show.scr";
            writeFile(path, before + soundArchive(compressedRegistry));
            const ArchiveReader r(path);
            // The trailer stores no prefix length. The reader has to find the start of the archive
            // from the end of the file, and the result must equal the number of bytes put in
            // front.
            EXPECT_EQ(r.archiveOffset(), std::int64_t(before.size()));
            EXPECT_TRUE(r.verifyArchiveCrc());
            ASSERT_EQ(r.entries().size(), 2u);
            EXPECT_EQ(r.entryCount(), 2);
            const ArchiveEntry& text = r.entries()[0];
            EXPECT_EQ(text.name, "text.txt");
            EXPECT_TRUE(text.compressed);
            EXPECT_EQ(text.size, kText.size());
            EXPECT_LT(text.storedSize, text.size);
            // Offsets in a record count from the start of the archive, while those the reader
            // reports count from the start of the file. With 12345 bytes in front, the first entry
            // is at 12345, not 0.
            EXPECT_EQ(text.offset, std::int64_t(before.size()));
            EXPECT_EQ(text.crc, zlibCrc(kText));
            EXPECT_FALSE(r.entries()[1].compressed);
            EXPECT_EQ(r.entries()[1].offset, std::int64_t(before.size() + text.storedSize));
            EXPECT_EQ(r.readEntry(0), kText);
            EXPECT_EQ(r.readEntry(1), kNoise);
        }
    }
}

// The commands and the engines read without keeping the entries; they must
// see the same entries, in order, and the same contents.
TEST(CoreArchiveReader, CheckingWithoutKeepingSeesTheSameEntries) {
    TempDir dir;
    writeFile(dir / "a.cab", soundArchive());
    const ArchiveReader kept(dir / "a.cab");
    // In this mode entries() stays empty and the count comes from entryCount(); the entries
    // themselves are reached through forEachEntry.
    const ArchiveReader checked(dir / "a.cab", ArchiveReader::Entries::Check);
    EXPECT_TRUE(checked.entries().empty());
    EXPECT_EQ(checked.entryCount(), 2);
    std::vector<int> seen;
    checked.forEachEntry([&](int index, const ArchiveEntry& e) {
        seen.push_back(index);
        EXPECT_EQ(e.name, kept.entries()[std::size_t(index)].name);
        EXPECT_EQ(e.offset, kept.entries()[std::size_t(index)].offset);
        EXPECT_EQ(readAll(checked, index, e), kept.readEntry(index));
    });
    // Comparing the list of indexes catches an entry that is skipped, repeated or visited out of
    // order, which the checks inside the callback would not show.
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(CoreArchiveReader, OneChangedByteInDataOrRegistryFailsTheCrc) {
    TempDir dir;
    const std::string good = soundArchive();
    // The data area is the raw noise plus the deflated text, so this sum is also the index of the
    // registry's first byte. Compressing the text again gives the same length because level and
    // input are the same.
    const std::size_t registry = std::size_t(kNoise.size()) + zlibCompress(kText).size();
    for (std::size_t at :
         {std::size_t(0), registry / 2, registry - 1, registry, good.size() - 37}) {
        // The positions are the first, a middle and the last byte of the data, then the first and
        // last byte of the registry. The trailer takes the last 36 bytes, so size - 37 is the byte
        // just before it.
        SCOPED_TRACE(at);
        std::string bytes = good;
        // Flipping one bit guarantees a changed byte, whatever its value was, and a CRC-32 always
        // detects a single flipped bit.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        writeFile(dir / "d.cab", bytes);
        EXPECT_NE(readerError(dir / "d.cab"), "sound");
    }
}

// Damage the reader must name instead of crashing, hanging or allocating
// what a field claims. Every file gets past the parts it does not test.
TEST(CoreArchiveReader, HostileFilesGiveAnErrorThatNamesFileAndProblem) {
    const std::string good = soundArchive();
    // The trailer's first byte; the cases below address its fields from here: count at +4,
    // registry size at +12, registry offset at +16 and registry form at +20.
    const std::size_t t = good.size() - 36;
    const std::string records = rawRecord("text.txt", kText, 0) + rawRecord("noise.jpg", kNoise, 0);
    const std::size_t dataSize = zlibCompress(kText).size() + kNoise.size();
    const std::string registryStream = good.substr(dataSize, t - dataSize);

    // One raw record of a raw registry, changed.
    auto withRecord = [](const std::function<void(std::string&)>& change) {
        // The four content bytes are stored raw, so the one record starts at offset 4 and can be
        // edited in place without inflating anything.
        std::string bytes = makeArchive({{"a.png", "AAAA", false}}, false);
        std::string rec = bytes.substr(4, 532);
        change(rec);
        bytes.replace(4, 532, rec);
        // With the CRC matching again, the reader gets past the archive check and has to object to
        // the changed field itself.
        fixCrc(bytes);
        return bytes;
    };
    // The sound archive with its registry's records changed and deflated
    // anew, so that only the changed field is wrong.
    auto withRecords = [&](const std::function<void(std::string&)>& change) {
        // Two entries make two records of 532 bytes. The first one starts at 0, so the offsets
        // that the cases change in this string belong to text.txt.
        std::string recs = zlibUncompress(registryStream, 2 * 532);
        change(recs);
        const std::string stream = zlibCompress(recs);
        std::string b = good.substr(0, dataSize) + stream + good.substr(t);
        // Changed records may deflate to another length, so the trailer must state the new one. It
        // is counted from the end because the trailer may have moved.
        poke32(b, b.size() - 36 + 12, std::uint32_t(stream.size()));
        fixCrc(b);
        return b;
    };
    // No new CRC is needed here, as the checksum stops where the trailer begins.
    auto poked = [&](std::size_t at, std::uint32_t value) {
        std::string b = good;
        poke32(b, at, value);
        return b;
    };
    const std::uint32_t textStored = std::uint32_t(zlibCompress(kText).size());

    struct Case {
        const char* what;
        std::string bytes;
        const char* mentions;
    };
    // Each case pairs a file with words its error must contain, so a file refused for some other
    // reason fails the test. Counts and sizes are signed 32-bit fields, which is why 0x80000000 is
    // a negative count and 0xfffffff0 means -16. In the raw case the record says 3 bytes against 4
    // stored, and the message gives both numbers.
    std::vector<Case> cases = {
        {"empty file", "", "too short"},
        {"35 bytes", std::string(35, 'x'), "too short to hold an archive (35 bytes)"},
        {"huge count", poked(t + 4, 0x7fffffff), "registry cannot be read"},
        {"negative count", poked(t + 4, 0x80000000), "negative entry count"},
        {"registry offset before the start", poked(t + 16, 0x7ffffff0), "before the start"},
        {"negative registry size", poked(t + 12, 0x90000000), "negative registry"},
        {"count one lower than the records", poked(t + 4, 1), "the trailer gives 1 entries"},
        {"entry past the data area", withRecord([](std::string& r) { poke32(r, 520, 1); }),
         "entry 1 (\"a.png\") lies outside the data area"},
        {"negative size", withRecord([](std::string& r) { poke32(r, 512, 0xfffffff0); }),
         "negative size or offset"},
        {"raw sizes differ", withRecord([](std::string& r) { poke32(r, 512, 3); }),
         "sizes differ (3, 4)"},
        {"wrong entry crc", withRecord([](std::string& r) { poke32(r, 524, 1); }),
         "its CRC is 9b0d08f1, the registry says 00000001"},
        {"compressed entry claims 2 GiB", withRecord([](std::string& r) {
             r[528] = 0;
             // Only the stated size grows; the stored part is still the four bytes AAAA. Those are
             // no zlib header, so reading must stop as damaged whatever size is claimed.
             poke32(r, 512, 0x7fffffff);
         }),
         "damaged"},
        {"raw bytes read as a stream", withRecord([](std::string& r) { r[528] = 0; }), "damaged"},
        {"stream longer than its size",
         withRecords([&](std::string& r) { poke32(r, 512, std::uint32_t(kText.size() - 1)); }),
         "more than the stated length"},
        {"bytes after an entry's stream",
         withRecords([&](std::string& r) { poke32(r, 516, textStored + 1); }), "bytes follow"},
    };
    {
        std::string b = good;
        // makeArchive writes 0 for a raw registry and 1 for a deflated one, so 2 is the first
        // value without a meaning.
        b[t + 20] = 2;
        cases.push_back({"unknown registry form", b, "unknown registry form (2)"});
    }
    {
        std::string b = makeArchive({{"a.png", "AAAA", false}}, false);
        poke32(b, b.size() - 36 + 12, 5);
        cases.push_back({"raw registry with a size", b, "size (5) to a raw registry"});
    }
    {
        std::string b = good.substr(0, t) + "x" + good.substr(t);
        // The inserted byte moves the trailer to t + 1. The registry size is raised to take in the
        // extra byte and the CRC is renewed, so the only thing left to notice is that the deflate
        // stream ends one byte before its stated length.
        poke32(b, t + 1 + 12, std::uint32_t(registryStream.size() + 1));
        fixCrc(b);
        cases.push_back({"a byte between registry and trailer", b, "bytes follow"});
    }
    {
        std::string b = good;
        // The CRC is left stale on purpose, yet the error must speak of the registry: the registry
        // is read while the archive is opened, before readerError asks for the CRC check.
        b[dataSize + 5] = static_cast<char>(b[dataSize + 5] ^ 0x55);
        cases.push_back({"damaged registry stream", b, "registry"});
    }

    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "h.cab";
        writeFile(path, c.bytes);
        const std::string error = readerError(path);
        // rfind with position 0 can match only at the very start, so this asks for the path as the
        // message's prefix and not just somewhere in it.
        EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(CoreArchiveReader, RefusesWhatIsNoRegularFileWithoutWaiting) {
    TempDir dir;
    struct Case {
        std::filesystem::path path;
        const char* mentions;
    };
    // A missing file and a folder both have to fail in the constructor, each with its own wording.
    std::vector<Case> cases = {{dir / "missing.scr", "cannot be opened: no such file"},
                               {dir.path(), "is not a regular file"}};
#ifndef _WIN32
    // A pipe nobody writes to would block an ordinary open for ever.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    cases.push_back({dir / "pipe", "is not a regular file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            ArchiveReader r(c.path);
            ADD_FAILURE() << "opened";
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(CoreArchiveReader, LookUpIgnoresAsciiCaseOnly) {
    TempDir dir;
    // The second name is UTF-8 for "Été.png". Each accented letter takes two bytes, so a fold that
    // worked on bytes above 127 would be noticed.
    writeFile(dir / "a.cab", makeArchive({{"Options.ini", "x"}, {"\xc3\x89t\xc3\xa9.png", "y"}}));
    const ArchiveReader r(dir / "a.cab");
    EXPECT_EQ(r.indexOf("options.INI"), 0);
    // Only the plain t differs in case here, so the name is found. In the next look-up the first
    // letter is a small é, byte a9 instead of 89, and must not match.
    EXPECT_EQ(r.indexOf("\xc3\x89T\xc3\xa9.png"), 1);
    EXPECT_EQ(r.indexOf("\xc3\xa9t\xc3\xa9.png"), -1) << "only A-Z fold";
    EXPECT_EQ(r.indexOf("missing"), -1);
}

// A registry of many records is read piece by piece: a count that is off
// by one is damage however many records there are.
TEST(CoreArchiveReader, AManyRecordRegistryMustHoldExactlyItsCount) {
    const int count = 20000;
    // 20000 records of 532 zero bytes are 10,640,000 bytes, which deflate to a small file. Empty
    // records suffice because only their number is tested.
    const std::string stream = zlibCompress(std::string(std::size_t(count) * 532, '\0'));
    TempDir dir;
    for (const std::int32_t claimed : {count - 1, count, count + 1}) {
        SCOPED_TRACE(claimed);
        std::string trailer(36, '\0');
        // The stream is the same in all three rounds and only the stated count changes: 19999
        // leaves one record over, 20001 asks for one that is not there. The registry offset stays
        // 0, as the archive has no data area.
        poke32(trailer, 4, std::uint32_t(claimed));
        poke32(trailer, 12, std::uint32_t(stream.size()));
        trailer[20] = 1;
        std::string bytes = stream + trailer;
        fixCrc(bytes);
        writeFile(dir / "many.cab", bytes);
        if (claimed == count) {
            const ArchiveReader r(dir / "many.cab", ArchiveReader::Entries::Check);
            EXPECT_EQ(r.entryCount(), count);
            int visited = 0;
            r.forEachEntry([&](int, const ArchiveEntry&) { ++visited; });
            // The count from the trailer and the number of records really visited are checked
            // separately.
            EXPECT_EQ(visited, count);
        } else {
            EXPECT_NE(readerError(dir / "many.cab").find("registry cannot be read"),
                      std::string::npos);
        }
    }
}

// An entry is never inflated past its stated size, and a short text is not
// read at all when it states more than the caller allows.
TEST(CoreArchiveReader, AnEntryIsNotInflatedPastItsStatedSize) {
    const std::string content(4 * 1024 * 1024, 'z');
    const std::string stream = zlibCompress(content);
    // The record describes the first 100 bytes only, in both size and CRC, while the stream behind
    // it inflates to 4 MiB.
    std::string rec = rawRecord("Options.ini", content.substr(0, 100), 0);
    poke32(rec, 516, std::uint32_t(stream.size()));
    // Marks the entry as deflated. The trailer's registry size and form are left at zero, so the
    // record itself can be appended raw.
    rec[528] = 0;
    std::string trailer(36, '\0');
    poke32(trailer, 4, 1);
    poke32(trailer, 16, std::uint32_t(stream.size()));
    std::string bytes = stream + rec + trailer;
    fixCrc(bytes);
    TempDir dir;
    writeFile(dir / "bomb.cab", bytes);

    const ArchiveReader r(dir / "bomb.cab");
    // Counts what reaches the sink before the error. Bytes within the stated size may be handed
    // on, but not one beyond the 100.
    std::size_t handedOn = 0;
    try {
        r.readEntryTo(0, [&](const char*, std::int64_t size) { handedOn += std::size_t(size); });
        ADD_FAILURE() << "a stream longer than its stated size was accepted";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("more than the stated length"), std::string::npos);
    }
    EXPECT_LE(handedOn, 100u);

    try {
        // The limit is one below the stated 100 bytes, so the entry is refused by its stated size,
        // and the message names the entry and the limit.
        r.readEntry(0, 99);
        ADD_FAILURE() << "an entry above the limit was read";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("Options.ini"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("more than 99 bytes"), std::string::npos) << e.what();
    }
}

TEST(CoreArchiveReader, ASinkThatCannotTakeTheContentIsNamedWithItsEntry) {
    TempDir dir;
    writeFile(dir / "a.cab", soundArchive());
    const ArchiveReader r(dir / "a.cab");
    try {
        // The sink throws SinkError, but the caller must see an ArchiveError with the entry's
        // place and name around the sink's own text. Index 1 becomes "entry 2" because messages
        // count from one.
        r.readEntryTo(1, [](const char*, std::int64_t) {
            throw parvell::show::SinkError("No space left on device");
        });
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "entry 2 (\"noise.jpg\"): cannot be written out: No space left on device"),
                  std::string::npos)
            << e.what();
    }
    // Valid indexes are 0 and 1, so these two lie just outside at either end.
    EXPECT_THROW(r.readEntry(2), ArchiveError);
    EXPECT_THROW(r.readEntry(-1), ArchiveError);
}

TEST(CoreArchiveReader, ACancelledCrcCheckStopsWithoutAVerdict) {
    TempDir dir;
    std::string bytes = soundArchive();
    // The byte belongs to the stored text and not to the registry, so the archive still opens and
    // only the CRC check can notice it.
    bytes[0] = static_cast<char>(bytes[0] ^ 0x01); // damage it would otherwise report
    writeFile(dir / "a.cab", bytes);
    const ArchiveReader r(dir / "a.cab");
    const std::atomic<bool> cancelled{true};
    // False means that no verdict was reached. The same file with a flag that is not set must
    // throw, which shows that the flag and not the content decided the first result.
    EXPECT_FALSE(r.verifyArchiveCrc(&cancelled));
    const std::atomic<bool> running{false};
    EXPECT_THROW(r.verifyArchiveCrc(&running), ArchiveError);
}

// Records and trailer sit at their offsets, little-endian, both ways.
TEST(CoreArchiveLayout, RecordAndTrailerRoundTripThroughTheirBytes) {
    parvell::show::ZlbRecord r;
    r.fileName = "Options.ini";
    r.filePath = "/home/u/";
    r.fileSize = 0x01020304;
    r.storedSize = -2;
    r.dataOffset = 77;
    r.crc = 0xdeadbeef;
    r.storedRaw = 1;
    r.level = 9;
    // Filling with x first makes a byte that toBytes leaves untouched visible, such as the rest of
    // a name field.
    std::string bytes(parvell::show::ZlbRecord::Size, 'x');
    r.toBytes(bytes.data());
    EXPECT_EQ(bytes[0], 11);
    EXPECT_EQ(bytes.substr(1, 11), "Options.ini");
    EXPECT_EQ(bytes[12], '\0') << "the rest of a name field is zero";
    // The second name field starts at 256 with its length byte, and "/home/u/" has eight
    // characters.
    EXPECT_EQ(bytes[256], 8);
    EXPECT_EQ(bytes.substr(512, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(524, 4), std::string("\xef\xbe\xad\xde", 4));
    const auto back = parvell::show::ZlbRecord::fromBytes(bytes.data());
    EXPECT_EQ(back.fileName, r.fileName);
    EXPECT_EQ(back.filePath, r.filePath);
    // A negative number shows that the field comes back signed and is not read as 4294967294.
    EXPECT_EQ(back.storedSize, -2);
    EXPECT_EQ(back.dataOffset, 77);
    EXPECT_EQ(back.crc, r.crc);
    EXPECT_EQ(back.level, 9);

    parvell::show::ZlbTrailer t;
    t.crc = 1;
    t.count = 2;
    t.tag = 3;
    t.registrySize = 4;
    t.registryOffset = 5;
    t.registryCompressed = 1;
    std::string tb(parvell::show::ZlbTrailer::Size, 'x');
    t.toBytes(tb.data());
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // Bytes 16 to 19 hold the offset 5 and byte 20 holds the registry form.
    EXPECT_EQ(tb.substr(16, 5), std::string("\x05\0\0\0\x01", 5));
    EXPECT_EQ(tb.substr(21), std::string(15, '\0'));
    const auto tback = parvell::show::ZlbTrailer::fromBytes(tb.data());
    EXPECT_EQ(tback.count, 2);
    EXPECT_EQ(tback.registryOffset, 5);
    EXPECT_EQ(tback.registryCompressed, 1);
}
