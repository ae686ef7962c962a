/*
 * Deals picture indexes round by round: a round is a copy of the indexes still alive, shuffled if
 * asked, and is used up before the next one is made.
 */
#include "ShowOrder.h"

#include <algorithm>

namespace parvell::engine {

ShowOrder::ShowOrder(int count, bool random, quint32 seed)
    : m_count(std::max(0, count)), m_random(random), m_rng(seed) {
    for (int i = 0; i < m_count; ++i)
        m_alive.append(i);
}

void ShowOrder::refill() {
    m_round = m_alive;
    if (!m_random)
        return;
    std::shuffle(m_round.begin(), m_round.end(), m_rng);
    // Without the swap, the picture that ended one round could open the next and show twice
    // running.
    if (m_round.size() > 1 && m_round.first() == m_last)
        std::swap(m_round.first(), m_round.last());
}

int ShowOrder::next() {
    if (m_alive.isEmpty())
        return -1;
    if (m_round.isEmpty())
        refill();
    m_last = m_round.takeFirst();
    return m_last;
}

bool ShowOrder::remove(int index) {
    m_alive.removeAll(index);
    m_round.removeAll(index);
    return !m_alive.isEmpty();
}

} // namespace parvell::engine
