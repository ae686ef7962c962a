#pragma once

#include <QImage>
#include <QWidget>

namespace parvell {

// The wizard's decorative strip: a few framed pictures drifting down a
// night-blue backdrop, drawn once in code so the program carries no
// picture file for it.
QImage makeWizardSidePicture(const QSize& size = QSize(120, 275));

// Shows that picture stretched to fill the widget.
class TWizardSidePicture : public QWidget {
    Q_OBJECT
public:
    explicit TWizardSidePicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace parvell
