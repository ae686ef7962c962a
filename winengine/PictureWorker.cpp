/*
 * Turns picture requests into finished slides on one background thread. request leaves a single
 * pending request, run picks it up and has work read, decode, compose and caption the picture, and
 * take collects the result once the event m_ready is set. m_lock guards the pending request, the
 * finished result and the quit flag, and is not held while a picture is being made.
 */
#include "PictureWorker.h"

#include "CaptionImage.h"
#include "CaptionText.h"
#include "FrameComposer.h"
#include "PictureDecoder.h"
#include <showcore/Trace.h>

#include <showcore/Caption.h>

#include <objbase.h>

#include <algorithm>

namespace parvell::win {

namespace {

// The top left w x h of an image.
show::RgbaImage topLeft(const show::RgbaImage& image, int w, int h) {
    // The caller must keep w and h within the image, as they are not checked here. If no image can
    // be made, the null one is returned and nothing is copied.
    show::RgbaImage out = show::makeRgbaImage(w, h);
    for (int y = 0; y < h && !out.isNull(); ++y)
        std::copy_n(image.row(y), std::size_t(w) * 4, out.row(y));
    return out;
}

// Leaves the slide without a caption when there is no text, nothing could be drawn or no room is
// found; the picture itself is still shown.
void addCaption(show::Slide& slide, const show::ShowOptions& options, const std::string& name,
                show::Size screen) {
    const std::wstring text = captionFor(options, name);
    if (text.empty())
        return;
    const int textHeight = show::captionTextHeight(screen);
    // The margins on both sides are about half the text height.
    show::RgbaImage caption = drawCaption(text, textHeight, screen.width - textHeight);
    if (caption.isNull())
        return;
    const show::Rect at = show::captionRect(screen, {caption.width, caption.height});
    if (at.isEmpty())
        return;
    // The caption's pixels must match the rectangle it is given, so what exceeds that is cut off
    // at the right and bottom.
    if (at.width != caption.width || at.height != caption.height)
        caption = topLeft(caption, at.width, at.height);
    slide.caption = show::sharePixels(std::move(caption));
    slide.captionX = at.x;
    slide.captionY = at.y;
}

} // namespace

PictureWorker::PictureWorker(std::shared_ptr<const show::ShowSource> source)
    : m_source(std::move(source)) {
    // A manual-reset event: it stays set until take resets it, however many waits it ends. It is
    // made before the thread starts, since run sets it.
    m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this] { run(); });
}

// Drops a request not yet begun, but waits for a picture in progress. The event is closed only
// after the join, because the thread may use it until then.
PictureWorker::~PictureWorker() {
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
        m_pending.reset();
    }
    m_wake.notify_all();
    m_thread.join();
    CloseHandle(m_ready);
}

void PictureWorker::request(const show::LoadRequest& request) {
    {
        std::lock_guard lock(m_lock);
        // A request not yet picked up is replaced, so only the newest is worked on.
        m_pending = request;
    }
    m_wake.notify_all();
}

std::optional<PictureWorker::Result> PictureWorker::take() {
    std::lock_guard lock(m_lock);
    std::optional<Result> result = std::move(m_done);
    // Moving from an optional leaves it holding a moved-from value, so it must be emptied or the
    // next take would return that. Resetting the event under the same lock keeps a result that
    // arrives just afterwards from losing its signal.
    m_done.reset();
    ResetEvent(m_ready);
    return result;
}

void PictureWorker::run() {
    // WIC is COM; this thread keeps its own apartment for its whole life.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    PictureDecoder decoder;
    for (;;) {
        show::LoadRequest request;
        {
            std::unique_lock lock(m_lock);
            // The condition also covers a request made before the wait began and wake-ups without
            // cause.
            m_wake.wait(lock, [this] { return m_quit || m_pending; });
            if (m_quit)
                break;
            request = *m_pending;
            m_pending.reset();
        }
        // Done without the lock, so request and take never wait for a decode.
        Result result = work(decoder, request);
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

PictureWorker::Result PictureWorker::work(PictureDecoder& decoder,
                                          const show::LoadRequest& request) {
    Result result;
    // Copied back even for a failure, so the answer can be matched to its request.
    result.token = request.token;
    result.picture = request.picture;
    const show::ShowSource& show = *m_source;
    const show::Size screen{request.size.width, request.size.height};
    const show::PlacementOptions placement = show.options.placement();
    std::string why;
    const std::string& name = show.pictureEntries.at(std::size_t(request.picture)).name;
    try {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(show.pictureEntries.at(std::size_t(request.picture)).size);
        show::readPicture(show, request.picture, [&bytes](const char* data, std::int64_t n) {
            bytes.insert(bytes.end(), data, data + n);
        });
        // Picks the size to decode at. Under a bound of 1920 x 1080, a picture of 800 x 600 keeps
        // its size, while one of 4000 x 1000 is scaled down because its width alone is too large.
        const DecodeTarget target = [&](PictureSize natural) {
            const show::Size bound =
                show::decodeBound({natural.width, natural.height}, screen, placement);
            if (bound.isEmpty() || (natural.width <= bound.width && natural.height <= bound.height))
                return natural;
            const show::Size fitted =
                show::scaleKeepingAspect({natural.width, natural.height}, bound, false);
            // A very thin picture could round to nothing: 10000 x 2 brought down to 1000 wide
            // would be 0.2 high, so each side is at least 1.
            return PictureSize{std::max(1, fitted.width), std::max(1, fitted.height)};
        };
        DecodedPicture picture = decoder.decode(name, bytes, target, &why);
        if (!picture.image.isNull()) {
            // Placed by its natural size, not the decoded one, so decoding smaller does not change
            // where it lies.
            const show::Rect place = show::placePicture(
                {picture.natural.width, picture.natural.height}, screen, placement);
            result.slide.frame = show::sharePixels(
                composeFrame(picture.image, screen, place, show.options.backgroundArgb()));
            result.slide.placed = place;
            result.ok = !result.slide.frame.isNull();
            if (!result.ok)
                why = "the screen's frame cannot be made";
            else
                addCaption(result.slide, show.options, name, screen);
        }
    } catch (const std::exception& e) {
        // An unreadable or undecodable picture becomes a result that is not ok; an exception
        // leaving the thread would end the process.
        why = e.what();
    }
    show::trace("picture %d composed on the worker", request.picture);
    if (!result.ok)
        show::trace("skipped picture %d (%s): %s", request.picture, name.c_str(), why.c_str());
    return result;
}

} // namespace parvell::win
