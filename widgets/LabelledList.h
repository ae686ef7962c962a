#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace parvell {

// A label ("&Name:", its shortcut leading to the list) and a list beside
// it, filling `owner` in one row; the list takes what width is left and
// the keyboard focus of `owner`. The small option choices are built so.
struct TLabelledList {
    QLabel* label = nullptr;
    QComboBox* list = nullptr;
};
TLabelledList makeLabelledList(QWidget* owner, const QString& text, const QString& labelName,
                               const QString& listName);

} // namespace parvell
