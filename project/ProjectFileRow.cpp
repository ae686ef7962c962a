/*
 * Fills the rows of the file list and orders them. Sorting compares the same column texts that the
 * list shows, so rows must be filled before an order by size, type or date means anything.
 */
#include "project/ProjectFileRow.h"

#include "project/uFileUtils.h"

QString ProjectFileRowText(const TProjectFileRow& row, int column) {
    switch (column) {
    case colFilename:
        return row.Path;
    case colSize:
        return row.SizeText;
    case colType:
        return row.TypeName;
    case colDate:
        return row.DateText;
    default:
        return {};
    }
}

TProjectFileRowOrder::TProjectFileRowOrder(int column, bool ascending, const QLocale& locale)
    : m_column(column), m_ascending(ascending), m_collator(locale) {
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    // Digits compare as characters: a size of "1000" sorts before "900".
    m_collator.setNumericMode(false);
}

int TProjectFileRowOrder::compare(const TProjectFileRow& a, const TProjectFileRow& b) const {
    const QString ka = ProjectFileRowText(a, m_column);
    const QString kb = ProjectFileRowText(b, m_column);
    // With only ka empty the result is 0 - 1 = -1; with both empty it is 0.
    int result;
    // A collation may weigh some characters as nothing at all; a row without
    // a text still goes first.
    if (ka.isEmpty() || kb.isEmpty())
        result = int(!ka.isEmpty()) - int(!kb.isEmpty());
    else
        result = m_collator.compare(ka, kb);
    return m_ascending ? result : -result;
}

void FillProjectFileRow(TProjectFileRow& row) {
    row.SizeText = GetFileSizeText(row.Path);
    row.TypeName = GetFileTypeName(GetFileExtension(row.Path));
    // The text is fixed here, so a later change of the default locale leaves it as it is.
    row.DateText = QLocale().toString(GetFileDate(row.Path).date(), QLocale::ShortFormat);
    row.IconName = GetFileIconName(row.Path);
}
