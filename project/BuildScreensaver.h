#pragma once

#include "project/PictureFitting.h"
#include "project/ScreensaverPlatform.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The Compile of a project, without a window: the engine file of the chosen
// platform followed by an archive of "Options.ini" (the project file as last
// saved) and every listed picture, in list order. The main window's Compile
// and "parvell --build" both run it.
//
// Steps, in order:
//  1. The output name: OutputName when it is not empty, else the project's
//     file name with its extension replaced by ".scr". A name that the
//     output edit would refuse ends the build before anything is touched
//     (TProjectError "Invalid file name - NAME").
//  2. A file of that name that is not a screensaver (no sound archive at
//     its end) ends the build here, untouched, with Status
//     OutputNotAScreensaver, unless ReplaceForeignOutput is set.
//  3. An empty path list ends the build here: the old output is deleted,
//     nothing written, Built false.
//  4. In a private temporary folder made for this build (the folders that
//     killed builds left behind are cleared away first), the project file is
//     copied to "Options.ini" (no copy when the project was never saved) and
//     the archive is written at maximum compression without stored folders.
//     Pictures that cannot be stored (missing, unreadable, folders) are left
//     out and named in the result; the build still completes. Failing to
//     write this temporary data fails the build: it is no picture's fault.
//     With FitInside and FitPicture set, the pictures are fitted first and
//     the archive stores the fitted copies (project/FitStep.h).
//  5. The output is written beside the old one as the engine's bytes
//     followed by the archive's, with its run bits as far as the umask
//     allows, and replaces the old one in one rename once complete.
// Any failure throws TProjectError naming the file that failed and the
// system's reason; an old output file is then as it was, no part of a new
// one is left, and nothing is left in the temporary folder. The user's own
// files beside the project are never touched.

// How far the storing of the pictures has come, in bytes.
struct TBuildBytes {
    QString File;     // the picture being stored, as listed
    qint64 Done = 0;  // bytes of all listed files stored or passed over so far
    qint64 Total = 0; // bytes of all listed files
};

struct TBuildRequest {
    QString ProjectFileName; // the open project; its bytes become "Options.ini"
    QStringList Paths;       // the pictures in list order, duplicates included
    QString OutputName;      // the output edit's file name as read (may be empty)
    // The Linux engine, normally DefaultStubFileName(); the engines of the
    // other platforms lie beside it (EngineFileName() says which is copied).
    QString StubFileName;
    TScreensaverPlatform Platform = TScreensaverPlatform::Linux;
    // Replace an existing output file even when it is not a screensaver
    // (the user said so).
    bool ReplaceForeignOutput = false;
    // Store pictures larger than FitInside fitted inside it, by FitPicture;
    // both must be set.
    QSize FitInside;
    TPictureFitter FitPicture;
    // Told as the pictures are stored (may be empty), for displays that
    // show a rate or the time left.
    std::function<void(const TBuildBytes&)> OnBytes;
};

enum class TBuildStatus {
    Built,
    NothingToBuild,        // the list was empty: the old output is gone, nothing written
    OutputNotAScreensaver, // the output exists and is no screensaver: nothing touched
};

struct TBuildResult {
    TBuildStatus Status = TBuildStatus::NothingToBuild;
    bool Built = false;     // Status == Built
    QString OutputFileName; // the name built (also set when Built is false)
    QString OutputText;     // how the output edit shows that name
    qint64 Size = 0;        // the output's length in bytes
    QStringList LeftOut;    // paths, as listed, not in the archive (the project file too)
    QString Report;         // "name\n\rFile Created\n\rN bytes output", plus the left-out ones
    TFitSummary Fitting;    // what fitting changed; Box invalid when it was off
};

// Percentage 0..100; the message says what is being done. After the archive
// is closed the percentage is back at 0.
using TBuildProgress = std::function<void(const QString& message, int percentage)>;

// The engine beside the running program.
QString DefaultStubFileName();

// The engine a build of the request copies: StubFileName for Linux, the
// platform's engine in the same folder otherwise.
QString EngineFileName(const TBuildRequest& request);

// Step 1 alone: the output name a build of this project would write, or
// TProjectError when the output edit refuses it. The window shows
// FileNameToText() of it before the build starts.
QString BuildOutputFileName(const QString& projectFileName, const QString& outputName);

TBuildResult BuildScreensaver(const TBuildRequest& request,
                              const TBuildProgress& progress = TBuildProgress());
