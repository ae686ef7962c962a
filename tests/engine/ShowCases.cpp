#include "ShowCases.h"

#include "CasePictures.h"
#include "ScreenChecks.h"

#include "cases/DamagedCopy.h"
#include "support/Sandbox.h"

#include <showcore/EngineTexts.h>

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace parvell::test {

namespace {

// How long an engine may take to go once it is told to: wide enough for a
// sanitizer build or Wine on a loaded machine.
constexpr int kQuitMs = 30000;
// A message goes by itself after a few seconds.
constexpr int kMessageGoneMs = 60000;

// One picture held for a minute: nothing moves while the screen is
// looked at.
TProjectOptions caseOptions() {
    TProjectOptions o;
    o.BGColor = optionColor(toColor(colours::background));
    o.ShowSpeed = 60;
    o.Transition = 129; // plain cuts
    return o;
}

TCaptionKind projectKind(show::CaptionKind kind) {
    switch (kind) {
    case show::CaptionKind::Name:
        return TCaptionKind::Name;
    case show::CaptionKind::Date:
        return TCaptionKind::Date;
    case show::CaptionKind::None:
        break;
    }
    return TCaptionKind::None;
}

std::string saidText(ShowEngine& engine) {
    return engine.said().toStdString();
}

void endWithKey(ShowEngine& engine) {
    engine.pressKey();
    EXPECT_EQ(engine.exitStatus(kQuitMs), 0) << saidText(engine);
}

// Waits until the engine has said every one of `words`, or `giveUp`
// (when not empty), or has ended, or a wide deadline has passed.
void waitForWords(ShowEngine& engine, const std::vector<std::string>& words,
                  const QByteArray& giveUp = {}) {
    QDeadlineTimer deadline(30000);
    const auto done = [&] {
        const QByteArray said = engine.said();
        if (!giveUp.isEmpty() && said.contains(giveUp))
            return true;
        for (const std::string& w : words)
            if (!said.contains(QByteArray::fromStdString(w)))
                return false;
        return true;
    };
    while (!done() && engine.running() && !deadline.hasExpired())
        QThread::msleep(50);
}

// Waits until the engine has a window titled `title` (true), or has ended,
// or a wide deadline has passed.
bool waitForWindow(ShowEngine& engine, const char* title) {
    QDeadlineTimer deadline(30000);
    while (!engine.hasWindowTitled(title)) {
        if (!engine.running() || deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

} // namespace

void runPlacementCase(ShowEngine& engine, const PlacementCase& c) {
    TProjectOptions o = caseOptions();
    o.Center = c.options.center;
    o.AutoSize = c.options.autoSize;
    o.Stretch = c.options.stretch;
    o.KeepAspect = c.options.keepAspect;
    o.Fill = c.options.fill;
    const QString file = engine.build({quarteredPicture("quartered.png", c.picture)}, o);
    ASSERT_TRUE(engine.start(file)) << saidText(engine);
    ASSERT_TRUE(engine.waitForFirstPicture()) << saidText(engine);
    const QImage screen =
        grabUntil(engine, [&c](const QImage& s) { return bool(showsPlacement(s, c)); });
    EXPECT_TRUE(showsPlacement(screen, c));
    endWithKey(engine);
}

void runCaptionCase(ShowEngine& engine, const CaptionCase& c) {
    TProjectOptions o = caseOptions();
    o.Stretch = true;
    o.Captions = projectKind(c.captions);
    const QString file = engine.build({captionPicture(c)}, o);
    ASSERT_TRUE(engine.start(file)) << saidText(engine);
    ASSERT_TRUE(engine.waitForFirstPicture()) << saidText(engine);
    const QImage screen =
        grabUntil(engine, [&c](const QImage& s) { return bool(showsCaption(s, c)); });
    EXPECT_TRUE(showsCaption(screen, c));
    endWithKey(engine);
}

void runDamageCase(ShowEngine& engine, const DamageCase& c) {
    using Found = DamageCase::Found;
    TProjectOptions o = caseOptions();
    o.Stretch = true;
    const QColor red = toColor(colours::red), blue = toColor(colours::blue);
    const QString good = engine.build(
        {solidPicture("red.bmp", {64, 48}, red), solidPicture("blue.bmp", {64, 48}, blue)}, o);
    const QString bad = freshDir("bad") + "/bad.scr";
    ASSERT_TRUE(writeDamagedCopy(good, c, bad));
    ASSERT_TRUE(engine.start(bad)) << saidText(engine);

    // The reader's words say what is wrong, and of damage, in which file.
    std::vector<std::string> words = c.said;
    if (c.found != Found::Skipped) {
        words.push_back("bad.scr");
        words.push_back(damageWords(c.found, engine.platform()));
    }
    // Damage found at once stops the engine before its show opens.
    const QByteArray opened = "archive opened";
    waitForWords(engine, words, c.found == Found::AtOpen ? opened : QByteArray());
    const QByteArray said = engine.said();
    ASSERT_EQ(said.contains(opened), c.found != Found::AtOpen) << said.toStdString();
    for (const std::string& w : words)
        EXPECT_TRUE(said.contains(QByteArray::fromStdString(w)))
            << "no \"" << w << "\" in what the engine said:\n"
            << said.toStdString();

    if (c.found == Found::Skipped) {
        ASSERT_TRUE(engine.waitForFirstPicture()) << saidText(engine);
        const auto redScreen = [&red](const QImage& s) {
            return nearColor(s.pixelColor(100, 100), red) &&
                   nearColor(s.pixelColor(1820, 980), red);
        };
        EXPECT_TRUE(redScreen(grabUntil(engine, redScreen))) << "the show did not go on";
        endWithKey(engine);
        return;
    }
    // While it lasts, the screen carries a message instead of the pictures,
    // and the engine's windows go by its title.
    EXPECT_TRUE(waitForWindow(engine, show::kEngineTitle))
        << "no window titled " << show::kEngineTitle;
    const QImage screen = grabUntil(engine, [&](const QImage& s) {
        return bool(showsMessage(s, {red, blue}));
    });
    EXPECT_TRUE(showsMessage(screen, {red, blue}));
    // However the message goes, the engine says it failed.
    if (c.dismissed == DamageCase::Dismissed::ByKey) {
        ASSERT_TRUE(engine.running()) << "the message should stay a moment\n" << saidText(engine);
        engine.pressKey();
        EXPECT_EQ(engine.exitStatus(kQuitMs), 1) << saidText(engine);
    } else {
        EXPECT_EQ(engine.exitStatus(kMessageGoneMs), 1) << saidText(engine);
    }
}

} // namespace parvell::test
