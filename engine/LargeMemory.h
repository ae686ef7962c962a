#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

namespace parvell::engine {

// Pictures' memory in mappings of their own that the kernel may back with
// huge pages. A screen's worth of fresh ordinary pages costs tens of
// milliseconds of page faults on some machines, more than decoding a
// picture of that size; in huge pages it costs next to nothing. Small
// requests, and systems that will not map, get ordinary memory.

// An image of `size` in `format`, its pixels uninitialised.
QImage largeImage(QSize size, QImage::Format format);

// `bytes` of uninitialised memory, gone with the object.
class LargeBuffer {
public:
    explicit LargeBuffer(std::size_t bytes);
    ~LargeBuffer();
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    char* m_data = nullptr;
    void* m_mapping = nullptr; // null: m_data came from new[]
    std::size_t m_mappedBytes = 0;
    std::size_t m_size = 0;
};

} // namespace parvell::engine
