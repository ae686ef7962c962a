// The small widgets the main window and the wizard share, and the error report.
#include "support/Sandbox.h"
#include "support_gui/ScriptedDialogs.h"
#include "widgets/ColorButton.h"
#include "widgets/ErrorReport.h"
#include "widgets/FileNameEdit.h"
#include "widgets/GradientProgressBar.h"
#include "widgets/OptionControls.h"
#include "widgets/ScopedOverride.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <stdexcept>

using namespace parvell;
using parvell::test::ScriptedDialogs;

// Exercises the small widgets one at a time, without a main window: the override guard, error
// texts, option controls, colour button, file name field and progress bar. Where a dialog may
// open, a ScriptedDialogs is put in scope first; it records the messages and requests and hands
// out queued answers, and an empty queue acts as a cancel. List positions and colour numbers are
// checked exactly, because projects store them as plain numbers. The progress bar is judged by the
// pixels of a grabbed picture.
TEST(ScopedOverride, EachOverrideGivesBackWhatWasThereBeforeIt) {
    std::function<int()> slot = [] { return 1; };
    {
        ScopedOverride outer(slot, [] { return 2; });
        {
            // Scopes end in reverse order, so slot() goes from 3 back to 2 and then to 1.
            // Restoring a fixed default instead of the previous function would fail at the middle
            // step.
            ScopedOverride inner(slot, [] { return 3; });
            EXPECT_EQ(slot(), 3);
        }
        EXPECT_EQ(slot(), 2);
    }
    EXPECT_EQ(slot(), 1);

    // The dialogs seam alike: a script inside another hands the dialogs
    // back to the outer one when it ends.
    ScriptedDialogs outer;
    {
        ScriptedDialogs inner;
        dialogs::information(nullptr, "inner");
        EXPECT_EQ(inner.messages.size(), 1);
    }
    dialogs::information(nullptr, "outer");
    ASSERT_EQ(outer.messages.size(), 1);
    EXPECT_EQ(outer.messages[0].text, "outer");
}

TEST(ErrorReport, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    // The last character is compared with the full stop, code 46. Blank (32), "!" (33) and "-"
    // (45) come before it and get none; "/" (47), "5" (53) and the accented e (233) come after it
    // and do. An empty text stays empty.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"File access denied", "File access denied."},
        {"Ends with a stop.", "Ends with a stop."},
        {"Cannot open file ", "Cannot open file "}, // an empty path: ends in a blank
        {"Bang!", "Bang!"},
        {"Dash-", "Dash-"},
        {"Slash/", "Slash/."},
        {"Count 5", "Count 5."},
        {"Caf\xc3\xa9", "Caf\xc3\xa9."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorReportText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(ErrorReport, RunReportedShowsTheExceptionAsAnErrorBoxCaptionedWithTheTitle) {
    ScriptedDialogs dialogs;
    // The exception ends inside runReported: the caller sees only false, and the message box shows
    // the text with its full stop added.
    const bool ok = runReported(nullptr, [] { throw std::runtime_error("Cannot open file /x"); });
    EXPECT_FALSE(ok);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, "Parvell");
    EXPECT_EQ(dialogs.messages[0].text, "Cannot open file /x.");
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);

    // Success gives true and adds no message, so the count stays at the one from before.
    EXPECT_TRUE(runReported(nullptr, [] {}));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST(OptionControls, StartStateAndRanges) {
    TOptionControls c;
    const TProjectOptions o = c.options();
    EXPECT_FALSE(o.Center || o.AutoSize || o.Stretch || o.KeepAspect || o.Random);
    EXPECT_EQ(o.ShowSpeed, 10);
    // -1 means that no entry is selected, not even "None", which has a position of its own.
    EXPECT_EQ(o.Transition, -1);
    EXPECT_EQ(o.BGColor, 0);
    EXPECT_TRUE(o.Output.isEmpty());

    EXPECT_EQ(c.chkCenter->text(), "&Center Images Within Screen");
    EXPECT_EQ(c.chkAutoSize->text(), "&AutoSize Images To Fit Within Screen");
    EXPECT_EQ(c.chkStretch->text(), "Stretch Images To ScreenSize");
    EXPECT_EQ(c.chkKeepAspect->text(), "Keep Aspect Ratio");
    EXPECT_EQ(c.chkRandom->text(), "&Random Show Order");
    EXPECT_EQ(c.lblSpeed->text(), "Show &Speed");

    QSlider* s = c.tbShowSpeed;
    EXPECT_EQ(s->minimum(), 1);
    EXPECT_EQ(s->maximum(), 240);
    EXPECT_EQ(s->pageStep(), 10);
    EXPECT_EQ(s->tickInterval(), 2);
    EXPECT_EQ(s->tickPosition(), QSlider::TicksAbove);
    // One step past either end is held at the nearest limit: 0 becomes 1 and 241 becomes 240.
    s->setValue(0);
    EXPECT_EQ(s->value(), 1);
    s->setValue(241);
    EXPECT_EQ(s->value(), 240);

    // Every named control can be found by its name, as the wizard and
    // outside tests look them up.
    for (const char* name : {"chkCenter", "chkAutoSize", "chkStretch", "chkKeepAspect", "chkRandom",
                             "lblSpeed", "tbShowSpeed", "cboTransition", "btnBGColor"})
        EXPECT_NE(c.findChild<QWidget*>(name), nullptr) << name;
}

// The numbers 1 to 127, one repeat, "Random" and "None" make 130. Up to position 67 the number is
// the position plus one; from the second 68 on, number and position agree. Removing the repeat
// would shift the meaning of each later position in stored projects.
TEST(OptionControls, TransitionListHas130EntriesWithSixtyEightTwice) {
    TOptionControls c;
    QComboBox* cbo = c.cboTransition;
    ASSERT_EQ(cbo->count(), 130);
    EXPECT_EQ(cbo->currentIndex(), -1);
    EXPECT_EQ(cbo->itemText(0), "Image Transition 1");
    EXPECT_EQ(cbo->itemText(66), "Image Transition 67");
    EXPECT_EQ(cbo->itemText(67), "Image Transition 68");
    EXPECT_EQ(cbo->itemText(68), "Image Transition 68");
    EXPECT_EQ(cbo->itemText(69), "Image Transition 69");
    EXPECT_EQ(cbo->itemText(127), "Image Transition 127");
    EXPECT_EQ(cbo->itemText(128), "Random");
    EXPECT_EQ(cbo->itemText(129), "None");
    EXPECT_EQ(TOptionControls::transitionNames().size(), 130);
}

TEST(OptionControls, TransitionReadsThePositionOrMinusOne) {
    TOptionControls c;
    QComboBox* cbo = c.cboTransition;
    // Both entries have the same text, so a lookup by text would find 67. The position itself has
    // to be read to get 68.
    cbo->setCurrentIndex(68); // the second "Image Transition 68"
    EXPECT_EQ(c.transition(), 68);
    cbo->setCurrentIndex(129);
    EXPECT_EQ(c.transition(), 129);
    // Typed text counts when it names an entry, whatever its letter case.
    cbo->setEditText("image transition 5");
    // Number 5 lies before the repeated entry, so its position is one less.
    EXPECT_EQ(c.transition(), 4);
    cbo->setEditText("Fade to grey");
    EXPECT_EQ(c.transition(), -1);
    cbo->setEditText("");
    EXPECT_EQ(c.transition(), -1);
    // Enter on a typed text never adds an entry: positions are stored.
    cbo->setEditText("Fade to grey");
    // An editable QComboBox appends entered text by default, which would make the count 131 here.
    QTest::keyClick(cbo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(cbo->count(), 130);
}

TEST(OptionControls, SetOptionsHoldsValuesInRangeAndRoundTrips) {
    TOptionControls c;
    TProjectOptions in;
    // The option controls have no field for the output name, so it must come back empty below.
    in.Output = "ignored.scr";
    in.Center = true;
    in.KeepAspect = true;
    in.ShowSpeed = 37;
    in.Transition = 68;
    // The fifth palette colour, (191, 215, 191): 191 + 215 * 256 + 191 * 65536.
    in.BGColor = 12572607;
    c.setOptions(in);
    TProjectOptions out = c.options();
    EXPECT_TRUE(out.Center);
    EXPECT_FALSE(out.AutoSize);
    EXPECT_FALSE(out.Stretch);
    EXPECT_TRUE(out.KeepAspect);
    EXPECT_FALSE(out.Random);
    EXPECT_EQ(out.ShowSpeed, 37);
    EXPECT_EQ(out.Transition, 68);
    EXPECT_EQ(out.BGColor, 12572607);
    EXPECT_TRUE(out.Output.isEmpty());

    // Speed is held at the nearest end of 1 to 240, but a transition outside 0 to 129 becomes -1
    // instead of the nearest entry: 130, the first position past the list, selects nothing.
    const struct {
        qint32 speed, wantSpeed, transition, wantTransition;
    } cases[] = {
        {500, 240, 200, -1}, {0, 1, -1, -1}, {-7, 1, 130, -1}, {240, 240, 0, 0}, {1, 1, 129, 129}};
    for (const auto& k : cases) {
        // Starts from transition 68 each time, so a -1 result shows that the old selection was
        // really cleared.
        c.setOptions(in); // something selected before
        TProjectOptions o;
        o.ShowSpeed = k.speed;
        o.Transition = k.transition;
        c.setOptions(o);
        EXPECT_EQ(c.options().ShowSpeed, k.wantSpeed) << k.speed;
        EXPECT_EQ(c.options().Transition, k.wantTransition) << k.transition;
    }
}

TEST(ColorButton, PaletteHoldsTheTwentyColoursInOrder) {
    const int rgb[20][3] = {{255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
                            {191, 215, 191}, {0, 0, 0},       {127, 0, 0},     {0, 127, 0},
                            {0, 0, 127},     {159, 191, 239}, {191, 191, 191}, {255, 255, 0},
                            {0, 255, 255},   {255, 0, 255},   {255, 247, 239}, {127, 127, 127},
                            {127, 127, 0},   {0, 127, 127},   {127, 0, 127},   {159, 159, 159}};
    // Both directions are checked for each entry, so the colour and its stored number must convert
    // into each other without loss.
    for (int i = 0; i < 20; ++i) {
        const QColor c = colorFromValue(TColorButton::kPalette[i]);
        EXPECT_EQ(c, QColor(rgb[i][0], rgb[i][1], rgb[i][2])) << i;
        EXPECT_EQ(valueFromColor(c), TColorButton::kPalette[i]) << i;
    }
    EXPECT_EQ(TColorButton::kPalette[1], 255); // red in the low byte
}

TEST(ColorButton, PaletteCellAndOtherSetTheColour) {
    ScriptedDialogs dialogs;
    TColorButton b;
    QSignalSpy changed(&b, &TColorButton::colorChanged);
    // The number in the cell's name is its palette index, counted from 0. Cell 8 is (0, 0, 127),
    // and 127 * 65536 gives 8323072.
    auto* cell = b.paletteMenu()->findChild<QToolButton*>("paletteColor8");
    ASSERT_NE(cell, nullptr);
    cell->click();
    EXPECT_EQ(b.colorValue(), 8323072); // (0, 0, 127)
    EXPECT_EQ(changed.size(), 1);

    auto* other = b.paletteMenu()->findChild<QPushButton*>("btnOther");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(), "&Other");
    // Only one answer is queued: the first click on the button uses it up, and the second finds
    // none and must leave the colour alone.
    dialogs.colorAnswers.enqueue(QColor(1, 2, 3));
    other->click();
    EXPECT_EQ(b.colorValue(), 1 + 2 * 256 + 3 * 65536);
    other->click(); // cancelled
    EXPECT_EQ(b.colorValue(), 1 + 2 * 256 + 3 * 65536);

    // A value from a file is kept as it came, so saving writes it back.
    b.setColorValue(-5);
    // No mix of red, green and blue from 0 to 255 gives a negative number, so a value rebuilt from
    // a colour could not pass here.
    EXPECT_EQ(b.colorValue(), -5);
}

TEST(FileNameEdit, QuotesNamesWithBlanksAndRefusesInvalidOnes) {
    TFileNameEdit e;
    e.setFileName("/shows/my show.scr");
    // The quotes belong to the shown text only; fileName() takes them off again.
    EXPECT_EQ(e.text(), "\"/shows/my show.scr\"");
    EXPECT_EQ(e.fileName(), "/shows/my show.scr");

    e.setFileName("/shows/plain.scr");
    EXPECT_EQ(e.text(), "/shows/plain.scr");

    // A quote inside a name is refused, although the field itself puts quotes around names with
    // blanks.
    for (const char* bad : {"a<b.scr", "a>b.scr", "a|b.scr", "a[1].scr", "say\"hi.scr"}) {
        try {
            e.setFileName(bad);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::exception& ex) {
            EXPECT_EQ(QString::fromUtf8(ex.what()),
                      QStringLiteral("Invalid file name - %1").arg(bad));
        }
        // The name has to be checked before the field changes, so the last good text survives a
        // refusal.
        EXPECT_EQ(e.text(), "/shows/plain.scr") << bad;
    }

    e.setFileName("");
    EXPECT_EQ(e.text(), "");
    // setText() goes past the checks of setFileName(), as typing does, and fileName() trims the
    // blanks at both ends.
    e.setText("   spaced.scr  ");
    EXPECT_EQ(e.fileName(), "spaced.scr");
}

TEST(FileNameEdit, BrowsePutsTheChosenNameInQuotedAndKeepsTextOnCancel) {
    ScriptedDialogs dialogs;
    TFileNameEdit e;
    // This still names the namespace: before "::" only namespaces and types are looked up, so the
    // local object of the same name does not hide it.
    dialogs::FileRequest request;
    request.filter = "ScreenSaver Files (*.scr)";
    request.defaultSuffix = "scr";
    request.confirmOverwrite = true;
    e.setBrowseRequest(request);
    e.setText("old.scr");

    e.browse(); // nothing queued: cancelled
    EXPECT_EQ(e.text(), "old.scr");
    // The request is recorded even when the answer is a cancel, which lets the test see what the
    // dialog was asked for.
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].filter, "ScreenSaver Files (*.scr)");
    EXPECT_EQ(dialogs.saveRequests[0].defaultSuffix, "scr");
    EXPECT_TRUE(dialogs.saveRequests[0].confirmOverwrite);

    dialogs.saveAnswers.enqueue("/home/me/my show.scr");
    e.browseButton()->click();
    EXPECT_EQ(e.text(), "\"/home/me/my show.scr\"");

    // A chosen name no file may have is reported and the text stays.
    dialogs.saveAnswers.enqueue("/home/me/a|b.scr");
    // setFileName() throws for such a name, but browse() lets nothing out: the error arrives as a
    // message, with the full stop that error texts get.
    e.browse();
    EXPECT_EQ(e.text(), "\"/home/me/my show.scr\"");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Invalid file name - /home/me/a|b.scr.");
}

TEST(GradientProgressBar, IgnoresValuesOutsideTheRangeAndDrawsTheGradient) {
    TGradientProgressBar bar;
    bar.resize(200, 16);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.value(), 0);
    bar.setPosition(40);
    // Values outside the range are dropped, not held at the nearest end: otherwise the bar would
    // now stand at 0 or 100 instead of 40.
    bar.setPosition(-1);
    bar.setPosition(101);
    EXPECT_EQ(bar.value(), 40);

    bar.setPosition(100);
    const QImage full = bar.grab().toImage();
    // Black at the start of the gradient, navy at its end.
    const QColor left = full.pixelColor(3, 3);
    // Mirrors the left probe: 3 pixels in from the last column, 199. The limits are loose because
    // neither probe sits exactly at an end of the gradient.
    const QColor right = full.pixelColor(196, 3);
    EXPECT_LT(left.blue(), 20);
    EXPECT_GT(right.blue(), 100);
    EXPECT_LT(right.red(), 20);

    bar.setPosition(0);
    const QImage empty = bar.grab().toImage();
    // At 0 nothing is filled, so the same spot shows the plain background colour.
    EXPECT_EQ(empty.pixelColor(3, 3), bar.palette().color(QPalette::Button));
}

TEST(GradientProgressBar, PercentageReadsOnTheLightUnfilledPart) {
    TGradientProgressBar bar;
    // The lightest background a theme may give: white text alone would
    // vanish on it.
    QPalette light = bar.palette();
    // 230 lies between the two limits used below, so the background counts neither as white (above
    // 245) nor as dark (lightness below 60), and only the text is counted.
    light.setColor(QPalette::Button, QColor(230, 230, 230));
    bar.setPalette(light);
    QFont font = bar.font();
    font.setPixelSize(14);
    bar.setFont(font);
    bar.resize(200, 24);
    // 20 percent of 200 pixels fills up to about x 40. The scan from 60 to 139 therefore sees only
    // the unfilled part around the centre, 100.
    bar.setPosition(20);
    const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The text sits in the middle, well right of the filled fifth.
    int white = 0;
    int dark = 0;
    // Two rows at the top and bottom are left out, so the edge of the bar is not counted as text.
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 60; x < 140; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 245 && c.green() > 245 && c.blue() > 245)
                ++white;
            else if (c.lightness() < 60)
                ++dark;
        }
    }
    // Both shades are required: the white text needs dark pixels with it to be readable on a light
    // background.
    EXPECT_GT(white, 5);
    EXPECT_GT(dark, 5);
    // Nothing of the text strays left of the centre span into the filled part.
    EXPECT_EQ(image.pixelColor(50, 12), QColor(230, 230, 230));
}
