/*
 * Opens a path as a C stream and reads from it, with separate open and seek code for Windows and
 * for other systems. Either open first drops the previous file and sets m_file and m_size only
 * once the opened handle has proved to be a regular file. After any other outcome the object is
 * therefore closed with size 0, and seek and read report failure.
 */
#include "showcore/InputFile.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace parvell::show {

namespace {

std::string errnoText(int code) {
    if (code == ENOENT)
        return "no such file";
    return std::error_code(code, std::generic_category()).message();
}

} // namespace

std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    // u8string yields char8_t, which std::string does not accept directly, so the bytes are copied
    // one by one.
    return std::string(text.begin(), text.end());
}

InputFile::~InputFile() {
    close();
}

void InputFile::close() {
    if (m_file)
        std::fclose(m_file);
    // Clearing the pointer lets close run again, as the destructor does after an explicit close,
    // without closing the stream twice.
    m_file = nullptr;
    m_size = 0;
}

#ifdef _WIN32

OpenOutcome InputFile::open(const std::filesystem::path& path, std::string* why) {
    close();
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) {
        // Saved at once, because the folder test below may change errno.
        const int code = errno;
        // Windows refuses to open a folder as a file rather than saying so.
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec))
            return OpenOutcome::Folder;
        if (why)
            *why = errnoText(code);
        return OpenOutcome::Failed;
    }
    struct _stat64 st {};
    if (_fstat64(_fileno(file), &st) != 0) {
        if (why)
            *why = errnoText(errno);
        std::fclose(file);
        return OpenOutcome::Failed;
    }
    if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
        std::fclose(file);
        return OpenOutcome::Folder;
    }
    if ((st.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return OpenOutcome::NotRegular;
    }
    m_file = file;
    m_size = st.st_size;
    return OpenOutcome::Opened;
}

bool InputFile::seek(std::int64_t pos) {
    return m_file && pos >= 0 && _fseeki64(m_file, pos, SEEK_SET) == 0;
}

#else

OpenOutcome InputFile::open(const std::filesystem::path& path, std::string* why) {
    close();
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before its type could
    // be checked. O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = errnoText(errno);
        return OpenOutcome::Failed;
    }
    struct stat st {};
    OpenOutcome outcome = OpenOutcome::Opened;
    if (::fstat(fd, &st) != 0) {
        if (why)
            *why = errnoText(errno);
        outcome = OpenOutcome::Failed;
    } else if (S_ISDIR(st.st_mode)) {
        outcome = OpenOutcome::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        outcome = OpenOutcome::NotRegular;
    }
    if (outcome != OpenOutcome::Opened) {
        ::close(fd);
        return outcome;
    }
    // Reads of a regular file never wait anyway; the flag only mattered for
    // the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the stream owns the descriptor and fclose releases both; until this succeeds, the
    // failure paths close the descriptor themselves.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        if (why)
            *why = errnoText(errno);
        ::close(fd);
        return OpenOutcome::Failed;
    }
    m_file = file;
    m_size = st.st_size;
    return OpenOutcome::Opened;
}

bool InputFile::seek(std::int64_t pos) {
    return m_file && pos >= 0 && ::fseeko(m_file, off_t(pos), SEEK_SET) == 0;
}

#endif

std::int64_t InputFile::read(char* data, std::int64_t size) {
    if (!m_file || size < 0)
        return -1;
    const std::size_t got = std::fread(data, 1, std::size_t(size), m_file);
    // A short count alone may just be the end of the file, so the stream's error flag decides
    // between a short result and -1.
    if (got < std::size_t(size) && std::ferror(m_file))
        return -1;
    return std::int64_t(got);
}

} // namespace parvell::show
