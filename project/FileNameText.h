#pragma once

#include <QString>

// The value rules of the output file-name edit, kept free of widgets so that
// the main window, the wizard, the build pipeline and "parvell --build" all
// read and refuse names the same way.

// The file name that an edit text stands for. A text that names an existing
// file as it stands is taken unchanged; otherwise leading and trailing blanks
// are dropped and a text enclosed in double quotes (as names holding a blank
// are shown) loses its quotes. An empty text reads as empty.
QString ReadFileNameText(const QString& text);

// True when the name, read as above, holds a character that no output name
// may hold: < > " [ ] |
bool IsInvalidFileName(const QString& name);

// The text an edit shows for a file name: empty for an empty name, else the
// name, in double quotes when it holds a blank and does not already begin
// with a double quote. Throws std::exception with "Invalid file name - NAME"
// when IsInvalidFileName(name); the caller then keeps its old text.
QString FileNameToText(const QString& name);

// The same text without the check: for boxes whose names may hold any
// character a file name can.
QString QuotedFileNameText(const QString& name);
