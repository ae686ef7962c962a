#pragma once

#include "project/PictureFitting.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The build's fitting step: every listed picture through the fitter, on
// all cores, with a fixed number of pictures in flight.

struct TFitStep {
    QStringList ArchivePaths; // one per listed path: the file the archive stores for it
    TFitSummary Summary;
};

// Fits the pictures of `paths` inside `box` with `fit`, writing the copies
// under `folder` (the build's private folder). A path listed twice is
// fitted once. A picture that stays as it is keeps its listed path. Each
// fitted copy is stored under its picture's name with the extension of its
// new format (holiday.tif -> holiday.jpg), unique among the stored names
// (see UniqueStoredNames). Progress: "Fitting pictures to WxH: K of N",
// 0..100. Throws TProjectError when a fitted copy cannot be written.
TFitStep FitListedPictures(const QStringList& paths, const QSize& box, const TPictureFitter& fit,
                           const QString& folder,
                           const std::function<void(const QString&, int)>& progress);

// One picture for UniqueStoredNames: its file name, and the format of its
// fitted copy when it has one.
struct TStoredNameRequest {
    QString Name;
    bool Fitted = false;
    TFitFormat Format = TFitFormat::Jpeg;
};

// The name each picture is stored under. One that stays as it is, and a
// fitted one whose extension already names its new format (photo.JPG
// fitted as JPEG), keeps its own name: those are taken first. Every other
// fitted one gets its name's stem with ".jpg" or ".png"; when that is
// taken it keeps its old extension inside the new name (a.png -> a.png.jpg),
// and after that a number (a-2.jpg, a-3.jpg, ...). Names are compared as
// the archive compares them, ignoring the case of A to Z.
QStringList UniqueStoredNames(const QList<TStoredNameRequest>& pictures);
