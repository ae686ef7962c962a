// Date captions: the build dates every picture it stores and hands the
// dates to the engines in its copy of the project, "Options.ini".
#include "BuildFixture.h"

#include "fitting/FitPicture.h"
#include "fitting/FitPictures.h"
#include "project/BuildScreensaver.h"
#include "project/CaptionDates.h"
#include "showcore/ShowOptions.h"
#include "support/ExifJpeg.h"
#include "support/Sandbox.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <map>

using namespace parvell::test;

namespace {

using Dates = std::map<std::string, std::string, std::less<>>;

void setModified(const QString& path, QDate day) {
    QFile f(path);
    // ReadWrite keeps the file's content, which WriteOnly alone would truncate; setFileTime needs
    // the file open.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Noon local time: the same day in every time zone's reading of it.
    ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
}

// Pictures of every kind of date: EXIF DateTimeOriginal and DateTime
// (the original wins), DateTime alone, none at all (the file's day), and a
// large PNG that the fitting stores as a JPEG copy.
struct DatedPictures : BuildFixture {
    DatedPictures() {
        const QByteArray jpeg = encoded(photoLike(80, 40), "jpeg");
        both = dir + "/both.jpg";
        writeFile(both, withExifDates(jpeg, "2019:12:24 18:00:00", "2020:01:02 08:00:00"));
        // Three different days meet in this file, so a date from the wrong source shows: it must
        // give 2019-12-24, not 2020-01-02 or 2023-03-03.
        setModified(both, QDate(2023, 3, 3));
        onlyDateTime = dir + "/pics/only.JPG";
        writeFile(onlyDateTime, withExifDates(jpeg, "", "2018:07:01 10:11:12", true));
        plain = dir + "/plain.jpg";
        writeFile(plain, jpeg);
        setModified(plain, QDate(2021, 6, 15));
        large = dir + "/holiday.png";
        writeFile(large, encoded(photoLike(640, 360), "png"));
        setModified(large, QDate(2017, 1, 31));
    }
    // FitInside and FitPicture stay at their defaults, so pictures are stored as they are. The
    // paths travel apart from the project file, so a test gives the same list here and to
    // saveProject.
    TBuildRequest request(const QStringList& paths) const {
        TBuildRequest r;
        r.ProjectFileName = project;
        r.Paths = paths;
        r.StubFileName = stub;
        return r;
    }
    QString both, onlyDateTime, plain, large;
};

TProjectOptions withCaptions(TCaptionKind kind) {
    TProjectOptions o;
    o.Captions = kind;
    return o;
}

} // namespace

TEST(CaptionDatesBuild, EveryStoredPictureGetsItsDateInArchiveOrder) {
    DatedPictures f;
    const QStringList paths{f.both, f.onlyDateTime, f.dir + "/gone.jpg", f.plain, f.both};
    const QByteArray projectBytes = f.saveProject(paths, withCaptions(TCaptionKind::Date));
    const TBuildResult r = BuildScreensaver(f.request(paths), {});
    ASSERT_TRUE(r.Built);

    const ArchiveContents archive = readArchive(r.OutputFileName);
    EXPECT_EQ(archive.names,
              QStringList({"Options.ini", "both.jpg", "only.JPG", "plain.jpg", "both.jpg"}));
    // Options.ini is entry 0, so date line n belongs to archive entry n + 1. The section is
    // appended to the project's bytes, which otherwise go in unchanged.
    EXPECT_EQ(archive.contents.value(0), projectBytes + "[CaptionDates]\r\n"
                                                        "0=2019-12-24 both.jpg\r\n"
                                                        "1=2018-07-01 only.JPG\r\n"
                                                        "2=2021-06-15 plain.jpg\r\n"
                                                        "3=2019-12-24 both.jpg\r\n");
    EXPECT_EQ(readFile(f.project), projectBytes) << "the user's project never changes";
    // The engines read them so.
    const auto options = parvell::show::readShowOptions(archive.contents.value(0).toStdString());
    EXPECT_EQ(options.captions, parvell::show::CaptionKind::Date);
    // The dates are keyed by name, so the two lines for both.jpg fall together: four lines, three
    // dates.
    EXPECT_EQ(options.captionDates, (Dates{{"both.jpg", "2019-12-24"},
                                           {"only.JPG", "2018-07-01"},
                                           {"plain.jpg", "2021-06-15"}}));
}

TEST(CaptionDatesBuild, AFittedCopyIsNamedAsStoredAndDatedByItsSource) {
    DatedPictures f;
    const QStringList paths{f.large, f.both};
    f.saveProject(paths, withCaptions(TCaptionKind::Date));
    TBuildRequest request = f.request(paths);
    // The 640 x 360 PNG is over this limit and becomes a JPEG copy, holiday.jpg; the 80 x 40
    // both.jpg fits and keeps its name. The copy is made during the build, so 2017-01-31 can only
    // be the source's day.
    request.FitInside = QSize(160, 90);
    request.FitPicture = parvell::fitting::fitPicture;
    const TBuildResult r = BuildScreensaver(request, {});
    ASSERT_TRUE(r.Built);

    const ArchiveContents archive = readArchive(r.OutputFileName);
    EXPECT_EQ(archive.names, QStringList({"Options.ini", "holiday.jpg", "both.jpg"}));
    EXPECT_TRUE(archive.contents.value(0).endsWith("[CaptionDates]\r\n"
                                                   "0=2017-01-31 holiday.jpg\r\n"
                                                   "1=2019-12-24 both.jpg\r\n"))
        << archive.contents.value(0).toStdString();
}

TEST(CaptionDatesBuild, WithoutDateCaptionsOptionsIniIsTheProjectAsItStands) {
    DatedPictures f;
    for (const TCaptionKind kind : {TCaptionKind::None, TCaptionKind::Name}) {
        SCOPED_TRACE(int(kind));
        const QByteArray projectBytes = f.saveProject({f.both}, withCaptions(kind));
        const TBuildResult r = BuildScreensaver(f.request({f.both}), {});
        ASSERT_TRUE(r.Built);
        // The whole entry is compared, so not even an empty [CaptionDates] heading may be added.
        EXPECT_EQ(readArchive(r.OutputFileName).contents.value(0), projectBytes);
    }
    // Hand-set to something else than a caption kind: no dates either.
    writeFile(f.project, "[Header]\r\nNumber=1\r\n[Files]\r\n0=" + f.both.toUtf8() +
                             "\r\n[Options]\r\nCaptions=Dates\r\n");
    const TBuildResult r = BuildScreensaver(f.request({f.both}), {});
    ASSERT_TRUE(r.Built);
    EXPECT_EQ(readArchive(r.OutputFileName).contents.value(0), readFile(f.project));
}

// The engines read up to a Ctrl+Z and take the first section of a name: the
// dates the build decided are the ones they see, whatever the project holds.
TEST(CaptionDatesBuild, TheBuildsDatesWinOverAnyTheProjectHolds) {
    DatedPictures f;
    // The project brings its own date section, in lower case and with a 1999 date, and its last
    // line has no line break. Left in, that section would be found first and its date would win.
    const QByteArray own = "[Header]\r\nNumber=1\r\n[captiondates]\r\n0=1999-01-01 plain.jpg\r\n"
                           "[Files]\r\n0=" +
                           f.plain.toUtf8() + "\r\n[Options]\r\nCaptions=date";
    // A section appended after the Ctrl+Z would be out of the engines' sight, so the build must
    // cut there before it appends.
    for (const QByteArray& tail : {QByteArray(), QByteArray("\x1a[Other]\r\nx=1\r\n")}) {
        writeFile(f.project, own + tail);
        const TBuildResult r = BuildScreensaver(f.request({f.plain}), {});
        ASSERT_TRUE(r.Built);
        const QByteArray ini = readArchive(r.OutputFileName).contents.value(0);
        // The old section is gone, the missing line break after Captions=date is added, and both
        // tails give the same bytes.
        EXPECT_EQ(ini, "[Header]\r\nNumber=1\r\n[Files]\r\n0=" + f.plain.toUtf8() +
                           "\r\n[Options]\r\nCaptions=date\r\n[CaptionDates]\r\n0=2021-06-15 "
                           "plain.jpg\r\n");
        EXPECT_EQ(parvell::show::readShowOptions(ini.toStdString()).captionDates,
                  (Dates{{"plain.jpg", "2021-06-15"}}));
    }
}

TEST(CaptionDatesBuild, ANameTheEnginesWouldCutGetsNoLine) {
    DatedPictures f;
    const QString longName = f.dir + "/" + QString(240, 'n') + ".jpg"; // 244 bytes
    writeFile(longName, readFile(f.plain));
    setModified(longName, QDate(2021, 6, 15));
    // Numbers count the lines written, not the pictures: plain.jpg is second in the list but gets
    // 0. The long-named file has the same content and day, so its name alone costs it the line.
    EXPECT_EQ(CaptionDatesSection({longName, f.plain}, {longName, f.plain}),
              "[CaptionDates]\r\n0=2021-06-15 plain.jpg\r\n");
}
