#include "InputGuard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <optional>

namespace parvell::engine {

namespace {

using show::Input;
using show::InputKind;

// The rule's input for a Qt event; none for events the rule has no say in.
std::optional<Input> inputOf(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
        return Input{static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape
                         ? InputKind::EscapeKey
                         : InputKind::Key};
    case QEvent::MouseButtonPress:
        return Input{InputKind::Button};
    case QEvent::Wheel:
        return Input{InputKind::Wheel};
    case QEvent::MouseMove: {
        // Where on the desktop, so that moving from one screen's window to
        // another's is measured from one origin.
        const QPoint at = static_cast<const QMouseEvent&>(event).globalPosition().toPoint();
        return Input{InputKind::PointerMove, at.x(), at.y()};
    }
    default:
        return std::nullopt;
    }
}

} // namespace

InputGuard::InputGuard(Kind kind, int exitCode, QObject* parent)
    : QObject(parent), m_rules(kind == Kind::Screensaver ? show::InputRules::Surface::FullScreen
                                                         : show::InputRules::Surface::Window),
      m_exitCode(exitCode) {
    // The pointer is where the user left it as the show starts.
    if (kind == Kind::Screensaver) {
        const QPoint at = QCursor::pos();
        m_rules.pointerStartsAt(at.x(), at.y());
    }
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<Input> input = inputOf(*event);
    if (input && m_rules.endsShow(*input)) {
        QCoreApplication::exit(m_exitCode);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace parvell::engine
