#pragma once

#include <QByteArray>
#include <QIODevice>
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

// A buffer of fixed capacity for a picture's file content, written like a
// device and read as a QByteArray that does not copy it.
class LargeBytes : public QIODevice {
public:
    explicit LargeBytes(qint64 capacity);
    ~LargeBytes() override;
    LargeBytes(const LargeBytes&) = delete;
    LargeBytes& operator=(const LargeBytes&) = delete;

    // What was written; valid while this lives.
    QByteArray bytes() const;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    char* m_data = nullptr;
    void* m_mapping = nullptr; // null: m_data came from new[]
    std::size_t m_mappedBytes = 0;
    qint64 m_capacity = 0;
    qint64 m_size = 0;
};

} // namespace parvell::engine
