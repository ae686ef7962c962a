#pragma once

#include "support/Sandbox.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace parvell::test {

// Every file-list test reads texts in one known locale, whatever the
// machine's own is: dates in "M/d/yy", English type names, English collation.
inline void useUsEnglish() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Writes a file of the given size and, when asked, sets its last-access time.
inline QString makeFile(const QString& dir, const QString& name, int size,
                        const QDateTime& accessed = {}) {
    const QString path = dir + "/" + name;
    writeFile(path, QByteArray(size, 'x'));
    if (accessed.isValid()) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(accessed, QFileDevice::FileAccessTime));
    }
    return path;
}

} // namespace parvell::test
