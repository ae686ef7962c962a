#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace parvell::show {

// The order in which the pictures are shown: archive order, or with
// `random` a fresh shuffle every round, so that no picture comes twice
// before every other one has been shown. Across the seam between two
// rounds the same picture never comes twice in a row either.
class ShowOrder {
public:
    ShowOrder(int count, bool random, std::uint32_t seed = std::random_device{}());

    int count() const { return m_count; }
    // The next picture's index (0..count-1); -1 when there are none.
    int next();
    // Drops a picture for good (it cannot be shown); returns false when no
    // picture is left.
    bool remove(int index);

private:
    void refill();

    int m_count;
    bool m_random;
    std::mt19937 m_rng;
    std::vector<int> m_alive;
    std::vector<int> m_round; // what is left of this round, next last
    int m_last = -1;
};

} // namespace parvell::show
