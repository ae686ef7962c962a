#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace parvell::shell {

// Hand-offs to the desktop: opening a document and starting a program
// without waiting for it. Tests replace them (through a ScopedOverride of
// the slot) to see what would be started.
using UrlOpener = std::function<void(const QUrl& url)>;
using ProgramStarter = std::function<void(const QString& program, const QStringList& arguments)>;

UrlOpener& urlOpener();
ProgramStarter& programStarter();

inline void openUrl(const QUrl& url) {
    urlOpener()(url);
}
inline void startProgram(const QString& program, const QStringList& arguments) {
    programStarter()(program, arguments);
}

} // namespace parvell::shell
