/*
 * Builds the pair as children of the owner, so the returned struct merely points at widgets that
 * Qt deletes with the owner.
 */
#include "widgets/LabelledList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace parvell {

TLabelledList makeLabelledList(QWidget* owner, const QString& text, const QString& labelName,
                               const QString& listName) {
    TLabelledList made;
    made.label = new QLabel(text, owner);
    made.label->setObjectName(labelName);
    made.list = new QComboBox(owner);
    made.list->setObjectName(listName);
    made.label->setBuddy(made.list);
    owner->setFocusProxy(made.list);

    // The row becomes the owner's layout, so the owner must not have one yet.
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(made.label);
    row->addWidget(made.list, 1);
    return made;
}

} // namespace parvell
