/*
 * Watches the events of whatever object it is installed on and asks the event loop to quit on the
 * first input that counts for its kind. An event that ends the program is swallowed; others go on
 * to their receiver.
 */
#include "InputGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace parvell::engine {

InputGuard::InputGuard(Kind kind, int exitCode, QObject* parent)
    : QObject(parent), m_kind(kind), m_exitCode(exitCode) {}

void InputGuard::finish() {
    QCoreApplication::exit(m_exitCode);
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (m_kind == Kind::Screensaver ||
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            finish();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (m_kind == Kind::Screensaver) {
            finish();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_kind == Kind::Screensaver) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (!m_haveOrigin) {
                m_haveOrigin = true;
                m_origin = pos;
            } else if ((pos - m_origin).manhattanLength() > MoveTolerance) {
                // The origin never moves, so slow drift adds up. From (100, 100), a move to (105,
                // 103) is 8 and tolerated; (105, 104) is 9 and ends the program.
                finish();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace parvell::engine
