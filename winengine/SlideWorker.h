#pragma once

#include <showcore/ShowSource.h>

#include <showcore/ShowTimeline.h>
#include <showcore/Slide.h>
#include <showcore/SlideRecipe.h>

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace parvell::win {

// Makes one slide at a time (the core's recipe, with this engine's decoder
// and text) on a thread of its own, so that the window's thread only hands
// finished frames to the screen. It holds at most the request it works on
// and one finished slide: with the shown one that makes the two pictures
// the show may hold.
class SlideWorker {
public:
    struct Result {
        int token = 0;
        int picture = -1;
        bool ok = false;
        show::Slide slide;
    };

    explicit SlideWorker(std::shared_ptr<const show::ShowSource> source);
    ~SlideWorker();
    SlideWorker(const SlideWorker&) = delete;
    SlideWorker& operator=(const SlideWorker&) = delete;

    // Replaces any request not yet started.
    void request(const show::LoadRequest& request);

    // Signalled while a result waits to be taken.
    HANDLE readyEvent() const { return m_ready; }
    std::optional<Result> take();

private:
    void run();
    Result work(show::SlideTools& tools, const show::LoadRequest& request);

    std::shared_ptr<const show::ShowSource> m_source;
    HANDLE m_ready = nullptr;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<show::LoadRequest> m_pending;
    std::optional<Result> m_done;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace parvell::win
