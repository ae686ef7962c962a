// The engine core's archive reader on any bytes, every way an engine or a
// command uses it.

#include "showcore/ArchiveReader.h"
#include "showcore/PrintableName.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace {

// The reader takes a path, so every input is written to one private file
// that lives as long as the fuzzing process.
class InputPath {
public:
    InputPath() {
        std::string name = (std::filesystem::temp_directory_path() / "fuzz-show-XXXXXX").string();
        m_fd = ::mkstemp(name.data());
        if (m_fd < 0)
            std::abort();
        m_path = name;
    }
    ~InputPath() {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    const std::string& write(const uint8_t* data, size_t size) {
        if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, data, size, 0) != ssize_t(size))
            std::abort();
        return m_path;
    }

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputPath input;
    const std::string& path = input.write(data, size);
    using parvell::show::ArchiveEntry;
    using parvell::show::ArchiveError;
    using parvell::show::ArchiveReader;

    try {
        const ArchiveReader reader(path);
        try {
            reader.verifyArchiveCrc();
        } catch (const ArchiveError&) {
        }
        for (std::size_t i = 0; i < reader.entries().size(); ++i) {
            try {
                const std::string content = reader.readEntry(int(i), 1 << 20);
                if (content.size() != reader.entries()[i].size)
                    std::abort();
            } catch (const ArchiveError&) {
            }
            if (reader.indexOf(reader.entries()[i].name) > int(i))
                std::abort();
        }
    } catch (const ArchiveError&) {
    }

    // The engines' and the commands' way: nothing kept, every entry handed
    // out again and read through a sink.
    try {
        const ArchiveReader reader(path, ArchiveReader::Entries::Check);
        int seen = 0;
        reader.forEachEntry([&](int index, const ArchiveEntry& e) {
            if (index != seen++)
                std::abort();
            const std::string printable = parvell::show::printableName(e.path + e.name);
            if (parvell::show::hasControlCharacters(printable))
                std::abort();
            std::int64_t got = 0;
            try {
                reader.readEntryTo(index, e, [&](const char*, std::int64_t n) { got += n; });
                if (got != std::int64_t(e.size))
                    std::abort();
            } catch (const ArchiveError&) {
            }
            if (got > std::int64_t(e.size))
                std::abort();
        });
        if (seen != reader.entryCount())
            std::abort();
    } catch (const ArchiveError&) {
    }
    return 0;
}
