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

struct CliRun {
    int status;
    QString out;
    QString err;
};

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
    QString dir = freshDir();
    QString archive = dir + "/a.cab";
    QString screensaver = dir + "/show.scr";
    Fixture() {
        writeFile(dir + "/Options.ini", textBytes(3000));
        writeFile(dir + "/photo.jpg", randomBytes(4000));
        packFiles(archive, {dir + "/Options.ini", dir + "/photo.jpg"});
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
        const QString crc = QStringLiteral("%1").arg(zlibCrc(randomBytes(4000)), 8, 16, QChar('0'));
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
    for (const Case& c : {Case{"byte of the compressed entry", 777 + 10, "Options.ini"},
                          Case{"byte of the raw entry", good.size() - 1000, "photo.jpg"}}) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        bytes[c.at] = char(bytes[c.at] ^ 0x20);
        const QString path = freshDir() + "/bad.scr";
        writeFile(path, bytes);
        const CliRun r = run(parvell::cli::verifyArchive, {path});
        EXPECT_EQ(r.status, 1);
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
        const CliRun missing = run(command, {notArchive + ".none"});
        EXPECT_EQ(missing.status, 1);
        EXPECT_TRUE(missing.err.contains("cannot be opened")) << missing.err.toStdString();
    }
}

// A pipe would block a reader for ever; a folder is no archive either.
TEST(ArchiveCli, OnlyRegularFilesAreRead) {
    const QString dir = freshDir();
    const QString fifo = dir + "/pipe";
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
    CliRun r = run(parvell::cli::extractArchive, {f.screensaver, out});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(out + "/Options.ini"), textBytes(3000));
    EXPECT_EQ(readFile(out + "/photo.jpg"), randomBytes(4000));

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
    ASSERT_TRUE(QFile::link(outside, target + "/link.png"));

    const QString archive = dir + "/h.cab";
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
    QStringList inDir = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    inDir.sort();
    EXPECT_EQ(inDir, (QStringList{"h.cab", "outside.txt", "target"}));
}

TEST(ArchiveCli, ADamagedEntryLeavesNoPartialFile) {
    const QString dir = freshDir();
    QByteArray bytes = handMadeArchive({{"good.png", "good"}, {"bad.png", "bad!"}});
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
    EXPECT_EQ(run(parvell::cli::listArchive, {}).status, 1);
    EXPECT_EQ(run(parvell::cli::verifyArchive, {"a", "b"}).status, 1);
    const CliRun r = run(parvell::cli::extractArchive, {"a"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("--extract FILE DIR"));
}
