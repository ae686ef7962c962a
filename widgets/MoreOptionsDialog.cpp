/*
 * Lays three show options out in a column above OK and Cancel and copies them to and from a
 * project's options. The controls are the only storage: setOptions fills them before the dialog
 * runs, and applyTo reads them after it is accepted, because the buttons themselves just close the
 * dialog.
 */
#include "widgets/MoreOptionsDialog.h"

#include "widgets/CaptionChoice.h"
#include "widgets/ShowOptionBoxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace parvell {

TMoreOptionsDialog::TMoreOptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgMoreOptions"));
    setWindowTitle(tr("More Options"));
    chkFill = newFillBox(this);
    captions = new TCaptionChoice(this);
    chkOwnPicturePerScreen = newOwnPicturePerScreenBox(this);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addWidget(chkFill);
    column->addWidget(captions);
    column->addWidget(chkOwnPicturePerScreen);
    column->addSpacing(8);
    column->addWidget(buttons);
    // Ties the window to its layout's size hint: the user cannot resize it, yet it still fits
    // longer translated texts.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TMoreOptionsDialog::setOptions(const TProjectOptions& options) {
    chkFill->setChecked(options.Fill);
    captions->setCaptions(options.Captions);
    chkOwnPicturePerScreen->setChecked(options.OwnPicturePerScreen);
}

void TMoreOptionsDialog::applyTo(TProjectOptions& options) const {
    options.Fill = chkFill->isChecked();
    options.Captions = captions->captions();
    options.OwnPicturePerScreen = chkOwnPicturePerScreen->isChecked();
}

} // namespace parvell
