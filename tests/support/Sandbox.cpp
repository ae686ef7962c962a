#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace parvell::test {

namespace {
std::unique_ptr<QTemporaryDir>& root() {
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
std::atomic<int> counter{0};
} // namespace

void initSandbox() {
    root() = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/parvell-test-XXXXXX");
    if (!root()->isValid())
        qFatal("cannot create the test sandbox");
    const QString base = root()->path();
    const struct {
        const char* var;
        const char* sub;
    } folders[] = {{"HOME", "home"},
                   {"XDG_CONFIG_HOME", "home/.config"},
                   {"XDG_DATA_HOME", "home/.local/share"},
                   {"XDG_CACHE_HOME", "home/.cache"},
                   {"XDG_STATE_HOME", "home/.local/state"},
                   {"XDG_RUNTIME_DIR", "runtime"},
                   {"TMPDIR", "tmp"}};
    for (const auto& f : folders) {
        const QString path = base + "/" + f.sub;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(f.var, QFile::encodeName(path));
    }
    // Desktop-specific behaviour must come from the test, not from the session
    // that happens to run it.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DESKTOP_SESSION");
    qunsetenv("XSCREENSAVER_WINDOW");
    // No session bus either. Without an address libdbus would start one
    // through the X server, and that can stall a program's first event
    // loop for good on a busy machine; a socket that is not there fails at
    // once.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            QFile::encodeName(QStringLiteral("unix:path=%1/runtime/no-session-bus").arg(base)));
}

void cleanupSandbox() {
    root().reset();
}

QString sandboxDir() {
    return root()->path();
}

QString freshDir(const QString& hint) {
    const QString path =
        QStringLiteral("%1/work/%2-%3").arg(sandboxDir(), hint).arg(counter.fetch_add(1));
    if (!QDir().mkpath(path))
        ADD_FAILURE() << "cannot create " << path.toStdString();
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

} // namespace parvell::test
