#pragma once

#include <QString>

#include <optional>

// What a show writes under each picture, in its bottom right corner.
enum class TCaptionKind { None, Name, Date };

// How the project file spells it: "None", "Name", "Date". None is never
// written as a value of its own; an absent key means the same.
QString CaptionKindName(TCaptionKind kind);

// Any of the three spellings in any case of A to Z, blanks and tabs around
// it allowed;
// nullopt for anything else (an empty value included).
std::optional<TCaptionKind> ParseCaptionKind(const QString& text);
