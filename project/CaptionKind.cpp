#include "project/CaptionKind.h"

namespace {
const QString kNone = QStringLiteral("None");
const QString kName = QStringLiteral("Name");
const QString kDate = QStringLiteral("Date");

// The engines compare ASCII letters only; a Unicode case folding here would
// let the window accept a spelling that the show then ignores.
bool sameAscii(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}
} // namespace

QString CaptionKindName(TCaptionKind kind) {
    switch (kind) {
    case TCaptionKind::Name:
        return kName;
    case TCaptionKind::Date:
        return kDate;
    case TCaptionKind::None:
        break;
    }
    return kNone;
}

std::optional<TCaptionKind> ParseCaptionKind(const QString& text) {
    // Blanks and tabs around the word are forgiven, as the engines forgive them.
    qsizetype from = 0, to = text.size();
    const auto blank = [&text](qsizetype i) { return text[i] == u' ' || text[i] == u'\t'; };
    while (from < to && blank(from))
        ++from;
    while (to > from && blank(to - 1))
        --to;
    const QString name = text.mid(from, to - from);
    if (sameAscii(name, kName))
        return TCaptionKind::Name;
    if (sameAscii(name, kDate))
        return TCaptionKind::Date;
    if (sameAscii(name, kNone))
        return TCaptionKind::None;
    return std::nullopt;
}
