/*
 * Deals out picture indices in rounds: next() takes from m_round, refilled from m_alive once
 * empty, and remove() shrinks both.
 */
#include "showcore/ShowOrder.h"

#include <algorithm>

namespace parvell::show {

ShowOrder::ShowOrder(int count, bool random, std::uint32_t seed)
    : m_count(std::max(0, count)), m_random(random), m_rng(seed) {
    m_alive.reserve(std::size_t(m_count));
    for (int i = 0; i < m_count; ++i)
        m_alive.push_back(i);
}

void ShowOrder::refill() {
    m_round = m_alive;
    if (m_random) {
        std::shuffle(m_round.begin(), m_round.end(), m_rng);
        // Indices are distinct, so the swap puts another one first: with m_last 2, {2, 0, 1}
        // becomes {1, 0, 2}.
        if (m_round.size() > 1 && m_round.front() == m_last)
            std::swap(m_round.front(), m_round.back());
    }
    // Taken from the back, so a round costs nothing per picture shown.
    std::reverse(m_round.begin(), m_round.end());
}

int ShowOrder::next() {
    if (m_alive.empty())
        return -1;
    if (m_round.empty())
        refill();
    m_last = m_round.back();
    m_round.pop_back();
    return m_last;
}

bool ShowOrder::remove(int index) {
    std::erase(m_alive, index);
    // Without this, next() could still return the index during the current round.
    std::erase(m_round, index);
    return !m_alive.empty();
}

} // namespace parvell::show
