/*
 * Pairs a label with a drop-down list and converts between the selected row and a TCaptionKind,
 * using kKinds as the lookup table in both directions.
 */
#include "widgets/CaptionChoice.h"

#include "widgets/LabelledList.h"

#include <QComboBox>

#include <iterator>

namespace parvell {

namespace {
// The list's rows, in the order of their positions.
constexpr TCaptionKind kKinds[] = {TCaptionKind::None, TCaptionKind::Name, TCaptionKind::Date};
} // namespace

TCaptionChoice::TCaptionChoice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CaptionChoice"));
    // C and I are taken on both pages; T is free.
    const TLabelledList row = makeLabelledList(
        this, tr("Cap&tions:"), QStringLiteral("lblCaptions"), QStringLiteral("cboCaptions"));
    lblCaptions = row.label;
    cboCaptions = row.list;
    // The order has to match kKinds: row 1, "Picture name", is read back as TCaptionKind::Name.
    cboCaptions->addItems({tr("None"), tr("Picture name"), tr("Date taken")});
    cboCaptions->setCurrentIndex(0);
    cboCaptions->setToolTip(tr("Written in the bottom right corner of each picture. The date is "
                               "the one the camera stored, else the file's date."));
}

TCaptionKind TCaptionChoice::captions() const {
    // The index is -1 when nothing is selected; the range test answers None then instead of
    // reading before the table.
    const int index = cboCaptions->currentIndex();
    return index >= 0 && index < int(std::size(kKinds)) ? kKinds[index] : TCaptionKind::None;
}

void TCaptionChoice::setCaptions(TCaptionKind kind) {
    // A kind that is not in kKinds leaves the selection as it was.
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (kKinds[i] == kind)
            cboCaptions->setCurrentIndex(i);
}

} // namespace parvell
