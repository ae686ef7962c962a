#include "app/StoredSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <stdexcept>

namespace {

enum StoredState { stateNormal = 0, stateMinimized = 1, stateMaximized = 2 };

QString groupFor(const QWidget* window) {
    const QString name = window->objectName();
    return name.isEmpty() ? QStringLiteral("Window") : name;
}

int readInt(const QSettings& settings, const QString& key, bool* ok) {
    return settings.value(key).toString().toInt(ok);
}

// Whether enough of the window's title strip lies on some screen for the
// user to see it and drag it.
bool reachable(const QRect& frame) {
    const QRect titleStrip(frame.left(), frame.top(), frame.width(), 24);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = titleStrip.intersected(screen->availableGeometry());
        if (shown.width() >= 48 && shown.height() >= 8)
            return true;
    }
    return false;
}

QPoint centredOnPrimary(const QSize& size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0};
    const QRect area = screen->availableGeometry();
    return area.center() - QPoint(size.width() / 2, size.height() / 2);
}

} // namespace

void restoreFormPlacement(QWidget* window) {
    QSettings settings;
    restoreFormPlacement(window, settings);
}

void restoreFormPlacement(QWidget* window, QSettings& settings) {
    settings.beginGroup(groupFor(window));
    bool leftOk = false, topOk = false, stateOk = false;
    const int left = readInt(settings, QStringLiteral("Left"), &leftOk);
    const int top = readInt(settings, QStringLiteral("Top"), &topOk);
    const int state = readInt(settings, QStringLiteral("State"), &stateOk);
    const QString focusName = settings.value(QStringLiteral("ActiveControl")).toString();
    settings.endGroup();

    if (leftOk && topOk) {
        const QPoint stored(left, top);
        // A screen may have gone since (a laptop off its dock): rather than
        // open where nobody can see it, the window goes back to the middle.
        const QSize frame = window->frameGeometry().size().expandedTo(window->size());
        window->move(reachable(QRect(stored, frame)) ? stored : centredOnPrimary(frame));
    }

    if (stateOk && state == stateMinimized)
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
    else if (stateOk && state == stateMaximized)
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) |
                               Qt::WindowMaximized);

    if (!focusName.isEmpty()) {
        auto* target = window->findChild<QWidget*>(focusName);
        if (target && target->isEnabled() && target->focusPolicy() != Qt::NoFocus &&
            target->isVisibleTo(window))
            target->setFocus(Qt::OtherFocusReason);
    }
}

void saveFormPlacement(QWidget* window) {
    QSettings settings;
    saveFormPlacement(window, settings);
}

void saveFormPlacement(QWidget* window, QSettings& settings) {
    const Qt::WindowStates states = window->windowState();
    const bool minimized = states.testFlag(Qt::WindowMinimized) ||
                           (QGuiApplication::applicationState() == Qt::ApplicationHidden);
    const bool maximized = states.testFlag(Qt::WindowMaximized);

    // A minimized or maximized window keeps the position it goes back to.
    QPoint position = window->pos();
    if ((minimized || maximized) && window->normalGeometry().isValid()) {
        const QPoint frameOffset = window->geometry().topLeft() - window->frameGeometry().topLeft();
        position = window->normalGeometry().topLeft() - frameOffset;
    }

    QString focusName;
    if (const QWidget* focused = window->focusWidget(); focused && focused != window)
        focusName = focused->objectName();

    settings.beginGroup(groupFor(window));
    settings.setValue(QStringLiteral("Left"), QString::number(position.x()));
    settings.setValue(QStringLiteral("Top"), QString::number(position.y()));
    settings.setValue(QStringLiteral("State"), QString::number(minimized   ? stateMinimized
                                                               : maximized ? stateMaximized
                                                                           : stateNormal));
    settings.setValue(QStringLiteral("ActiveControl"), focusName);
    settings.endGroup();
    syncSettings(settings);
}

void syncSettings(QSettings& settings) {
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error(QStringLiteral("Cannot write the settings file %1")
                                     .arg(settings.fileName())
                                     .toStdString());
}
