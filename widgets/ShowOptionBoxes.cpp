/*
 * Builds the check boxes for three show options, so that each window gets the same object name,
 * wording and tooltip. The exported functions all go through one helper; they set no checked state
 * and connect no signals, which stays with the caller.
 */
#include "widgets/ShowOptionBoxes.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace parvell {

namespace {
// With a parent given, Qt deletes the box along with it.
QCheckBox* box(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    return b;
}
// The context is spelled out because free functions have no tr() of their own; translations are
// looked up under this exact string.
QString tr(const char* text) {
    return QCoreApplication::translate("parvell::ShowOptionBoxes", text);
}
} // namespace

// The accelerators keep clear of the menus (F, P, H) and of the other
// option controls of both pages.
QCheckBox* newFillBox(QWidget* parent) {
    return box(parent, "chkFill", tr("Fill The Screen, Cropping &Evenly"),
               tr("Every picture covers the whole screen, its aspect kept; what overflows is "
                  "cut off evenly on both sides. Wins over the other placements."));
}

QCheckBox* newPanZoomBox(QWidget* parent) {
    return box(parent, "chkPanZoom", tr("Slowly pan and &zoom pictures"),
               tr("Each picture drifts and zooms in slowly while it is shown."));
}

QCheckBox* newOwnPicturePerScreenBox(QWidget* parent) {
    return box(parent, "chkOwnPicturePerScreen", tr("Every screen its o&wn picture"),
               tr("With several monitors, each one shows a different picture."));
}

} // namespace parvell
