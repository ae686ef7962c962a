#pragma once

#include "showcore/Canvas.h"

#include <string>
#include <vector>

namespace parvell::test {

// A slide that says which picture it is: its frame is `id` pixels wide
// (and one high); id 0 is a frame that is no picture (a message).
show::Slide slideNumbered(int id);
// The id of such a slide; -1 for none.
int slideId(const show::Slide& slide);

// Remembers what it was asked to draw, in order, so that tests see the
// frames a show makes without a window.
class RecordingCanvas : public show::Canvas {
public:
    struct Call {
        enum Kind {
            Shown,
            Coming,
            Views,
            Prepare,
            PrepareAhead,
            Promote,
            Transition,
            FadeIn,
            Still
        };
        Kind kind = Still;
        int id = -1;     // Shown, Coming: the slide; draws: the shown slide
        int effect = -1; // Prepare, PrepareAhead, Transition
        float value = 0; // Transition: progress; FadeIn: opacity
        show::ViewRect shownView, comingView;
    };

    explicit RecordingCanvas(bool motion = true) : m_motion(motion) {}

    void setShown(const show::Slide& slide) override;
    void setComing(const show::Slide& slide) override;
    void setViews(const show::ViewRect& shown, const show::ViewRect& coming) override;
    bool drawsMotion() const override { return m_motion; }
    bool prepare(int effect) override;
    void prepareAhead(int effect) override;
    void promoteComing() override;
    void drawTransition(int effect, float progress) override;
    void drawFadeIn(float opacity) override;
    void drawShown() override;

    // Effects that fail to compile.
    std::vector<int> failing;

    std::vector<Call> calls;
    // Only the draws, and of those the slide each showed.
    std::vector<Call> draws() const;
    std::vector<int> shownIds() const;
    int shownId() const { return m_shown; }

private:
    Call call(Call::Kind kind, int id, int effect = -1, float value = 0) const;

    bool m_motion;
    int m_shown = -1, m_coming = -1;
    show::ViewRect m_shownView, m_comingView;
};

} // namespace parvell::test
