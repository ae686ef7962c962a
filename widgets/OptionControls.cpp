/*
 * Builds the show options' controls in one column and converts between them and TProjectOptions.
 * The widgets are the only state: setOptions writes into them and options() reads them back,
 * including a transition that was typed but not committed. Transitions travel as list positions,
 * so the list's order is part of the stored data. Construction creates the controls first and
 * arranges them last.
 */
#include "widgets/OptionControls.h"

#include "widgets/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace parvell {

namespace {

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// Up to position 67 the number shown is the position plus one; the repeated 68 takes position 68,
// and from 69 to 127 number and position agree. Random is 128 and None 129.
QStringList TOptionControls::transitionNames() {
    QStringList names;
    names.reserve(kTransitionCount);
    for (int i = 1; i <= 68; ++i)
        names << QStringLiteral("Image Transition %1").arg(i);
    names << QStringLiteral("Image Transition 68");
    for (int i = 69; i <= 127; ++i)
        names << QStringLiteral("Image Transition %1").arg(i);
    names << QStringLiteral("Random") << QStringLiteral("None");
    return names;
}

TOptionControls::TOptionControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OptionControls"));

    // Qt's default Tab order follows creation, so the controls are created in the order in which
    // the column shows them.
    chkCenter = checkBox(this, "chkCenter", tr("&Center Images Within Screen"));
    chkAutoSize = checkBox(this, "chkAutoSize", tr("&AutoSize Images To Fit Within Screen"));
    chkStretch = checkBox(this, "chkStretch", tr("Stretch Images To ScreenSize"));
    chkKeepAspect = checkBox(this, "chkKeepAspect", tr("Keep Aspect Ratio"));
    chkRandom = checkBox(this, "chkRandom", tr("&Random Show Order"));

    createSpeedSlider();
    createTransitionList();

    Label9 = label(this, "Label9", tr("BG Color"));
    btnBGColor = new TColorButton(this);
    btnBGColor->setObjectName(QStringLiteral("btnBGColor"));
    btnBGColor->setColorValue(0);
    Label9->setBuddy(btnBGColor);

    // Must come last, since it places the widgets that the steps above create.
    arrangeColumn();
}

void TOptionControls::createSpeedSlider() {
    lblSpeed = label(this, "lblSpeed", tr("Show &Speed"));
    tbShowSpeed = new QSlider(Qt::Horizontal, this);
    tbShowSpeed->setObjectName(QStringLiteral("tbShowSpeed"));
    tbShowSpeed->setRange(kSpeedMin, kSpeedMax);
    tbShowSpeed->setValue(kSpeedStart);
    tbShowSpeed->setPageStep(10);
    tbShowSpeed->setSingleStep(1);
    tbShowSpeed->setTickInterval(2);
    tbShowSpeed->setTickPosition(QSlider::TicksAbove);
    // The label's "&S" needs a buddy to act on: Alt+S then moves the focus to the slider.
    lblSpeed->setBuddy(tbShowSpeed);
    // The track bar alone does not say how many seconds it holds.
    tbShowSpeed->setToolTip(QString::number(kSpeedStart));
    // valueChanged fires only on a change, so the starting value's tip has to be set separately
    // above.
    connect(tbShowSpeed, &QSlider::valueChanged, tbShowSpeed,
            [this](int v) { tbShowSpeed->setToolTip(QString::number(v)); });
}

void TOptionControls::createTransitionList() {
    Label12 = label(this, "Label12", tr("Image Transition"));
    cboTransition = new QComboBox(this);
    cboTransition->setObjectName(QStringLiteral("cboTransition"));
    cboTransition->setEditable(true);
    // Typed text picks an entry; it never becomes a new one, or the stored
    // positions would shift.
    cboTransition->setInsertPolicy(QComboBox::NoInsert);
    cboTransition->addItems(transitionNames());
    cboTransition->setMaxVisibleItems(16);
    // Filling an empty combo box selects its first entry; this undoes that, so that a fresh
    // control reports no transition.
    cboTransition->setCurrentIndex(-1);
    Label12->setBuddy(cboTransition);
}

// The check boxes on top, then each labelled control under its label.
void TOptionControls::arrangeColumn() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* w : {chkCenter, chkAutoSize, chkStretch, chkKeepAspect, chkRandom})
        layout->addWidget(w);
    layout->addSpacing(12);
    layout->addWidget(lblSpeed);
    layout->addWidget(tbShowSpeed);
    layout->addSpacing(4);
    layout->addWidget(Label12);
    layout->addSpacing(2);
    layout->addWidget(cboTransition);
    layout->addSpacing(4);
    layout->addWidget(Label9);
    layout->addSpacing(2);
    layout->addWidget(btnBGColor);
    // Takes up the spare height, keeping the controls packed at the top.
    layout->addStretch(1);
}

int TOptionControls::transition() const {
    const int index = cboTransition->currentIndex();
    const QString text = cboTransition->currentText();
    // Typing leaves the current index where it was, so the index counts only while its entry still
    // equals the text. Trying it before a search also keeps the twin entries apart: with position
    // 68 selected this returns 68, where a search by text would stop at 67.
    if (index >= 0 && cboTransition->itemText(index) == text)
        return index;
    // Text typed but not yet committed: it counts when it names an entry.
    if (text.isEmpty())
        return -1;
    // Compares whole texts without regard to case: "random" gives 128, while "rand" matches
    // nothing and gives -1.
    return cboTransition->findText(text, Qt::MatchFixedString);
}

TProjectOptions TOptionControls::options() const {
    TProjectOptions o;
    o.Center = chkCenter->isChecked();
    o.AutoSize = chkAutoSize->isChecked();
    o.Stretch = chkStretch->isChecked();
    o.KeepAspect = chkKeepAspect->isChecked();
    o.Random = chkRandom->isChecked();
    o.ShowSpeed = tbShowSpeed->value();
    o.Transition = transition();
    o.BGColor = btnBGColor->colorValue();
    return o;
}

void TOptionControls::setOptions(const TProjectOptions& o) {
    chkCenter->setChecked(o.Center);
    chkAutoSize->setChecked(o.AutoSize);
    chkStretch->setChecked(o.Stretch);
    chkKeepAspect->setChecked(o.KeepAspect);
    chkRandom->setChecked(o.Random);
    // A stored speed of 0 becomes 1 and 500 becomes 240, so reading the options back can differ
    // from what was set.
    tbShowSpeed->setValue(qBound(kSpeedMin, o.ShowSpeed, kSpeedMax));
    cboTransition->setCurrentIndex(
        o.Transition >= 0 && o.Transition < kTransitionCount ? o.Transition : -1);
    // transition() also looks at the text, so the box must be empty for -1 to come back; leftover
    // text naming an entry would count as a choice.
    if (o.Transition < 0 || o.Transition >= kTransitionCount)
        cboTransition->setEditText(QString());
    btnBGColor->setColorValue(o.BGColor);
}

} // namespace parvell
