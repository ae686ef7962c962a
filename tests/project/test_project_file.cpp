/*
 * Pins down the project file format from both sides. The reading tests feed exact bytes through
 * ReadProjectFile and ReadProjectData and cover line ends, repeated keys, integer forms, size
 * limits and things that are no regular file. The writing tests compare whole files byte by byte
 * and cover what a rewrite keeps, drops or leaves in place. Most failure tests also check that the
 * old file is still whole. Several expected values depend on the 255 bytes a line may have, on
 * reading as on writing.
 */
#include "build/FileSizeLimit.h"
#include "project/IniFile.h"
#include "project/ProjectFile.h"
#include "support/Sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using parvell::test::freshDir;
using parvell::test::readFile;
using parvell::test::writeFile;

namespace {

// A project of one picture with the given [Options] lines, CR LF ended.
QByteArray onePicture(const QByteArray& optionLines) {
    return "[Header]\r\nNumber=1\r\n[Files]\r\n0=/p/a.jpg\r\n[Options]\r\n" + optionLines;
}

// Reads the same bytes from a file and from memory and expects both ways to agree on the paths and
// on whether options were read. The caller gets the result of the file.
TProjectData readBytes(const QByteArray& bytes) {
    const QString path = freshDir("read") + "/show.pvpr";
    writeFile(path, bytes);
    const TProjectData fromFile = ReadProjectFile(path);
    const TProjectData fromMemory = ReadProjectData(bytes);
    EXPECT_EQ(fromFile.Paths, fromMemory.Paths);
    EXPECT_EQ(fromFile.OptionsRead, fromMemory.OptionsRead);
    return fromFile;
}

// What reading gives when [Options] holds no keys. It differs from a TProjectOptions made in code,
// whose Transition is -1, so the two must not be swapped in a test.
TProjectOptions readDefaults() {
    TProjectOptions o;
    o.Center = true; // a file without the key reads ticked
    o.Transition = 0;
    return o;
}

void expectOptions(const TProjectOptions& got, const TProjectOptions& want) {
    EXPECT_EQ(got.Output, want.Output);
    EXPECT_EQ(got.Center, want.Center);
    EXPECT_EQ(got.AutoSize, want.AutoSize);
    EXPECT_EQ(got.Stretch, want.Stretch);
    EXPECT_EQ(got.KeepAspect, want.KeepAspect);
    EXPECT_EQ(got.Random, want.Random);
    EXPECT_EQ(got.ShowSpeed, want.ShowSpeed);
    EXPECT_EQ(got.Transition, want.Transition);
    EXPECT_EQ(got.BGColor, want.BGColor);
}

// Three days back is far more than the resolution of a file system's time stamps, so a rewrite
// within the same second still shows.
void setMTimeToPast(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
}

} // namespace

TEST(ProjectRead, OptionValuesFollowTheEncodingRules) {
    struct Case {
        const char* lines;
        // Changes only what the lines should alter; everything else is compared with the defaults.
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*change)(TProjectOptions&);
    };
    // Ticks are integers too: any value but 0 ticks the box, so -2, $1 and 7 all do, while "yes"
    // is no integer and leaves the default. Numbers are taken without a range check, as the 500
    // and the 200 show. A blank after the number or before the = spoils the line, and then the
    // default holds.
    const Case cases[] = {
        {"", [](TProjectOptions&) {}},
        {"Center=true\r\n", [](TProjectOptions&) {}}, // not an integer: default ticked
        {"Center=0\r\n", [](TProjectOptions& o) { o.Center = false; }},
        {"AutoSize=yes\r\n", [](TProjectOptions&) {}},
        {"AutoSize=-2\r\nStretch=1\r\nKeepAspect=$1\r\nRandom=7\r\n",
         [](TProjectOptions& o) { o.AutoSize = o.Stretch = o.KeepAspect = o.Random = true; }},
        {"ShowSpeed=0x20\r\n", [](TProjectOptions& o) { o.ShowSpeed = 32; }},
        {"ShowSpeed=500\r\n", [](TProjectOptions& o) { o.ShowSpeed = 500; }},
        {"ShowSpeed=  25\r\n", [](TProjectOptions& o) { o.ShowSpeed = 25; }},
        {"ShowSpeed=25 \r\n", [](TProjectOptions&) {}},
        {"Transition=200\r\n", [](TProjectOptions& o) { o.Transition = 200; }},
        {"Transition=-1\r\n", [](TProjectOptions& o) { o.Transition = -1; }},
        {"ColorR=255\r\nColorG=0\r\nColorB=0\r\n", [](TProjectOptions& o) { o.BGColor = 255; }},
        {"ColorR=1\r\nColorG=2\r\nColorB=3\r\n",
         [](TProjectOptions& o) { o.BGColor = 1 + 2 * 256 + 3 * 65536; }},
        {"BGColor=16711680\r\n", [](TProjectOptions&) {}}, // the parts count, not BGColor
        {"Output= /x/my show.scr \r\n",
         [](TProjectOptions& o) { o.Output = QStringLiteral(" /x/my show.scr "); }},
        {"Output=a=b\r\n", [](TProjectOptions& o) { o.Output = QStringLiteral("a=b"); }},
        {"showspeed=30\r\nSHOWSPEED=40\r\n", [](TProjectOptions& o) { o.ShowSpeed = 30; }},
        {"ShowSpeed = 30\r\n", [](TProjectOptions&) {}},
        {"; ShowSpeed=30\r\nnot a key line\r\n", [](TProjectOptions&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const TProjectData data = readBytes(onePicture(c.lines));
        ASSERT_TRUE(data.OptionsRead);
        EXPECT_EQ(data.Paths, QStringList{"/p/a.jpg"});
        // Each case starts from fresh defaults, so a change made for one cannot leak into the
        // next.
        TProjectOptions want = readDefaults();
        c.change(want);
        expectOptions(data.Options, want);
    }
}

TEST(ProjectRead, IntegerEncoding) {
    // The value -99 is the default passed in and the result of no valid text here, so it marks a
    // text that was refused.
    const struct {
        const char* text;
        qint32 value;
    } cases[] = {
        {"12", 12},
        {"+12", 12},
        {"-12", -12},
        {"   7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$1f", 31},
        {"0x1F", 31},
        {"0XfF", 255},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"$0000000001", 1},
        {"2147483648", -99},
        {"-2147483649", -99},
        {"99999999999", -99},
        {"$100000000", -99},
        {"", -99},
        {" ", -99},
        {"-", -99},
        {"$", -99},
        {"0x", -99},
        {"12 ", -99},
        {"1e3", -99},
        {"$1G", -99},
        {"\t5", -99},
        {"true", -99},
        {"- 5", -99},
    };
    // A decimal number must fit into 32 bits with its sign. A hexadecimal one may fill all 32
    // bits, so $FFFFFFFF is -1, while $100000000 needs a 33rd bit and is refused. Leading zeros do
    // not count against that. Blanks are allowed in front only, and a tab is no blank.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TIniFile::parseInteger(c.text, -99), c.value);
    }
}

TEST(ProjectRead, FileStructure) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList paths; // empty: options not read
    };
    const Case cases[] = {
        {"CR LF", "[Header]\r\nNumber=2\r\n[Files]\r\n0=/a\r\n1=/b\r\n", {"/a", "/b"}},
        {"LF only", "[Header]\nNumber=2\n[Files]\n0=/a\n1=/b\n", {"/a", "/b"}},
        {"CR only", "[Header]\rNumber=2\r[Files]\r0=/a\r1=/b\r", {"/a", "/b"}},
        {"no final line end", "[Header]\r\nNumber=1\r\n[Files]\r\n0=/a", {"/a"}},
        {"lower-case names",
         "[header]\r\nnumber=3\r\n[FILES]\r\n0=/a\r\n1=/b\r\n2=/c\r\n",
         {"/a", "/b", "/c"}},
        {"blank lines and comments",
         "\r\n\r\n[Header]\r\n; a comment\r\n\r\nNumber=1\r\n\r\n[Files]\r\n# x\r\n0=/a\r\n",
         {"/a"}},
        {"lines before the first section are ignored",
         "Number=2\r\n0=/z\r\n[Header]\r\nNumber=1\r\n[Files]\r\n0=/a\r\n",
         {"/a"}},
        {"the first of a repeated section counts",
         "[Header]\r\nNumber=1\r\n[Files]\r\n0=/a\r\n[HEADER]\r\nNumber=2\r\n[files]\r\n1=/b\r\n",
         {"/a"}},
        {"the first line of a repeated key counts",
         "[Header]\r\nNumber=1\r\n[Files]\r\n0=/a\r\n0=/b\r\n",
         {"/a"}},
        {"blanks around = define no key", "[Header]\r\nNumber = 3\r\n[Files]\r\n0=/a\r\n", {}},
        {"section name is not trimmed", "[ Header ]\r\nNumber=1\r\n[Files]\r\n0=/a\r\n", {}},
        {"Ctrl+Z ends the file",
         "[Header]\r\nNumber=2\r\n[Files]\r\n0=/a\x1a\r\n1=/b\r\n",
         {"/a", ""}},
        {"missing keys give empty paths",
         "[Header]\r\nNumber=3\r\n[Files]\r\n1=/b\r\n",
         {"", "/b", ""}},
        {"value is not trimmed", "[Header]\r\nNumber=1\r\n[Files]\r\n0= /a b \r\n", {" /a b "}},
        {"Number zero", "[Header]\r\nNumber=0\r\n[Files]\r\n0=/a\r\n", {}},
        {"Number negative", "[Header]\r\nNumber=-4\r\n[Files]\r\n0=/a\r\n", {}},
        {"Number not an integer", "[Header]\r\nNumber=two\r\n[Files]\r\n0=/a\r\n", {}},
        {"no Header", "[Files]\r\n0=/a\r\n", {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TProjectData data = readBytes(c.bytes);
        EXPECT_EQ(data.Paths, c.paths);
        // Without at least one picture the options are not read either.
        EXPECT_EQ(data.OptionsRead, !c.paths.isEmpty());
    }
}

TEST(ProjectRead, OnlyTheFirst255BytesOfALineCount) {
    // The path has 300 bytes. The key and the = take 2 of the 255 that count, which leaves 253.
    const QByteArray longPath = "/" + QByteArray(299, 'x');
    const TProjectData data =
        readBytes("[Header]\r\nNumber=1\r\n[Files]\r\n0=" + longPath + "\r\n[Options]\r\n");
    ASSERT_EQ(data.Paths.size(), 1);
    EXPECT_EQ(data.Paths.at(0), QString::fromLatin1(longPath.left(253)));
}

TEST(ProjectRead, MissingFileAndEmptyNameReadAsNoProject) {
    for (const QString& name : {QString(), freshDir() + "/none.pvpr"}) {
        const TProjectData data = ReadProjectFile(name);
        EXPECT_TRUE(data.Paths.isEmpty());
        EXPECT_FALSE(data.OptionsRead);
    }
}

TEST(ProjectRead, AFolderOrAPipeIsAnErrorNamingIt) {
    const QString dir = freshDir("folder.pvpr");
    const QString pipe = freshDir() + "/pipe.pvpr";
    // Opening a pipe for reading normally waits for a writer, and none comes here. A reader that
    // did not look at the kind of file first would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& name : {dir, pipe}) {
        try {
            ReadProjectFile(name);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(name), -1) << e.what();
        }
    }
}

// Project files are small text; a larger one (here mostly a hole, so the
// test writes little) is refused by its size before anything is read.
TEST(ProjectRead, AFileAboveTheSizeLimitIsRefusedNamingIt) {
    const QString path = freshDir() + "/big.pvpr";
    // The limit itself is still allowed; one byte more is not.
    for (const qint64 size :
         {TIniFile::kMaxFileBytes, TIniFile::kMaxFileBytes + 1, qint64(100) * 1024 * 1024}) {
        SCOPED_TRACE(size);
        writeFile(path, onePicture("Random=1\r\n"));
        {
            // The inner block closes the file before it is read.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Growing the file leaves the project text at its start, so at the limit the option
            // can still be read.
            ASSERT_TRUE(f.resize(size));
        }
        if (size <= TIniFile::kMaxFileBytes) {
            EXPECT_TRUE(ReadProjectFile(path).Options.Random);
            continue;
        }
        try {
            ReadProjectFile(path);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.startsWith("Cannot read file " + path + ": it is " +
                                        QString::number(size) + " bytes long"))
                << e.what();
        }
    }

    // The same limit for the bytes the engine takes out of its archive.
    EXPECT_NO_THROW(ReadProjectData(QByteArray(MaxProjectFileBytes, '\n')));
    try {
        // Bytes from memory have no path, so the message uses the name Options.ini instead.
        ReadProjectData(QByteArray(MaxProjectFileBytes + 1, '\n'));
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Cannot read file Options.ini: "))
            << e.what();
    }
}

TEST(ProjectRead, AHugeNumberDoesNotExhaustMemory) {
    // Only one path is present for two billion announced. The list has to stay far below the
    // announced length, yet the path that exists must still arrive.
    const TProjectData data =
        ReadProjectData("[Header]\r\nNumber=2000000000\r\n[Files]\r\n0=/a\r\n");
    ASSERT_TRUE(data.OptionsRead);
    EXPECT_EQ(data.Paths.first(), "/a");
    EXPECT_LT(data.Paths.size(), 1000000);
}

TEST(ProjectRead, UnicodePathsRoundTrip) {
    const QString path = freshDir() + "/show.pvpr";
    // The second name cannot be written in Latin-1, so the text has to be stored in a Unicode
    // encoding.
    const QStringList paths{QStringLiteral("/bilder/Sommer in Köln.jpg"),
                            QStringLiteral("/写真/猫.png")};
    WriteProjectFile(path, paths, TProjectOptions{});
    EXPECT_EQ(ReadProjectFile(path).Paths, paths);
}

TEST(ProjectWrite, NewFileHasTheFixedLayout) {
    const QString path = freshDir() + "/show.pvpr";
    TProjectOptions o;
    o.Output = QStringLiteral("/out/show.scr");
    o.Center = true;
    o.Random = true;
    o.ShowSpeed = 12;
    o.Transition = 129;
    // Red is the low byte: 0x99 is 153, 0x66 is 102 and 0x33 is 51. The file holds the whole
    // number 3368601 and also the three parts, which are what reading goes by.
    o.BGColor = 0x00336699;
    WriteProjectFile(path, {"/p/one.jpg", "/p/two.png"}, o);
    EXPECT_EQ(readFile(path), QByteArray("[Header]\r\nNumber=2\r\n\r\n"
                                         "[Files]\r\n0=/p/one.jpg\r\n1=/p/two.png\r\n\r\n"
                                         "[Options]\r\nOutput=/out/show.scr\r\nCenter=1\r\n"
                                         "AutoSize=0\r\nStretch=0\r\nKeepAspect=0\r\nRandom=1\r\n"
                                         "ShowSpeed=12\r\nTransition=129\r\nBGColor=3368601\r\n"
                                         "ColorR=153\r\nColorG=102\r\nColorB=51\r\n\r\n"));
}

TEST(ProjectWrite, RoundTripOfPathsAndEveryOption) {
    struct Case {
        QStringList paths;
        TProjectOptions options;
    };
    TProjectOptions a;
    a.Output = QStringLiteral("/o/my show.scr");
    a.Center = a.AutoSize = a.Stretch = a.KeepAspect = a.Random = true;
    a.ShowSpeed = 240;
    a.Transition = 68;
    a.BGColor = 0xFF;
    TProjectOptions b; // a fresh window: nothing ticked, no transition selected
    TProjectOptions c;
    c.Transition = 0;
    c.BGColor = -5; // negative values survive through the red part
    c.ShowSpeed = 1;
    TProjectOptions d;
    // All bits above green go into ColorB: it gets 0x7F12, which is 32530, next to a green of 0x34
    // and a red of 0x56.
    d.BGColor = 0x7F123456; // bits above the blue byte survive too
    // The first list has a path twice and an empty one at the end. Order, duplicates and empty
    // entries must all survive.
    const Case cases[] = {
        {{"/p/b.jpg", "/p/a.jpg", "/p/b.jpg", ""}, a},
        {{"/p/x.gif"}, b},
        {{"relative.png", "/p/y.pcx"}, c},
        {{"/p/z.tga"}, d},
    };
    for (const Case& k : cases) {
        const QString path = freshDir() + "/show.pvpr";
        WriteProjectFile(path, k.paths, k.options);
        const TProjectData data = ReadProjectFile(path);
        EXPECT_TRUE(data.OptionsRead);
        EXPECT_EQ(data.Paths, k.paths);
        expectOptions(data.Options, k.options);
    }
}

TEST(ProjectWrite, FewerPathsKeepTheOldKeysBeyondTheCount) {
    const QString path = freshDir() + "/show.pvpr";
    QStringList eight;
    for (int i = 0; i < 8; ++i)
        eight << QStringLiteral("/old/%1.jpg").arg(i);
    WriteProjectFile(path, eight, TProjectOptions{});
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << QStringLiteral("/new/%1.jpg").arg(i);
    // Writing into an existing file changes the keys it needs and removes none, so the keys 5 to 7
    // stay behind.
    WriteProjectFile(path, five, TProjectOptions{});

    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.contains("Number=5\r\n"));
    EXPECT_TRUE(bytes.contains("4=/new/4.jpg\r\n"));
    EXPECT_TRUE(bytes.contains("5=/old/5.jpg\r\n6=/old/6.jpg\r\n7=/old/7.jpg\r\n"));
    // Number limits what is read, which is why the left-over keys do no harm.
    EXPECT_EQ(ReadProjectFile(path).Paths, five);
}

TEST(ProjectWrite, UnknownLinesSurviveAndChangedLinesStayInPlace) {
    const QString path = freshDir() + "/show.pvpr";
    // Holds one of each thing a rewrite has to deal with: a line before the first section, keys in
    // other case, a comment, a foreign section, an empty section and a foreign key among the
    // options.
    writeFile(path, "stray line above\r\n"
                    "[Header]\r\nnumber=3\r\n; keep me\r\n"
                    "[Extra]\r\nWho=me\r\n"
                    "[Empty]\r\n"
                    "[Files]\r\n0=/a\r\n1=/b\r\n2=/c\r\n"
                    "[Options]\r\nShowSpeed=10\r\nMine=yes\r\ncenter=1\r\n");
    TProjectOptions o;
    o.Center = true;
    WriteProjectFile(path, {"/a", "/b", "/c"}, o);
    // The rewrite drops the stray line and the empty section, and ends each section with a blank
    // line. Known keys stay where they were but take the usual spelling, so center becomes Center.
    // Missing keys follow at the end of [Options] in the fixed order.
    EXPECT_EQ(readFile(path),
              QByteArray("[Header]\r\nNumber=3\r\n; keep me\r\n\r\n"
                         "[Extra]\r\nWho=me\r\n\r\n"
                         "[Files]\r\n0=/a\r\n1=/b\r\n2=/c\r\n\r\n"
                         "[Options]\r\nShowSpeed=10\r\nMine=yes\r\nCenter=1\r\nOutput=\r\n"
                         "AutoSize=0\r\nStretch=0\r\nKeepAspect=0\r\nRandom=0\r\n"
                         "Transition=-1\r\nBGColor=0\r\nColorR=0\r\nColorG=0\r\nColorB=0\r\n\r\n"));
}

TEST(ProjectWrite, AWriteWithoutChangesLeavesTheFileAlone) {
    const QString path = freshDir() + "/show.pvpr";
    TProjectOptions o;
    o.Output = QStringLiteral("/o/x.scr");
    WriteProjectFile(path, {"/a", "/b"}, o);
    // A file from elsewhere with lines before the first section: unchanged
    // values still leave every byte as it is.
    const QByteArray before = readFile(path) + "; trailing comment\r\n";
    // A rewrite would drop the line at the top, as the test before shows. If it is still there,
    // nothing was rewritten.
    writeFile(path, "top line\r\n" + before);
    setMTimeToPast(path);
    // Read back from the disk, because the file system may round the time that was set.
    const QDateTime stamp = QFileInfo(path).lastModified();

    WriteProjectFile(path, {"/a", "/b"}, o);
    EXPECT_EQ(readFile(path), "top line\r\n" + before);
    EXPECT_EQ(QFileInfo(path).lastModified(), stamp);
}

TEST(ProjectWrite, RefusedLinesLeaveTheFileUntouched) {
    // A line may have 255 bytes with its key. "0=" leaves 253 for a path, and "Output=" leaves
    // 248, so 249 are too many. Bytes count and not characters: a slash, 251 letters and an é make
    // 253 characters but 254 bytes. A line end inside a value would start a new line and could set
    // another key, so it is refused at any length.
    const struct {
        const char* name;
        QString path;
        QString output;
    } cases[] = {
        {"253 bytes fit under key 0", "/" + QString(252, 'x'), QString()},
        {"254 bytes do not", "/" + QString(253, 'x'), QString()},
        {"a two-byte character pushes it over", "/" + QString(251, 'x') + QStringLiteral("é"),
         QString()},
        {"Output of 249 bytes", "/a", "/" + QString(248, 'o')},
        {"a line feed in a path", "/a\nNumber=9", QString()},
        {"a carriage return in Output", "/a", "/o\rBGColor=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name of the case decides what is expected: only the one that starts with 253 is to
        // be written.
        const bool fits = QByteArray(c.name).startsWith("253");
        const QString dir = freshDir();
        const QString path = dir + "/show.pvpr";
        WriteProjectFile(path, {"/old.jpg"}, TProjectOptions{});
        const QByteArray before = readFile(path);
        TProjectOptions o;
        o.Output = c.output;
        if (fits) {
            WriteProjectFile(path, {c.path}, o);
            EXPECT_EQ(ReadProjectFile(path).Paths, QStringList{c.path});
            continue;
        }
        try {
            WriteProjectFile(path, {c.path}, o);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            // The message has to name the project file, not just the value that was refused.
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(path), -1) << e.what();
        }
        EXPECT_EQ(readFile(path), before);
        // And a file that did not exist is not created.
        const QString fresh = dir + "/new.pvpr";
        // Refusal has to come before anything is created, or an empty file would be left behind.
        EXPECT_THROW(WriteProjectFile(fresh, {c.path}, o), std::exception);
        EXPECT_FALSE(QFileInfo::exists(fresh));
    }
}

TEST(ProjectWrite, AWriteProtectedFileGivesAnErrorAndStaysWhole) {
    const QString path = freshDir() + "/show.pvpr";
    WriteProjectFile(path, {"/a"}, TProjectOptions{});
    const QByteArray before = readFile(path);
    // Renaming a new file over this one would need write permission for the folder only, so the
    // protection of the file itself has to be respected by the writer.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    try {
        WriteProjectFile(path, {"/a", "/b"}, TProjectOptions{});
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(path), -1) << e.what();
    }
    EXPECT_EQ(readFile(path), before);
}

TEST(ProjectWrite, AFolderThatCannotBeWrittenToGivesAnError) {
    // Missing folders are not created on the way.
    const QString path = freshDir() + "/no-such-folder/show.pvpr";
    EXPECT_THROW(WriteProjectFile(path, {"/a"}, TProjectOptions{}), std::exception);
}

TEST(ProjectWrite, ReplacingKeepsTheFilesPermissions) {
    const QString path = freshDir() + "/show.pvpr";
    WriteProjectFile(path, {"/a"}, TProjectOptions{});
    // Write permission for the group is something a new file does not get under a common umask
    // such as 022, so losing the old permissions would show.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    WriteProjectFile(path, {"/b"}, TProjectOptions{});
    EXPECT_EQ(ReadProjectFile(path).Paths, QStringList{"/b"});
    // On top of the owner's flags Qt reports what the current user may do. Those flags were not
    // set above and are masked out.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
}

TEST(ProjectWrite, ASymbolicLinkStaysALinkToTheUpdatedFile) {
    const QString dir = freshDir();
    const QString real = dir + "/real.pvpr";
    const QString link = dir + "/link.pvpr";
    WriteProjectFile(real, {"/a"}, TProjectOptions{});
    ASSERT_TRUE(QFile::link(real, link));
    // Renaming a new file over the link would replace the link and leave the real file old. The
    // writer has to follow the link first.
    WriteProjectFile(link, {"/b"}, TProjectOptions{});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadProjectFile(real).Paths, QStringList{"/b"});
}

TEST(ProjectWrite, AFullDiskLeavesTheOldFileWholeAndSaysWhy) {
    // Below and above the size a buffered writer would hold back.
    for (const int pictures : {300, 900}) {
        SCOPED_TRACE(pictures);
        const QString dir = freshDir();
        const QString path = dir + "/show.pvpr";
        WriteProjectFile(path, {"/a"}, TProjectOptions{});
        const QByteArray before = readFile(path);
        QStringList paths;
        // Each picture takes about 40 bytes with its key and line end, so 300 make roughly 12 KB
        // and 900 roughly 37 KB. Both are well above the limit of 4096 bytes.
        for (int i = 0; i < pictures; ++i)
            paths << QStringLiteral("/photos/2024/summer/picture-%1.jpg").arg(i);
        QString error;
        {
            // The limit lives only in this block, so the checks below run without it. The system
            // reports a write beyond it as "File too large", and that reason must reach the
            // message.
            const parvell::test::FileSizeLimit limit(4096);
            try {
                WriteProjectFile(path, paths, TProjectOptions{});
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
        }
        EXPECT_EQ(error, "Cannot write file " + path + ": File too large");
        EXPECT_EQ(readFile(path), before);
        // Hidden entries are listed too, so a temporary file left behind by the failed write would
        // be found.
        EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"show.pvpr"});
    }
}
