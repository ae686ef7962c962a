#pragma once

// How a picture of the show becomes a slide, the same on both engines:
// its size checked, read (and decoded as it comes where the decoder can),
// decoded to no more pixels than the screen shows of it, placed, composed
// over the background, captioned. Each engine supplies only its decoder
// and its text drawing (SlideTools); the rest is here.

#include "showcore/CaptionLook.h"
#include "showcore/FrameComposer.h"
#include "showcore/PictureContent.h"
#include "showcore/ShowSource.h"
#include "showcore/ShowTimeline.h"
#include "showcore/Slide.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace parvell::show {

// What the recipe asks a decoder for, given the picture's own size: the
// size to decode at, never more than the picture's own (a decoder that
// scales while decoding goes straight there; one that cannot gives the
// picture at its own size); the size it takes on the screen, which a
// decoder with a fast scaler of its own may give it instead (the recipe
// scales whatever else comes); and the part of the decoding size that
// will be on the screen (a decoder may decode only that part when the size
// is the picture's own).
struct DecodeAsk {
    Size size;
    Size shown;
    Rect visible;
    Size frame; // the screen's
};

// A picture as an engine's decoder gives it.
struct DecodedPicture {
    SharedPixels image; // straight alpha; null when it cannot be decoded
    Size natural;       // its own size, turned upright by its EXIF orientation
    bool opaque = true; // no pixel is see-through
    // The part of the asked size that `image` holds, when the decoder
    // decoded only the visible part; empty: all of it.
    Rect part;
    // Without an image: what is wrong, naming the picture.
    std::string why;
};

class SlideDecoder {
public:
    virtual ~SlideDecoder() = default;
    // Whether decoding `name` may start before its content is whole, so
    // that reading and decoding a large picture take the time of the
    // longer one.
    virtual bool streams(std::string_view name) const = 0;
    // Decodes `content` (the file `name`), calling `ask` with the
    // picture's own size once it knows it; a null image and the reason
    // when it cannot.
    virtual DecodedPicture decode(std::string_view name, PictureContent& content,
                                  const std::function<DecodeAsk(Size natural)>& ask) = 0;
};

class SlideText {
public:
    virtual ~SlideText() = default;
    // What the caption of the picture stored as `storedName` says, dates in
    // the user's long date format; empty for none (see captionText).
    virtual std::string captionWords(const ShowOptions& options, std::string_view storedName) = 0;
    // `text` in white on one line, in a semibold face `textHeight` pixels
    // tall, ending in an ellipsis where it would be wider than `maxWidth`.
    virtual TextCoverage drawCaption(std::string_view text, int textHeight, int maxWidth) = 0;
};

// A frame to compose into, and what keeps its memory.
struct NewFrame {
    FramePixels pixels;
    SharedPixels shared; // the same pixels, to hand on once written
};

struct SlideTools {
    SlideDecoder& decoder;
    SlideText& text;
    // Memory for a frame, and for a picture's content; ordinary memory when
    // not set.
    std::function<NewFrame(int width, int height)> frameMemory;
    std::function<std::unique_ptr<ContentBuffer>(std::size_t bytes)> contentMemory;
};

// A frame of ordinary memory.
NewFrame plainFrame(int width, int height);

struct MadeSlide {
    std::optional<Slide> slide;
    std::string why; // when there is no slide: what is wrong, naming the picture
};

// Makes picture `picture` (a position in the show's pictures) into a slide
// for a frame of `frame` pixels. Nothing of a damaged entry is shown.
MadeSlide makeSlide(const ShowSource& show, int picture, FrameSize frame, SlideTools& tools);

// The same from the picture file `name`'s content, which another thread
// may still be writing (the decoder then reads along, if it streams): the
// show's options say where it goes and what its caption says.
MadeSlide slideFromContent(std::string_view name, PictureContent& content,
                           const ShowOptions& options, FrameSize frame, SlideTools& tools);

// The picture's size as decoding goes by: what the screen needs of a picture
// of `natural` pixels placed by `placement` on a frame of `frame`.
DecodeAsk decodeAskFor(Size natural, Size frame, const PlacementOptions& placement);

} // namespace parvell::show
