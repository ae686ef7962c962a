#pragma once

#include <QByteArray>
#include <QStringList>

// Shows with date captions cannot look at the pictures' files (the engine
// has only the archive, and a fitted copy has lost its EXIF block), so the
// build decides each picture's date and hands the dates over in the copy
// of the project that becomes "Options.ini":
//
//   [CaptionDates]
//   0=2024-05-03 IMG_0001.jpg
//
// one line per picture, in archive order: a running number, the ISO date,
// a blank and the name the archive stores the picture under.

// The section for pictures stored from `archivePaths` (each as the archive
// is given it: the listed file or its fitted copy), dated from the listed
// `sourcePaths` (one per archive path): the EXIF date the picture was taken
// when its first 128 KiB hold one, else the file's modification day in
// local time. A file that cannot be read gets no line, nor does one whose
// line the engines would cut (a name near the 255-byte line limit).
QByteArray CaptionDatesSection(const QStringList& archivePaths, const QStringList& sourcePaths);

// The project's bytes with `section` as their last section: the engines
// read no further than a Ctrl+Z and take the first section of a name, so
// the copy ends before any Ctrl+Z and loses a [CaptionDates] section of its
// own; a last line without its line break gets one.
QByteArray WithCaptionDates(QByteArray project, const QByteArray& section);
