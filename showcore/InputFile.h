#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace parvell::show {

// Bytes the archive format is read from: a file here, a Qt device on the
// Qt side. Reads are whole-or-short, never partial by design: a short read
// means the bytes are not there.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Moves to `pos` bytes from the start; false when that is not possible.
    virtual bool seek(std::int64_t pos) = 0;
    // Reads up to `size` bytes; returns how many were read, -1 on an error.
    virtual std::int64_t read(char* data, std::int64_t size) = 0;
};

enum class OpenOutcome { Opened, Folder, NotRegular, Failed };

// A file opened for reading only when it is a regular file. On Linux the
// type is taken from the opened descriptor and the open itself does not
// wait, so a pipe or device put in the file's place can never block the
// reader.
class InputFile : public ByteSource {
public:
    InputFile() = default;
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // `why` (may be null) gets the system's reason when the open fails;
    // a missing file says "no such file".
    OpenOutcome open(const std::filesystem::path& path, std::string* why);
    bool isOpen() const { return m_file != nullptr; }
    void close();

    // The size taken when the file was opened.
    std::int64_t size() const { return m_size; }

    bool seek(std::int64_t pos) override;
    std::int64_t read(char* data, std::int64_t size) override;

private:
    std::FILE* m_file = nullptr;
    std::int64_t m_size = 0;
};

// A path as UTF-8 text, for messages.
std::string pathText(const std::filesystem::path& path);

} // namespace parvell::show
