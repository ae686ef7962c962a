/*
 * Paints the wizard's side picture in code, from back to front: a blue gradient, a glow, stars and
 * three tilted framed pictures. Positions are fractions of the image size, so the composition
 * follows whatever size is asked for. The widget renders the image once, when it is constructed,
 * and paintEvent() only scales that copy.
 */
#include "wizard/WizardSidePicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace parvell {

namespace {

// One framed "photo": a sky, a low sun and a hill, in a white mount.
void drawFramedPicture(QPainter& p, const QPointF& centre, qreal width, qreal angle,
                       const QColor& sky, const QColor& land) {
    // Sides of 4:3: a width of 84 gives a height of 63.
    const qreal height = width * 0.75;
    p.save();
    // Moving the origin first makes the frame turn about its own centre, and lets the mount be
    // laid out around (0, 0).
    p.translate(centre);
    p.rotate(angle);

    const QRectF mount(-width / 2, -height / 2, width, height);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // The shadow is drawn before the mount, so only the strip sticking out to the right and below
    // remains visible.
    p.drawRect(mount.translated(3, 4));
    p.setBrush(QColor(250, 250, 246));
    p.drawRect(mount);

    const QRectF inner = mount.adjusted(5, 5, -5, -5);
    QLinearGradient skyFill(inner.topLeft(), inner.bottomLeft());
    skyFill.setColorAt(0, sky.lighter(140));
    skyFill.setColorAt(1, sky);
    p.setBrush(skyFill);
    p.drawRect(inner);

    // Keeps the sun and the hill off the white mount; restore() lifts the clip together with the
    // rotation.
    p.setClipRect(inner);
    p.setBrush(QColor(255, 226, 140));
    p.drawEllipse(QPointF(inner.left() + inner.width() * 0.7, inner.top() + inner.height() * 0.4),
                  inner.height() * 0.13, inner.height() * 0.13);
    QPainterPath hill;
    hill.moveTo(inner.bottomLeft());
    hill.lineTo(inner.left(), inner.top() + inner.height() * 0.7);
    // The control point at 35% of the height pulls the ridge up between its ends at 70% and 75%;
    // the curve itself does not reach that point.
    hill.quadTo(inner.left() + inner.width() * 0.35, inner.top() + inner.height() * 0.35,
                inner.right(), inner.top() + inner.height() * 0.75);
    hill.lineTo(inner.bottomRight());
    hill.closeSubpath();
    p.setBrush(land);
    p.drawPath(hill);
    p.restore();
}

} // namespace

QImage makeWizardSidePicture(const QSize& size) {
    // A new QImage holds undefined pixels; the backdrop below covers all of them before anything
    // is blended on top.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal w = size.width(), h = size.height();
    QLinearGradient backdrop(0, 0, 0, h);
    backdrop.setColorAt(0, QColor(0, 0, 96));
    backdrop.setColorAt(1, QColor(40, 84, 160));
    p.fillRect(image.rect(), backdrop);

    // A soft glow behind the pictures.
    QRadialGradient glow(QPointF(w * 0.5, h * 0.45), w * 0.9);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);

    // Small stars at fixed places, so the picture is the same on every run.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 180));
    static const double stars[][2] = {{0.12, 0.05}, {0.8, 0.08},  {0.45, 0.14},
                                      {0.2, 0.3},   {0.9, 0.35},  {0.1, 0.62},
                                      {0.85, 0.7},  {0.55, 0.93}, {0.25, 0.88}};
    // Fractions scale with the image: (0.45, 0.14) on 120 by 400 lands at (54, 56). The radius
    // stays 1.2 at any size.
    for (const auto& s : stars)
        p.drawEllipse(QPointF(s[0] * w, s[1] * h), 1.2, 1.2);

    // Later pictures cover earlier ones where they overlap. Negative angles lean
    // counter-clockwise, positive ones clockwise.
    drawFramedPicture(p, QPointF(w * 0.45, h * 0.24), w * 0.7, -8, QColor(70, 130, 210),
                      QColor(40, 120, 60));
    drawFramedPicture(p, QPointF(w * 0.58, h * 0.5), w * 0.7, 6, QColor(230, 120, 60),
                      QColor(110, 70, 40));
    drawFramedPicture(p, QPointF(w * 0.42, h * 0.76), w * 0.7, -4, QColor(90, 60, 150),
                      QColor(30, 50, 90));
    return image;
}

TWizardSidePicture::TWizardSidePicture(QWidget* parent)
    : QWidget(parent), m_picture(makeWizardSidePicture()) {
    setObjectName(QStringLiteral("imgSide"));
    setFixedWidth(120);
}

void TWizardSidePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the picture to the whole widget without keeping its proportions: the width is
    // fixed, the height is the layout's.
    p.drawImage(rect(), m_picture);
}

} // namespace parvell
