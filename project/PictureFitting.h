#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Fitting pictures at build time: pictures larger than a screen size are
// stored scaled down to fit inside it, which makes a screensaver of phone
// photographs a fraction of its size. The build only names and archives
// the fitted copies; decoding, scaling and encoding need Qt Gui and live in
// the fitting library, which the command line and the window hand to the
// build as a TPictureFitter.

// The sides a fitting size may have, in pixels.
inline constexpr int kMinFitSide = 16;
inline constexpr int kMaxFitSide = 16384;

// Reads "WxH" (for example "1920x1080"; blanks around it and an upper-case
// X allowed). An empty text and "off" mean no fitting: an invalid QSize.
// Anything else that is not two whole numbers within the sides above is no
// fitting size: nullopt.
std::optional<QSize> ParseFitSize(const QString& text);

// "1920x1080", or an empty text when the size is not valid (no fitting).
QString FitSizeText(const QSize& size);

// What fitting did with one picture file.
enum class TFitOutcome {
    AlreadyFits, // no larger than the size: stored as it is
    NotDecoded,  // not a picture this program can decode: stored as it is
    Fitted,      // a fitted copy was written
    WriteFailed, // the fitted copy could not be written: the build fails
};

enum class TFitFormat { Jpeg, Png };

struct TFittedPicture {
    TFitOutcome Outcome = TFitOutcome::NotDecoded;
    TFitFormat Format = TFitFormat::Jpeg; // Fitted: how the copy is encoded
    QString FileName;                     // Fitted: the copy, outputStem + its extension
    QString Error;                        // WriteFailed: the file and the system's reason
};

// Fits the picture at `path` inside `box` and writes the copy as
// `outputStem` followed by ".jpg" or ".png". The source is only read.
// Called on several threads at once, each call with its own picture and
// stem; it must not throw.
using TPictureFitter =
    std::function<TFittedPicture(const QString& path, const QSize& box, const QString& outputStem)>;

// What fitting changed in one build; Box is invalid when fitting was off.
struct TFitSummary {
    QSize Box;
    qint32 Fitted = 0;      // archive entries stored fitted (a picture listed twice counts twice)
    qint64 BytesBefore = 0; // those entries' source files
    qint64 BytesAfter = 0;  // their fitted copies
};

// The report's line about fitting, for an output of `outputSize` bytes;
// empty when fitting was off.
QString FitReportText(const TFitSummary& summary, qint64 outputSize);
