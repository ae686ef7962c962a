#pragma once

#include <type_traits>
#include <utility>

namespace parvell {

// Puts a new value into a slot the program reads its hand-offs from (the
// dialogs, the desktop launchers, the wallpaper commands, a window's
// launchers) and gives the old value back when it goes out of scope, so a
// test's stand-in never outlives the test that made it.
//
// The slot must outlive the override: the override keeps a reference to it.
template <class T> class ScopedOverride {
public:
    // The replacement may be anything T is made from (a lambda for a
    // std::function slot); the slot alone names T.
    ScopedOverride(T& slot, std::type_identity_t<T> replacement)
        : m_slot(slot), m_saved(std::move(slot)) {
        m_slot = std::move(replacement);
    }
    ~ScopedOverride() { m_slot = std::move(m_saved); }

    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    T& m_slot;
    T m_saved;
};

} // namespace parvell
