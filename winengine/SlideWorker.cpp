/*
 * Makes slides on a thread of its own, with one place for a waiting request and one for a finished
 * slide. request() fills the first and wakes run(), which works without the lock, stores the
 * result and sets the event; take() empties the place and resets the event. Both happen under
 * m_lock, so the event always agrees with whether a result waits.
 */
#include "SlideWorker.h"

#include "SlideDecoder.h"
#include "SlideText.h"

#include <showcore/Trace.h>

#include <objbase.h>

namespace parvell::win {

SlideWorker::SlideWorker(std::shared_ptr<const show::ShowSource> source)
    : m_source(std::move(source)) {
    m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Started last, since run() uses the event and the other members at once.
    m_thread = std::thread([this] { run(); });
}

SlideWorker::~SlideWorker() {
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
        m_pending.reset();
    }
    m_wake.notify_all();
    // A slide in the making is finished first and then dropped. The event may be closed only after
    // this, as the thread could still set it.
    m_thread.join();
    CloseHandle(m_ready);
}

void SlideWorker::request(const show::LoadRequest& request) {
    {
        std::lock_guard lock(m_lock);
        m_pending = request;
    }
    m_wake.notify_all();
}

std::optional<SlideWorker::Result> SlideWorker::take() {
    std::lock_guard lock(m_lock);
    std::optional<Result> result = std::move(m_done);
    m_done.reset();
    ResetEvent(m_ready);
    return result;
}

void SlideWorker::run() {
    // WIC is COM; this thread keeps its own apartment for its whole life.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    SlideDecoder decoder;
    SlideText text;
    show::SlideTools tools{decoder, text, {}, {}};
    for (;;) {
        show::LoadRequest request;
        {
            std::unique_lock lock(m_lock);
            // The condition also catches a request made before this wait began, and sends a
            // wake-up without cause back to sleep.
            m_wake.wait(lock, [this] { return m_quit || m_pending; });
            if (m_quit)
                break;
            request = *m_pending;
            m_pending.reset();
        }
        Result result = work(tools, request);
        {
            std::lock_guard lock(m_lock);
            if (m_quit)
                break;
            // The timeline asks for one picture at a time and takes each
            // before asking again; an untaken older one is simply replaced.
            m_done = std::move(result);
            SetEvent(m_ready);
        }
    }
    if (SUCCEEDED(com))
        CoUninitialize();
}

SlideWorker::Result SlideWorker::work(show::SlideTools& tools, const show::LoadRequest& request) {
    Result result;
    // The token goes back with failures too: a picture that cannot be made still yields a result,
    // with ok false, so the show hears of it.
    result.token = request.token;
    result.picture = request.picture;
    show::MadeSlide made = show::makeSlide(*m_source, request.picture, request.size, tools);
    result.ok = made.slide.has_value();
    if (made.slide)
        result.slide = std::move(*made.slide);
    else
        show::trace("skipped picture %d: %s", request.picture, made.why.c_str());
    return result;
}

} // namespace parvell::win
