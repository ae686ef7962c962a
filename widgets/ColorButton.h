#pragma once

#include <QPushButton>
#include <QtGlobal>

#include <array>

class QMenu;

namespace parvell {

// Colour values keep red in the lowest byte, green in the second and blue
// in the third, as the project file stores them.
QColor colorFromValue(qint32 value);
qint32 valueFromColor(const QColor& color);

// A button that shows a colour as a swatch and drops down a palette of 20
// fixed colours (4 across, 5 down) with an "&Other" button that opens the
// colour dialog.
class TColorButton : public QPushButton {
    Q_OBJECT
public:
    static const std::array<qint32, 20> kPalette;

    explicit TColorButton(QWidget* parent = nullptr);

    // The value is kept as given, also outside 0..16777215, so that what was
    // loaded is saved back unchanged.
    qint32 colorValue() const { return m_value; }
    void setColorValue(qint32 value);

    // The drop-down part; its cells are named "paletteColor0" to
    // "paletteColor19" and the dialog button "btnOther".
    QMenu* paletteMenu() const { return m_menu; }

signals:
    void colorChanged(qint32 value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseOther();

    qint32 m_value = 0;
    QMenu* m_menu = nullptr;
};

} // namespace parvell
