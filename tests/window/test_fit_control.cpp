// The "Fit pictures to screens up to" control on the Options page: bound to
// the project's FitPictures option and handed to Compile.
#include "WindowFixture.h"

#include "app/FitPicturesControl.h"
#include "archive/ArchiveReaderQt.h"
#include "fitting/FitPictures.h"
#include "widgets/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTabWidget>

using namespace parvell;
using parvell::test::WindowTest;

// The accessors go through `window` at each call and keep no pointer, so they still find the right
// widgets after a test has called recreateWindow().
class FitControl : public WindowTest {
protected:
    TFitPicturesControl* fit() const { return window->fitControl(); }
    QCheckBox* box() const { return window->findChild<QCheckBox*>("chkFitPictures"); }
    QComboBox* sizes() const { return window->findChild<QComboBox*>("cboFitPictures"); }
};

TEST_F(FitControl, StartsOffWithTheThreeScreenSizes) {
    ASSERT_TRUE(box() && sizes());
    EXPECT_EQ(box()->text(), "F&it pictures to screens");
    EXPECT_EQ(window->findChild<QLabel*>("lblFitPictures")->text(), "up to");
    EXPECT_FALSE(box()->isChecked());
    EXPECT_FALSE(sizes()->isEnabled());
    QStringList items;
    for (int i = 0; i < sizes()->count(); ++i)
        items << sizes()->itemText(i);
    EXPECT_EQ(items, QStringList({"1920x1080", "2560x1440", "3840x2160"}));
    // With the box unticked the option is a default QSize, which is (-1, -1) and so invalid, not
    // the size that the disabled list still shows.
    EXPECT_EQ(window->currentOptions().FitPictures, QSize());

    box()->setChecked(true);
    EXPECT_TRUE(sizes()->isEnabled());
    EXPECT_EQ(window->currentOptions().FitPictures, QSize(1920, 1080));
}

TEST_F(FitControl, SaveAndLoadCarryTheSize) {
    const QString a = picture("a.jpg");
    struct Case {
        TProjectOptions stored;
        bool ticked;
        QString shown;
    };
    TProjectOptions large, unusual;
    large.FitPictures = QSize(2560, 1440);
    unusual.FitPictures = QSize(1600, 900); // written by hand, say
    // The order of the cases matters, because one window loads all three. The last project stores
    // no size: it clears the tick but leaves the list at the 1600x900 of the case before, which is
    // why that text is expected again.
    for (const Case& c : {Case{large, true, "2560x1440"}, Case{unusual, true, "1600x900"},
                          Case{TProjectOptions{}, false, "1600x900"}}) {
        const QString p = project("show.pvpr", {a}, c.stored);
        window->LoadProject(p);
        EXPECT_EQ(box()->isChecked(), c.ticked);
        EXPECT_EQ(sizes()->currentText(), c.shown);
        // A Save writes back what was loaded.
        window->SaveProject(p);
        // For the last case this shows that the 1600x900 left in the list does not reach the file
        // while the box is unticked.
        EXPECT_EQ(ReadProjectFile(p).Options.FitPictures, c.stored.FitPictures);
    }

    box()->setChecked(true);
    sizes()->setCurrentIndex(sizes()->findText("3840x2160"));
    window->SaveProject(path("show.pvpr"));
    // A new window has none of the widget state set above, so what it shows after the load must
    // come from the file.
    recreateWindow();
    window->LoadProject(path("show.pvpr"));
    EXPECT_TRUE(box()->isChecked());
    EXPECT_EQ(sizes()->currentText(), "3840x2160");
}

TEST_F(FitControl, SitsInFreeSpaceAndComesLastOnTheKeyboard) {
    auto* tabs = window->findChild<QTabWidget*>("tnMain");
    // The page must be the current tab of a shown window: on a hidden page isVisible() is false
    // for its children, and the loop below would skip them all.
    tabs->setCurrentIndex(1);
    window->show();
    QWidget* page = window->findChild<QWidget*>("tsOptions");
    ASSERT_TRUE(page);
    const QRect mine(fit()->mapTo(page, QPoint(0, 0)), fit()->size());
    EXPECT_TRUE(page->rect().contains(mine));
    // No control of the page overlaps it, nor its own text.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Parents of the control enclose it and its children lie inside it, so both would count as
        // overlaps.
        if (!w->isVisible() || w == fit() || fit()->isAncestorOf(w) || w->isAncestorOf(fit()))
            continue;
        const QRect theirs(w->mapTo(page, QPoint(0, 0)), w->size());
        EXPECT_FALSE(theirs.intersects(mine)) << w->objectName().toStdString();
    }
    EXPECT_GE(box()->width(), box()->sizeHint().width());

    // Tab goes from the colour button to the box, then to the list.
    QWidget* w = options()->btnBGColor;
    // The focus chain also holds widgets that Tab passes over, so the loop steps on until it meets
    // the box or another visible tab stop, which would fail the check.
    do
        w = w->nextInFocusChain();
    while (w != box() && !(w->focusPolicy() & Qt::TabFocus && w->isVisible()));
    EXPECT_EQ(w, box());
    // The list is enabled only while the box is ticked, and the loop below passes over disabled
    // widgets.
    box()->setChecked(true);
    w = box();
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus && w->isVisible() && w->isEnabled()));
    EXPECT_EQ(w, sizes());
}

TEST_F(FitControl, CompileStoresFittedCopies) {
    test::writeFile(path("stub.bin"), "ENGINE");
    window->setStubFileName(path("stub.bin"));
    // 640x360 and 160x90 have the same shape, so dividing by four fills the target exactly and the
    // stored size can be compared without rounding.
    const QByteArray large = test::encoded(test::photoLike(640, 360), "png");
    const QString p = project("holiday.pvpr", {picture("holiday.png", large)});
    window->LoadProject(p);
    fit()->setFitSize(QSize(160, 90));

    window->Compile1Click();

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("Pictures fitted to 160x90 (1 picture)"))
        << dialogs.messages[0].text.toStdString();
    ArchiveReader reader(path("holiday.scr"));
    ASSERT_EQ(reader.entries().size(), 2);
    EXPECT_EQ(reader.entries()[1].name, "holiday.jpg");
    EXPECT_EQ(QImage::fromData(reader.readEntry(1)).size(), QSize(160, 90));
    // Fitting changes only the copy in the archive: the source picture must stay the same byte for
    // byte.
    EXPECT_EQ(test::readFile(path("holiday.png")), large);
}
