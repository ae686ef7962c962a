// TZLBArchive's operations, events, errors and state.

#include "ArchiveFixtures.h"
#include "build/FileSizeLimit.h"
#include "support/Sandbox.h"

#include "archive/ArchiveReaderQt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parvell::test;

namespace {

using Progress = QList<QPair<QString, int>>;

// Counts the temporary files asked for, to see which way a file went.
class CountingArchive : public TZLBArchive {
public:
    // Starts at zero and is not reset, so the count covers what this one object has asked for over
    // its whole life, CreateArchive included.
    int tempFiles = 0;

protected:
    // Counts the request and then lets the base class choose the name, so the archive behaves as
    // it would without the counter.
    QString GetTempFile() override {
        ++tempFiles;
        return TZLBArchive::GetTempFile();
    }
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a reason is added.
const char* nameOf(TLeftOutReason reason) {
    switch (reason) {
    case TLeftOutReason::Missing:
        return "Missing";
    case TLeftOutReason::Folder:
        return "Folder";
    case TLeftOutReason::NotARegularFile:
        return "NotARegularFile";
    case TLeftOutReason::Unreadable:
        return "Unreadable";
    case TLeftOutReason::TooLarge:
        return "TooLarge";
    case TLeftOutReason::ArchiveFull:
        return "ArchiveFull";
    }
    // Reached only by a value that no case names; a test that compares the text then fails with a
    // visible "?".
    return "?";
}

// The messages and the typed left-out events of one archive, in the order
// they came, as "message: TEXT" and "left out: PATH (REASON)".
struct LeftOutLog {
    // Both handlers append to this one list, which lets a test compare the order between messages
    // and left-out events and not just the contents of each.
    QStringList lines;
    // The handlers keep a pointer to this log, so it must neither move nor go away while the
    // archive can still raise events.
    void attach(TZLBArchive& archive) {
        archive.OnErrorLogged = [this](const QString& msg) { lines << "message: " + msg; };
        archive.OnFileLeftOut = [this](const QString& path, TLeftOutReason reason) {
            // Both values go in with one arg call, so a path that itself contains "%2" is not
            // mistaken for the second placeholder.
            lines << QStringLiteral("left out: %1 (%2)").arg(path, nameOf(reason));
        };
    }
};

// Runs `f` and turns its outcome into text, so one EXPECT_EQ checks both that an error came and
// what it says. An EZLBArchiveError gives its bare message, while another standard exception gets
// a prefix, so the right words from the wrong type still fail. Anything not derived from
// std::exception passes through to the test framework.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EZLBArchiveError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other exception: ") + e.what();
    }
    return "no exception";
}

} // namespace

// One archive object goes through all the steps, so each check also shows that the error before it
// left no archive half open.
TEST(ArchiveComponent, FixedErrorsAndTheStateTheyLeave) {
    const QString dir = freshDir();
    TZLBArchive a;
    QStringList list{dir + "/x"};
    EXPECT_EQ(messageOf([&] { a.AddFiles(list); }), "No archive is currently open");
    EXPECT_EQ(messageOf([&] { a.IndexOf("x"); }), "No archive is currently open");
    // With nothing open there are no entries, so index 0 is already out of range; unlike AddFiles
    // and IndexOf, GetEntry reports the bounds and not the missing archive.
    EXPECT_EQ(messageOf([&] { a.GetEntry(0); }), "Index out of bounds");
    EXPECT_EQ(messageOf([&] { a.OpenArchive(dir + "/missing.cab"); }), "Archive file not found");
    EXPECT_TRUE(a.ArchiveFileName().isEmpty());

    writeFile(dir + "/exists.cab", "keep me");
    EXPECT_EQ(messageOf([&] { a.CreateArchive(dir + "/exists.cab"); }), "File already exists");
    EXPECT_TRUE(a.ArchiveFileName().isEmpty());
    EXPECT_EQ(readFile(dir + "/exists.cab"), "keep me");
    // The file is there, so this gets past the "not found" error of the earlier step and fails on
    // its contents, seven bytes of plain text.
    EXPECT_EQ(messageOf([&] { a.OpenArchive(dir + "/exists.cab"); }),
              "The archive file appears to be corrupted");
    EXPECT_TRUE(a.ArchiveFileName().isEmpty());

    // Attached only now, so the list compared below holds nothing from the failed calls above.
    Events ev;
    ev.attach(a);
    // An empty name is not an error: OpenArchive answers false, CreateArchive returns quietly, and
    // each does no more than the close that comes first.
    EXPECT_FALSE(a.OpenArchive(""));
    a.CreateArchive("");
    EXPECT_TRUE(a.ArchiveFileName().isEmpty());
    EXPECT_EQ(ev.opened, 0);
    EXPECT_EQ(ev.progress, (Progress{{"", 0}, {"", 0}})) << "each starts with a close";
}

// With one entry, 0 is the only valid index; -1 and 1 are its nearest neighbours on either side.
TEST(ArchiveComponent, GetEntryIsBoundedByTheEntryCount) {
    const QString dir = freshDir();
    writeFile(dir + "/a", "a");
    packFiles(dir + "/x.cab", {dir + "/a"});
    TZLBArchive a;
    ASSERT_TRUE(a.OpenArchive(dir + "/x.cab"));
    EXPECT_EQ(a.GetEntry(0).FileName, "a");
    EXPECT_EQ(messageOf([&] { a.GetEntry(-1); }), "Index out of bounds");
    EXPECT_EQ(messageOf([&] { a.GetEntry(1); }), "Index out of bounds");
}

// The whole sequence of a build: create, add, close.
TEST(ArchiveComponent, ProgressOfABuildComesInTheDocumentedOrder) {
    const QString dir = freshDir();
    writeFile(dir + "/small.txt", textBytes(100000)); // compresses far below one block
    writeFile(dir + "/noise.jpg", randomBytes(300000));
    const QString path = dir + "/out.cab";
    Events ev;
    packFiles(path, {dir + "/small.txt", dir + "/noise.jpg"}, TFileCompressionLevel::fcMaximum,
              &ev);

    // Only the noise file is expected to report. A report for small.txt would stop the loop below
    // early and then show up in the final comparison.
    const QString updating = "Updating " + dir + "/noise.jpg";
    Progress p = ev.progress;
    // Asserted and not just expected, because takeFirst on an empty list is undefined.
    ASSERT_GE(p.size(), 6);
    EXPECT_EQ(p.takeFirst(), qMakePair(QString(), 0)) << "the close inside CreateArchive";
    int updates = 0;
    // Below any percentage, so a first report of 0 passes the check that the numbers never fall.
    int last = -1;
    // Takes the update reports off the front, however many there are, so that what stays in `p` is
    // the fixed tail compared below.
    while (!p.isEmpty() && p.first().first == updating) {
        EXPECT_GE(p.first().second, last);
        EXPECT_LE(p.first().second, 100);
        last = p.takeFirst().second;
        ++updates;
    }
    // 300,000 stored bytes fill four whole blocks; none is reported while
    // the stream is finished, so at least one and at most four reports.
    EXPECT_GE(updates, 1);
    EXPECT_LE(updates, 4);
    // The registry of two records is 1,064 bytes, less than one 4,096-byte piece, so reading it
    // back reports 100 at once. The archive's path then marks the finished reopen, and the last
    // empty message is the closing step.
    EXPECT_EQ(
        p, (Progress{{"", 0}, {"", 0}, {"Extracting archive registry", 100}, {path, 0}, {"", 0}}));
    EXPECT_EQ(ev.opened, 2) << "create and the reopen";
    EXPECT_TRUE(ev.errors.isEmpty());
}

// At level 0 the registry stream is longer than the records; 130 records
// fill one whole block, and so the registry step reports once.
TEST(ArchiveComponent, ALargeRegistryReportsItsShareWhileWritten) {
    // The files are empty, so the registry makes up nearly the whole archive: 130 records of 532
    // bytes are 69,160 bytes before the stream's own overhead.
    const QString dir = freshDir();
    QStringList files;
    for (int i = 0; i < 130; ++i) {
        writeFile(QStringLiteral("%1/f%2").arg(dir).arg(i), {});
        files << QStringLiteral("%1/f%2").arg(dir).arg(i);
    }
    Events ev;
    packFiles(dir + "/out.cab", files, TFileCompressionLevel::fcNone, &ev);
    QList<int> registry;
    for (const auto& [msg, pct] : ev.progress)
        if (msg == "Writing archive registry")
            registry << pct;
    // Must stop the test when it fails, since the next lines read element 0.
    ASSERT_EQ(registry.size(), 1);
    EXPECT_GE(registry[0], 90);
    EXPECT_LE(registry[0], 100);
}

// The expected numbers are the bytes read so far as a share of 21,280, rounded to the nearest
// whole. For example, 12,288 bytes are 57.7 percent and report 58, and 16,384 are 76.99 and report
// 77; cutting the fraction off would give 57 and 76. The short last piece brings it to 100.
TEST(ArchiveComponent, RegistryIsReadBackInPiecesOf4096Bytes) {
    const QString dir = freshDir();
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        writeFile(QStringLiteral("%1/f%2").arg(dir).arg(i), {});
        files << QStringLiteral("%1/f%2").arg(dir).arg(i);
    }
    packFiles(dir + "/out.cab", files);

    // A second archive object does the reading, so the progress list holds this one open and
    // nothing of the build.
    TZLBArchive a;
    Events ev;
    ev.attach(a);
    ASSERT_TRUE(a.OpenArchive(dir + "/out.cab"));
    // 40 records are 21,280 bytes: five whole pieces and a short one.
    EXPECT_EQ(ev.progress, (Progress{{"", 0},
                                     {"Extracting archive registry", 19},
                                     {"Extracting archive registry", 38},
                                     {"Extracting archive registry", 58},
                                     {"Extracting archive registry", 77},
                                     {"Extracting archive registry", 96},
                                     {"Extracting archive registry", 100},
                                     {dir + "/out.cab", 0}}));
    EXPECT_EQ(a.Count(), 40);
}

TEST(ArchiveComponent, DuplicateNamesAreReportedAddedAndFoundFirstInAnyCase) {
    const QString dir = freshDir();
    // The two names differ only in case, and they sit in separate folders so that both can exist
    // on any file system.
    writeFile(dir + "/one/Pic.JPG", "first");
    writeFile(dir + "/two/pic.jpg", "second");
    TZLBArchive a;
    Events ev;
    ev.attach(a);
    a.CreateArchive(dir + "/x.cab");
    QStringList list{dir + "/one/Pic.JPG", dir + "/two/pic.jpg"};
    a.AddFiles(list);
    EXPECT_TRUE(list.isEmpty());
    // The message is a notice and not a refusal: it names the later file, which is still added, as
    // the count of two shows.
    EXPECT_EQ(ev.errors, QStringList{dir + "/two/pic.jpg already exists in the archive"});
    ASSERT_EQ(a.Count(), 2);
    for (const char* key : {"pic.jpg", "PIC.JPG", "Pic.Jpg"})
        EXPECT_EQ(a.IndexOf(key), 0) << key;
    EXPECT_EQ(a.IndexOf(dir + "/two/pic.jpg"), -1) << "paths are not stored";
    EXPECT_EQ(a.IndexOf("pic.jpeg"), -1);

    // IndexOf never leads to the second entry, so it is read by number here to show that its own
    // contents were stored and not those of the first.
    const parvell::ArchiveReader r(dir + "/x.cab");
    EXPECT_EQ(r.readEntry(0), "first");
    EXPECT_EQ(r.readEntry(1), "second");
    EXPECT_EQ(r.indexOf("PIC.jpg"), 0);
}

TEST(ArchiveComponent, MissingFilesAreReportedDirectoriesDroppedTheRestAdded) {
    const QString dir = freshDir();
    writeFile(dir + "/a.txt", "aaa");
    writeFile(dir + "/sub/inner.txt", "inner");
    writeFile(dir + "/b.txt", "bbb");
    TZLBArchive a;
    Events ev;
    ev.attach(a);
    a.CreateArchive(dir + "/x.cab");
    // The missing file and the folder stand between two good ones, so the test also shows that
    // neither ends the run. The folder causes no error message, and its inner.txt is not added
    // because RecursePaths is not set.
    QStringList list{dir + "/a.txt", dir + "/nope.txt", dir + "/sub", dir + "/b.txt"};
    a.AddFiles(list);
    EXPECT_EQ(ev.errors, QStringList{"Unable to open file (" + dir + "/nope.txt)"});
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.GetEntry(0).FileName, "a.txt");
    EXPECT_EQ(a.GetEntry(1).FileName, "b.txt");
    EXPECT_TRUE(list.isEmpty());
}

// Each file left out is named with a reason a program can act on: folders as
// they are taken out of the list, every other file right after its message.
TEST(ArchiveComponent, LeftOutFilesAreNamedWithTheirReason) {
    const QString dir = freshDir();
    writeFile(dir + "/a.txt", "aaa");
    writeFile(dir + "/sub/inner.txt", "inner");
    const QString pipe = dir + "/pipe";
    // Opening a pipe for reading normally waits for a writer, and there is none here. Code that
    // opened it before looking at its type could hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString dangling = dir + "/dangling";
    // The link itself exists but its target does not, and the expected reason is Missing, the same
    // as for a path that was never there.
    ASSERT_TRUE(QFile::link(dir + "/nowhere", dangling));

    TZLBArchive a;
    LeftOutLog log;
    log.attach(a);
    a.CreateArchive(dir + "/x.cab");
    QStringList list{dir + "/nope.txt", dir + "/a.txt", dir + "/sub", QString(), pipe, dangling};
    a.AddFiles(list);
    EXPECT_EQ(log.lines, (QStringList{
                             "left out: " + dir + "/sub (Folder)",
                             "message: Unable to open file (" + dir + "/nope.txt)",
                             "left out: " + dir + "/nope.txt (Missing)",
                             "message: Unable to open file ()",
                             "left out:  (Missing)",
                             "message: Unable to open file (" + pipe + ")",
                             "left out: " + pipe + " (NotARegularFile)",
                             "message: Unable to open file (" + dangling + ")",
                             "left out: " + dangling + " (Missing)",
                         }));
    // Leaving files out does not make the write a failure; the archive is still written with what
    // remains.
    EXPECT_TRUE(a.WriteResult().Written());
    ASSERT_EQ(a.Count(), 1);
    EXPECT_EQ(a.GetEntry(0).FileName, "a.txt");
}

// The archive's own file cannot take its name: nothing is written, the
// entries stay as they were, no temporary file is left, and the result says
// why in the system's words.
TEST(ArchiveComponent, AnArchiveThatCannotBeWrittenSaysSo) {
    const QString dir = freshDir();
    writeFile(dir + "/a.txt", "aaa");
    writeFile(dir + "/plain", "not a folder");
    // The expected texts come from qt_error_string, so the comparison does not depend on how the
    // system words its errors.
    const struct {
        const char* name;
        QString archive;
        QString systemError;
    } cases[] = {
        {"folder missing", dir + "/no/such/x.cab", qt_error_string(ENOENT)},
        {"a file where its folder should be", dir + "/plain/x.cab", qt_error_string(ENOTDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZLBArchive a;
        Events ev;
        ev.attach(a);
        // Creating succeeds even though the place is unusable; the failure appears only when
        // AddFiles tries to move the finished file there.
        a.CreateArchive(c.archive);
        QStringList list{dir + "/a.txt"};
        EXPECT_NO_THROW(a.AddFiles(list));
        EXPECT_EQ(a.WriteResult().Failure, TArchiveWriteFailure::NotMovedIntoPlace);
        EXPECT_FALSE(a.WriteResult().Written());
        EXPECT_EQ(a.WriteResult().SystemError, c.systemError);
        EXPECT_TRUE(ev.errors.isEmpty()) << "a failed write has no message of its own";
        EXPECT_EQ(a.Count(), 0);
        // The archive keeps its name after the failure, which is what allows the second try
        // further down without another CreateArchive.
        EXPECT_EQ(a.ArchiveFileName(), c.archive);
        EXPECT_FALSE(QFileInfo::exists(c.archive));
        EXPECT_TRUE(leftoverTempFiles().isEmpty()) << leftoverTempFiles().join(' ').toStdString();
    }

    // The next AddFiles starts afresh.
    TZLBArchive a;
    a.CreateArchive(dir + "/no/x.cab");
    QStringList list{dir + "/a.txt"};
    a.AddFiles(list);
    ASSERT_FALSE(a.WriteResult().Written());
    ASSERT_TRUE(QDir().mkpath(dir + "/no"));
    // Filled again so that the second try does not depend on what the failed one left in the list.
    list = QStringList{dir + "/a.txt"};
    a.AddFiles(list);
    EXPECT_TRUE(a.WriteResult().Written());
    // The error text of the failed try must not linger beside a successful result.
    EXPECT_TRUE(a.WriteResult().SystemError.isEmpty());
    EXPECT_EQ(a.Count(), 1);
}

TEST(ArchiveComponent, RecursePathsAddsWhatTheFoldersHold) {
    const QString dir = freshDir();
    writeFile(dir + "/pics/a.png", "a");
    writeFile(dir + "/pics/deep/b.png", "b");
    TZLBArchive a;
    a.RecursePaths = true;
    a.CreateArchive(dir + "/x.cab");
    QStringList list{dir + "/pics"};
    a.AddFiles(list);
    QStringList names;
    for (int i = 0; i < a.Count(); ++i)
        names << a.GetEntry(i).name();
    // The order in which a folder lists its contents is not fixed, so the names are sorted before
    // they are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.png", "b.png"}));
}

TEST(ArchiveComponent, SavePathsStoresTheFolderAndLooksUpByFullPath) {
    const QString dir = freshDir();
    writeFile(dir + "/p/a.png", "a");
    TZLBArchive a;
    a.SavePaths = true;
    a.CreateArchive(dir + "/x.cab");
    QStringList list{dir + "/p/a.png"};
    a.AddFiles(list);
    ASSERT_EQ(a.Count(), 1);
    // The stored path keeps its closing slash, so path and file name join without adding one.
    EXPECT_EQ(a.GetEntry(0).path(), dir + "/p/");
    // Case is ignored over the whole path, folders included, while the bare file name on the next
    // line no longer matches.
    EXPECT_EQ(a.IndexOf((dir + "/P/A.png")), 0);
    EXPECT_EQ(a.IndexOf("a.png"), -1);
}

// Files of any size go straight into the archive's own temporary file,
// with nothing beside it and nothing left behind.
TEST(ArchiveComponent, LargeFilesNeedNoTemporaryFileOfTheirOwn) {
    const QString dir = freshDir();
    // One byte more than 20 MiB (20 x 1,048,576 = 20,971,520).
    writeFile(dir + "/large", textBytes(20971521));
    CountingArchive a;
    a.CompressionLevel = TFileCompressionLevel::fcFastest;
    a.CreateArchive(dir + "/x.cab");
    QStringList list{dir + "/large"};
    a.AddFiles(list);
    EXPECT_EQ(a.tempFiles, 1) << "the archive's own";
    ASSERT_EQ(a.Count(), 1);
    // Zero means the entry was stored compressed, so the single temporary file was enough even
    // with compression at work.
    EXPECT_EQ(a.GetEntry(0).StoredRaw, 0);
    EXPECT_TRUE(leftoverTempFiles().isEmpty()) << leftoverTempFiles().join(' ').toStdString();
    const parvell::ArchiveReader r(dir + "/x.cab");
    EXPECT_EQ(r.readEntry(0), textBytes(20971521));
    EXPECT_NO_THROW(r.verifyArchiveCrc());
}

TEST(ArchiveComponent, AddingToAnExistingArchiveKeepsTheOldEntriesWhereTheyWere) {
    const QString dir = freshDir();
    writeFile(dir + "/a.txt", textBytes(5000));
    writeFile(dir + "/b.bin", randomBytes(3000));
    const QString path = dir + "/x.cab";
    packFiles(path, {dir + "/a.txt"});
    // If the registry could not be read, value(0) gives a default entry instead of reading past
    // the list, and the comparison below then fails in the ordinary way.
    const TZLBEntry before = readRaw(path).records.value(0);

    TZLBArchive a;
    Events ev;
    ev.attach(a);
    ASSERT_TRUE(a.OpenArchive(path));
    QStringList list{dir + "/b.bin"};
    a.AddFiles(list);
    EXPECT_EQ(a.ArchiveFileName(), path);
    EXPECT_FALSE(a.NewArchive());
    ASSERT_EQ(a.Count(), 2);
    // Compares the whole record byte for byte, so a change to any stored field of the old entry is
    // caught, not just a changed name.
    EXPECT_EQ(a.GetEntry(0).toBytes(), before.toBytes());

    const parvell::ArchiveReader r(path);
    EXPECT_EQ(r.readEntry(0), textBytes(5000));
    EXPECT_EQ(r.readEntry(1), randomBytes(3000));
    EXPECT_NO_THROW(r.verifyArchiveCrc());
}

// Failures inside AddFiles end it quietly with the archive as it was.
TEST(ArchiveComponent, AFailureWhileAddingLeavesTheArchiveAsItWas) {
    const QString dir = freshDir();
    writeFile(dir + "/a.txt", "a");
    writeFile(dir + "/b.txt", "b");
    const QString path = dir + "/x.cab";
    packFiles(path, {dir + "/a.txt"});
    const QByteArray original = readFile(path);

    // A handler that throws.
    TZLBArchive a;
    ASSERT_TRUE(a.OpenArchive(path));
    a.OnErrorLogged = [](const QString&) { throw std::runtime_error("handler failed"); };
    // a.txt is already in the archive, so adding it again raises the duplicate message, and that
    // calls the throwing handler in the middle of AddFiles.
    QStringList list{dir + "/a.txt"};
    EXPECT_NO_THROW(a.AddFiles(list));
    EXPECT_EQ(a.WriteResult().Failure, TArchiveWriteFailure::Interrupted);
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a.ArchiveFileName(), path);
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(leftoverTempFiles().isEmpty());

    // The old data area cannot be carried over.
    a.OnErrorLogged = nullptr;
    // The old entries have to be copied from the archive's path, and the rename makes that fail
    // with ENOENT while `a` still has the archive open.
    ASSERT_TRUE(QFile::rename(path, path + ".moved"));
    list = QStringList{dir + "/b.txt"};
    EXPECT_NO_THROW(a.AddFiles(list));
    EXPECT_EQ(a.WriteResult().Failure, TArchiveWriteFailure::OldEntriesUnreadable);
    EXPECT_EQ(a.WriteResult().SystemError, qt_error_string(ENOENT));
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a.ArchiveFileName(), path);
    // A new file here would hold b.txt without the old entry, which would look like success while
    // losing data.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(leftoverTempFiles().isEmpty());
}

TEST(ArchiveComponent, AFileOf2GiBIsReportedAndLeftOut) {
    const QString dir = freshDir();
    {
        QFile big(dir + "/big.raw");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // 2,147,483,648 bytes, one more than a signed 32-bit number can hold. The cast comes
        // before the shift because shifting a 32-bit int this far would not give that positive
        // value.
        ASSERT_TRUE(big.resize(qint64(1) << 31)); // sparse: no real disk used
    }
    writeFile(dir + "/small.txt", "small");
    TZLBArchive a;
    LeftOutLog log;
    log.attach(a);
    a.CreateArchive(dir + "/x.cab");
    // The oversized file comes first, so the small one is stored only if AddFiles carries on after
    // leaving a file out.
    QStringList list{dir + "/big.raw", dir + "/small.txt"};
    a.AddFiles(list);
    EXPECT_EQ(log.lines, (QStringList{"message: " + dir +
                                          "/big.raw is too large for the archive: files of 2 "
                                          "GiB or more cannot be stored",
                                      "left out: " + dir + "/big.raw (TooLarge)"}));
    ASSERT_EQ(a.Count(), 1);
    EXPECT_EQ(a.GetEntry(0).FileName, "small.txt");
}

TEST(ArchiveComponent, DestructionClosesWithoutEvents) {
    const QString dir = freshDir();
    packFiles(dir + "/x.cab", {});
    // Declared outside the block so that it outlives the archive and can be read after the
    // destructor has run.
    Events ev;
    {
        TZLBArchive a;
        ASSERT_TRUE(a.OpenArchive(dir + "/x.cab"));
        // Attached after the open, whose own progress reports would otherwise fill the list.
        ev.attach(a);
    }
    EXPECT_TRUE(ev.progress.isEmpty());
}

// Our own temporary data that cannot be written is a failed write, whoever's
// data was being stored at the time: no file is blamed for it.
TEST(ArchiveComponent, AFullDiskIsAWriteFailureNotAFileLeftOut) {
    const QString dir = freshDir();
    // Random bytes do not shrink, so the stored data is sure to pass the limits set below: 64 KiB
    // against 16 KiB, and just over 20 MiB against 4 MiB.
    writeFile(dir + "/small", randomBytes(64 * 1024));
    writeFile(dir + "/large", randomBytes(20971521, 7));
    const struct {
        const char* name;
        rlim_t limit;
    } cases[] = {{"small", 16 * 1024}, {"large", 4 << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZLBArchive a;
        a.CompressionLevel = TFileCompressionLevel::fcFastest;
        LeftOutLog log;
        log.attach(a);
        const QString archive = dir + "/" + c.name + ".cab";
        a.CreateArchive(archive);
        QStringList list{dir + "/" + c.name};
        {
            // The block keeps the limit to AddFiles alone. A write past a file size limit fails
            // with EFBIG, which stands here for a disk that has run out of room.
            const FileSizeLimit limit(c.limit);
            EXPECT_NO_THROW(a.AddFiles(list));
        }
        EXPECT_EQ(a.WriteResult().Failure, TArchiveWriteFailure::WriteFailed);
        EXPECT_EQ(a.WriteResult().SystemError, qt_error_string(EFBIG));
        // The log takes both messages and left-out events, so an empty one shows that neither kind
        // blamed the file being stored.
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
        EXPECT_EQ(a.Count(), 0);
        EXPECT_FALSE(QFileInfo::exists(archive));
        EXPECT_TRUE(leftoverTempFiles().isEmpty()) << leftoverTempFiles().join(' ').toStdString();
    }
}
