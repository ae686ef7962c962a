// The later show options on the main window's Options page: captions,
// filling the screen, pan and zoom, and a picture of its own per screen.
#include "PageShot.h"
#include "WindowFixture.h"

#include "app/FitPicturesControl.h"
#include "widgets/CaptionChoice.h"
#include "widgets/ColorButton.h"
#include "widgets/PlatformChoice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>

using namespace parvell;
using parvell::test::readFile;
using parvell::test::WindowTest;
using parvell::test::writeFile;

namespace {

// Drives a real main window through its Options page and checks the caption list and three check
// boxes for wording, tab order, place on the page and the way through a project file and back. The
// fixture finds each control by object name on every call, so no test keeps a pointer from before
// recreateWindow(). Positions are compared in the coordinates of the page tsOptions, and the tests
// that need visible controls call showOptionsPage() first. The order of mine() matters too,
// because the layout test pairs it by index with the rows on the left.
class LaterOptions : public WindowTest {
protected:
    // A name that is not found gives null. The first test asserts against that; the others use the
    // result at once.
    QCheckBox* box(const char* name) const { return window->findChild<QCheckBox*>(name); }
    QCheckBox* fill() const { return box("chkFill"); }
    QCheckBox* panZoom() const { return box("chkPanZoom"); }
    QCheckBox* own() const { return box("chkOwnPicturePerScreen"); }
    QComboBox* captions() const { return window->findChild<QComboBox*>("cboCaptions"); }
    // Paired by index with the rows of the layout test: captions with chkCenter, fill with
    // chkStretch, panZoom with chkKeepAspect, own with chkRandom. Reorder both lists together.
    QList<QWidget*> mine() const { return {window->captionChoice(), fill(), panZoom(), own()}; }
    QWidget* page() const { return window->findChild<QWidget*>("tsOptions"); }
    // mapTo climbs through the parents, so w has to lie somewhere inside the page.
    QRect rectOf(QWidget* w) const { return QRect(w->mapTo(page(), QPoint()), w->size()); }
    // Widgets on a tab that is not current do not count as visible, and pending layout work runs
    // only with the events, so all three steps come before any check of place or tab order.
    void showOptionsPage() {
        window->show();
        window->findChild<QTabWidget*>("tnMain")->setCurrentIndex(1);
        QApplication::processEvents();
    }
};

// Where a check box reacts to the mouse: its box and its text.
QRect clickRect(QAbstractButton* box) {
    QStyleOptionButton option;
    // initFrom fills in only the general widget state. The text has to be set by hand, or the
    // style would measure a box without one. The result is in the box's own coordinates, so
    // callers translate it to the page.
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
}

} // namespace

TEST_F(LaterOptions, ControlsAreWordedAndReachedByKeyboard) {
    // Fatal on a missing control, since the lines below use all four pointers.
    ASSERT_TRUE(fill() && panZoom() && own() && captions());
    EXPECT_EQ(fill()->text(), "Fill The Screen, Cropping &Evenly");
    EXPECT_EQ(panZoom()->text(), "Slowly pan and &zoom pictures");
    EXPECT_EQ(own()->text(), "Every screen its o&wn picture");
    auto* label = window->findChild<QLabel*>("lblCaptions");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Cap&tions:");
    EXPECT_EQ(label->buddy(), captions());
    QStringList items;
    for (int i = 0; i < captions()->count(); ++i)
        items << captions()->itemText(i);
    EXPECT_EQ(items, (QStringList{"None", "Picture name", "Date taken"}));
    // A fresh window has them all off.
    for (QCheckBox* b : {fill(), panZoom(), own()})
        EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(captions()->currentText(), "None");

    // Tab: down the check boxes on the left, then down the new ones, then
    // on to the speed as before.
    showOptionsPage();
    // The focus chain also holds widgets that Tab passes over, so each of the five steps moves on
    // at least once and then skips whatever is hidden or takes no Tab focus.
    QList<QWidget*> order;
    QWidget* w = options()->chkRandom;
    for (int i = 0; i < 5; ++i) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus && w->isVisible()));
        order << w;
    }
    EXPECT_EQ(order,
              (QList<QWidget*>{captions(), fill(), panZoom(), own(), options()->tbShowSpeed}));
}

TEST_F(LaterOptions, SitInFreeSpaceBesideTheRowsWithoutMovingOrCoveringAnything) {
    showOptionsPage();
    parvell::test::savePageShot(window.get(), "options-page");

    // Every other control of the page, where it lies with the new ones and
    // where it lies with them hidden: the same place.
    QList<QWidget*> others;
    // Left out are the new controls, anything inside them, and the containers around them, which
    // the isAncestorOf(fill()) test drops.
    for (QWidget* w : page()->findChildren<QWidget*>()) {
        bool ours = false;
        for (QWidget* m : mine())
            ours = ours || w == m || m->isAncestorOf(w);
        if (!ours && w->isVisible() && !w->isAncestorOf(fill()))
            others << w;
    }
    // With an empty or short list the comparison below would pass without proving much.
    ASSERT_GE(others.size(), 15);
    // Taken while the new controls are shown; with[i] belongs to others[i] once they are hidden.
    QList<QRect> with;
    for (QWidget* w : others)
        with << rectOf(w);
    for (QWidget* m : mine())
        m->hide();
    QApplication::processEvents();
    for (int i = 0; i < others.size(); ++i)
        EXPECT_EQ(rectOf(others[i]), with[i]) << others[i]->objectName().toStdString();
    // Shown again because childAt() at the end passes over hidden widgets.
    for (QWidget* m : mine())
        m->show();
    QApplication::processEvents();

    // Beside their rows, whole on the page, and on nothing a user clicks or reads.
    const QList<QAbstractButton*> rows{options()->chkCenter, options()->chkStretch,
                                       options()->chkKeepAspect, options()->chkRandom};
    for (int i = 0; i < mine().size(); ++i) {
        QWidget* m = mine()[i];
        SCOPED_TRACE(m->objectName().toStdString());
        const QRect r = rectOf(m);
        EXPECT_TRUE(page()->rect().contains(r));
        EXPECT_GE(m->width(), m->sizeHint().width()) << "its text is cut";
        // Only the centre line of the row has to fall within the control: a row centred at y 50
        // accepts a control reaching from 40 to 62, so heights may differ.
        const int row = rectOf(rows[i]).center().y();
        EXPECT_TRUE(r.top() <= row && row <= r.bottom());
        EXPECT_EQ(r.left(), rectOf(mine()[0]).left()) << "one left edge";
        // A check box widget may be wider than its text and lie partly under a new control. Only
        // the part that reacts to the mouse must stay clear, hence clickRect() here and whole
        // rectangles for the widgets below.
        for (QAbstractButton* b :
             {options()->chkCenter, options()->chkAutoSize, options()->chkStretch,
              options()->chkKeepAspect, options()->chkRandom})
            EXPECT_FALSE(clickRect(b).translated(rectOf(b).topLeft()).intersects(r))
                << b->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{
                 output(), options()->lblSpeed, options()->tbShowSpeed, options()->cboTransition,
                 options()->btnBGColor, window->fitControl(), window->platformChoice(),
                 window->findChild<QWidget*>("Label1")})
            EXPECT_FALSE(rectOf(w).intersects(r)) << w->objectName().toStdString();
        for (QWidget* other : mine()) {
            if (other != m) {
                EXPECT_FALSE(rectOf(other).intersects(r)) << other->objectName().toStdString();
            }
        }
    }
    // A click there reaches the new control, not the check box under it.
    for (QWidget* target : {static_cast<QWidget*>(captions()), static_cast<QWidget*>(fill()),
                            static_cast<QWidget*>(panZoom()), static_cast<QWidget*>(own())})
        EXPECT_EQ(page()->childAt(rectOf(target).center()), target)
            << target->objectName().toStdString();
}

TEST_F(LaterOptions, LoadAndSaveCarryThem) {
    const QString a = picture("a.jpg");
    TProjectOptions on;
    on.Fill = on.PanZoom = on.OwnPicturePerScreen = true;
    on.Captions = TCaptionKind::Date;
    window->LoadProject(project("on.pvpr", {a}, on));
    for (QCheckBox* b : {fill(), panZoom(), own()})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(captions()->currentText(), "Date taken");

    // Another project sets each control again, off ones included; values
    // this version cannot read are off.
    writeFile(path("odd.pvpr"),
              "[Header]\r\nNumber=1\r\n[Files]\r\n0=" + a.toUtf8() +
                  "\r\n[Options]\r\nFill=yes\r\nPanZoom=0\r\nCaptions=Weather\r\n");
    // Everything was on just before, so a control the load failed to set would still show its old
    // state. Fill=yes does not count as on, and the unknown caption kind falls back to None.
    window->LoadProject(path("odd.pvpr"));
    for (QCheckBox* b : {fill(), panZoom(), own()})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(captions()->currentText(), "None");

    // Controls to file and back through a fresh window.
    fill()->setChecked(true);
    // PanZoom stays off, so that a mix-up between the three switches would show after saving.
    own()->setChecked(true);
    captions()->setCurrentIndex(captions()->findText("Picture name"));
    window->SaveProject(path("odd.pvpr"));
    // Read without the window, so that a mistake in saving cannot be hidden by a matching one in
    // loading.
    const TProjectOptions saved = ReadProjectFile(path("odd.pvpr")).Options;
    EXPECT_TRUE(saved.Fill && saved.OwnPicturePerScreen);
    EXPECT_FALSE(saved.PanZoom);
    EXPECT_EQ(saved.Captions, TCaptionKind::Name);
    EXPECT_TRUE(readFile(path("odd.pvpr")).contains("\r\nCaptions=Name\r\n"));
    // The new window starts with everything off, so what it shows after the load must come from
    // the file.
    recreateWindow();
    window->LoadProject(path("odd.pvpr"));
    EXPECT_TRUE(fill()->isChecked() && own()->isChecked());
    EXPECT_FALSE(panZoom()->isChecked());
    EXPECT_EQ(captions()->currentText(), "Picture name");
    const TProjectOptions read = window->currentOptions();
    EXPECT_TRUE(read.Fill && read.OwnPicturePerScreen && !read.PanZoom);
    EXPECT_EQ(read.Captions, TCaptionKind::Name);
}

TEST_F(LaterOptions, AProjectThatNeverUsedThemIsSavedUnchanged) {
    const QString a = picture("a.jpg");
    const QString p = project("plain.pvpr", {a});
    const QByteArray before = readFile(p);
    window->LoadProject(p);
    window->SaveProject(p);
    // Byte for byte, so even an added key with its default value would fail. The loop below makes
    // sure the starting file really lacks the four keys.
    EXPECT_EQ(readFile(p), before);
    for (const char* key : {"Fill", "PanZoom", "OwnPicturePerScreen", "Captions"})
        EXPECT_FALSE(before.contains(key)) << key;
}
