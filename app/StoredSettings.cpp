#include "app/StoredSettings.h"

#include "project/uFileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <unistd.h>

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

// QSettings says only that writing failed, and keeps the old file whole. The
// system's reason comes from doing what it did: writing a new file of a
// settings file's size beside the old one (the probe is removed again).
QString whySettingsFailed(const QSettings& settings) {
    const QFileInfo info(settings.fileName());
    QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.settings-probe-XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    const QByteArray block(4096, ' ');
    const qint64 want = std::max<qint64>(info.size(), 0) + block.size();
    int error = 0;
    for (qint64 done = 0; done < want && error == 0;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n < 0)
            error = errno;
        else
            done += n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(pattern.constData());
    return error != 0 ? qt_error_string(error) : QStringLiteral("it could not be replaced");
}

// A value as it comes back from the file: every value we store is text.
QString storedForm(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Whether the settings file holds every value the settings object does.
bool writtenWhole(const QSettings& settings) {
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read under another name of the same file: QSettings shares what it
    // holds of a file among all objects of that name, and would answer
    // from memory.
    const QString sameFile = QStringLiteral("/proc/self/fd/%1").arg(file.handle());
    if (!QFileInfo::exists(sameFile))
        return true; // no way to tell without /proc
    const QSettings written(sameFile, settings.format());
    if (written.status() != QSettings::NoError)
        return false;
    const QString prefix =
        settings.group().isEmpty() ? QString() : settings.group() + QLatin1Char('/');
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys)
        if (storedForm(written.value(prefix + key)) != storedForm(settings.value(key)))
            return false;
    return true;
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
    // Qt's writer can take a file cut short by a full disk for written and
    // report no error, so what it wrote is read back, and the old file put
    // back when it does not hold every value.
    const QString fileName = settings.fileName();
    std::optional<QByteArray> before;
    if (QFile old(fileName); old.open(QIODevice::ReadOnly))
        before = old.readAll();
    settings.sync();
    if (settings.status() == QSettings::NoError && writtenWhole(settings))
        return;
    const QString why = whySettingsFailed(settings);
    if (settings.status() == QSettings::NoError) {
        try {
            if (before) {
                TFileReplacer old(fileName);
                old.write(*before);
                old.commit();
            } else {
                QFile::remove(fileName);
            }
        } catch (const std::exception&) {
            // The message below says the file could not be written.
        }
    }
    throw std::runtime_error(
        QStringLiteral("Cannot write the settings file %1: %2").arg(fileName, why).toStdString());
}
