// The shared table of damaged and hostile screensavers, held to the core's
// part in them: opening the show, the check behind it and reading each
// picture. Both engines pass the reader's words on; an engine that fails a
// row the core passes is what is wrong.
#include "showcore/ArchiveCheck.h"
#include "showcore/ShowSource.h"

#include "cases/DamageCases.h"
#include "cases/DamagedCopy.h"
#include "support/Sandbox.h"

#include <archive/ZLIBArchive.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

using namespace parvell::show;
using namespace parvell::test;

namespace {

std::filesystem::path pathOf(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// Bytes that deflate does not shrink much, so that a picture's stored
// bytes reach well past the spots the rows damage.
QByteArray noise(int length, unsigned seed) {
    QByteArray bytes(length, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    return bytes;
}

// The sound screensaver the rows damage, laid out as the build lays one
// out: an engine, then an archive of "Options.ini", a "red" picture and a
// "blue" one. The engine stands in for one whose last bytes read as no
// archive, as the Linux engine's do.
QString soundScreensaver() {
    const QString dir = freshDir("sound");
    writeFile(dir + "/Options.ini", "[Options]\nStretch=1\n");
    writeFile(dir + "/red.bmp", noise(6000, 1));
    writeFile(dir + "/blue.bmp", noise(6000, 2));
    QStringList files{dir + "/Options.ini", dir + "/red.bmp", dir + "/blue.bmp"};
    TZLBArchive archive;
    archive.CreateArchive(dir + "/archive.zlb");
    archive.AddFiles(files);
    archive.CloseArchive();
    const QString file = dir + "/good.scr";
    writeFile(file, QByteArray(4096, '\x5a') + readFile(dir + "/archive.zlb"));
    return file;
}

// What the check behind the show finds; false when it does not finish
// within a deadline wide enough for a loaded machine.
bool checkBehindTheShow(const std::shared_ptr<const ShowSource>& source, bool* damaged,
                        std::string* message) {
    ArchiveCheck check(source);
    std::atomic<bool> done{false};
    check.start({{}, [&done] { done = true; }});
    QDeadlineTimer deadline(60000);
    while (!done && !deadline.hasExpired())
        QThread::msleep(10);
    if (!done)
        return false;
    *damaged = check.damaged(message);
    return true;
}

// Every word of the row, and of damage the file's name, in `said`.
void expectWords(const DamageCase& c, const std::string& said) {
    std::vector<std::string> words = c.said;
    if (c.found != DamageCase::Found::Skipped)
        words.push_back("bad.scr");
    for (const std::string& w : words)
        EXPECT_NE(said.find(w), std::string::npos) << "no \"" << w << "\" in: " << said;
}

class CoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(CoreDamage, IsFoundWhenAndAsTheTableSays) {
    const DamageCase& c = GetParam();
    const QString bad = freshDir("bad") + "/bad.scr";
    ASSERT_TRUE(writeDamagedCopy(soundScreensaver(), c, bad));

    std::shared_ptr<const ShowSource> source;
    std::string opening;
    try {
        source = openShowSource(pathOf(bad));
    } catch (const ArchiveError& e) {
        opening = e.what();
    }
    if (c.found == DamageCase::Found::AtOpen) {
        ASSERT_EQ(source, nullptr) << "the show opened";
        expectWords(c, opening);
        return;
    }
    ASSERT_NE(source, nullptr) << opening;

    bool damaged = false;
    std::string message;
    ASSERT_TRUE(checkBehindTheShow(source, &damaged, &message)) << "the check never finished";
    EXPECT_EQ(damaged, c.found == DamageCase::Found::WhileShowing) << message;
    if (c.found == DamageCase::Found::WhileShowing) {
        expectWords(c, message);
        return;
    }
    // Hostile entries are refused one by one; the sound pictures still
    // read whole.
    std::string refused;
    int sound = 0;
    for (int p = 0; p < source->pictureCount(); ++p) {
        try {
            readPicture(*source, p, [](const char*, std::int64_t) {});
            ++sound;
        } catch (const ArchiveError& e) {
            refused += std::string(e.what()) + "\n";
        }
    }
    EXPECT_EQ(sound, 2) << refused;
    expectWords(c, refused);
}

INSTANTIATE_TEST_SUITE_P(Table, CoreDamage, ::testing::ValuesIn(damageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
