#include "showcore/ShowTimeline.h"

#include "showcore/EngineTexts.h"

#include <algorithm>
#include <utility>

namespace parvell::show {

const char* showMessageText(ShowMessage message) {
    switch (message) {
    case ShowMessage::NoPictures:
        return kNoPicturesText;
    case ShowMessage::NoneDecodable:
        return kNoneDecodableText;
    case ShowMessage::None:
        break;
    }
    return "";
}

ShowTimeline::ShowTimeline(PictureOrder& order, const Settings& settings)
    : m_order(order), m_settings(settings), m_rng(settings.seed) {
    // A picture that stays no time at all would flip as fast as pictures
    // decode.
    m_settings.showSeconds = std::max(1, m_settings.showSeconds);
}

std::optional<std::int64_t> ShowTimeline::wakeAt() const {
    if (!m_holding)
        return std::nullopt;
    return m_holdUntil;
}

bool ShowTimeline::timeIsUp(std::int64_t now) const {
    return !m_holding || now >= m_holdUntil;
}

void ShowTimeline::startHold(std::int64_t now, std::int64_t milliseconds) {
    m_holding = true;
    m_holdUntil = now + std::max<std::int64_t>(0, milliseconds);
}

ShowStep ShowTimeline::start(std::int64_t) {
    ShowStep step;
    if (m_phase != ShowPhase::Idle)
        return step;
    if (m_settings.pictureCount <= 0) {
        m_phase = ShowPhase::NothingToShow;
        step.draw = ShowStep::Draw::ShowMessage;
        step.message = ShowMessage::NoPictures;
        return step;
    }
    requestNext(step);
    return step;
}

void ShowTimeline::stop() {
    m_phase = ShowPhase::Stopped;
    m_holding = false;
    m_nextReady = false;
    ++m_token;
}

void ShowTimeline::request(ShowStep& step, int picture) {
    m_requestedSize = m_frameSize;
    step.request = LoadRequest{++m_token, picture, m_frameSize};
}

// Called whenever the decoder is free and no picture is waiting for its turn.
void ShowTimeline::requestNext(ShowStep& step) {
    const int next = m_order.next();
    // With one picture left there is nothing to change to.
    if (next < 0 || next == m_shown) {
        m_phase = ShowPhase::Alone;
        refreshIfResized(step);
        return;
    }
    m_next = next;
    m_phase = m_shown < 0 ? ShowPhase::LoadingFirst : ShowPhase::LoadingNext;
    request(step, next);
}

// Also called when a phase that kept the decoder busy ends, so a resize
// seen meanwhile is caught up with then.
void ShowTimeline::refreshIfResized(ShowStep& step) {
    const bool decoderFree = m_phase == ShowPhase::NextReady || m_phase == ShowPhase::Alone;
    if (decoderFree && m_shown >= 0 && m_frameSize != m_shownSize)
        startRefresh(step);
}

void ShowTimeline::startRefresh(ShowStep& step) {
    m_phase = ShowPhase::Refreshing;
    m_shownSize = m_frameSize;
    request(step, m_shown);
}

ShowStep ShowTimeline::pictureReady(int token, bool ok, std::int64_t now) {
    ShowStep step;
    if (token != m_token)
        return step;
    switch (m_phase) {
    case ShowPhase::LoadingFirst:
    case ShowPhase::LoadingNext:
        if (ok) {
            if (m_phase == ShowPhase::LoadingFirst)
                showFirst(step, now);
            else
                takeNext(step, now);
            break;
        }
        if (!m_order.remove(std::exchange(m_next, -1)) && m_shown < 0) {
            m_phase = ShowPhase::NothingToShow;
            step.draw = ShowStep::Draw::ShowMessage;
            step.message = ShowMessage::NoneDecodable;
            break;
        }
        requestNext(step);
        break;
    case ShowPhase::Refreshing:
        // A picture shown a moment ago that will not decode again: keep
        // what is on screen.
        if (ok)
            step.draw = ShowStep::Draw::ShowArrived;
        afterRefresh(step);
        break;
    default:
        break;
    }
    return step;
}

void ShowTimeline::showFirst(ShowStep& step, std::int64_t now) {
    m_shown = std::exchange(m_next, -1);
    m_shownSize = m_requestedSize;
    step.draw = ShowStep::Draw::ShowArrived;
    startHold(now, std::int64_t(m_settings.showSeconds) * 1000);
    requestNext(step);
}

void ShowTimeline::takeNext(ShowStep& step, std::int64_t now) {
    step.keepArrived = true;
    m_nextReady = true;
    m_nextSize = m_requestedSize;
    // Drawn as soon as the picture it moves to is here, so that the canvas
    // can make the effect ready during the hold. Each change still draws
    // once, in order, after the one before it has begun: the previous
    // effect is known, so that Random never shows one twice in a row.
    m_comingChange =
        chooseTransition(m_settings.transition, m_settings.showSeconds, m_rng, m_change.effect);
    step.change = m_comingChange;
    if (timeIsUp(now)) {
        beginTransition(step);
        return;
    }
    m_phase = ShowPhase::NextReady;
    refreshIfResized(step);
}

void ShowTimeline::afterRefresh(ShowStep& step) {
    if (!m_nextReady) {
        requestNext(step);
        return;
    }
    // The time cannot be up here: that would have started the change.
    m_phase = ShowPhase::NextReady;
    refreshIfResized(step);
}

ShowStep ShowTimeline::tick(std::int64_t now) {
    ShowStep step;
    if (!m_holding || now < m_holdUntil)
        return step;
    m_holding = false;
    switch (m_phase) {
    case ShowPhase::NextReady:
        beginTransition(step);
        break;
    case ShowPhase::Refreshing:
        // The shown picture is on its way out; remaking it is no longer
        // worth a wait. The next one is remade after the change if need be.
        if (m_nextReady) {
            ++m_token;
            beginTransition(step);
        }
        break;
    default:
        // While the next picture is still being decoded, its arrival
        // starts the change.
        break;
    }
    return step;
}

void ShowTimeline::beginTransition(ShowStep& step) {
    m_change = m_comingChange;
    m_nextReady = false;
    m_shown = std::exchange(m_next, -1);
    m_shownSize = m_nextSize;
    m_phase = ShowPhase::Transition;
    step.draw = ShowStep::Draw::StartTransition;
    step.change = m_change;
}

ShowStep ShowTimeline::transitionDone(std::int64_t now) {
    ShowStep step;
    if (m_phase != ShowPhase::Transition)
        return step;
    // The picture stays its time in all, the transition included.
    startHold(now, std::int64_t(m_settings.showSeconds) * 1000 - m_change.milliseconds);
    if (m_frameSize != m_shownSize)
        startRefresh(step);
    else
        requestNext(step);
    return step;
}

ShowStep ShowTimeline::sizeSettled(std::int64_t) {
    ShowStep step;
    refreshIfResized(step);
    return step;
}

} // namespace parvell::show
