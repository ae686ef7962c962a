/*
 * Checks the step that replaces large pictures by fitted copies: the stored names, the run over a
 * list, the failures and the report text. FitListedPictures takes the fitter as a function, so one
 * test passes the real fitPicture and another passes small lambdas that fail on purpose. The step
 * returns one archive path for each listed picture, in list order, and a summary of the kind that
 * FitReportText puts into words.
 */
#include "fitting/FitPictures.h"

#include "fitting/FitPicture.h"
#include "project/FitStep.h"
#include "project/ProjectError.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace parvell::test;

namespace {

const QSize kBox(160, 90);

QStringList fileNames(const QStringList& paths) {
    QStringList names;
    for (const QString& p : paths)
        names << QFileInfo(p).fileName();
    return names;
}

} // namespace

TEST(StoredNames, KeepNamesUniqueTheWayTheArchiveComparesThem) {
    using R = TStoredNameRequest;
    const auto jpeg = [](const char* name) { return R{name, true, TFitFormat::Jpeg}; };
    const auto png = [](const char* name) { return R{name, true, TFitFormat::Png}; };
    // False marks a picture stored as it is, whose name has to come back letter for letter, as
    // X.PNG.JPG does below.
    const auto kept = [](const char* name) { return R{name, false, TFitFormat::Jpeg}; };
    struct Case {
        const char* what;
        QList<R> pictures;
        QStringList names;
    };
    const QList<Case> cases = {
        {"new extension", {jpeg("holiday.tif"), png("plan.bmp")}, {"holiday.jpg", "plan.png"}},
        {"extension already right",
         {jpeg("a.JPEG"), png("b.PNG"), jpeg("c.jfif"), jpeg("d.JPE")},
         {"a.JPEG", "b.PNG", "c.jfif", "d.JPE"}},
        {"extension of the other format", {png("a.jfif"), jpeg("b.png")}, {"a.png", "b.jpg"}},
        {"no extension", {jpeg("scan")}, {"scan.jpg"}},
        // An unchanged picture keeps its name also when it comes later.
        {"clash with an unchanged one", {jpeg("a.png"), kept("A.JPG")}, {"a.png.jpg", "A.JPG"}},
        {"two fitted ones", {jpeg("a.png"), jpeg("a.bmp")}, {"a.jpg", "a.bmp.jpg"}},
        {"numbered at last",
         {kept("a.jpg"), kept("a.png.jpg"), jpeg("a.png")},
         {"a.jpg", "a.png.jpg", "a-2.jpg"}},
        {"numbers skip taken ones",
         {kept("x.jpg"), kept("X.PNG.JPG"), kept("x-2.jpg"), jpeg("x.png")},
         {"x.jpg", "X.PNG.JPG", "x-2.jpg", "x-3.jpg"}},
        // Folders may give two unchanged pictures one name, as ever.
        {"unchanged duplicates stay", {kept("a.jpg"), kept("a.jpg")}, {"a.jpg", "a.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UniqueStoredNames(c.pictures), c.names) << c.what;
}

TEST(FitStep, StoresFittedCopiesUnderUniqueNamesAndLeavesTheSourcesAlone) {
    const QString dir = freshDir("pictures");
    const QString big = dir + "/a.png";   // a photograph: becomes a.jpg...
    const QString small = dir + "/a.jpg"; // ...but this one keeps that name
    const QString drawing = dir + "/sub/A.bmp";
    const QString broken = dir + "/broken.jpg";
    const QString missing = dir + "/missing.jpg";
    writeFile(big, encoded(photoLike(640, 360), "png"));
    writeFile(small, encoded(photoLike(100, 50), "jpeg"));
    writeFile(drawing, encoded(drawnLike(320, 320), "bmp"));
    writeFile(broken, "not a picture");
    QList<QByteArray> before;
    // The list holds big twice, to show that a repeated picture is fitted once but counted twice.
    // It ends with two paths that give no copy, one undecodable and one absent.
    const QStringList paths{big, small, drawing, big, broken, missing};
    // A missing file stands as empty bytes, so that before keeps the same indexes as paths.
    for (const QString& p : paths)
        before << (QFileInfo::exists(p) ? readFile(p) : QByteArray());

    // Nothing has made the inner folder yet. fitPicture fails on a stem in a missing folder, so
    // the step has to create it before the first copy.
    const QString work = freshDir("work") + "/fitted";
    QList<int> percentages;
    const TFitStep step = FitListedPictures(paths, kBox, parvell::fitting::fitPicture, work,
                                            [&](const QString& message, int p) {
                                                EXPECT_TRUE(message.contains("160x90"));
                                                percentages << p;
                                            });

    // The photograph would become a.jpg, but small holds that name, so it gets a.png.jpg. The
    // drawing can be A.png although a source is called a.png, because that source is stored under
    // another name.
    EXPECT_EQ(fileNames(step.ArchivePaths), QStringList({"a.png.jpg", "a.jpg", "A.png", "a.png.jpg",
                                                         "broken.jpg", "missing.jpg"}));
    EXPECT_EQ(step.ArchivePaths.at(0), step.ArchivePaths.at(3)); // fitted once
    // The small, the broken and the missing picture go in from their own paths; the last two do
    // not stop the step.
    for (int i : {1, 4, 5})
        EXPECT_EQ(step.ArchivePaths.at(i), paths.at(i));
    for (int i : {0, 2}) {
        EXPECT_TRUE(step.ArchivePaths.at(i).startsWith(work + "/"));
        EXPECT_TRUE(QFileInfo(step.ArchivePaths.at(i)).isFile());
    }
    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_EQ(QFileInfo::exists(paths.at(i)) ? readFile(paths.at(i)) : QByteArray(),
                  before.at(i));

    EXPECT_EQ(step.Summary.Box, kBox);
    // The count goes by list entries, here 0, 2 and 3. The byte totals follow the same rule: big
    // enters twice both before and after, and pictures stored as they are enter neither.
    EXPECT_EQ(step.Summary.Fitted, 3);
    EXPECT_EQ(step.Summary.BytesBefore, 2 * before.at(0).size() + before.at(2).size());
    EXPECT_EQ(step.Summary.BytesAfter, 2 * QFileInfo(step.ArchivePaths.at(0)).size() +
                                           QFileInfo(step.ArchivePaths.at(2)).size());
    EXPECT_LT(step.Summary.BytesAfter, step.Summary.BytesBefore);

    ASSERT_FALSE(percentages.isEmpty());
    EXPECT_EQ(percentages.first(), 0);
    EXPECT_EQ(percentages.last(), 100);
    // Equal neighbours pass, so a percentage may be reported more than once, but it must not go
    // back.
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
}

TEST(FitStep, AFitterThatFailsToWriteFailsTheStepAndOneThatThrowsLeavesThePicture) {
    const QString dir = freshDir("pictures");
    // One byte is enough, since the fitters below never open the files.
    writeFile(dir + "/a.jpg", "a");
    writeFile(dir + "/b.jpg", "b");
    const TPictureFitter cannotWrite = [](const QString& path, const QSize&, const QString&) {
        TFittedPicture r;
        // a.jpg passes first, so the failure comes later in the list, and the message has to name
        // b.jpg, followed by the fitter's own Error.
        r.Outcome = path.endsWith("b.jpg") ? TFitOutcome::WriteFailed : TFitOutcome::AlreadyFits;
        r.Error = "/tmp/x.jpg: No space left on device";
        return r;
    };
    try {
        FitListedPictures({dir + "/a.jpg", dir + "/b.jpg"}, kBox, cannotWrite,
                          freshDir("work") + "/fitted", {});
        ADD_FAILURE() << "the step did not fail";
    } catch (const TProjectError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Cannot write a fitted copy of " + dir +
                                                   "/b.jpg: /tmp/x.jpg: No space left on "
                                                   "device");
    }

    // The return type is written out because a body that only throws would give void, which does
    // not fit TPictureFitter. The exception must not leave the step: the picture goes in from its
    // own path and Fitted stays 0.
    const TPictureFitter throws = [](const QString&, const QSize&,
                                     const QString&) -> TFittedPicture { throw std::bad_alloc(); };
    const TFitStep step =
        FitListedPictures({dir + "/a.jpg"}, kBox, throws, freshDir("work") + "/fitted", {});
    EXPECT_EQ(step.ArchivePaths, QStringList{dir + "/a.jpg"});
    EXPECT_EQ(step.Summary.Fitted, 0);
}

TEST(FitReport, SaysHowMuchSmallerTheScreensaverIs) {
    TFitSummary s;
    EXPECT_EQ(FitReportText(s, 100), QString()); // fitting off
    s.Box = QSize(1920, 1080);
    EXPECT_EQ(FitReportText(s, 5'000'000),
              "Pictures fitted to 1920x1080: none was larger, so every picture was stored as "
              "it is.");
    s.Fitted = 20;
    s.BytesBefore = 412'400'000;
    s.BytesAfter = 100'000;
    // The saving is 412,400,000 - 100,000 = 412,300,000 bytes. The size without fitting is the
    // second argument plus that saving, 88.1 + 412.3 = 500.4 MB, with a megabyte of 1,000,000
    // bytes.
    EXPECT_EQ(FitReportText(s, 88'100'000),
              "Pictures fitted to 1920x1080 (20 pictures): the screensaver is about 412.3 MB "
              "smaller (88.1 MB instead of 500.4 MB).");
}
