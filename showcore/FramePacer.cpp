#include "showcore/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace parvell::show {

namespace {

// The first frames of a run may come quicker than the display refreshes
// (a driver queues a few before its present waits); they are not counted.
constexpr int kSettlingFrames = 3;
// Frames drawn at once are judged over this many refreshes: one late
// frame or a jittery clock evens out.
constexpr int kJudgedFrames = 8;
// Frames that come faster than this share of the refresh period, on
// average, are not waiting for the display.
constexpr double kVsyncShare = 0.95;

} // namespace

FramePacer::FramePacer(double refreshHz) {
    setRefreshRate(refreshHz);
}

void FramePacer::setRefreshRate(double hz) {
    m_refreshHz = hz > 1.0 ? hz : 60.0;
    m_refreshMs = 1000.0 / m_refreshHz;
}

FramePacer::Pace FramePacer::paceFor(int framesPerSecond, bool vsync) const {
    const int wanted = std::clamp(framesPerSecond, 1, kMostFramesPerSecond);
    if (vsync && !m_vsyncFailed) {
        // Every refresh for a change; slower content every so many
        // refreshes, so that frames stay in step with the display.
        const int refreshes =
            wanted >= kMostFramesPerSecond
                ? 1
                : std::max(1, int(std::floor(m_refreshHz / double(wanted) + 1e-9)));
        if (refreshes == 1)
            return {true, 0};
        return {false, m_refreshMs * refreshes};
    }
    return {false, 1000.0 / double(wanted)};
}

std::int64_t FramePacer::slotTime(std::int64_t slot) const {
    return m_anchor + std::int64_t(std::ceil(double(slot) * m_pace.period));
}

void FramePacer::frameDrawn(std::int64_t now, int framesPerSecond, bool vsync) {
    if (framesPerSecond <= 0) {
        stop();
        m_last = now;
        return;
    }
    const Pace pace = paceFor(framesPerSecond, vsync);
    bool newRun = !m_running || !(pace == m_pace);
    if (!newRun && !pace.atOnce) {
        // How late this frame is for the slot it was due at.
        const double late = double(now - m_anchor) - double(m_slot + 1) * pace.period;
        if (late > pace.period / 2)
            newRun = true; // a stall: the grid starts again here rather than catch up
        else if (late >= -pace.period / 4)
            ++m_slot;
        // Earlier still it is a frame asked for besides (the window was
        // exposed): the grid stays.
    }
    if (newRun) {
        m_running = true;
        m_pace = pace;
        m_anchor = now;
        m_slot = 0;
        m_atOnceFrames = 0;
    }
    if (pace.atOnce)
        checkVsync(now);
    m_last = now;
}

void FramePacer::checkVsync(std::int64_t now) {
    ++m_atOnceFrames;
    if (m_atOnceFrames == kSettlingFrames) {
        m_windowStart = now;
    } else if (m_atOnceFrames == kSettlingFrames + kJudgedFrames) {
        if (double(now - m_windowStart) < kVsyncShare * kJudgedFrames * m_refreshMs)
            m_vsyncFailed = true;
        m_atOnceFrames = kSettlingFrames;
        m_windowStart = now;
    }
}

std::int64_t FramePacer::nextFrameAt(int framesPerSecond, bool vsync) const {
    if (!m_running || framesPerSecond <= 0)
        return m_last;
    const Pace pace = paceFor(framesPerSecond, vsync);
    if (pace.atOnce)
        return m_last;
    // Content that starts moving faster or slower: one of its own periods
    // after the last frame, then its own grid from there.
    if (!(pace == m_pace))
        return m_last + std::int64_t(std::ceil(pace.period));
    return slotTime(m_slot + 1);
}

void FramePacer::stop() {
    m_running = false;
    m_atOnceFrames = 0;
}

} // namespace parvell::show
