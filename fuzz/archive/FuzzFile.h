#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdint>
#include <cstdlib>

// The readers take a path, so every input is written to one private file
// that lives as long as the fuzzing process.
inline QString fuzzInputFile(const uint8_t* data, size_t size) {
    // A static object, so the file is removed when the fuzzer exits.
    static QTemporaryFile file(QDir::tempPath() + QStringLiteral("/fuzz-archive-XXXXXX"));
    if (!file.isOpen() && !file.open())
        std::abort();
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.flush();
    return file.fileName();
}
