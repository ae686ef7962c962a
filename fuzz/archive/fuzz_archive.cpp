/*
 * Writes each input to a file and reads it three ways: entry by entry through ArchiveReader, in
 * its checking mode, and through TZLBArchive. Archive errors are an accepted answer to bad input;
 * a broken promise aborts, which the fuzzer reports as a crash.
 */
#include "FuzzFile.h"

#include "archive/ArchiveReaderQt.h"
#include "archive/ZLIBArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzInputFile(data, size);
    try {
        const parvell::ArchiveReader reader(path);
        try {
            // Caught on its own, so that a bad checksum doesn't keep the entries from being read.
            reader.verifyArchiveCrc();
        } catch (const parvell::ArchiveError&) {
        }
        for (int i = 0; i < reader.entries().size(); ++i) {
            try {
                reader.readEntry(i);
            } catch (const parvell::ArchiveError&) {
            }
            reader.indexOf(reader.entries()[i].name);
        }
    } catch (const parvell::ArchiveError&) {
    }

    // The commands' way: nothing kept, every entry handed out again.
    try {
        const parvell::ArchiveReader reader(path, parvell::ArchiveReader::Entries::Check);
        int seen = 0;
        reader.forEachEntry([&](int index, const parvell::ArchiveEntryInfo& e) {
            // Indexes must come as 0, 1, 2 without gaps; after three entries seen is 3, which must
            // equal entryCount.
            if (index != seen++)
                std::abort();
            parvell::printableName(e.path + e.name);
        });
        if (seen != reader.entryCount())
            std::abort();
    } catch (const parvell::ArchiveError&) {
    }

    TZLBArchive archive;
    archive.OnProgress = [](const QString&, int pct) {
        if (pct < 0 || pct > 100)
            std::abort();
    };
    try {
        if (archive.OpenArchive(path)) {
            for (int i = 0; i < archive.Count(); ++i)
                archive.IndexOf(archive.GetEntry(i).name());
        }
    } catch (const EZLBArchiveError&) {
    }
    return 0;
}
