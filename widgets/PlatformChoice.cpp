/*
 * Shows the platforms as a list and translates between rows and enum values through one table. The
 * same table fills the list and serves both accessors, so its order alone decides which row means
 * what.
 */
#include "widgets/PlatformChoice.h"

#include "widgets/LabelledList.h"

#include <QComboBox>

#include <iterator>

namespace parvell {

namespace {
// The list's rows, in the order of their positions.
constexpr TScreensaverPlatform kPlatforms[] = {TScreensaverPlatform::Linux,
                                               TScreensaverPlatform::Windows};
} // namespace

TPlatformChoice::TPlatformChoice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PlatformChoice"));
    // Alt+P opens the Project menu; L is free on both pages.
    const TLabelledList row = makeLabelledList(
        this, tr("P&latform:"), QStringLiteral("lblPlatform"), QStringLiteral("cboPlatform"));
    lblPlatform = row.label;
    cboPlatform = row.list;
    for (TScreensaverPlatform p : kPlatforms)
        cboPlatform->addItem(ScreensaverPlatformName(p));
    cboPlatform->setCurrentIndex(0);

    // Connected after the list is filled, so construction emits nothing; later changes from code
    // emit just as the user's do.
    connect(cboPlatform, &QComboBox::currentIndexChanged, this,
            [this] { emit platformChanged(platform()); });
}

TScreensaverPlatform TPlatformChoice::platform() const {
    const int index = cboPlatform->currentIndex();
    // With no row selected the index is -1, which reads as Linux.
    return index >= 0 && index < int(std::size(kPlatforms)) ? kPlatforms[index]
                                                            : TScreensaverPlatform::Linux;
}

void TPlatformChoice::setPlatform(TScreensaverPlatform platform) {
    // A platform that is not in the table leaves the selection unchanged.
    for (int i = 0; i < int(std::size(kPlatforms)); ++i)
        if (kPlatforms[i] == platform)
            cboPlatform->setCurrentIndex(i);
}

} // namespace parvell
