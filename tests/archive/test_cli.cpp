// parvell --list, --verify and --extract.

#include "ArchiveFixtures.h"
#include "support/Sandbox.h"

#include "cli/CliArchive.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parvell::test;

namespace {

// What one command returned and what it wrote to each of its two streams.
struct CliRun {
    int status;
    QString out;
    QString err;
};

// Calls the command function in this process, so no program is started. The streams write into the
// result's own strings and are flushed before it is returned, so that no text is left behind in
// them.
CliRun run(int (*command)(const QStringList&, QTextStream&, QTextStream&),
           const QStringList& args) {
    CliRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = command(args, out, err);
    out.flush();
    err.flush();
    return r;
}

// A sound archive of one compressed and one raw entry, bare and behind the
// bytes of an engine.
struct Fixture {
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order they are declared.
    QString dir = freshDir();
    QString archive = dir + "/a.cab";
    QString screensaver = dir + "/show.scr";
    Fixture() {
        writeFile(dir + "/Options.ini", textBytes(3000));
        writeFile(dir + "/photo.jpg", randomBytes(4000));
        packFiles(archive, {dir + "/Options.ini", dir + "/photo.jpg"});
        // The archive starts at byte 777 here, and its own offsets are left as they were for the
        // bare file. Seed 5 keeps the engine's bytes different from the photo's.
        writeFile(screensaver, randomBytes(777, 5) + readFile(archive));
    }
};

} // namespace

TEST(ArchiveCli, ListsAndVerifiesArchivesAndScreensavers) {
    Fixture f;
    for (const QString& path : {f.archive, f.screensaver}) {
        SCOPED_TRACE(path.toStdString());
        const CliRun list = run(parvell::cli::listArchive, {path});
        EXPECT_EQ(list.status, 0) << list.err.toStdString();
        // Made from the same call that filled photo.jpg, as eight hex digits with leading zeros,
        // since a CRC may begin with zeros.
        const QString crc = QStringLiteral("%1").arg(zlibCrc(randomBytes(4000)), 8, 16, QChar('0'));
        // The text shrinks to a size that depends on the compressor, so any number is accepted
        // there. The random photo is stored raw and must show 4000 twice.
        EXPECT_TRUE(list.out.contains(QRegularExpression("3000 +\\d+ compressed .*Options.ini")))
            << list.out.toStdString();
        EXPECT_TRUE(list.out.contains(QRegularExpression("4000 +4000 raw +" + crc + " +photo.jpg")))
            << list.out.toStdString();

        const CliRun verify = run(parvell::cli::verifyArchive, {path});
        EXPECT_EQ(verify.status, 0) << verify.err.toStdString();
        EXPECT_TRUE(verify.out.contains("sound, 2 entries")) << verify.out.toStdString();
    }
}

TEST(ArchiveCli, VerifyRejectsDamageAndNamesIt) {
    Fixture f;
    const QByteArray good = readFile(f.screensaver);
    struct Case {
        const char* what;
        qint64 at;
        const char* mentions;
    };
    // The first position is ten bytes into the first entry, just behind the 777 engine bytes. The
    // second counts back from the end and hits the photo's 4000 bytes as long as registry and
    // trailer together take less than 1000.
    for (const Case& c : {Case{"byte of the compressed entry", 777 + 10, "Options.ini"},
                          Case{"byte of the raw entry", good.size() - 1000, "photo.jpg"}}) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        bytes[c.at] = char(bytes[c.at] ^ 0x20);
        const QString path = freshDir() + "/bad.scr";
        writeFile(path, bytes);
        const CliRun r = run(parvell::cli::verifyArchive, {path});
        EXPECT_EQ(r.status, 1);
        // Two separate findings are wanted: the CRC over the archive, and the name of the entry
        // that was hit.
        EXPECT_TRUE(r.err.contains("archive CRC")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.mentions)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
    }

    const QString notArchive = freshDir() + "/plain.txt";
    writeFile(notArchive, textBytes(500));
    for (auto command : {parvell::cli::listArchive, parvell::cli::verifyArchive}) {
        const CliRun r = run(command, {notArchive});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.startsWith(notArchive + ": ")) << r.err.toStdString();
        // No file has this name, so the message must be about opening and not about the content.
        const CliRun missing = run(command, {notArchive + ".none"});
        EXPECT_EQ(missing.status, 1);
        EXPECT_TRUE(missing.err.contains("cannot be opened")) << missing.err.toStdString();
    }
}

// A pipe would block a reader for ever; a folder is no archive either.
TEST(ArchiveCli, OnlyRegularFilesAreRead) {
    const QString dir = freshDir();
    const QString fifo = dir + "/pipe";
    // Opening a pipe that has no writer waits for one, so a command that opened the path before
    // looking at its type would hang here instead of failing. Without the pipe the loop would only
    // test a missing path, hence the ASSERT.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, dir}) {
        for (auto command : {parvell::cli::listArchive, parvell::cli::verifyArchive}) {
            const CliRun r = run(command, {path});
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.err.contains(path + ": is not a regular file")) << r.err.toStdString();
        }
    }
}

TEST(ArchiveCli, ExtractWritesEveryEntryAndNeverOverwrites) {
    Fixture f;
    const QString out = f.dir + "/out";
    // The folder does not exist yet, so the command has to create it.
    CliRun r = run(parvell::cli::extractArchive, {f.screensaver, out});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(out + "/Options.ini"), textBytes(3000));
    EXPECT_EQ(readFile(out + "/photo.jpg"), randomBytes(4000));

    // Sets up a half-filled folder: one name is taken by other content and one is free. The second
    // run must report the first, leave it as it is and still write the other, so status 1 does not
    // mean that nothing was extracted.
    writeFile(out + "/photo.jpg", "mine");
    QFile::remove(out + "/Options.ini");
    r = run(parvell::cli::extractArchive, {f.archive, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("photo.jpg: already exists")) << r.err.toStdString();
    EXPECT_EQ(readFile(out + "/photo.jpg"), "mine");
    EXPECT_EQ(readFile(out + "/Options.ini"), textBytes(3000)) << "the others still come out";
}

// Stored names come from outside: only their name part is used, inside the
// target folder, and nothing is written through a link.
TEST(ArchiveCli, ExtractKeepsHostileNamesInsideTheFolder) {
    const QString dir = freshDir();
    const QString outside = dir + "/outside.txt";
    writeFile(outside, "untouched");
    const QString target = dir + "/target";
    QDir().mkpath(target);
    // A write to link.png that followed the link would change outside.txt, which is read back
    // below.
    ASSERT_TRUE(QFile::link(outside, target + "/link.png"));

    const QString archive = dir + "/h.cab";
    // The first two names keep their last part, up.png and olute.png. The next three, "..", the
    // empty name and "folder/", have no usable last part and make up the count of 3 below. Each
    // content is a different digit, so a file written under the wrong name would show.
    writeFile(archive, handMadeArchive({
                           {"../up.png", "1"},
                           {"/abs/olute.png", "2"},
                           {"..", "3"},
                           {"", "4"},
                           {"folder/", "5"},
                           {"link.png", "6"},
                           {"plain.png", "7"},
                       }));
    const CliRun r = run(parvell::cli::extractArchive, {archive, target});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile(target + "/up.png"), "1");
    EXPECT_EQ(readFile(target + "/olute.png"), "2");
    EXPECT_EQ(readFile(target + "/plain.png"), "7");
    EXPECT_EQ(readFile(outside), "untouched");
    EXPECT_EQ(r.err.count("no usable file name"), 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("link.png: already exists")) << r.err.toStdString();

    QStringList inTarget = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    inTarget.sort();
    EXPECT_EQ(inTarget, (QStringList{"link.png", "olute.png", "plain.png", "up.png"}));
    // The parent folder is listed too: "../up.png" taken literally would have landed here, next to
    // the target.
    QStringList inDir = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    inDir.sort();
    EXPECT_EQ(inDir, (QStringList{"h.cab", "outside.txt", "target"}));
}

TEST(ArchiveCli, ADamagedEntryLeavesNoPartialFile) {
    const QString dir = freshDir();
    QByteArray bytes = handMadeArchive({{"good.png", "good"}, {"bad.png", "bad!"}});
    // The data area reads "goodbad!", so index 5 is the "a" of "bad!". fixCrc is not called, so
    // the archive CRC is wrong as well, and good.png must come out all the same.
    bytes[5] = 'X'; // the second entry's content; its CRC no longer fits
    const QString archive = dir + "/a.cab";
    writeFile(archive, bytes);
    const CliRun r = run(parvell::cli::extractArchive, {archive, dir + "/out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("bad.png")) << r.err.toStdString();
    EXPECT_EQ(readFile(dir + "/out/good.png"), "good");
    EXPECT_FALSE(QFile::exists(dir + "/out/bad.png"));
}

TEST(ArchiveCli, WrongArgumentsGiveUsageAndStatus1) {
    // Covers too few arguments and too many; the usage text itself is checked for --extract only.
    EXPECT_EQ(run(parvell::cli::listArchive, {}).status, 1);
    EXPECT_EQ(run(parvell::cli::verifyArchive, {"a", "b"}).status, 1);
    const CliRun r = run(parvell::cli::extractArchive, {"a"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("--extract FILE DIR"));
}

// Every field that describes the layout is checked against the others or
// covered by a CRC, so --verify sees any single changed byte. Only these
// trailer fields carry nothing a reader needs: Tag (always 1, never tested)
// and the 15 reserved bytes.
TEST(ArchiveCli, VerifySeesEveryChangedByteOutsideTheUncheckedFields) {
    const QString dir = freshDir();
    writeFile(dir + "/Options.ini", textBytes(300));
    writeFile(dir + "/b.png", randomBytes(40));
    writeFile(dir + "/empty.png", "");
    const QString packed = dir + "/packed.cab";
    packFiles(packed, {dir + "/Options.ini", dir + "/b.png", dir + "/empty.png"});
    struct Shape {
        const char* what;
        QByteArray bytes;
    };
    // The hand-made shape adds a raw registry, where each byte of a record can be changed directly
    // instead of inside a zlib stream. Both shapes hold an empty entry. The second is 4 + 1064 +
    // 36 = 1104 bytes, which without the 19 skipped ones makes 1085 positions and 4340 runs, so
    // larger contents would slow the test quickly.
    for (const Shape& shape :
         {Shape{"as written", readFile(packed)},
          Shape{"raw registry", handMadeArchive({{"a.png", "AAAA"}, {"b.png", ""}}, false)}}) {
        SCOPED_TRACE(shape.what);
        const QByteArray& good = shape.bytes;
        const qint64 trailer = good.size() - 36;
        auto unchecked = [&](qint64 at) {
            // Negative for bytes before the trailer, so neither range matches them and they are
            // all tested.
            const qint64 field = at - trailer;
            return (field >= 8 && field < 12) || (field >= 21 && field < 36);
        };
        const QString path = dir + "/changed.cab";
        writeFile(path, good);
        // The unchanged file must pass first; otherwise every change would seem to be noticed.
        ASSERT_EQ(run(parvell::cli::verifyArchive, {path}).status, 0);
        int missed = 0;
        for (qint64 at = 0; at < good.size(); ++at) {
            if (unchecked(at))
                continue;
            // One bit, all bits, and one more: a count lowered by one is
            // the change that once went unseen.
            for (const auto change : {0x01, 0x80, 0xff, 0x100}) {
                // A fresh copy each time, so that exactly one byte differs from the good archive.
                QByteArray bytes = good;
                // 0x100 fits no byte and so serves as the mark for "subtract one". A count of 2
                // becomes 3 with the 0x01 mask but 1 by subtraction, a change that none of the
                // masks makes.
                bytes[at] = change == 0x100 ? char(bytes[at] - 1) : char(bytes[at] ^ change);
                writeFile(path, bytes);
                const CliRun r = run(parvell::cli::verifyArchive, {path});
                // Only the first five misses are printed, but the count goes on, so the check
                // after the loop gives the full number.
                if (r.status != 1 && ++missed <= 5)
                    ADD_FAILURE() << "byte " << at << " (" << at - trailer << " from the trailer)"
                                  << " changed by " << change << " passes: " << r.out.toStdString();
            }
        }
        EXPECT_EQ(missed, 0);
    }
}

// Stored names come from the file: none of them reaches the terminal with
// its control characters, and none becomes a file name.
TEST(ArchiveCli, ControlCharactersInNamesAreEscapedAndNotExtracted) {
    const QString dir = freshDir();
    const QString archive = dir + "/names.cab";
    // The "csi" name is written as two literals because a hex escape takes in every hex digit that
    // follows, and the "2" would have become part of \x9b.
    QByteArray bytes = handMadeArchive({
        {"bell\x07.png", "1"},
        {"red\x1b[31m.png", "2"},
        {"del\x7f.png", "3"},
        {"csi\xc2\x9b"
         "2J.png",
         "4"}, // U+009B, a C1 control
        {"fine.png", "5"},
    });
    writeFile(archive, bytes);
    // Newlines are let through because the output consists of lines. The ranges cover the codes
    // below 0x20 and 0x7f to 0x9f, which is DEL and the C1 controls.
    auto hasControls = [](const QString& text) {
        for (const QChar c : text)
            if (c != QLatin1Char('\n') &&
                (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)))
                return true;
        return false;
    };

    const CliRun list = run(parvell::cli::listArchive, {archive});
    EXPECT_EQ(list.status, 0);
    // The escape shows the character and not its stored bytes: c2 9b is the single character
    // U+009B and appears as \x9b.
    for (const char* shown :
         {"bell\\x07.png", "red\\x1b[31m.png", "del\\x7f.png", "csi\\x9b2J.png", "fine.png"})
        EXPECT_TRUE(list.out.contains(QString::fromUtf8(shown))) << shown << list.out.toStdString();
    EXPECT_FALSE(hasControls(list.out + list.err)) << list.out.toStdString();

    // Every content damaged, so that --verify names each entry.
    QByteArray damaged = bytes;
    // Each content is one byte long, so the first five bytes of the archive are the five contents,
    // and "X" differs from all of them.
    for (int i = 0; i < 5; ++i)
        damaged[i] = 'X';
    // Makes the archive CRC fit the damaged data, so that only the entries' own CRCs are left to
    // fail.
    fixCrc(damaged);
    const QString bad = dir + "/damaged.cab";
    writeFile(bad, damaged);
    const CliRun verify = run(parvell::cli::verifyArchive, {bad});
    EXPECT_EQ(verify.status, 1);
    EXPECT_TRUE(verify.err.contains("red\\x1b[31m.png")) << verify.err.toStdString();
    EXPECT_FALSE(hasControls(verify.out + verify.err)) << verify.err.toStdString();

    const QString out = dir + "/out";
    const CliRun extract = run(parvell::cli::extractArchive, {archive, out});
    EXPECT_EQ(extract.status, 1);
    EXPECT_EQ(extract.err.count("has control characters in its name; skipped"), 4)
        << extract.err.toStdString();
    EXPECT_FALSE(hasControls(extract.out + extract.err)) << extract.err.toStdString();
    // Hidden files are listed as well, so a leftover under a dotted name would also fail the test.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"fine.png"});
}
