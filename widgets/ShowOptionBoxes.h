#pragma once

class QCheckBox;
class QWidget;

namespace parvell {

// The check boxes of the later show options, named and worded alike
// wherever a window places them.
QCheckBox* newFillBox(QWidget* parent);                // chkFill
QCheckBox* newPanZoomBox(QWidget* parent);             // chkPanZoom
QCheckBox* newOwnPicturePerScreenBox(QWidget* parent); // chkOwnPicturePerScreen

} // namespace parvell
