// The later show option keys: Fill, PanZoom, OwnPicturePerScreen and
// Captions. Absent or unreadable they are off, and a project that never
// turned one on is written exactly as before they existed.
#include "OnePictureProject.h"
#include "project/ProjectFile.h"
#include "support/Sandbox.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using parvell::test::freshDir;
using parvell::test::onePicture;
using parvell::test::projectFile;
using parvell::test::readFile;
using parvell::test::writeFile;

namespace {

// As the window saves an open project: what it read goes back unchanged.
void saveAsRead(const QString& path) {
    // Paths and options come from one read and go back to the same path, so the write meets the
    // lines that are already there. That lets the caller check that untouched lines, a comment
    // among them, survive a save.
    const TProjectData data = ReadProjectFile(path);
    WriteProjectFile(path, data.Paths, data.Options);
}

} // namespace

// Each row gives the lines put into a one-picture project and the four values expected from them.
// A row that leaves a key out expects it off, so the row with only Fill and PanZoom also checks
// that the other two stay off.
TEST(LaterShowOptions, ReadByTheFlagRulesAndCaptionsByName) {
    using C = TCaptionKind;
    const struct {
        QByteArray lines;
        bool fill, panZoom, own;
        C captions;
    } cases[] = {
        {"", false, false, false, C::None},
        {"Fill=1\r\nPanZoom=1\r\nOwnPicturePerScreen=1\r\nCaptions=Date\r\n", true, true, true,
         C::Date},
        {"fill=1\r\npanzoom=0\r\nOWNPICTUREPERSCREEN=1\r\ncaptions=NAME\r\n", true, false, true,
         C::Name},
        // Any integer but 0 is on; a word is no integer.
        {"Fill=yes\r\nPanZoom=2\r\nOwnPicturePerScreen=true\r\n", false, true, false, C::None},
        {"Fill=$1\r\nPanZoom=0x1\r\n", true, true, false, C::None},
        {"Captions=date\r\n", false, false, false, C::Date},
        {"Captions=None\r\n", false, false, false, C::None},
        {"Captions=\r\n", false, false, false, C::None},
        {"Captions=Dates\r\n", false, false, false, C::None},
        {"Captions=Place\r\n", false, false, false, C::None},
        {"Captions=Name Date\r\n", false, false, false, C::None},
        // Only A to Z fold: a dotless i is not an i.
        {"Captions=Nam\xc4\xb1\r\n", false, false, false, C::None},
        {"Captions = Name\r\n", false, false, false, C::None}, // another key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.toStdString());
        // Both ways in, from a file and from bytes in memory, must give the same answer for the
        // same text. The temporary list lives until the loop ends, so the reference stays valid.
        for (const TProjectData& data :
             {ReadProjectFile(projectFile(onePicture(c.lines), "later-options")),
              ReadProjectData(onePicture(c.lines))}) {
            // Many rows expect just the defaults, which a reader that skipped the options section
            // would also return. This check keeps such a row from passing for the wrong reason.
            ASSERT_TRUE(data.OptionsRead);
            EXPECT_EQ(data.Options.Fill, c.fill);
            EXPECT_EQ(data.Options.PanZoom, c.panZoom);
            EXPECT_EQ(data.Options.OwnPicturePerScreen, c.own);
            EXPECT_EQ(data.Options.Captions, c.captions);
        }
    }
    // The defaults come from two places, a new options object and the values reading starts from.
    // Both must be off, or a project without the keys would turn something on.
    const TProjectOptions fresh, read = ProjectReadingDefaults();
    for (const TProjectOptions& o : {fresh, read}) {
        EXPECT_FALSE(o.Fill || o.PanZoom || o.OwnPicturePerScreen);
        EXPECT_EQ(o.Captions, C::None);
    }
}

TEST(LaterShowOptions, AProjectThatNeverUsedThemIsSavedByteForByte) {
    // As an older version writes it, and the same by hand with line feeds
    // alone and a comment: a write of any line would change either.
    const QByteArray older = "[Header]\r\nNumber=1\r\n\r\n[Files]\r\n0=/p/a.jpg\r\n\r\n"
                             "[Options]\r\nOutput=/p/show.scr\r\nCenter=1\r\nAutoSize=0\r\n"
                             "Stretch=0\r\nKeepAspect=1\r\nRandom=0\r\nShowSpeed=7\r\n"
                             "Transition=3\r\nBGColor=255\r\nColorR=255\r\nColorG=0\r\n"
                             "ColorB=0\r\n\r\n";
    QByteArray byHand = older;
    byHand.replace("\r\n", "\n");
    byHand.replace("[Options]", "; mine\n[Options]");
    const QByteArray files[] = {older, byHand};
    for (const QByteArray& bytes : files) {
        const QString path = projectFile(bytes, "later-options");
        // Equal bytes alone would not show whether the file was rewritten. With the time set three
        // days back, any write would move it to now and fail the time check below.
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        // Closed before the save, so that this handle plays no part in what the save does or in
        // the time read afterwards.
        f.close();
        saveAsRead(path);
        EXPECT_EQ(readFile(path), bytes);
        EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    }
    // A fresh project gets none of the keys.
    const QString path = freshDir("later-options") + "/new.pvpr";
    WriteProjectFile(path, {"/p/a.jpg"}, TProjectOptions());
    for (const char* key : {"Fill", "PanZoom", "OwnPicturePerScreen", "Captions"})
        EXPECT_FALSE(readFile(path).contains(key)) << key;
}

// Follows the keys from absent to on to off. Whether an off value is written depends on the file:
// a missing key stays missing, a key already there is updated.
TEST(LaterShowOptions, WrittenOnceOnAndKeptUpToDateAfter) {
    const QString path = projectFile(onePicture(""), "later-options");
    TProjectData data = ReadProjectFile(path);
    data.Options.Fill = true;
    data.Options.PanZoom = true;
    data.Options.OwnPicturePerScreen = true;
    data.Options.Captions = TCaptionKind::Name;
    WriteProjectFile(path, data.Paths, data.Options);
    const QByteArray on = readFile(path);
    // The line break in front ties the match to a whole key, and the one behind to a whole value,
    // so Fill=10 would not pass for Fill=1.
    for (const char* line : {"\r\nFill=1\r\n", "\r\nPanZoom=1\r\n", "\r\nOwnPicturePerScreen=1\r\n",
                             "\r\nCaptions=Name\r\n"})
        EXPECT_TRUE(on.contains(line)) << line;
    TProjectData back = ReadProjectFile(path);
    EXPECT_TRUE(back.Options.Fill && back.Options.PanZoom && back.Options.OwnPicturePerScreen);
    EXPECT_EQ(back.Options.Captions, TCaptionKind::Name);

    // Turned off again, each key stays and says so.
    back.Options.Fill = back.Options.PanZoom = back.Options.OwnPicturePerScreen = false;
    back.Options.Captions = TCaptionKind::Date;
    WriteProjectFile(path, back.Paths, back.Options);
    back.Options.Captions = TCaptionKind::None;
    // The second save changes only Captions, from Date to None. The flags are already 0 in the
    // file and must stay there as lines, though 0 is also their default.
    WriteProjectFile(path, back.Paths, back.Options);
    const QByteArray off = readFile(path);
    for (const char* line : {"\r\nFill=0\r\n", "\r\nPanZoom=0\r\n", "\r\nOwnPicturePerScreen=0\r\n",
                             "\r\nCaptions=None\r\n"})
        EXPECT_TRUE(off.contains(line)) << line;
    const TProjectData last = ReadProjectFile(path);
    EXPECT_FALSE(last.Options.Fill || last.Options.PanZoom || last.Options.OwnPicturePerScreen);
    EXPECT_EQ(last.Options.Captions, TCaptionKind::None);

    // Each is a key of its own: one on writes only its own line.
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        // Every pass needs a project without the keys. If the file were reused, the pass for
        // PanZoom would still find Fill=0 left from the pass before, and the check for "Fill="
        // would fail.
        const QString one = projectFile(onePicture(""), "later-options");
        TProjectOptions o = ReadProjectFile(one).Options;
        o.Fill = which == 0;
        o.PanZoom = which == 1;
        o.OwnPicturePerScreen = which == 2;
        o.Captions = which == 3 ? TCaptionKind::Date : TCaptionKind::None;
        WriteProjectFile(one, {"/p/a.jpg"}, o);
        const QByteArray bytes = readFile(one);
        EXPECT_EQ(bytes.contains("Fill="), which == 0);
        EXPECT_EQ(bytes.contains("PanZoom="), which == 1);
        EXPECT_EQ(bytes.contains("OwnPicturePerScreen="), which == 2);
        EXPECT_EQ(bytes.contains("Captions=Date"), which == 3);
    }
}

TEST(LaterShowOptions, CaptionKindNamesReadBack) {
    // The parser returns an optional, and an empty one equals no kind, so a name it does not know
    // fails here, even for None.
    for (TCaptionKind k : {TCaptionKind::None, TCaptionKind::Name, TCaptionKind::Date})
        EXPECT_EQ(ParseCaptionKind(CaptionKindName(k)), k);
    // Blanks around the word and its case do not matter. An unknown or empty word gives no value
    // rather than None, so a caller can tell it from a written None; reading a project turns both
    // into None.
    EXPECT_EQ(ParseCaptionKind(" date "), TCaptionKind::Date);
    EXPECT_EQ(ParseCaptionKind("Datum"), std::nullopt);
    EXPECT_EQ(ParseCaptionKind(""), std::nullopt);
}
