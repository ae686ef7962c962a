/*
 * Turns load requests into finished frames on a worker thread. A request goes into the one-place
 * slot m_pending and wakes run, which takes it out, has work read, decode, place and compose the
 * picture without holding the lock, and puts the result in m_done with the ready event set; take
 * empties that slot and clears the event. m_lock guards both slots and the quit flag. A picture
 * that cannot be read or decoded still yields a result, with ok false and the request's token.
 */
#include "PictureWorker.h"

#include "CaptionImage.h"
#include "CaptionText.h"
#include "FrameComposer.h"
#include "PictureDecoder.h"
#include "Trace.h"

#include <showcore/Caption.h>

#include <objbase.h>

#include <algorithm>

namespace parvell::win {

namespace {

// The top left w x h of an image.
show::RgbaImage topLeft(const show::RgbaImage& image, int w, int h) {
    show::RgbaImage out = show::makeRgbaImage(w, h);
    for (int y = 0; y < h && !out.isNull(); ++y)
        std::copy_n(image.row(y), std::size_t(w) * 4, out.row(y));
    return out;
}

void addCaption(ScreenPicture& image, const show::ShowOptions& options, const std::string& name,
                show::Size screen) {
    const std::wstring text = captionFor(options, name);
    if (text.empty())
        return;
    // With text 40 high on a screen 1920 wide the caption may be 1880 wide, which leaves 40 for
    // the two margins.
    const int textHeight = show::captionTextHeight(screen);
    // The margins on both sides are about half the text height.
    show::RgbaImage caption = drawCaption(text, textHeight, screen.width - textHeight);
    if (caption.isNull())
        return;
    const show::Rect at = show::captionRect(screen, {caption.width, caption.height});
    if (at.isEmpty())
        return;
    if (at.width != caption.width || at.height != caption.height)
        caption = topLeft(caption, at.width, at.height);
    image.caption = std::move(caption);
    image.captionX = at.x;
    image.captionY = at.y;
}

} // namespace

PictureWorker::PictureWorker(std::shared_ptr<const ShowSource> source)
    : m_source(std::move(source)) {
    // Manual reset: the event stays set through any number of waits until take clears it.
    m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this] { run(); });
}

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
        m_pending = request;
    }
    m_wake.notify_all();
}

std::optional<PictureWorker::Result> PictureWorker::take() {
    std::lock_guard lock(m_lock);
    std::optional<Result> result = std::move(m_done);
    // A moved-from optional still counts as filled, so it is emptied by hand.
    m_done.reset();
    // Cleared under the lock, so that the signal of a newer result cannot be wiped out.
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
            // The condition is checked before sleeping too, so a request made while the last
            // picture was being decoded is not missed.
            m_wake.wait(lock, [this] { return m_quit || m_pending; });
            if (m_quit)
                break;
            request = *m_pending;
            m_pending.reset();
        }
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
    result.token = request.token;
    result.picture = request.picture;
    const ShowSource& show = *m_source;
    const show::Size screen{request.size.width, request.size.height};
    const show::PlacementOptions placement = show.options.placement();
    std::string why;
    const std::string& name = show.pictureEntries.at(std::size_t(request.picture)).name;
    try {
        const std::vector<std::uint8_t> bytes = readPicture(show, request.picture);
        const DecodeTarget target = [&](PictureSize natural) {
            const show::Size bound =
                show::decodeBound({natural.width, natural.height}, screen, placement);
            // A 6000x4000 picture with a bound of 1920x1080 is decoded at 1620x1080; one already
            // within the bound keeps its size and is not enlarged here.
            if (bound.isEmpty() || (natural.width <= bound.width && natural.height <= bound.height))
                return natural;
            const show::Size fitted =
                show::scaleKeepingAspect({natural.width, natural.height}, bound, false);
            // A 20000x2 picture fitted into 1920 wide comes to 0.19 rows, so a side is kept from
            // reaching zero.
            return PictureSize{std::max(1, fitted.width), std::max(1, fitted.height)};
        };
        DecodedPicture picture = decoder.decode(name, bytes, target, &why);
        if (!picture.image.isNull()) {
            // Placed by the natural size, so the position does not depend on how far the decoder
            // scaled.
            const show::Rect place = show::placePicture(
                {picture.natural.width, picture.natural.height}, screen, placement);
            result.image.frame =
                composeFrame(picture.image, screen, place, show.options.backgroundArgb());
            result.image.placed = place;
            // Set before the caption is added: if that throws, the picture still counts and goes
            // without one.
            result.ok = !result.image.frame.isNull();
            if (!result.ok)
                why = "the screen's frame cannot be made";
            else
                addCaption(result.image, show.options, name, screen);
        }
    } catch (const std::exception& e) {
        why = e.what();
    }
    trace("picture %d composed on the worker after %lld ms", request.picture, traceClockMs());
    if (!result.ok)
        trace("skipped picture %d (%s): %s", request.picture, name.c_str(), why.c_str());
    return result;
}

} // namespace parvell::win
