/*
 * Makes small screensavers for tests and starts them on a private display. Pictures are encoded in
 * memory, written to a fresh directory and passed to the real build, whose output path goes to the
 * caller. Starting one switches on the engine's statistics, because their text on stderr is what
 * tells the wait that the first picture is fully in. What the wait reads is kept on the process
 * object for later calls.
 */
#include "ScreensaverFixture.h"

#include "support/Sandbox.h"

#include <project/BuildScreensaver.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace parvell::test {

FixturePicture solidPicture(const QString& name, const QSize& size, const QColor& color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The text after the last dot picks the encoder, so "red.bmp" is saved as "BMP".
    const QString format = name.section(QLatin1Char('.'), -1).toUpper();
    image.save(&buffer, format.toLatin1().constData(), 95);
    return {name, bytes};
}

QString engineFile() {
    // The environment variable, when set and not empty, wins over the directory compiled in.
    QString dir = qEnvironmentVariable("PARVELL_BIN_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(PARVELL_BIN_DIR);
    return dir + QStringLiteral("/stub.bin");
}

QString buildTestScreensaver(const QList<FixturePicture>& pictures, const TProjectOptions* options,
                             const QStringList& extraOptions, const QString& engine) {
    const QString dir = freshDir(QStringLiteral("show"));
    QStringList paths;
    int missing = 0;
    for (const auto& p : pictures) {
        const QString path = dir + QStringLiteral("/pictures/") + p.name;
        // Only null bytes count as missing; empty but non-null bytes still make a file.
        if (p.bytes.isNull())
            ++missing; // listed, but not there: the build leaves it out
        else
            writeFile(path, p.bytes);
        paths << path;
    }
    TBuildRequest request;
    request.Paths = paths;
    request.StubFileName = engine;
    request.OutputName = dir + QStringLiteral("/show.scr");
    if (options) {
        request.ProjectFileName = dir + QStringLiteral("/show.pvpr");
        WriteProjectFile(request.ProjectFileName, paths, *options);
        if (!extraOptions.isEmpty()) {
            QByteArray text = readFile(request.ProjectFileName);
            const qsizetype at = text.indexOf("[Options]");
            EXPECT_GE(at, 0);
            const qsizetype lineEnd = text.indexOf('\n', at);
            // The added lines take the line ending of the section's own line: "A=1" and "B=2" go
            // in as "A=1\r\nB=2\r\n" after a CRLF, directly below the heading.
            const QByteArray eol = text.mid(lineEnd - 1, 1) == "\r" ? "\r\n" : "\n";
            text.insert(lineEnd + 1, extraOptions.join(QString::fromLatin1(eol)).toUtf8() + eol);
            writeFile(request.ProjectFileName, text);
        }
    }
    const TBuildResult result = BuildScreensaver(request);
    EXPECT_TRUE(result.Built) << result.Report.toStdString();
    // A picture dropped for any other reason makes the count differ and fails the test. These
    // checks don't stop the function, so a path is returned even then.
    EXPECT_EQ(result.LeftOut.size(), missing) << result.LeftOut.join(' ').toStdString();
    return result.OutputFileName;
}

bool startAndWaitForFirstFrame(QProcess& process, const PrivateDisplay& display,
                               const QString& file, const QStringList& args, int timeoutMs) {
    QProcessEnvironment env = display.environment();
    env.insert(QStringLiteral("PARVELL_ENGINE_STATS"), QStringLiteral("1"));
    // Inserted last, the process's own variables replace the display's, and the statistics switch
    // too, where names clash.
    if (!process.processEnvironment().isEmpty())
        for (const QString& key : process.processEnvironment().keys())
            env.insert(key, process.processEnvironment().value(key));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(file, args);
    if (!process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    QByteArray seen;
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running)
            return false;
        // Waiting at most 100 ms a round keeps the deadline and the process's state checked while
        // the engine is silent.
        process.waitForReadyRead(100);
        // Output is gathered before it is searched, since the awaited words may arrive split over
        // two reads. Reading drains the process, so the property is updated every round, ahead of
        // each later return.
        seen += process.readAllStandardError();
        process.setProperty("stderrSeen", seen);
        // The first picture fades in from the background; the tests look at
        // it once it is all there.
        if (seen.contains("first frame fully in")) {
            // Let the X server finish what the GL driver handed it.
            QThread::msleep(300);
            return true;
        }
    }
    // Whatever it said is the first clue to why it never got there.
    std::fprintf(stderr, "no first frame within %d ms; the engine said:\n%s\n", timeoutMs,
                 seen.constData());
    // The engine is still running here, so a debugger can attach and print every thread's stack;
    // this may add up to a minute to the timeout.
    if (qEnvironmentVariableIsSet("PARVELL_DEBUG_HANG")) {
        QProcess gdb;
        gdb.start("gdb", {"-p", QString::number(process.processId()), "-batch", "-ex",
                          "thread apply all bt"});
        gdb.waitForFinished(60000);
        std::fprintf(stderr, "%s\n", gdb.readAllStandardOutput().constData());
    }
    return false;
}

QByteArray allStandardError(QProcess& process) {
    // The newly read part isn't added to the property, so a second call gives the wait's part plus
    // only what came since.
    return process.property("stderrSeen").toByteArray() + process.readAllStandardError();
}

bool nearColor(const QColor& a, const QColor& b, int tolerance) {
    // Each channel is compared alone and the limit is included: with 12, 200 matches 212 but not
    // 213. Alpha is ignored.
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

qint32 optionColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace parvell::test
