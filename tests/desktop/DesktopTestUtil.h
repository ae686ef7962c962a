#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace parvell::test {

struct RunResult {
    int exitCode = -1;
    QByteArray out, err;
};

// Runs a program to the end (30 s at most); a program that cannot be started
// gives exit code -1 and the reason in err.
RunResult runProgram(const QString& program, const QStringList& args,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// An executable shell script at path (folders made as needed).
void writeScript(const QString& path, const QByteArray& body);

} // namespace parvell::test
