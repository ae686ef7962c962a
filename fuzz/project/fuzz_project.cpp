// Feeds arbitrary bytes to the project-file reader, as the screensaver
// engine does with the "Options.ini" it finds in its own archive. Inputs stay
// far below the size above which the reader refuses them.

#include "project/IniFile.h"
#include "project/ProjectFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const TProjectData project = ReadProjectData(bytes);
    if (!project.OptionsRead && !project.Paths.isEmpty())
        std::abort();

    // What the writer lays out must read back as the same file.
    const QByteArray written = TIniFile::fromBytes(bytes).toBytes();
    if (TIniFile::fromBytes(written).toBytes() != written)
        std::abort();
    const TProjectData again = ReadProjectData(written);
    if (again.Paths != project.Paths || again.Options.ShowSpeed != project.Options.ShowSpeed ||
        again.Options.Output != project.Options.Output)
        std::abort();
    return 0;
}
