#include "engine/ShowSource.h"

#include "support/Sandbox.h"

#include <archive/ZLIBArchive.h>

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parvell::engine;
using namespace parvell::test;

namespace {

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

class ShowOptions : public ::testing::TestWithParam<OptionsCase> {};

// Options the show cannot take from its Options.ini are those of a project
// file that sets nothing (centred, first transition, ten seconds), never a
// fresh window's.
TEST_P(ShowOptions, ComeFromOptionsIniOrTheProjectFilesReadingDefaults) {
    const OptionsCase& c = GetParam();
    const QByteArray text = c.text ? QByteArray(c.text) : QByteArray();
    const ShowSource show = openShow(showWith(c.text ? &text : nullptr));
    EXPECT_EQ(show.placement.center, c.center);
    EXPECT_EQ(show.placement.stretch, c.stretch);
    EXPECT_EQ(show.transition, c.transition);
    EXPECT_EQ(show.showSeconds, c.showSeconds);
    EXPECT_EQ(show.pictures, (QList<int>{c.text ? 1 : 0, c.text ? 2 : 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowOptions,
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
            openShow(path);
            ADD_FAILURE() << path.toStdString() << " was opened";
        } catch (const parvell::ArchiveError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("not a regular file")) << e.what();
        }
    }
}
