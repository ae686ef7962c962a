/*
 * Ties a check box and a size list to a single QSize value, with an invalid size standing for an
 * unticked box. The box's toggled signal drives the enabled state of the label and list, so
 * ticking it from code needs no further step. Every list item carries its QSize as item data;
 * reading and searching go by that data, while the text is only for display.
 */
#include "app/FitPicturesControl.h"

#include "project/PictureFitting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace parvell {

TFitPicturesControl::TFitPicturesControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FitPicturesControl"));
    // One sentence over two lines, "Fit pictures to screens / up to SIZE",
    // so that it fits the narrow free space of the page.
    chkFitPictures = new QCheckBox(tr("F&it pictures to screens"), this);
    chkFitPictures->setObjectName(QStringLiteral("chkFitPictures"));
    chkFitPictures->setToolTip(
        tr("Compile stores larger pictures scaled down to this size, which makes the "
           "screensaver much smaller. The pictures themselves are not changed."));
    cboFitPictures = new QComboBox(this);
    cboFitPictures->setObjectName(QStringLiteral("cboFitPictures"));
    for (const QSize& size : commonSizes())
        cboFitPictures->addItem(FitSizeText(size), size);
    lblFitPictures = new QLabel(tr("up to"), this);
    lblFitPictures->setObjectName(QStringLiteral("lblFitPictures"));
    lblFitPictures->setBuddy(cboFitPictures);
    // The box starts unticked and toggled fires only on a change, so the matching disabled state
    // must be set here.
    for (QWidget* w :
         {static_cast<QWidget*>(lblFitPictures), static_cast<QWidget*>(cboFitPictures)})
        w->setEnabled(false);
    connect(chkFitPictures, &QCheckBox::toggled, this, [this](bool on) {
        lblFitPictures->setEnabled(on);
        cboFitPictures->setEnabled(on);
    });

    // The rest of the sentence sits under the box's text, indented as far.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    row->addWidget(lblFitPictures);
    row->addWidget(cboFitPictures);
    row->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(chkFitPictures);
    column->addLayout(row);
}

QList<QSize> TFitPicturesControl::commonSizes() {
    return {QSize(1920, 1080), QSize(2560, 1440), QSize(3840, 2160)};
}

QSize TFitPicturesControl::fitSize() const {
    // The list keeps its choice while the box is unticked, so the box has to be tested too.
    if (!chkFitPictures->isChecked() || cboFitPictures->currentIndex() < 0)
        return QSize();
    return cboFitPictures->currentData().toSize();
}

void TFitPicturesControl::setFitSize(const QSize& size) {
    chkFitPictures->setChecked(size.isValid());
    if (!size.isValid())
        return;
    // The search compares the stored sizes: with only the three common ones, 2560x1440 gives index
    // 1, while 1600x900 gives -1 and is appended at index 3.
    int index = cboFitPictures->findData(size);
    if (index < 0) {
        cboFitPictures->addItem(FitSizeText(size), size);
        index = cboFitPictures->count() - 1;
    }
    cboFitPictures->setCurrentIndex(index);
}

} // namespace parvell
