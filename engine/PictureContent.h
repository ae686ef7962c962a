#pragma once

#include "LargeMemory.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace parvell::engine {

// A picture's file content as the archive reader inflates it on one
// thread, read by a decoder on another as it comes, so that inflating and
// decoding a large picture take the time of the longer one rather than of
// both. It holds at most the stated size; what a reader offers beyond that
// is refused, and the archive reader then fails the entry.
class PictureContent {
public:
    explicit PictureContent(qint64 statedSize);
    ~PictureContent();
    PictureContent(const PictureContent&) = delete;
    PictureContent& operator=(const PictureContent&) = delete;

    // Where the archive reader writes; from one thread.
    QIODevice& sink();
    // The reader is done: `error` empty when the content is whole and
    // checked, else what is wrong with it. Wakes every stream.
    void finish(const QString& error = {});

    // The content from its start, sequential: a read waits until bytes
    // come, and the stream ends once the writer is done. Until then it
    // may hold bytes of a damaged entry; only finish() says.
    std::unique_ptr<QIODevice> stream();

    // Once finished: whether the content is whole, what is wrong if not,
    // and all of it (valid while this lives; no copy).
    bool waitUntilFinished();
    QString error() const;
    QByteArray bytes() const;

private:
    class Sink;
    class Stream;

    LargeBuffer m_buffer;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_size = 0; // written so far
    bool m_finished = false;
    QString m_error;
    std::unique_ptr<Sink> m_sink;
};

} // namespace parvell::engine
