// The shared tables of placement, captions and damaged files, run against
// the Linux engine on an X server of each test's own.
#include "ShowCases.h"
#include "ShowEngine.h"

#include "support/PrivateDisplay.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>

using namespace parvell::test;

namespace {

// Runs one engine process for table rows that are checked by functions taking a ShowEngine. Each
// row gets a fixture holding a display and an engine bound to it, and the test body only passes
// that engine and the row on. The engine must be started first; from then on its stderr gathers in
// one buffer, which is searched for the first-frame message.
class LinuxEngine : public ShowEngine {
public:
    explicit LinuxEngine(const PrivateDisplay& display) : m_display(display) {}
    ~LinuxEngine() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    parvell::show::EnginePlatform platform() const override {
        return parvell::show::EnginePlatform::Linux;
    }
    QString build(const QList<FixturePicture>& pictures, const TProjectOptions& options) override {
        return buildTestScreensaver(pictures, &options);
    }
    bool start(const QString& file) override {
        QProcessEnvironment env = m_display.environment();
        env.insert(QStringLiteral("PARVELL_ENGINE_STATS"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // waitForReadyRead() watches only the current read channel, so without this the wait for
        // the first picture would not wake on stderr.
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(file, {QStringLiteral("/s")});
        return m_process.waitForStarted(10000);
    }
    bool waitForFirstPicture() override {
        QDeadlineTimer deadline(30000);
        while (!said().contains("first frame fully in")) {
            // An engine that exits early ends the wait at once instead of using up the 30 seconds.
            if (!running() || deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(100);
        }
        return true;
    }
    QByteArray said() override {
        // Reading drains QProcess's buffer, so the text is kept here: repeated calls return
        // everything so far, and a message split between two reads is still found.
        m_said += m_process.readAllStandardError();
        return m_said;
    }
    bool running() override {
        // No event loop runs here; the zero wait lets QProcess notice an exit before its state is
        // read.
        m_process.waitForFinished(0);
        return m_process.state() == QProcess::Running;
    }
    QImage grab() override { return m_display.grab(); }
    bool hasWindowTitled(const char* title) override {
        return !m_display.xdotool({"search", "--name", title}).trimmed().isEmpty();
    }
    void pressKey() override { m_display.xdotool({"key", "space"}); }
    // -1 means either that the engine outlasted `ms` and was killed, or that it crashed.
    int exitStatus(int ms) override {
        if (!m_process.waitForFinished(ms)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            return -1;
        }
        said();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    const PrivateDisplay& m_display;
    QProcess m_process;
    QByteArray m_said;
};

// TEST_P pastes the suite name into identifiers, hence the aliases below.
template <class Row> class LinuxCases : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override { ASSERT_TRUE(m_display.ok()) << "Xvfb could not be started"; }

    PrivateDisplay m_display;
    // Declared after the display it refers to, so it is destroyed first, while the display still
    // exists.
    LinuxEngine m_engine{m_display};
};

using LinuxPlacement = LinuxCases<PlacementCase>;
using LinuxCaption = LinuxCases<CaptionCase>;
using LinuxDamage = LinuxCases<DamageCase>;

TEST_P(LinuxPlacement, FirstPictureLandsWhereTheTableSays) {
    runPlacementCase(m_engine, GetParam());
}

TEST_P(LinuxCaption, CaptionIsSeenAsTheTableSays) {
    runCaptionCase(m_engine, GetParam());
}

TEST_P(LinuxDamage, EngineDoesWhatTheTableSays) {
    runDamageCase(m_engine, GetParam());
}

// GoogleTest needs these names unique within a table, using only letters, digits and underscores.
const auto byName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Table, LinuxPlacement, ::testing::ValuesIn(placementCases()), byName);
INSTANTIATE_TEST_SUITE_P(Table, LinuxCaption, ::testing::ValuesIn(captionCases()), byName);
INSTANTIATE_TEST_SUITE_P(Table, LinuxDamage,
                         ::testing::ValuesIn(damageCasesFor(parvell::show::EnginePlatform::Linux)),
                         byName);

} // namespace
