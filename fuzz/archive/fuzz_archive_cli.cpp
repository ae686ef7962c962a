#include "FuzzFile.h"

#include "cli/CliArchive.h"

#include <QTemporaryDir>
#include <QTextStream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzInputFile(data, size);
    // What the commands print is thrown away, so that memory measures the
    // commands rather than a transcript that grows with the entries.
    static QFile sink(QStringLiteral("/dev/null"));
    if (!sink.isOpen() && !sink.open(QIODevice::WriteOnly))
        std::abort();
    QTextStream out(&sink);
    QTextStream err(&sink);
    const int listed = parvell::cli::listArchive({path}, out, err);
    const int verified = parvell::cli::verifyArchive({path}, out, err);
    if ((listed != 0 && listed != 1) || (verified != 0 && verified != 1))
        std::abort();

    // Extraction must stay inside its folder: after it, the folder holds
    // only plain files directly inside it.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz-extract-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    const QString target = dir.path() + QStringLiteral("/out");
    parvell::cli::extractArchive({path, target}, out, err);
    const QFileInfoList found =
        QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (found.size() > 1)
        std::abort();
    for (const QFileInfo& f :
         QDir(target).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!f.isFile() || f.isSymLink())
            std::abort();
    return 0;
}
