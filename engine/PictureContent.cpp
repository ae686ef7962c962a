/*
 * Passes one picture's bytes from a writing thread to reading ones through a buffer allocated once
 * at the stated size. The sink copies bytes in and then raises m_size under the mutex; streams
 * wait on m_changed and copy out what lies below m_size. The writer must end with finish(), or
 * waiting readers never wake.
 */
#include "PictureContent.h"

#include <algorithm>
#include <cstring>

namespace parvell::engine {

class PictureContent::Sink : public QIODevice {
public:
    explicit Sink(PictureContent& content) : m_content(content) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        PictureContent& c = m_content;
        // Only this thread writes: copying needs no lock, publishing does.
        const qint64 at = [&c] {
            std::lock_guard lock(c.m_mutex);
            return c.m_size;
        }();
        // All or nothing: with 100 bytes stated and 90 written, an offer of 20 is refused and
        // m_size stays 90. Subtracting avoids overflow in at + size.
        if (size < 0 || size > qint64(c.m_buffer.size()) - at)
            return -1;
        std::memcpy(c.m_buffer.data() + at, data, std::size_t(size));
        {
            std::lock_guard lock(c.m_mutex);
            c.m_size = at + size;
        }
        c.m_changed.notify_all();
        return size;
    }

private:
    PictureContent& m_content;
};

class PictureContent::Stream : public QIODevice {
public:
    explicit Stream(PictureContent& content) : m_content(content) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        std::lock_guard lock(m_content.m_mutex);
        return m_content.m_size - m_at + QIODevice::bytesAvailable();
    }

protected:
    qint64 writeData(const char*, qint64) override { return -1; }
    qint64 readData(char* data, qint64 maxSize) override {
        PictureContent& c = m_content;
        std::unique_lock lock(c.m_mutex);
        // Bytes left when the writer finishes are still delivered before the end is reported: with
        // m_size 100 and m_at 60, a request for 64 gets 40, the next one -1.
        c.m_changed.wait(lock, [&] { return c.m_size > m_at || c.m_finished; });
        const qint64 n = std::min(maxSize, c.m_size - m_at);
        if (n <= 0)
            return -1; // the end
        lock.unlock();
        // Bytes below m_size are written for good.
        std::memcpy(data, c.m_buffer.data() + m_at, std::size_t(n));
        m_at += n;
        return n;
    }

private:
    PictureContent& m_content;
    qint64 m_at = 0;
};

PictureContent::PictureContent(qint64 statedSize)
    : m_buffer(std::size_t(std::max<qint64>(0, statedSize))),
      m_sink(std::make_unique<Sink>(*this)) {}

// Defined here because unique_ptr needs the complete Sink to delete it.
PictureContent::~PictureContent() = default;

QIODevice& PictureContent::sink() {
    return *m_sink;
}

void PictureContent::finish(const QString& error) {
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_error = error;
    }
    m_changed.notify_all();
}

std::unique_ptr<QIODevice> PictureContent::stream() {
    return std::make_unique<Stream>(*this);
}

bool PictureContent::waitUntilFinished() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_finished; });
    return m_error.isEmpty();
}

QString PictureContent::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

// The array points into m_buffer, and its length is what was written by the time of the call.
QByteArray PictureContent::bytes() const {
    std::lock_guard lock(m_mutex);
    return QByteArray::fromRawData(m_buffer.data(), m_size);
}

} // namespace parvell::engine
