#include "app/FitPicturesControl.h"

#include "project/PictureFitting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace parvell {

TFitPicturesControl::TFitPicturesControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FitPicturesControl"));
    chkFitPictures = new QCheckBox(tr("F&it pictures to screens up to"), this);
    chkFitPictures->setObjectName(QStringLiteral("chkFitPictures"));
    chkFitPictures->setToolTip(
        tr("Compile stores larger pictures scaled down to this size, which makes the "
           "screensaver much smaller. The pictures themselves are not changed."));
    cboFitPictures = new QComboBox(this);
    cboFitPictures->setObjectName(QStringLiteral("cboFitPictures"));
    for (const QSize& size : commonSizes())
        cboFitPictures->addItem(FitSizeText(size), size);
    cboFitPictures->setEnabled(false);
    connect(chkFitPictures, &QCheckBox::toggled, cboFitPictures, &QWidget::setEnabled);

    // The list sits under the box's text, indented as far as that text.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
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
    if (!chkFitPictures->isChecked() || cboFitPictures->currentIndex() < 0)
        return QSize();
    return cboFitPictures->currentData().toSize();
}

void TFitPicturesControl::setFitSize(const QSize& size) {
    chkFitPictures->setChecked(size.isValid());
    if (!size.isValid())
        return;
    int index = cboFitPictures->findData(size);
    if (index < 0) {
        cboFitPictures->addItem(FitSizeText(size), size);
        index = cboFitPictures->count() - 1;
    }
    cboFitPictures->setCurrentIndex(index);
}

} // namespace parvell
