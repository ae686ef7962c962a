/*
 * Records what is asked of a canvas instead of drawing it, so that tests can check the calls and
 * their order. Slides are told apart by a number kept in the width of their frame. The methods
 * keep track of the shown and coming slides and their views, and add an entry to calls, which
 * draws and shownIds filter afterwards.
 */
#include "RecordingCanvas.h"

#include <algorithm>

namespace parvell::test {

// Slide 7 gets a frame 7 pixels wide, and slideId reads the 7 back. Id 0 still gets one pixel,
// because slideId gives -1 for a null frame, and it has no placed area, which sets it apart from
// slide 1.
show::Slide slideNumbered(int id) {
    show::Slide slide;
    slide.frame = show::sharePixels(show::makeRgbaImage(std::max(1, id), 1));
    if (id > 0)
        slide.placed = {0, 0, id, 1};
    return slide;
}

int slideId(const show::Slide& slide) {
    if (slide.frame.isNull())
        return -1;
    return slide.isPicture() ? slide.frame.width() : 0;
}

// Stamps the entry with the views held at this moment, so a method that changes them must do so
// before it calls this.
RecordingCanvas::Call RecordingCanvas::call(Call::Kind kind, int id, int effect,
                                            float value) const {
    Call c;
    c.kind = kind;
    c.id = id;
    c.effect = effect;
    c.value = value;
    c.shownView = m_shownView;
    c.comingView = m_comingView;
    return c;
}

void RecordingCanvas::setShown(const show::Slide& slide) {
    m_shown = slideId(slide);
    calls.push_back(call(Call::Shown, m_shown));
}

void RecordingCanvas::setComing(const show::Slide& slide) {
    m_coming = slideId(slide);
    calls.push_back(call(Call::Coming, m_coming));
}

void RecordingCanvas::setViews(const show::ViewRect& shown, const show::ViewRect& coming) {
    m_shownView = shown;
    m_comingView = coming;
    calls.push_back(call(Call::Views, m_shown));
}

// The request is recorded even when it fails. An effect fails when its number is in failing.
bool RecordingCanvas::prepare(int effect) {
    calls.push_back(call(Call::Prepare, m_shown, effect));
    return std::find(failing.begin(), failing.end(), effect) == failing.end();
}

void RecordingCanvas::prepareAhead(int effect) {
    calls.push_back(call(Call::PrepareAhead, m_shown, effect));
}

// Shown has to take over before coming is cleared to -1. The entry is made last, so it carries the
// new slide's id and view.
void RecordingCanvas::promoteComing() {
    m_shown = m_coming;
    m_coming = -1;
    m_shownView = m_comingView;
    calls.push_back(call(Call::Promote, m_shown));
}

// The recorded id is that of the outgoing slide; the coming one takes its place in promoteComing.
void RecordingCanvas::drawTransition(int effect, float progress) {
    calls.push_back(call(Call::Transition, m_shown, effect, progress));
}

void RecordingCanvas::drawFadeIn(float opacity) {
    calls.push_back(call(Call::FadeIn, m_shown, -1, opacity));
}

void RecordingCanvas::drawShown() {
    calls.push_back(call(Call::Still, m_shown));
}

std::vector<RecordingCanvas::Call> RecordingCanvas::draws() const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.kind == Call::Transition || c.kind == Call::FadeIn || c.kind == Call::Still)
            out.push_back(c);
    return out;
}

// Showing 1, setting 2 as coming and promoting it gives 1, 2: a slide counts once it is shown, not
// when it is set as coming.
std::vector<int> RecordingCanvas::shownIds() const {
    std::vector<int> out;
    for (const Call& c : calls)
        if (c.kind == Call::Shown || c.kind == Call::Promote)
            out.push_back(c.id);
    return out;
}

} // namespace parvell::test
