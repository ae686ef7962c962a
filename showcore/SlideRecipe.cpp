#include "showcore/SlideRecipe.h"

#include "showcore/Caption.h"
#include "showcore/ShowEntries.h"
#include "showcore/Trace.h"

#include <algorithm>
#include <thread>

namespace parvell::show {

namespace {

// Reads the picture into `content`, then marks it finished with what went
// wrong, if anything.
void readInto(const ShowSource& show, int picture, PictureContent& content) {
    std::string why;
    std::int64_t bytes = 0;
    try {
        readPicture(show, picture, [&](const char* data, std::int64_t n) {
            content.write(data, n);
            bytes += n;
        });
    } catch (const std::exception& e) {
        why = e.what();
        if (why.empty())
            why = show.pictureEntries.at(std::size_t(picture)).name + ": cannot be read";
    }
    trace("picture %d read, %lld bytes", picture, static_cast<long long>(bytes));
    content.finish(why);
}

// The caption is drawn into the frame, as part of its picture: every
// effect, pan and zoom and every canvas then take it wherever the picture
// goes, without knowing of captions.
void addCaption(Slide& slide, const FramePixels& frame, const ShowOptions& options,
                std::string_view name, SlideText& text) {
    const std::string words = text.captionWords(options, name);
    if (words.empty())
        return;
    const Size size{frame.width, frame.height};
    const int textHeight = captionTextHeight(size);
    const Rect area = captionArea(size, slide.placed, options.panZoom);
    const RgbaImage caption = captionImage(
        text.drawCaption(words, textHeight, captionTextWidthLimit(area.size(), textHeight)),
        textHeight);
    if (caption.isNull())
        return;
    const Rect at = captionRect(size, area, {caption.width, caption.height});
    if (at.isEmpty())
        return;
    // Only the part captionRect kept: a caption too large keeps its start.
    const PixelView kept{caption.pixels.data(), at.width, at.height,
                         std::ptrdiff_t(caption.width) * 4, PixelOrder::Rgba};
    drawOver(kept, at.x, at.y, frame);
    slide.caption = at;
}

RgbColor rgbOf(std::uint32_t argb) {
    return {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb)};
}

} // namespace

NewFrame plainFrame(int width, int height) {
    auto image = std::make_shared<RgbaImage>(makeRgbaImage(width, height));
    if (image->isNull())
        return {};
    NewFrame frame;
    frame.pixels = {image->pixels.data(), width, height, std::ptrdiff_t(width) * 4,
                    PixelOrder::Rgba};
    frame.shared.view = {image->pixels.data(), width, height, std::ptrdiff_t(width) * 4,
                         PixelOrder::Rgba};
    frame.shared.owner = std::move(image);
    return frame;
}

DecodeAsk decodeAskFor(Size natural, Size frame, const PlacementOptions& placement) {
    const Rect placed = placePicture(natural, frame, placement);
    const Size bound = decodeBound(natural, frame, placement);
    DecodeAsk ask;
    ask.size = bound.isEmpty() ? natural : bound;
    ask.shown = placed.size();
    ask.frame = frame;
    if (ask.size == placed.size()) {
        // The part on the frame, in the picture's pixels at that size.
        const int x0 = std::max(0, placed.x), y0 = std::max(0, placed.y);
        const int x1 = std::min(frame.width, placed.x + placed.width);
        const int y1 = std::min(frame.height, placed.y + placed.height);
        if (x0 < x1 && y0 < y1)
            ask.visible = {x0 - placed.x, y0 - placed.y, x1 - x0, y1 - y0};
    }
    if (ask.visible.isEmpty())
        ask.visible = {0, 0, ask.size.width, ask.size.height};
    return ask;
}

MadeSlide makeSlide(const ShowSource& show, int picture, FrameSize frame, SlideTools& tools) {
    const ArchiveEntry& entry = show.pictureEntries.at(std::size_t(picture));
    // The stated size comes from the file; reading is what would cost the
    // memory, so an entry no picture needs is skipped unread.
    MadeSlide refused;
    refused.why = pictureSizeProblem(entry.name, entry.size);
    if (!refused.why.empty())
        return refused;
    PictureContent content(tools.contentMemory ? tools.contentMemory(entry.size)
                                               : plainContentBuffer(entry.size));
    if (!tools.decoder.streams(entry.name)) {
        readInto(show, picture, content);
        MadeSlide made = slideFromContent(entry.name, content, show.options, frame, tools);
        if (made.slide)
            trace("picture %d composed, %dx%d", picture, frame.width, frame.height);
        return made;
    }
    // Reading checks size and CRC of the entry; until it is done the
    // decoder may already read what came, but nothing of a damaged entry
    // is shown.
    std::thread reading([&] { readInto(show, picture, content); });
    MadeSlide made = slideFromContent(entry.name, content, show.options, frame, tools);
    reading.join();
    if (made.slide)
        trace("picture %d composed, %dx%d", picture, frame.width, frame.height);
    return made;
}

MadeSlide slideFromContent(std::string_view name, PictureContent& content,
                           const ShowOptions& options, FrameSize frameSize, SlideTools& tools) {
    MadeSlide made;
    const Size frame{frameSize.width, frameSize.height};
    const PlacementOptions placement = options.placement();
    const auto ask = [&](Size natural) { return decodeAskFor(natural, frame, placement); };
    DecodedPicture decoded;
    // A decoder that cannot read along waits for the whole, and none
    // decodes what turned out damaged.
    if (tools.decoder.streams(name) || content.waitUntilFinished())
        decoded = tools.decoder.decode(name, content, ask);
    if (!content.waitUntilFinished()) {
        made.why = content.error();
        return made;
    }
    if (decoded.image.isNull()) {
        // Messages name the picture, whichever decoder said what.
        made.why = decoded.why.empty() ? "cannot be decoded" : decoded.why;
        if (made.why.compare(0, name.size(), name) != 0)
            made.why = std::string(name) + ": " + made.why;
        return made;
    }
    Size natural = decoded.natural;
    if (natural.isEmpty())
        natural = {decoded.image.width(), decoded.image.height()};
    trace("decoded %dx%d of %dx%d", decoded.image.width(), decoded.image.height(), natural.width,
          natural.height);

    Slide slide;
    slide.placed = placePicture(natural, frame, placement);
    Rect target = slide.placed;
    if (!decoded.part.isEmpty())
        target = {target.x + decoded.part.x, target.y + decoded.part.y, decoded.part.width,
                  decoded.part.height};
    NewFrame out = tools.frameMemory ? tools.frameMemory(frame.width, frame.height)
                                     : plainFrame(frame.width, frame.height);
    if (out.pixels.isNull()) {
        made.why = std::string(name) + ": the screen's frame cannot be made";
        return made;
    }
    composeFrame(decoded.image.view, decoded.opaque, target, out.pixels,
                 rgbOf(options.backgroundArgb()));
    addCaption(slide, out.pixels, options, name, tools.text);
    slide.frame = std::move(out.shared);
    made.slide = std::move(slide);
    return made;
}

} // namespace parvell::show
