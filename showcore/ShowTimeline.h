#pragma once

// The show's decisions without a clock, a thread or a window: which picture
// to decode next, when the shown one has stayed long enough, when a change
// starts (time up AND the next picture decoded), which effect it uses and
// for how long, what to do with a picture that cannot be decoded. The shell
// owns the clock, the decoder and the screen and drives it:
//
//   ShowTimeline timeline(order, {pictureCount, showSeconds, transition, seed});
//   timeline.setFrameSize({w, h});             // before any call, and on every change
//   apply(timeline.start(nowMs));
//   decoder finished:   apply(timeline.pictureReady(token, decodedOk, nowMs));
//   at wakeAt():        apply(timeline.tick(nowMs));
//   transition drawn:   apply(timeline.transitionDone(nowMs));
//   window size settled (the shown picture is then remade): apply(timeline.sizeSettled(nowMs));
//
// where apply(step) does, in this order:
//   if step.keepArrived:  keep the picture that just arrived as the coming one;
//                         step.change is the change that will move to it
//   step.draw ShowArrived:     show the picture that just arrived at once
//             StartTransition: move to the kept coming picture with
//                              step.change (effect, milliseconds; effect -1 is a cut),
//                              then call transitionDone when it is drawn
//             ShowMessage:     show showMessageText(step.message)
//   if step.request:      decode picture `request->picture` at request->size
//                         and answer pictureReady(request->token, ...)
//   re-arm the timer for wakeAt() (none: no timer needed)
//
// Answers with an older token than the last request are ignored (pass them
// anyway; their picture is then dropped). Times are milliseconds on any
// clock that never goes back. At most two pictures are held: the shown one
// and the coming one.

#include "showcore/EffectChoice.h"

#include <cstdint>
#include <optional>
#include <random>

namespace parvell::show {

// The size, in device pixels, frames are composed at.
struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

// The order pictures come in (archive order or shuffled), as the timeline
// needs it.
class PictureOrder {
public:
    virtual ~PictureOrder() = default;
    // The next picture's index; -1 when there are none.
    virtual int next() = 0;
    // Drops a picture for good (it cannot be shown); false when none is left.
    virtual bool remove(int picture) = 0;
};

enum class ShowPhase {
    Idle,          // start() has not been called
    LoadingFirst,  // nothing on screen yet; the first picture is being decoded
    LoadingNext,   // a picture is shown; the next one is being decoded
    NextReady,     // the next picture is decoded and waits for the shown one's time
    Alone,         // a picture is shown and there is no other to change to
    Refreshing,    // the shown picture is being made again for a new frame size
    Transition,    // the screen is moving to the next picture
    NothingToShow, // no picture can be shown; a message says so
    Stopped,       // stop() was called; nothing changes any more
};

enum class ShowMessage {
    None,
    NoPictures,    // the show holds no pictures at all
    NoneDecodable, // none of its pictures can be decoded
};

// What the screen says for a message, in English.
const char* showMessageText(ShowMessage message);

struct LoadRequest {
    int token = 0;
    int picture = -1;
    FrameSize size;
};

// What the shell does after one call; see the top of this file.
struct ShowStep {
    enum class Draw { Nothing, ShowArrived, StartTransition, ShowMessage };
    bool keepArrived = false;
    Draw draw = Draw::Nothing;
    // With StartTransition the change to make; with keepArrived the one
    // that will move to the kept picture.
    TransitionChoice change;
    ShowMessage message = ShowMessage::None; // with ShowMessage
    std::optional<LoadRequest> request;
};

class ShowTimeline {
public:
    struct Settings {
        int pictureCount = 0;
        int showSeconds = 10;   // how long each picture stays, transition included
        int transition = -1;    // the Transition option: 0..127, 128 random, else a cut
        std::uint32_t seed = 0; // makes the random effects repeatable
    };

    // `order` must outlive the timeline.
    ShowTimeline(PictureOrder& order, const Settings& settings);

    void setFrameSize(FrameSize size) { m_frameSize = size; }

    ShowStep start(std::int64_t now);
    ShowStep pictureReady(int token, bool ok, std::int64_t now);
    ShowStep tick(std::int64_t now);
    ShowStep transitionDone(std::int64_t now);
    // The frame size stopped changing: the shown picture is remade for it
    // when it differs and the decoder is free (else once it is).
    ShowStep sizeSettled(std::int64_t now);
    // Nothing changes any more (the archive turned out to be damaged).
    void stop();

    ShowPhase phase() const { return m_phase; }
    // When tick() is next wanted; none while no time is running.
    std::optional<std::int64_t> wakeAt() const;
    // The picture on screen (or moving onto it); -1 before the first.
    int shown() const { return m_shown; }
    // The picture being decoded or kept to come next; -1 for none.
    int coming() const { return m_next; }
    // The size of the shown picture's frame.
    FrameSize shownSize() const { return m_shownSize; }
    // Whether an answer with this token would still be used.
    bool isCurrent(int token) const { return token == m_token; }

private:
    bool timeIsUp(std::int64_t now) const;
    void startHold(std::int64_t now, std::int64_t milliseconds);
    void request(ShowStep& step, int picture);
    void requestNext(ShowStep& step);
    void refreshIfResized(ShowStep& step);
    void startRefresh(ShowStep& step);
    void showFirst(ShowStep& step, std::int64_t now);
    void takeNext(ShowStep& step, std::int64_t now);
    void afterRefresh(ShowStep& step);
    void beginTransition(ShowStep& step);

    PictureOrder& m_order;
    Settings m_settings;
    std::mt19937 m_rng;
    ShowPhase m_phase = ShowPhase::Idle;
    FrameSize m_frameSize;
    // Answers carrying an older token were asked for before the show moved
    // on and are dropped.
    int m_token = 0;
    FrameSize m_requestedSize; // of the request that token stands for
    int m_shown = -1;
    FrameSize m_shownSize;
    int m_next = -1;
    bool m_nextReady = false; // the coming picture is decoded and kept
    FrameSize m_nextSize;
    // The shown picture's time runs until m_holdUntil while m_holding.
    bool m_holding = false;
    std::int64_t m_holdUntil = 0;
    // The change under way, or the last one: its length counts towards the
    // time the new picture stays.
    TransitionChoice m_change;
    // The change to the kept coming picture, drawn when it arrived.
    TransitionChoice m_comingChange;
};

} // namespace parvell::show
