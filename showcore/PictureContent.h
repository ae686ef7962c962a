#pragma once

#include "showcore/CoreDecoders.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace parvell::show {

// Memory for a picture's content; engines may give memory of their own (on
// Linux mappings the kernel backs with huge pages, which a screen's worth
// of fresh ordinary pages would cost tens of milliseconds more to touch).
class ContentBuffer {
public:
    virtual ~ContentBuffer() = default;
    virtual char* data() = 0;
    virtual std::size_t size() const = 0;
};

// Ordinary memory, uninitialised.
std::unique_ptr<ContentBuffer> plainContentBuffer(std::size_t bytes);

// A picture's file content as the archive reader inflates it on one
// thread, read by a decoder on another as it comes, so that inflating and
// decoding a large picture take the time of the longer one rather than of
// both. It holds at most the stated size; what a reader offers beyond that
// is refused (SinkError), and the archive reader then fails the entry.
class PictureContent {
public:
    explicit PictureContent(std::unique_ptr<ContentBuffer> buffer);
    PictureContent(const PictureContent&) = delete;
    PictureContent& operator=(const PictureContent&) = delete;

    // The reader's side, from one thread: the next bytes, then the end,
    // `error` empty when the content is whole and checked. Finishing wakes
    // every waiting read.
    void write(const char* data, std::int64_t size);
    void finish(const std::string& error = {});

    // The decoder's side: up to `size` bytes from `offset`, waiting until
    // some come; 0 at the end. Until finished the bytes may belong to a
    // damaged entry: only waitUntilFinished says.
    std::int64_t readAt(std::int64_t offset, char* data, std::int64_t size);

    // Whether the content is whole, once the reader is done; what is wrong
    // if not; and all of it (valid while this lives).
    bool waitUntilFinished();
    std::string error() const;
    ByteSpan bytes() const;

private:
    std::unique_ptr<ContentBuffer> m_buffer;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_size = 0; // written so far
    bool m_finished = false;
    std::string m_error;
};

} // namespace parvell::show
