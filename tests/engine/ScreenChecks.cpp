#include "ScreenChecks.h"

#include "CasePictures.h"

#include <showcore/Caption.h>
#include <showcore/CaptionLook.h>

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

namespace parvell::test {

namespace {

// How far a pixel may be from the colour expected there: JPEG and the
// engines' blending move colours a little, and the cases' colours are far
// further apart than this.
constexpr int kTolerance = 24;
// How far a boundary inside the picture may be from where its rectangle
// puts it, in pixels: less than the pixel a shift moves it by.
constexpr double kCrossingTolerance = 0.6;
// Points listed when they are wrong; the rest are counted.
constexpr int kListed = 12;

std::string named(const QColor& c) {
    return c.name().toStdString();
}

// The wrong points of one look at the screen.
class Mismatches {
public:
    void add(int x, int y, const QColor& seen, const QColor& expected, const char* what) {
        if (++m_count <= kListed)
            m_list << "\n  " << x << "," << y << " is " << named(seen) << ", not " << what << " "
                   << named(expected);
    }
    void note(const std::string& text) {
        ++m_count;
        m_list << "\n  " << text;
    }
    ::testing::AssertionResult result(const char* name, int looked) const {
        if (m_count == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << ": " << m_count << " wrong of " << looked
                                             << " points looked at:" << m_list.str();
    }

private:
    int m_count = 0;
    std::ostringstream m_list;
};

// What the screen must show at x, y for the row; nothing where scaling
// may blend two of the picture's colours.
std::optional<Rgb> expectedAt(const PlacementCase& c, int x, int y) {
    const show::Rect& r = c.expected;
    if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height)
        return colours::background;
    const show::Size size = c.picture.size;
    const double sx = double(r.width) / size.width, sy = double(r.height) / size.height;
    // The point's place in the picture, and a box of a few screen pixels
    // (more for an enlarged picture) around it.
    const double px = (x + 0.5 - r.x) / sx, py = (y + 0.5 - r.y) / sy;
    const double ex = (2 + std::ceil(sx)) / sx, ey = (2 + std::ceil(sy)) / sy;
    const auto at = [&](double qx, double qy) {
        return c.picture.colourAt(std::clamp(int(std::floor(qx)), 0, size.width - 1),
                                  std::clamp(int(std::floor(qy)), 0, size.height - 1));
    };
    const Rgb centre = at(px, py);
    for (const double dx : {-ex, ex})
        for (const double dy : {-ey, ey})
            if (!(at(px + dx, py + dy) == centre))
                return std::nullopt;
    return centre;
}

// The points looked at: a grid over the screen, and both sides of each
// edge of the rectangle.
std::vector<QPoint> placementPoints(const show::Rect& r) {
    const int w = kCaseScreen.width, h = kCaseScreen.height;
    constexpr int step = 12;
    std::vector<QPoint> points;
    for (int y = 0; y < h; y += step)
        for (int x = 0; x < w; x += step)
            points.emplace_back(x, y);
    for (int y = 0; y < h; y += step)
        points.emplace_back(w - 1, y);
    for (int x = 0; x < w; x += step)
        points.emplace_back(x, h - 1);
    const int top = std::max(0, r.y), bottom = std::min(h, r.y + r.height);
    const int left = std::max(0, r.x), right = std::min(w, r.x + r.width);
    for (const int x : {r.x - 1, r.x, r.x + r.width - 1, r.x + r.width})
        for (int y = top + 1; x >= 0 && x < w && y < bottom; y += step)
            points.emplace_back(x, y);
    for (const int y : {r.y - 1, r.y, r.y + r.height - 1, r.y + r.height})
        for (int x = left + 1; y >= 0 && y < h && x < right; x += step)
            points.emplace_back(x, y);
    return points;
}

const char* placementWhat(const PlacementCase& c, int x, int y) {
    const show::Rect& r = c.expected;
    if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height)
        return "the background";
    return "the picture's";
}

// Where, on the line from `from` to `to` (along x when `alongX`, at
// `line` of the other axis), colour `a` turns into colour `b`: however
// scaling blends the two, each pixel counts by how far it is from `b`, so
// a sharp step at 10.0 and a ramp centred on it both come out at 10.0.
double crossingAt(const QImage& screen, bool alongX, int line, int from, int to, const Rgb& a,
                  const Rgb& b) {
    const double dr = b.red - a.red, dg = b.green - a.green, db = b.blue - a.blue;
    const double length = dr * dr + dg * dg + db * db;
    double before = 0;
    for (int i = from; i < to; ++i) {
        const QColor c = alongX ? screen.pixelColor(i, line) : screen.pixelColor(line, i);
        const double t =
            ((c.red() - a.red) * dr + (c.green() - a.green) * dg + (c.blue() - a.blue) * db) /
            length;
        before += 1.0 - std::clamp(t, 0.0, 1.0);
    }
    return from + before;
}

// The picture's own boundaries (its border's inner edges and its middle)
// where the screen shows them: each within a fraction of a pixel of where
// the rectangle puts it. This is what pins a picture whose edges are off
// the screen, as Fill crops it, and what shows a crop that is not even.
void checkBoundaries(const QImage& screen, const PlacementCase& c, Mismatches& wrong) {
    const show::Rect& r = c.expected;
    const show::Size size = c.picture.size;
    const int border = c.picture.border();
    for (const bool alongX : {true, false}) {
        const double scale = alongX ? double(r.width) / size.width : double(r.height) / size.height;
        const int length = alongX ? size.width : size.height;
        const int extent = alongX ? kCaseScreen.width : kCaseScreen.height;
        const int across = alongX ? kCaseScreen.height : kCaseScreen.width;
        // Wide enough to hold all of a blend, clear of the next boundary.
        const int reach = 2 * (2 + int(std::ceil(scale))) + 1;
        for (const int boundary : {border, length / 2, length - border}) {
            const double expected = (alongX ? r.x : r.y) + boundary * scale;
            const int from = int(std::floor(expected)) - reach;
            const int to = int(std::floor(expected)) + reach + 1;
            if (from < 0 || to > extent)
                continue;
            double worst = 0;
            for (int line = 30; line < across; line += 60) {
                const QPoint first = alongX ? QPoint(from, line) : QPoint(line, from);
                const QPoint last = alongX ? QPoint(to - 1, line) : QPoint(line, to - 1);
                const std::optional<Rgb> a = expectedAt(c, first.x(), first.y());
                const std::optional<Rgb> b = expectedAt(c, last.x(), last.y());
                if (!a || !b || *a == *b)
                    continue;
                const double off = crossingAt(screen, alongX, line, from, to, *a, *b) - expected;
                if (std::abs(off) > std::abs(worst))
                    worst = off;
            }
            if (std::abs(worst) > kCrossingTolerance) {
                std::ostringstream text;
                text << std::fixed;
                text.precision(2);
                text << "the picture's " << (alongX ? "column " : "row ") << boundary
                     << " begins at " << (expected + worst) << ", not at " << expected;
                wrong.note(text.str());
            }
        }
    }
}

bool wrongSize(const QImage& screen, Mismatches& wrong) {
    if (screen.size() == QSize(kCaseScreen.width, kCaseScreen.height))
        return false;
    wrong.note("the screen is " + std::to_string(screen.width()) + "x" +
               std::to_string(screen.height()));
    return true;
}

bool lightText(const QColor& c) {
    return std::min({c.red(), c.green(), c.blue()}) > 200;
}

// The backdrop's box: around every pixel of the colour the backdrop makes
// of the picture.
QRect backdropBox(const QImage& screen, const QColor& backdrop) {
    int left = screen.width(), top = screen.height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if (!nearColor(QColor(row[x]), backdrop, kTolerance))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

std::string rectText(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " +
           std::to_string(r.x()) + "," + std::to_string(r.y());
}

// Where the box is, how high, how wide, how far in from the left edge.
void checkCaptionBox(const QRect& box, const CaptionCase& c, Mismatches& wrong) {
    const show::Rect placed =
        show::captionRect(kCaseScreen, caption::area(), {box.width(), box.height()});
    const QRect expected(placed.x, placed.y, placed.width, placed.height);
    if (box != expected)
        wrong.note("the caption is " + rectText(box) + "; one of its size belongs at " +
                   rectText(expected));
    if (box.height() < caption::lowestHeight() || box.height() > caption::highestHeight())
        wrong.note("the caption is " + std::to_string(box.height()) + " high, not " +
                   std::to_string(caption::lowestHeight()) + " to " +
                   std::to_string(caption::highestHeight()));
    const int textWidth = box.width() - 2 * show::captionPaddingX(caption::textHeight());
    if (textWidth < c.leastTextWidth)
        wrong.note("the caption's text is " + std::to_string(textWidth) + " wide, not at least " +
                   std::to_string(c.leastTextWidth));
    if (box.x() < caption::margin())
        wrong.note("the caption starts " + std::to_string(box.x()) +
                   " pixels from the screen's left edge, within its margin of " +
                   std::to_string(caption::margin()));
}

// The backdrop over the text: the rows between the box's top and the
// text, away from the rounded corners, darken the picture as the look
// says.
void checkBackdrop(const QImage& screen, const QRect& box, const QColor& backdrop,
                   Mismatches& wrong) {
    const int padY = show::captionPaddingY(caption::textHeight());
    const int inset = caption::textHeight();
    int looked = 0, dark = 0;
    for (int y = box.top() + 1; y < box.top() + padY - 1; ++y)
        for (int x = box.left() + inset; x <= box.right() - inset; ++x, ++looked)
            dark += nearColor(screen.pixelColor(x, y), backdrop, kTolerance) ? 1 : 0;
    if (looked == 0 || dark < looked * 95 / 100)
        wrong.note("of " + std::to_string(looked) + " pixels above the text only " +
                   std::to_string(dark) + " are the backdrop's " + named(backdrop));
}

// Light text over the box, from its left quarter to its right one.
void checkText(const QImage& screen, const QRect& box, Mismatches& wrong) {
    int light = 0, inLeft = 0, inRight = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!lightText(screen.pixelColor(x, y)))
                continue;
            ++light;
            inLeft += x < box.left() + box.width() / 4 ? 1 : 0;
            inRight += x > box.right() - box.width() / 4 ? 1 : 0;
        }
    if (light < 200 || inLeft == 0 || inRight == 0)
        wrong.note(std::to_string(light) + " light text pixels on the caption, " +
                   std::to_string(inLeft) + " in its left quarter, " + std::to_string(inRight) +
                   " in its right one");
}

} // namespace

::testing::AssertionResult showsPlacement(const QImage& screen, const PlacementCase& c) {
    Mismatches wrong;
    if (wrongSize(screen, wrong))
        return wrong.result(c.name, 0);
    int looked = 0;
    for (const QPoint& p : placementPoints(c.expected)) {
        const std::optional<Rgb> expected = expectedAt(c, p.x(), p.y());
        if (!expected)
            continue;
        ++looked;
        const QColor seen = screen.pixelColor(p);
        if (!nearColor(seen, toColor(*expected), kTolerance))
            wrong.add(p.x(), p.y(), seen, toColor(*expected), placementWhat(c, p.x(), p.y()));
    }
    checkBoundaries(screen, c, wrong);
    return wrong.result(c.name, looked);
}

::testing::AssertionResult showsCaption(const QImage& screen, const CaptionCase& c) {
    Mismatches wrong;
    if (wrongSize(screen, wrong))
        return wrong.result(c.name, 0);
    const QColor picture = toColor(c.colour);
    const QColor backdrop = toColor(caption::backdropOver(c.colour));
    const QRect box = backdropBox(screen, backdrop);
    if (c.captioned && box.isEmpty())
        wrong.note("no backdrop of " + named(backdrop) + " anywhere");
    if (!c.captioned && !box.isEmpty())
        wrong.note("a backdrop of " + named(backdrop) + " over " + rectText(box));
    if (c.captioned && !box.isEmpty()) {
        checkCaptionBox(box, c, wrong);
        checkBackdrop(screen, box, backdrop, wrong);
        checkText(screen, box, wrong);
    }
    // Everything else is the picture, the corner's margin too.
    const QRect caption = c.captioned ? box.adjusted(-1, -1, 1, 1) : QRect();
    int looked = 0;
    for (int y = 0; y < screen.height(); y += 4)
        for (int x = 0; x < screen.width(); x += 4) {
            if (caption.contains(x, y))
                continue;
            ++looked;
            const QColor seen = screen.pixelColor(x, y);
            if (!nearColor(seen, picture, kTolerance))
                wrong.add(x, y, seen, picture, "the picture's");
        }
    return wrong.result(c.name, looked);
}

::testing::AssertionResult showsMessage(const QImage& screen, const QList<QColor>& pictures) {
    int light = 0;
    for (int y = screen.height() / 3; y < screen.height() * 2 / 3; y += 2)
        for (int x = 0; x < screen.width(); x += 2)
            light += qGray(screen.pixel(x, y)) > 180 ? 1 : 0;
    const QPoint foot(screen.width() / 2, screen.height() * 5 / 6);
    const QColor seen = screen.isNull() ? QColor() : screen.pixelColor(foot);
    for (const QColor& p : pictures)
        if (nearColor(seen, p))
            return ::testing::AssertionFailure() << "a picture is still shown: " << foot.x() << ","
                                                 << foot.y() << " is " << named(seen);
    if (light <= 100)
        return ::testing::AssertionFailure()
               << "no message: " << light << " light points across the middle";
    return ::testing::AssertionSuccess();
}

QImage grabUntil(ShowEngine& engine, const std::function<bool(const QImage&)>& wanted,
                 int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QImage screen = engine.grab();
    while (!(!screen.isNull() && wanted(screen)) && !deadline.hasExpired() && engine.running()) {
        QThread::msleep(100);
        screen = engine.grab();
    }
    return screen;
}

} // namespace parvell::test
