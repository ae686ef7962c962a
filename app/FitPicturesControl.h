#pragma once

#include <QSize>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace parvell {

// "Fit pictures to screens up to" a size: a check box and a list of common
// screen sizes. The value is the size when ticked, else an invalid size.
class TFitPicturesControl : public QWidget {
    Q_OBJECT
public:
    explicit TFitPicturesControl(QWidget* parent = nullptr);

    // The sizes the list offers, smallest first.
    static QList<QSize> commonSizes();

    QSize fitSize() const;
    // An invalid size unticks the box and leaves the list as it is; a size
    // the list lacks (typed into a project by hand) joins it, so that a
    // Save keeps it.
    void setFitSize(const QSize& size);

    QCheckBox* chkFitPictures = nullptr;
    QLabel* lblFitPictures = nullptr;
    QComboBox* cboFitPictures = nullptr;
};

} // namespace parvell
