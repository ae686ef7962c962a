#pragma once

#include <QStringList>

class QTextStream;

namespace parvell::cli {

// parvell --list FILE: one line per entry of an archive or of a file that
// ends with one (a built screensaver). Returns the exit status.
int listArchive(const QStringList& args, QTextStream& out, QTextStream& err);

// parvell --verify FILE: checks the archive CRC and every entry's size and
// CRC; every problem found is named on `err`.
int verifyArchive(const QStringList& args, QTextStream& out, QTextStream& err);

// parvell --extract FILE DIR: writes each entry into DIR under the name
// part of its stored name, never outside DIR and never over a file.
int extractArchive(const QStringList& args, QTextStream& out, QTextStream& err);

// The same, on the process's standard output and error.
int listCommand(const QStringList& args);
int verifyCommand(const QStringList& args);
int extractCommand(const QStringList& args);

} // namespace parvell::cli
