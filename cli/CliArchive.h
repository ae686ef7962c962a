#pragma once

#include <QStringList>

class QTextStream;

namespace parvell::cli {

// Stored names come from the file: every name these commands print has its
// control characters shown as \xNN, and memory stays the same whatever
// number of entries the archive holds or claims.

// parvell --list FILE: one line per entry of an archive or of a file that
// ends with one (a built screensaver). Returns the exit status.
int listArchive(const QStringList& args, QTextStream& out, QTextStream& err);

// parvell --verify FILE: checks the archive CRC and every entry's size and
// CRC; every problem found is named on `err`.
int verifyArchive(const QStringList& args, QTextStream& out, QTextStream& err);

// parvell --extract FILE DIR: writes each entry into DIR under the name
// part of its stored name, never outside DIR and never over a file; a name
// with control characters is not used as a file name.
int extractArchive(const QStringList& args, QTextStream& out, QTextStream& err);

// The same, on the process's standard output and error.
int listCommand(const QStringList& args);
int verifyCommand(const QStringList& args);
int extractCommand(const QStringList& args);

} // namespace parvell::cli
