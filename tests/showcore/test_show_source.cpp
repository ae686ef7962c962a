#include "showcore/ShowSource.h"

#include "support/Sandbox.h"

#include <archive/ZLIBArchive.h>
#include <project/ProjectFile.h>
#include <showcore/ShowOptions.h>

#include <filesystem>

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parvell::show;
using namespace parvell::test;

namespace {

std::filesystem::path pathOf(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// A show as the build makes it, minus the engine in front: an optional
// "Options.ini" with the given text, then two pictures.
QString showWith(const QByteArray* optionsText) {
    const QString dir = freshDir("show");
    QStringList files;
    if (optionsText) {
        writeFile(dir + "/Options.ini", *optionsText);
        files << dir + "/Options.ini";
    }
    writeFile(dir + "/a.png", "not really a picture");
    writeFile(dir + "/b.png", "nor this one");
    files << dir + "/a.png" << dir + "/b.png";
    TZLBArchive archive;
    archive.CreateArchive(dir + "/show.scr");
    archive.AddFiles(files);
    archive.CloseArchive();
    return dir + "/show.scr";
}

struct OptionsCase {
    const char* what;
    const char* text; // nullptr: no Options.ini at all
    bool center;
    int transition, showSeconds;
    bool stretch;
};

class OptionsIni : public ::testing::TestWithParam<OptionsCase> {};

// Options the show cannot take from its Options.ini are those of a project
// file that sets nothing (centred, first transition, ten seconds), never a
// fresh window's.
TEST_P(OptionsIni, ComeFromItOrTheProjectFilesReadingDefaults) {
    const OptionsCase& c = GetParam();
    const QByteArray text = c.text ? QByteArray(c.text) : QByteArray();
    const auto show = openShowSource(pathOf(showWith(c.text ? &text : nullptr)));
    EXPECT_EQ(show->options.placement().center, c.center);
    EXPECT_EQ(show->options.placement().stretch, c.stretch);
    EXPECT_EQ(show->options.transition, c.transition);
    EXPECT_EQ(show->options.showSeconds(), c.showSeconds);
    EXPECT_EQ(show->pictures, (std::vector<int>{c.text ? 1 : 0, c.text ? 2 : 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsIni,
    ::testing::Values(OptionsCase{"no Options.ini", nullptr, true, 0, 10, false},
                      OptionsCase{"keys set",
                                  "[Header]\r\nNumber=2\r\n[Options]\r\nCenter=0\r\nStretch=1\r\n"
                                  "Transition=5\r\nShowSpeed=3\r\n",
                                  false, 5, 3, true},
                      OptionsCase{"keys missing", "[Header]\r\nNumber=2\r\n", true, 0, 10, false},
                      // Without a count the options are not read, as in the window.
                      OptionsCase{"no count", "[Options]\r\nCenter=0\r\nTransition=5\r\n", true, 0,
                                  10, false},
                      OptionsCase{"not a project file", "\x01\x02garbage", true, 0, 10, false}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == '.')
                ch = '_';
        return name;
    });

} // namespace

TEST(ShowSource, OnlyARegularFileIsOpenedAndNothingElseBlocksOrIsRead) {
    const QString dir = freshDir("odd");
    const QString fifo = dir + "/pipe.scr";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir}) {
        try {
            openShowSource(pathOf(path));
            ADD_FAILURE() << path.toStdString() << " was opened";
        } catch (const ArchiveError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("not a regular file")) << e.what();
        }
    }
}

// The window reads a project's options through the project file reader,
// the engines read them from "Options.ini" through the core: both must come
// to the same options, defaults and bad values included.
TEST(ShowSource, TheCoreReadsOptionsAsTheProjectFileReaderDoes) {
    const char* texts[] = {
        "",
        "[Options]\r\nCenter=0\r\n",
        "[Header]\r\nNumber=1\r\n",
        "[Header]\r\nNumber=1\r\n[Options]\r\nCenter=0\r\nAutoSize=1\r\nStretch=1\r\n"
        "KeepAspect=1\r\nRandom=1\r\nShowSpeed=77\r\nTransition=$81\r\nColorR=1\r\n"
        "ColorG=2\r\nColorB=3\r\nBGColor=5\r\n",
        "[header]\nnumber=$2\n[OPTIONS]\ncenter=x\nshowspeed=-3\ntransition=9999999999\n"
        "colorr=-1\ncolorg=300\n",
        "[Header]\rNumber=3\r[Options]\rRandom = 1\rRandom=2\rRandom=0\r\x1a[Options]\r",
        "[Header]\r\nNumber=1\r\n[Options]\r\nFill=1\r\nPanZoom=1\r\nOwnPicturePerScreen=1\r\n"
        "Captions=Date\r\n",
        "[Header]\r\nNumber=1\r\n[Options]\r\nfill=$1\r\npanzoom=2\r\nOwnPicturePerScreen=yes\r\n"
        "captions=\tname \r\n",
        "[Header]\r\nNumber=1\r\n[Options]\r\nFill=0\r\nCaptions=Dates\r\n",
        "[Header]\r\nNumber=1\r\n[Options]\r\nCaptions=NONE\r\nCaptions=Date\r\n",
        "[Header]\r\nNumber=1\r\n[Options]\r\nCaptions=\xc4\xb0Name\r\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const TProjectData project = ReadProjectData(QByteArray(text));
        const parvell::show::ShowOptions core = parvell::show::readShowOptions(text);
        EXPECT_EQ(core.optionsRead, project.OptionsRead);
        // A file that lists no pictures leaves the window's controls alone;
        // the show then runs as a project file that sets nothing.
        const TProjectOptions o = project.OptionsRead ? project.Options : ProjectReadingDefaults();
        EXPECT_EQ(core.center, o.Center);
        EXPECT_EQ(core.autoSize, o.AutoSize);
        EXPECT_EQ(core.stretch, o.Stretch);
        EXPECT_EQ(core.keepAspect, o.KeepAspect);
        EXPECT_EQ(core.random, o.Random);
        EXPECT_EQ(core.showSpeed, o.ShowSpeed);
        EXPECT_EQ(core.transition, o.Transition);
        EXPECT_EQ(core.bgColor, o.BGColor);
        EXPECT_EQ(core.fill, o.Fill);
        EXPECT_EQ(core.panZoom, o.PanZoom);
        EXPECT_EQ(core.ownPicturePerScreen, o.OwnPicturePerScreen);
        EXPECT_EQ(int(core.captions), int(o.Captions));
    }
}
