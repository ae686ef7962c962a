#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace parvell::shell {

// Hand-offs to the desktop: opening a document, finding a program and
// starting one without waiting for it. Tests replace them (through a ScopedOverride of
// the slot) to see what would be started.
using UrlOpener = std::function<void(const QUrl& url)>;
using ProgramStarter = std::function<void(const QString& program, const QStringList& arguments)>;
// The full path of a program found on the search path; empty when it is
// not installed.
using ProgramFinder = std::function<QString(const QString& name)>;

UrlOpener& urlOpener();
ProgramStarter& programStarter();
ProgramFinder& programFinder();

inline void openUrl(const QUrl& url) {
    urlOpener()(url);
}
inline void startProgram(const QString& program, const QStringList& arguments) {
    programStarter()(program, arguments);
}
inline QString findProgram(const QString& name) {
    return programFinder()(name);
}

} // namespace parvell::shell
