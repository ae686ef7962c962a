/*
 * Turns the text typed for an output file into a file name and back, refusing names with certain
 * characters. FileNameToText has IsInvalidFileName check the name as ReadFileNameText reads it,
 * then adds quotes through QuotedFileNameText. Nothing is kept between calls, but reading asks the
 * disk, so an answer can change once a file appears.
 */
#include "project/FileNameText.h"

#include "project/ProjectError.h"

#include <QFileInfo>

namespace {

const QChar kBlank = QLatin1Char(' ');
const QChar kQuote = QLatin1Char('"');

QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == kBlank)
        ++first;
    while (last > first && text.at(last - 1) == kBlank)
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString ReadFileNameText(const QString& text) {
    if (text.isEmpty())
        return QString();
    // A file whose name really has blanks or quotes at its ends stays reachable.
    if (QFileInfo::exists(text))
        return text;
    const QString trimmed = trimBlanks(text);
    // The size test keeps a lone quote from counting as both ends. Only one pair is removed, and
    // blanks inside it stay.
    if (trimmed.size() >= 2 && trimmed.startsWith(kQuote) && trimmed.endsWith(kQuote))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

bool IsInvalidFileName(const QString& name) {
    if (name.isEmpty())
        return false;
    const QString read = ReadFileNameText(name);
    for (const QChar c : read) {
        switch (c.unicode()) {
        case '<':
        case '>':
        case '"':
        case '[':
        case ']':
        case '|':
            return true;
        default:
            break;
        }
    }
    return false;
}

QString FileNameToText(const QString& name) {
    if (name.isEmpty())
        return QString();
    if (IsInvalidFileName(name))
        throw TProjectError(QStringLiteral("Invalid file name - %1").arg(name));
    return QuotedFileNameText(name);
}

QString QuotedFileNameText(const QString& name) {
    // A name that already begins with a quote is not quoted twice.
    if (name.contains(kBlank) && !name.startsWith(kQuote))
        return kQuote + name + kQuote;
    return name;
}
