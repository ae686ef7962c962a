#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

// One row of the project's file list. Its texts are worked out once, when
// the row is made, and never refreshed.
struct TProjectFileRow {
    QString Path;     // exactly as received: dialog, drop or project file
    QString SizeText; // decimal byte count
    QString TypeName; // description of the extension's file type
    QString DateText; // last-access date in the locale's short format
    QString IconName; // icon of the file's type; empty until set
};
Q_DECLARE_TYPEINFO(TProjectFileRow, Q_RELOCATABLE_TYPE);

// The columns of the file list, in display order.
enum TProjectFileColumn : int {
    colFilename = 0,
    colSize = 1,
    colType = 2,
    colDate = 3,
    projectFileColumnCount = 4
};

// The text a row shows (and sorts by) in a column; empty for a column
// outside 0..3.
QString ProjectFileRowText(const TProjectFileRow& row, int column);

// Orders rows by the text of one column with the locale's case-sensitive
// collation; an empty text sorts before every other text. Size and date
// compare as text too. Descending reverses the comparison, so equal rows
// keep their relative order either way under a stable sort.
class TProjectFileRowOrder {
public:
    TProjectFileRowOrder(int column, bool ascending, const QLocale& locale = QLocale());
    // <0, 0 or >0, already reversed for a descending order.
    int compare(const TProjectFileRow& a, const TProjectFileRow& b) const;
    bool operator()(const TProjectFileRow& a, const TProjectFileRow& b) const {
        return compare(a, b) < 0;
    }

private:
    int m_column;
    bool m_ascending;
    QCollator m_collator;
};

// Fills in the texts and icon of a row whose Path is set. Throws
// TFileOpenError (uFileUtils.h) when the file cannot be opened; the row then
// holds its Path alone.
void FillProjectFileRow(TProjectFileRow& row);
