/*
 * Runs a picture's bytes through the core's slide recipe in-process and hands the resulting frame
 * to a test as a QImage. The bytes go into a content object that the recipe reads, filled either
 * completely beforehand or by a second thread while the recipe runs. The options passed in can
 * come from a minimal parsed header with placement and background laid over it.
 */
#include "EngineSlides.h"

#include "engine/QtSlide.h"
#include "engine/SlideDecoder.h"
#include "engine/SlideText.h"

#include <showcore/SlideRecipe.h>

#include <algorithm>
#include <thread>

namespace parvell::test {

show::ShowOptions optionsFor(const show::PlacementOptions& placement, const QColor& background) {
    show::ShowOptions o = show::readShowOptions("[Header]\r\nNumber=1\r\n");
    o.center = placement.center;
    o.autoSize = placement.autoSize;
    o.stretch = placement.stretch;
    o.keepAspect = placement.keepAspect;
    o.fill = placement.fill;
    // Red goes in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    o.bgColor = background.red() | background.green() << 8 | background.blue() << 16;
    return o;
}

QImage engineFrame(const QByteArray& bytes, const QString& name, const QSize& screen,
                   const show::ShowOptions& options, bool streamed, QString* error, QRect* placed) {
    engine::SlideDecoder decoder;
    engine::SlideText text;
    show::SlideTools tools{decoder, text, engine::largeFrame, engine::largeContent};
    show::PictureContent content(engine::largeContent(std::size_t(bytes.size())));
    const auto write = [&] {
        // Pieces as the archive reader hands them on.
        for (qsizetype at = 0; at < bytes.size(); at += 65536) {
            content.write(bytes.constData() + at, std::min<qsizetype>(65536, bytes.size() - at));
            if (streamed)
                std::this_thread::yield();
        }
        content.finish();
    };
    std::thread writer;
    if (streamed)
        writer = std::thread(write);
    else
        write();
    const show::MadeSlide made = show::slideFromContent(name.toStdString(), content, options,
                                                        {screen.width(), screen.height()}, tools);
    // The writer uses this function's locals by reference, so it must end before any return,
    // failed slide included.
    if (writer.joinable())
        writer.join();
    if (!made.slide) {
        if (error)
            *error = QString::fromStdString(made.why);
        return {};
    }
    if (placed)
        *placed = engine::qtRect(made.slide->placed);
    return engine::imageOf(made.slide->frame).convertToFormat(QImage::Format_RGB32);
}

} // namespace parvell::test
