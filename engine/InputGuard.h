#pragma once

#include <QObject>
#include <QPoint>

namespace parvell::engine {

// Ends the program when the user does something: in screensaver mode any
// key, click or mouse move of more than a few pixels (the first move is
// ignored, since window systems send one when a window appears under the
// pointer); in window mode only Escape.
class InputGuard : public QObject {
    Q_OBJECT
public:
    enum class Kind { Screensaver, Window };
    explicit InputGuard(Kind kind, int exitCode = 0, QObject* parent = nullptr);

    // The status the program ends with when the user ends it.
    void setExitCode(int code) { m_exitCode = code; }

    // How far the pointer may wander, in logical pixels.
    static constexpr int MoveTolerance = 8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();

    Kind m_kind;
    int m_exitCode;
    bool m_haveOrigin = false;
    QPoint m_origin;
};

} // namespace parvell::engine
