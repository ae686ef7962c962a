#include "LargeMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace parvell::engine {

namespace {

// Below this, ordinary memory: a huge page is 2 MiB.
constexpr std::size_t kLargeBytes = std::size_t(2) << 20;

void deleteBuffer(void* buffer) {
    delete static_cast<LargeBuffer*>(buffer);
}

} // namespace

QImage largeImage(QSize size, QImage::Format format) {
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth < 8 || size.width() > (1 << 16) || size.height() > (1 << 16))
        return QImage(size, format);
    // Rows as QImage lays them out: whole 32-bit words.
    const qsizetype rowBytes = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(rowBytes) * std::size_t(size.height());
    if (bytes < kLargeBytes)
        return QImage(size, format);
    auto* buffer = new LargeBuffer(bytes);
    return QImage(reinterpret_cast<uchar*>(buffer->data()), size.width(), size.height(), rowBytes,
                  format, deleteBuffer, buffer);
}

LargeBuffer::LargeBuffer(std::size_t bytes) : m_size(bytes) {
    if (bytes >= kLargeBytes) {
        // One huge page more, so that the aligned middle of the mapping
        // holds whole huge pages wherever the kernel puts it.
        const std::size_t length = bytes + kLargeBytes;
        void* at =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
            madvise(at, length, MADV_HUGEPAGE);
#endif
            const auto address = reinterpret_cast<std::uintptr_t>(at);
            m_data = reinterpret_cast<char*>((address + kLargeBytes - 1) & ~(kLargeBytes - 1));
            m_mapping = at;
            m_mappedBytes = length;
        }
    }
    if (!m_data)
        m_data = new char[std::max<std::size_t>(1, bytes)];
}

LargeBuffer::~LargeBuffer() {
    if (m_mapping)
        munmap(m_mapping, m_mappedBytes);
    else
        delete[] m_data;
}

} // namespace parvell::engine
