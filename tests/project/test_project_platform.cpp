// The Platform key: which engine a project is built with. Older versions do
// not know it, so a file must stay readable and writable by them.
#include "OnePictureProject.h"
#include "project/IniFile.h"
#include "project/ProjectFile.h"
#include "project/uRGBHLS.h"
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

// What a version from before the platform choice does on Save: the same
// INI class, setting only the keys it knows.
void saveAsAnOlderVersion(const QString& fileName, const QStringList& paths,
                          const TProjectOptions& o) {
    TIniFile ini = TIniFile::load(fileName);
    const QString options = QStringLiteral("Options");
    ini.writeInteger(QStringLiteral("Header"), QStringLiteral("Number"), qint32(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i)
        ini.writeString(QStringLiteral("Files"), QString::number(i), paths.at(i));
    ini.writeString(options, QStringLiteral("Output"), o.Output);
    ini.writeBool(options, QStringLiteral("Center"), o.Center);
    ini.writeBool(options, QStringLiteral("AutoSize"), o.AutoSize);
    ini.writeBool(options, QStringLiteral("Stretch"), o.Stretch);
    ini.writeBool(options, QStringLiteral("KeepAspect"), o.KeepAspect);
    ini.writeBool(options, QStringLiteral("Random"), o.Random);
    ini.writeInteger(options, QStringLiteral("ShowSpeed"), o.ShowSpeed);
    ini.writeInteger(options, QStringLiteral("Transition"), o.Transition);
    ini.writeInteger(options, QStringLiteral("BGColor"), o.BGColor);
    const TColorParts parts = SplitColor(o.BGColor);
    ini.writeInteger(options, QStringLiteral("ColorR"), parts.R);
    ini.writeInteger(options, QStringLiteral("ColorG"), parts.G);
    ini.writeInteger(options, QStringLiteral("ColorB"), parts.B);
    ini.save();
}

} // namespace

TEST(ProjectPlatform, ReadInAnyCaseAndLinuxForAnythingElse) {
    using P = TScreensaverPlatform;
    const struct {
        QByteArray lines;
        P expected;
    } cases[] = {
        {"", P::Linux},
        {"Platform=Windows\r\n", P::Windows},
        {"platform=wINDOWS\r\n", P::Windows},
        {"Platform= windows \r\n", P::Windows},
        {"Platform=Linux\r\n", P::Linux},
        {"Platform=LINUX\r\n", P::Linux},
        {"Platform=\r\n", P::Linux},
        {"Platform=Mac\r\n", P::Linux},
        {"Platform=Windows 11\r\n", P::Linux},
        {"Platform = Windows\r\n", P::Linux},                 // blanks before "=" make another key
        {"Platform=Linux\r\nPlatform=Windows\r\n", P::Linux}, // the first line counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.toStdString());
        const TProjectData data = ReadProjectFile(projectFile(onePicture(c.lines), "platform"));
        ASSERT_TRUE(data.OptionsRead);
        EXPECT_EQ(data.Options.Platform, c.expected);
        EXPECT_EQ(ReadProjectData(onePicture(c.lines)).Options.Platform, c.expected);
    }
    // Only the options section holds it.
    const QByteArray elsewhere = "[Header]\r\nNumber=1\r\nPlatform=Windows\r\n[Files]\r\n0=/a\r\n";
    EXPECT_EQ(ReadProjectFile(projectFile(elsewhere, "platform")).Options.Platform, P::Linux);
    EXPECT_EQ(TProjectOptions().Platform, P::Linux);
    EXPECT_EQ(ProjectReadingDefaults().Platform, P::Linux);
}

TEST(ProjectPlatform, WrittenWhenChosenAndReadBack) {
    const QString path = freshDir("platform") + "/show.pvpr";
    TProjectOptions o;
    o.Platform = TScreensaverPlatform::Windows;
    WriteProjectFile(path, {"/p/a.jpg"}, o);
    EXPECT_TRUE(readFile(path).endsWith("ColorB=0\r\nPlatform=Windows\r\n\r\n"))
        << readFile(path).toStdString();
    EXPECT_EQ(ReadProjectFile(path).Options.Platform, TScreensaverPlatform::Windows);

    // Back to Linux: the key stays and says so, in its place.
    o.Platform = TScreensaverPlatform::Linux;
    WriteProjectFile(path, {"/p/a.jpg"}, o);
    EXPECT_TRUE(readFile(path).endsWith("ColorB=0\r\nPlatform=Linux\r\n\r\n"));
    EXPECT_EQ(ReadProjectFile(path).Options.Platform, TScreensaverPlatform::Linux);

    // A project that never chose is written as older versions write it.
    const QString plain = freshDir("platform") + "/plain.pvpr";
    WriteProjectFile(plain, {"/p/a.jpg"}, TProjectOptions());
    EXPECT_FALSE(readFile(plain).contains("Platform"));
}

TEST(ProjectPlatform, ASaveThatDoesNotChangeItKeepsTheLine) {
    // This version's save puts its other keys after it and leaves the line
    // in place; a save with nothing to change does not touch the file.
    const QByteArray bytes = onePicture("Platform=Windows\r\n");
    const QString path = projectFile(bytes, "platform");
    TProjectData data = ReadProjectFile(path);
    WriteProjectFile(path, data.Paths, data.Options);
    const QByteArray saved = readFile(path);
    EXPECT_EQ(saved.count("Platform="), 1);
    EXPECT_TRUE(saved.contains("[Options]\r\nShowSpeed=7\r\nPlatform=Windows\r\n"))
        << saved.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime past = QDateTime::currentDateTime().addDays(-2);
    ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    f.close();
    WriteProjectFile(path, data.Paths, data.Options);
    EXPECT_EQ(readFile(path), saved);
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());

    // An older version changes what it knows and keeps the rest.
    data.Options.ShowSpeed = 30;
    data.Paths << "/p/b.jpg";
    saveAsAnOlderVersion(path, data.Paths, data.Options);
    const QByteArray older = readFile(path);
    EXPECT_TRUE(older.contains("ShowSpeed=30\r\nPlatform=Windows\r\n")) << older.toStdString();
    const TProjectData again = ReadProjectFile(path);
    EXPECT_EQ(again.Paths.size(), 2);
    EXPECT_EQ(again.Options.Platform, TScreensaverPlatform::Windows);
}
