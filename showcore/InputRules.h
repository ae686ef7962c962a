#pragma once

// What input ends a show, the same in both engines. Each shell turns its
// window system's events into an Input and asks; the rule knows no window
// system. A show drawn into another program's window (a preview) asks
// nothing: the input there is that program's.

namespace parvell::show {

enum class InputKind {
    Key, // any key but Escape, modifiers included
    EscapeKey,
    Button,      // any mouse button pressed
    Wheel,       // either way, either axis
    PointerMove, // with where the pointer now is
};

struct Input {
    InputKind kind = InputKind::Key;
    // Where the pointer is, for PointerMove: in logical pixels on the whole
    // desktop, so that moves across several screens' windows are measured
    // from one origin.
    int x = 0;
    int y = 0;
};

class InputRules {
public:
    // FullScreen is the screensaver proper, which any sign of the user
    // ends. Window is a show or a message in an ordinary window, which the
    // user is looking at on purpose: only Escape closes it.
    enum class Surface { FullScreen, Window };

    explicit InputRules(Surface surface) : m_surface(surface) {}
    Surface surface() const { return m_surface; }

    // True when `input` ends the show. Window systems send a pointer move
    // of their own when a window appears under a pointer that never moved,
    // so the first move only says where the pointer is; a later one ends
    // the show once it is more than kMoveTolerance away from there.
    bool endsShow(const Input& input);
    // Where the pointer is as the show starts, when the window system can
    // say: moves are then measured from there, so that a first move the
    // window sees far from it (a quick move, or moves merged into one while
    // the show was starting) ends the show as any later one would.
    void pointerStartsAt(int x, int y);

    // How far the pointer may wander, in logical pixels, counted as the
    // horizontal plus the vertical distance: a bumped desk or a mouse that
    // drifts must not end the show.
    static constexpr int kMoveTolerance = 8;

private:
    Surface m_surface;
    bool m_haveOrigin = false;
    int m_originX = 0;
    int m_originY = 0;
};

} // namespace parvell::show
