/*
 * Helpers that start a child process, collect its output and exit code, and write shell scripts
 * for such children to run. A child gets ten seconds to start and thirty to finish, after which it
 * is killed and reaped.
 */
#include "DesktopTestUtil.h"

#include "support/Sandbox.h"

#include <QFile>
#include <QProcess>

namespace parvell::test {

RunResult runProgram(const QString& program, const QStringList& args,
                     const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString().toUtf8();
        return r;
    }
    // A child that reads its input sees end of file at once instead of waiting until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    // A crash has no usable exit code, so it gives -1 like a failed start.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

void writeScript(const QString& path, const QByteArray& body) {
    writeFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup |
                                    QFile::ExeOther);
}

} // namespace parvell::test
