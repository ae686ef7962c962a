/*
 * Draws a button with a colour swatch and builds its drop-down palette. A click on a palette cell
 * and an accepted colour dialog both end in setColorValue(), which stores the raw number, repaints
 * and emits colorChanged(). Colours stay packed integers throughout and become a QColor just for
 * painting, tooltips and the dialog.
 */
#include "widgets/ColorButton.h"

#include "project/uRGBHLS.h"
#include "widgets/Dialogs.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace parvell {

const std::array<qint32, 20> TColorButton::kPalette = {
    16777215, 255,   65280,    16711680, 12572607, 0,       127,   32512,   8323072, 15712159,
    12566463, 65535, 16776960, 16711935, 15726591, 8355711, 32639, 8355584, 8323199, 10461087};

QColor colorFromValue(qint32 value) {
    return QColor::fromRgb(ColorToRgb(value));
}

// Converts to RGB first, so a colour held as HSV or another model packs correctly. Red 255, green
// 128, blue 0 gives 255 + 128 * 256 = 33023. Alpha is dropped.
qint32 valueFromColor(const QColor& color) {
    const QColor c = color.toRgb();
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

namespace {

QIcon swatchIcon(qint32 value, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(colorFromValue(value));
    QPainter p(&pixmap);
    p.setPen(Qt::darkGray);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // shrink its right and bottom edges would fall outside the pixmap.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// The colour dialog's 16 custom colours start white once per run, like a
// freshly made dialog; after that they keep what the user put there.
void prepareCustomColors() {
    static bool done = false;
    if (done)
        return;
    done = true;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
}

} // namespace

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("paletteMenu"));

    auto* panel = new QWidget(m_menu);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < int(kPalette.size()); ++i) {
        auto* cell = new QToolButton(panel);
        cell->setObjectName(QStringLiteral("paletteColor%1").arg(i));
        cell->setAutoRaise(true);
        cell->setIconSize(QSize(18, 18));
        cell->setIcon(swatchIcon(kPalette[i], QSize(18, 18)));
        const QColor c = colorFromValue(kPalette[i]);
        cell->setToolTip(QStringLiteral("%1, %2, %3").arg(c.red()).arg(c.green()).arg(c.blue()));
        const qint32 value = kPalette[i];
        // The cell sits inside a widget action, so clicking it does not close the menu by itself.
        // The value is captured by copy because the loop variable is gone by the time of the
        // click.
        connect(cell, &QToolButton::clicked, this, [this, value] {
            m_menu->close();
            setColorValue(value);
        });
        // Four cells to a row: cell 7 lands in row 1, column 3.
        grid->addWidget(cell, i / 4, i % 4);
    }
    column->addLayout(grid);
    auto* other = new QPushButton(tr("&Other"), panel);
    other->setObjectName(QStringLiteral("btnOther"));
    connect(other, &QPushButton::clicked, this, [this] {
        m_menu->close();
        chooseOther();
    });
    column->addWidget(other);

    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(panel);
    m_menu->addAction(action);
    // setMenu() takes no ownership; the menu is deleted through the parent it was given above.
    setMenu(m_menu);
}

void TColorButton::setColorValue(qint32 value) {
    // Setting the present value again neither repaints nor emits, so a listener that writes the
    // same value back cannot start a loop.
    if (value == m_value)
        return;
    m_value = value;
    update();
    emit colorChanged(value);
}

void TColorButton::chooseOther() {
    prepareCustomColors();
    // A cancelled dialog returns no colour and leaves the stored value untouched.
    if (const auto chosen = dialogs::chooseColor(this, colorFromValue(m_value)))
        setColorValue(valueFromColor(*chosen));
}

void TColorButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect swatch = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Leave room for the drop-down arrow the style draws on the right.
    swatch.adjust(2, 2, -(swatch.height() + 4), -2);
    // On a very small button the margins use up the whole area, and just the plain button is
    // drawn. Contents of 80 x 20 leave a swatch of 54 x 16.
    if (!swatch.isValid())
        return;
    QPainter p(this);
    p.fillRect(swatch, colorFromValue(m_value));
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : Qt::gray);
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace parvell
