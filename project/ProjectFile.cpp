#include "project/ProjectFile.h"

#include "project/IniFile.h"
#include "project/PictureFitting.h"
#include "project/ProjectError.h"
#include "project/uRGBHLS.h"

static_assert(MaxProjectFileBytes == TIniFile::kMaxFileBytes);

namespace {

const QString kHeader = QStringLiteral("Header");
const QString kFiles = QStringLiteral("Files");
const QString kOptions = QStringLiteral("Options");
const QString kFitPictures = QStringLiteral("FitPictures");
const QString kPlatform = QStringLiteral("Platform");
const QString kFill = QStringLiteral("Fill");
const QString kPanZoom = QStringLiteral("PanZoom");
const QString kOwnPicturePerScreen = QStringLiteral("OwnPicturePerScreen");
const QString kCaptions = QStringLiteral("Captions");

// A count far beyond the keys the file holds would only make empty rows; it
// is bounded so that a damaged "Number" cannot exhaust memory.
constexpr qint32 kMaxMissingPaths = 100000;

TProjectOptions readOptions(const TIniFile& ini) {
    TProjectOptions o;
    o.Output = ini.readString(kOptions, QStringLiteral("Output"), QString());
    o.Center = ini.readBool(kOptions, QStringLiteral("Center"), true);
    o.AutoSize = ini.readBool(kOptions, QStringLiteral("AutoSize"), false);
    o.Stretch = ini.readBool(kOptions, QStringLiteral("Stretch"), false);
    o.KeepAspect = ini.readBool(kOptions, QStringLiteral("KeepAspect"), false);
    o.Random = ini.readBool(kOptions, QStringLiteral("Random"), false);
    o.ShowSpeed = ini.readInteger(kOptions, QStringLiteral("ShowSpeed"), 10);
    o.Transition = ini.readInteger(kOptions, QStringLiteral("Transition"), 0);
    // The stored value of BGColor is not trusted; the parts are what count.
    TColorParts parts;
    parts.R = ini.readInteger(kOptions, QStringLiteral("ColorR"), 0);
    parts.G = ini.readInteger(kOptions, QStringLiteral("ColorG"), 0);
    parts.B = ini.readInteger(kOptions, QStringLiteral("ColorB"), 0);
    o.BGColor = MergeColor(parts);
    // A size this version cannot read builds as if fitting were off.
    o.FitPictures =
        ParseFitSize(ini.readString(kOptions, kFitPictures, QString())).value_or(QSize());
    // Absent, or a platform this version does not know: the show stays a
    // Linux one, as every project was before there was a choice.
    o.Platform = ParseScreensaverPlatform(ini.readString(kOptions, kPlatform, QString()))
                     .value_or(TScreensaverPlatform::Linux);
    o.Fill = ini.readBool(kOptions, kFill, false);
    o.PanZoom = ini.readBool(kOptions, kPanZoom, false);
    o.OwnPicturePerScreen = ini.readBool(kOptions, kOwnPicturePerScreen, false);
    o.Captions = ParseCaptionKind(ini.readString(kOptions, kCaptions, QString()))
                     .value_or(TCaptionKind::None);
    return o;
}

TProjectData readData(const TIniFile& ini, qsizetype filesLines) {
    TProjectData data;
    const qint32 count = ini.readInteger(kHeader, QStringLiteral("Number"), 0);
    if (count <= 0)
        return data;

    const qint64 limit = qint64(filesLines) + kMaxMissingPaths;
    const qint64 n = std::min<qint64>(count, limit);
    data.Paths.reserve(n);
    for (qint64 i = 0; i < n; ++i)
        data.Paths.append(ini.readString(kFiles, QString::number(i), QString()));

    data.Options = readOptions(ini);
    data.OptionsRead = true;
    return data;
}

} // namespace

TProjectData ReadProjectFile(const QString& fileName) {
    const TIniFile ini = TIniFile::load(fileName);
    return readData(ini, ini.sectionLineCount(kFiles));
}

TProjectOptions ProjectReadingDefaults() {
    return readOptions(TIniFile::fromBytes({}));
}

TProjectData ReadProjectData(const QByteArray& bytes, const QString& name) {
    if (bytes.size() > MaxProjectFileBytes)
        throw TIniFile::tooLarge(name, bytes.size());
    const TIniFile ini = TIniFile::fromBytes(bytes);
    return readData(ini, ini.sectionLineCount(kFiles));
}

void WriteProjectFile(const QString& fileName, const QStringList& paths,
                      const TProjectOptions& options) {
    TIniFile ini = TIniFile::load(fileName);
    ini.writeInteger(kHeader, QStringLiteral("Number"), qint32(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i)
        ini.writeString(kFiles, QString::number(i), paths.at(i));

    ini.writeString(kOptions, QStringLiteral("Output"), options.Output);
    ini.writeBool(kOptions, QStringLiteral("Center"), options.Center);
    ini.writeBool(kOptions, QStringLiteral("AutoSize"), options.AutoSize);
    ini.writeBool(kOptions, QStringLiteral("Stretch"), options.Stretch);
    ini.writeBool(kOptions, QStringLiteral("KeepAspect"), options.KeepAspect);
    ini.writeBool(kOptions, QStringLiteral("Random"), options.Random);
    ini.writeInteger(kOptions, QStringLiteral("ShowSpeed"), options.ShowSpeed);
    ini.writeInteger(kOptions, QStringLiteral("Transition"), options.Transition);
    ini.writeInteger(kOptions, QStringLiteral("BGColor"), options.BGColor);
    const TColorParts parts = SplitColor(options.BGColor);
    ini.writeInteger(kOptions, QStringLiteral("ColorR"), parts.R);
    ini.writeInteger(kOptions, QStringLiteral("ColorG"), parts.G);
    ini.writeInteger(kOptions, QStringLiteral("ColorB"), parts.B);
    // Projects that never used fitting keep their lines as they were.
    const QString fit = FitSizeText(options.FitPictures);
    if (!fit.isEmpty() || !ini.readString(kOptions, kFitPictures, QString()).isEmpty())
        ini.writeString(kOptions, kFitPictures, fit);
    // A Linux project that never chose keeps the file as older versions
    // write it, without the key.
    if (options.Platform != TScreensaverPlatform::Linux || ini.hasKey(kOptions, kPlatform))
        ini.writeString(kOptions, kPlatform, ScreensaverPlatformName(options.Platform));
    // The later options likewise: a key is written once it was on and kept
    // up to date from then on.
    const auto writeFlag = [&ini](const QString& key, bool on) {
        if (on || ini.hasKey(kOptions, key))
            ini.writeBool(kOptions, key, on);
    };
    writeFlag(kFill, options.Fill);
    writeFlag(kPanZoom, options.PanZoom);
    writeFlag(kOwnPicturePerScreen, options.OwnPicturePerScreen);
    if (options.Captions != TCaptionKind::None || ini.hasKey(kOptions, kCaptions))
        ini.writeString(kOptions, kCaptions, CaptionKindName(options.Captions));
    ini.save();
}
