// The shared tables of placement, captions and damaged files, run against
// the Windows engine under Wine, on the session's own X server.
#include "WineSession.h"
#include "WineShow.h"

#include "engine/ShowCases.h"
#include "engine/ShowEngine.h"
#include "support/Sandbox.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace parvell::test;

namespace {

// Adapts the Windows engine under Wine to the interface the shared case runners drive. What the
// engine says is read from its trace file, and what it shows is read from the session's screen.
class WineEngine : public ShowEngine {
public:
    explicit WineEngine(WineSession& wine)
        : m_wine(wine), m_trace(freshDir(QStringLiteral("trace")) + QStringLiteral("/trace.txt")) {}
    // A case can end while the show is still up, so the engine is killed here, with at most ten
    // seconds' wait for it to go.
    ~WineEngine() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    parvell::show::EnginePlatform platform() const override {
        return parvell::show::EnginePlatform::Windows;
    }
    QString build(const QList<FixturePicture>& pictures, const TProjectOptions& options) override {
        return buildWindowsScreensaver(pictures, options);
    }
    bool start(const QString& file) override {
        m_wine.start(m_process, file, {QStringLiteral("/s")}, m_trace);
        return m_process.state() == QProcess::Running;
    }
    bool waitForFirstPicture() override {
        return waitForTrace(m_trace, "first picture whole", &m_process);
    }
    // The engine says everything in its trace; Wine's own words are not
    // the engine's.
    QByteArray said() override { return readTrace(m_trace); }
    // The zero wait lets QProcess notice an exit without blocking; with no event loop turning
    // here, state() could otherwise stay at Running after the engine has gone.
    bool running() override {
        m_process.waitForFinished(0);
        return m_process.state() == QProcess::Running;
    }
    QImage grab() override { return m_wine.grab(); }
    bool hasWindowTitled(const char* title) override {
        return m_wine.windowNamed(QString::fromUtf8(title)) != 0;
    }
    void pressKey() override { m_wine.xdotool({QStringLiteral("key"), QStringLiteral("a")}); }
    // An engine still up after `ms` milliseconds is killed and reported as -1; otherwise the
    // status is worked out from both the process and the trace.
    int exitStatus(int ms) override {
        if (!waitForExit(m_process, ms)) {
            m_process.kill();
            m_process.waitForFinished(10000);
            return -1;
        }
        return engineExitCode(m_process, m_trace);
    }

private:
    WineSession& m_wine;
    QProcess m_process;
    QString m_trace;
};

// One fixture for all three tables, differing only in the row type. GoogleTest makes a new fixture
// for each row, so no engine process or trace path carries over in m_engine.
template <class Row> class WineCases : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        QString why;
        WineSession* wine = WineSession::get(&why);
        if (!wine)
            GTEST_SKIP() << "Wine is unavailable: " << why.toStdString();
        // Reached only with a session: GTEST_SKIP returns from SetUp, leaving m_engine null, and
        // GoogleTest then does not run the test body that dereferences it.
        m_engine = std::make_unique<WineEngine>(*wine);
    }

    std::unique_ptr<WineEngine> m_engine;
};

using WinePlacement = WineCases<PlacementCase>;
using WineCaption = WineCases<CaptionCase>;
using WineDamage = WineCases<DamageCase>;

TEST_P(WinePlacement, FirstPictureLandsWhereTheTableSays) {
    runPlacementCase(*m_engine, GetParam());
}

TEST_P(WineCaption, CaptionIsSeenAsTheTableSays) {
    runCaptionCase(*m_engine, GetParam());
}

TEST_P(WineDamage, EngineDoesWhatTheTableSays) {
    runDamageCase(*m_engine, GetParam());
}

// Row names become test names, so within a table they must be unique and hold only letters, digits
// and underscores.
const auto byName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Table, WinePlacement, ::testing::ValuesIn(placementCases()), byName);
INSTANTIATE_TEST_SUITE_P(Table, WineCaption, ::testing::ValuesIn(captionCases()), byName);
// Unlike the other two tables, this one is asked for by platform.
INSTANTIATE_TEST_SUITE_P(
    Table, WineDamage, ::testing::ValuesIn(damageCasesFor(parvell::show::EnginePlatform::Windows)),
    byName);

} // namespace
