/*
 * Passes bytes from one writing thread to a reading one through a buffer of fixed size. write
 * copies first and then raises m_size under the mutex, so a reader that sees the new size also
 * finds the bytes there. finish sets the end flag and error together, which releases waiting
 * readers even when no more bytes come.
 */
#include "showcore/PictureContent.h"

#include "showcore/ArchiveReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace parvell::show {

namespace {

class PlainBuffer : public ContentBuffer {
public:
    // Allocates at least one byte even for empty content, while size() still reports 0.
    explicit PlainBuffer(std::size_t bytes)
        : m_data(new char[std::max<std::size_t>(1, bytes)]), m_size(bytes) {}
    char* data() override { return m_data.get(); }
    std::size_t size() const override { return m_size; }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size;
};

} // namespace

std::unique_ptr<ContentBuffer> plainContentBuffer(std::size_t bytes) {
    return std::make_unique<PlainBuffer>(bytes);
}

PictureContent::PictureContent(std::unique_ptr<ContentBuffer> buffer)
    : m_buffer(std::move(buffer)) {}

void PictureContent::write(const char* data, std::int64_t size) {
    // Only the reader writes: copying needs no lock, publishing does.
    const std::int64_t at = [this] {
        std::lock_guard lock(m_mutex);
        return m_size;
    }();
    // Compares with the room left instead of adding, so a huge size cannot overflow. With 90 of
    // 100 bytes written, 10 more fit; 11 throw before anything is copied.
    if (size < 0 || size > std::int64_t(m_buffer->size()) - at)
        throw SinkError("it holds more than its stated size");
    std::memcpy(m_buffer->data() + at, data, std::size_t(size));
    {
        std::lock_guard lock(m_mutex);
        m_size = at + size;
    }
    m_changed.notify_all();
}

void PictureContent::finish(const std::string& error) {
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_error = error;
    }
    m_changed.notify_all();
}

std::int64_t PictureContent::readAt(std::int64_t offset, char* data, std::int64_t size) {
    std::unique_lock lock(m_mutex);
    // Once finished, an offset at or past m_size makes n zero or less, which gives the 0 that
    // marks the end.
    m_changed.wait(lock, [&] { return m_size > offset || m_finished; });
    const std::int64_t n = std::min(size, m_size - offset);
    if (n <= 0)
        return 0;
    // Copying without the lock lets the writer go on publishing meanwhile.
    lock.unlock();
    // Bytes below m_size are written for good.
    std::memcpy(data, m_buffer->data() + offset, std::size_t(n));
    return n;
}

bool PictureContent::waitUntilFinished() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_finished; });
    return m_error.empty();
}

std::string PictureContent::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

ByteSpan PictureContent::bytes() const {
    std::lock_guard lock(m_mutex);
    return {reinterpret_cast<const std::uint8_t*>(m_buffer->data()), std::size_t(m_size)};
}

} // namespace parvell::show
