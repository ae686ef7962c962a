/*
 * Maps a screensaver's target system to its stored name and engine file, and recognises a built
 * Windows file by its leading bytes, so that a caller can show the install instructions instead of
 * registering it here.
 */
#include "project/ScreensaverPlatform.h"

#include "archive/ArchiveFormat.h"
#include "project/uFileUtils.h"

#include <QFile>

namespace {
// Written and parsed through the same constants, so a name that is output always parses back to
// its platform.
const QString kLinux = QStringLiteral("Linux");
const QString kWindows = QStringLiteral("Windows");
} // namespace

QString ScreensaverPlatformName(TScreensaverPlatform platform) {
    return platform == TScreensaverPlatform::Windows ? kWindows : kLinux;
}

std::optional<TScreensaverPlatform> ParseScreensaverPlatform(const QString& text) {
    // " windows " gives Windows; empty or blank text matches neither name and ends as nullopt.
    const QString name = text.trimmed();
    if (name.compare(kLinux, Qt::CaseInsensitive) == 0)
        return TScreensaverPlatform::Linux;
    if (name.compare(kWindows, Qt::CaseInsensitive) == 0)
        return TScreensaverPlatform::Windows;
    return std::nullopt;
}

QString EngineFileNameFor(TScreensaverPlatform platform) {
    return platform == TScreensaverPlatform::Windows ? QStringLiteral("stub-windows.exe")
                                                     : QStringLiteral("stub.bin");
}

bool IsWindowsProgramFile(const QString& fileName) {
    QFile file;
    if (parvell::zlb::openRegularFile(file, fileName, nullptr) != parvell::zlb::OpenOutcome::Opened)
        return false;
    // A file shorter than two bytes yields a shorter array, so the comparison is false without a
    // size check.
    return file.read(2) == QByteArrayLiteral("MZ");
}

QString WindowsInstallInstructions(const QString& screensaverFile) {
    // Empty when the path is empty or ends in "/", hence the generic subject for the sentence.
    QString name = ExtractFileName(screensaverFile);
    if (name.isEmpty())
        name = QStringLiteral("The screensaver");
    return QStringLiteral("%1 is a screensaver for Windows: it cannot be installed on this "
                          "computer.\n\n"
                          "To install it, copy it to the Windows computer, right-click it there "
                          "and choose Install.")
        .arg(name);
}
