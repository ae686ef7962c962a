/*
 * Makes a slide from the core's recipe and answers each load with exactly one signal, loaded or
 * failed, carrying the caller's token unchanged; the decoder and text tools last only for that
 * call.
 */
#include "SlideWorker.h"

#include "SlideDecoder.h"
#include "SlideText.h"

#include <showcore/SlideRecipe.h>

namespace parvell::engine {

SlideWorker::SlideWorker(std::shared_ptr<const show::ShowSource> show) : m_show(std::move(show)) {}

void SlideWorker::load(int token, int picture, QSize framePixels) {
    SlideDecoder decoder;
    SlideText text;
    show::SlideTools tools{decoder, text, largeFrame, largeContent};
    show::MadeSlide made =
        show::makeSlide(*m_show, picture, {framePixels.width(), framePixels.height()}, tools);
    if (made.slide)
        emit loaded(token, *made.slide);
    else
        emit failed(token, QString::fromStdString(made.why));
}

} // namespace parvell::engine
