#pragma once

#include <QString>

#include <optional>

// What a show writes under each picture, in its bottom right corner.
enum class TCaptionKind { None, Name, Date };

// How the project file spells it: "None", "Name", "Date". None is never
// written as a value of its own; an absent key means the same.
QString CaptionKindName(TCaptionKind kind);

// Either stored spelling in any case of A to Z, blanks around it allowed;
// nullopt for anything else (an empty value included).
std::optional<TCaptionKind> ParseCaptionKind(const QString& text);
