/*
 * Tests the helpers that turn a path into the texts of a list row, and the row order built on
 * those texts. Size, type, date and icon name are checked one at a time and then together in a
 * filled row. The cases sit in tables, and a failing one prints its input. Locale and folder are
 * set up first, since dates and collation follow the locale.
 */
#include "filelist/FileListTestSupport.h"
#include "project/ProjectFileRow.h"
#include "project/uFileUtils.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace parvell::test;

namespace {

class FileUtils : public ::testing::Test {
protected:
    void SetUp() override {
        useUsEnglish();
        dir = freshDir("utils");
    }
    QString dir;
};

TEST_F(FileUtils, SizeTextIsThePlainByteCount) {
    EXPECT_EQ(GetFileSizeText(makeFile(dir, "empty.jpg", 0)), "0");
    EXPECT_EQ(GetFileSizeText(makeFile(dir, "five", 5)), "5");
    EXPECT_EQ(GetFileSizeText(makeFile(dir, "big.bmp", 123456)), "123456");
}

TEST_F(FileUtils, SizeTextOfAnUnopenableFileIsTheFileOpenError) {
    QDir().mkpath(dir + "/folder.jpg");
    // A named pipe would block the open until someone writes to it.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "/pipe.jpg").constData(), 0600), 0);
    // The device /dev/zero can be opened without trouble, so refusing it takes a look at the kind
    // of file and not just a failed open.
    const QString cases[] = {dir + "/missing.jpg", dir + "/folder.jpg", dir + "/pipe.jpg",
                             "/dev/zero", QString()};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        try {
            GetFileSizeText(path);
            ADD_FAILURE() << "no error";
        } catch (const TFileOpenError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), "Cannot open file " + path);
            EXPECT_EQ(e.path(), path);
        }
    }
}

TEST_F(FileUtils, ExtensionIsTakenFromTheNamePartAsWritten) {
    // The last dot counts only if it follows the last slash: in "/pics.d/noext" it belongs to the
    // folder. A leading dot counts as well, so ".hidden" is all extension.
    const struct {
        const char *path, *ext;
    } cases[] = {
        {"/pics/b.jpg", ".jpg"},
        {"/pics/B.JPEG", ".JPEG"},
        {"/pics.d/noext", ""},
        {"/pics/a.tar.GZ", ".GZ"},
        {"/pics/.hidden", ".hidden"},
        {"/pics/trailing.", "."},
        {"plain", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.ext)) << c.path;
}

TEST_F(FileUtils, TypeNameComesFromTheMimeDatabaseOrIsTheExtension) {
    // Letter case does not matter for finding a type, but an unknown extension is returned in its
    // own spelling.
    const struct {
        const char *ext, *name;
    } cases[] = {
        {".jpg", "JPEG image"},
        {".JPG", "JPEG image"},
        {".png", "PNG image"},
        {".Zqx7", ".Zqx7"},
        {".", "."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileTypeName(QString::fromUtf8(c.ext)), QString::fromUtf8(c.name)) << c.ext;
}

TEST_F(FileUtils, DateIsTheLastAccessInTwoSecondSteps) {
    // The odd second and its fraction are cut down to the even second below: 13.250 becomes 12.
    const QDateTime accessed(QDate(2021, 3, 4), QTime(10, 11, 13, 250));
    const QString path = makeFile(dir, "a.jpg", 1, accessed);
    // Writing it afterwards must not matter: the access time counts.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2023, 1, 1), QTime(1, 0)),
                              QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(GetFileDate(path), QDateTime(QDate(2021, 3, 4), QTime(10, 11, 12)));
}

TEST_F(FileUtils, DateOfAMissingFileIsNow) {
    // Cutting to even seconds can put the result almost two seconds before the call, so the lower
    // bound is moved back by two.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const QDateTime date = GetFileDate(dir + "/gone.jpg");
    EXPECT_GE(date, before);
    EXPECT_LE(date, QDateTime::currentDateTime());
}

TEST_F(FileUtils, RowOrderUsesTheLocaleCollationWithEmptyFirst) {
    // The texts go into the size column, which shows that even numbers are ordered by collation
    // and not by value.
    const struct {
        const char *a, *b;
        int expected; // sign, ascending
    } cases[] = {
        {"a", "B", -1},    // collation, not character codes
        {"a", "A", -1},    // case-sensitive: the two differ, lower case first
        {"", "a", -1},     // empty before everything
        {"", " ", -1},     // even before a blank
        {"100", "20", -1}, // sizes compare as text
        {"b", "b", 0},
    };
    for (const auto& c : cases) {
        TProjectFileRow a, b;
        a.SizeText = QString::fromUtf8(c.a);
        b.SizeText = QString::fromUtf8(c.b);
        // The comparison promises a sign and not a fixed number, so it is reduced to -1, 0 or 1.
        // Descending must mirror it exactly, with equal rows still giving 0.
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(TProjectFileRowOrder(colSize, true).compare(a, b)), c.expected)
            << c.a << " vs " << c.b;
        EXPECT_EQ(sign(TProjectFileRowOrder(colSize, false).compare(a, b)), -c.expected)
            << c.a << " vs " << c.b << " descending";
    }
}

TEST_F(FileUtils, FilledRowCarriesSizeTypeDateAndIcon) {
    TProjectFileRow row;
    // Only the path is set beforehand. One second before midnight, the rounding goes down and so
    // stays on the same day.
    row.Path = makeFile(dir, "photo.jpg", 42, QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59)));
    FillProjectFileRow(row);
    EXPECT_EQ(row.SizeText, "42");
    EXPECT_EQ(row.TypeName, "JPEG image");
    EXPECT_EQ(row.DateText, "11/30/22");
    EXPECT_EQ(row.IconName, "image-jpeg");
}

TEST(FileIconNames, TheTypesOwnIconComesBeforeItsGenericOne) {
    // The generic name is built from the part before the first dash, so "image-png" adds
    // "image-x-generic". A name without a dash has no such part and stands alone, and an empty
    // name gives an empty list.
    const struct {
        const char* name;
        QStringList expected;
    } cases[] = {
        {"image-jpeg", {"image-jpeg", "image-x-generic"}},
        {"image-png", {"image-png", "image-x-generic"}},
        {"text-plain", {"text-plain", "text-x-generic"}},
        // Already generic: not tried twice.
        {"image-x-generic", {"image-x-generic"}},
        // No known type draws it, yet the name still tells the media.
        {"image-x-zqx7-unknown", {"image-x-zqx7-unknown", "image-x-generic"}},
        {"nodash", {"nodash"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileIconNameFallbacks(QString::fromLatin1(c.name)), c.expected) << c.name;
}

} // namespace
