#pragma once

#include <showcore/SlideRecipe.h>

#include <QImage>

namespace parvell::engine {

// The Linux engine's part of making a slide: Qt's image readers (and the
// core's PCX and Targa decoders behind decoders/), decoding to the size the
// recipe asks for. A JPEG decodes while it is still being read, at the
// smallest of the half, quarter and eighth libjpeg decodes at speed that
// still covers what the screen shows, the rest of the way made with Qt's
// area-averaging scaler; a picture shown at its own size past the screen
// has only its part on screen decoded, so a huge picture costs no more
// memory than the screen.
class SlideDecoder : public show::SlideDecoder {
public:
    bool streams(std::string_view name) const override;
    show::DecodedPicture decode(std::string_view name, show::PictureContent& content,
                                const std::function<show::DecodeAsk(show::Size)>& ask) override;
};

// Frames and content in memory the kernel may back with huge pages (see
// LargeMemory.h): the Linux engine's memory for slides.
show::NewFrame largeFrame(int width, int height);
std::unique_ptr<show::ContentBuffer> largeContent(std::size_t bytes);

} // namespace parvell::engine
