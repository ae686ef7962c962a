#include "EarlyFrame.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QWindow>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace parvell::engine {

namespace {

template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply> ReplyPtr<Reply> own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// Whether the server stores pixels of `depth` as 32-bit little-endian
// words with red, green and blue in the bytes QImage::Format_RGB32 uses.
bool takesRgb32(xcb_connection_t* c, xcb_visualid_t visual, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool words = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            words = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    if (!words)
        return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           v.data->red_mask == 0xff0000 && v.data->green_mask == 0x00ff00 &&
                           v.data->blue_mask == 0x0000ff;
    return false;
}

// How much of a frame goes to the server at a time.
constexpr std::size_t kBandBytes = std::size_t(512) << 10;

// Once it returns, the server has carried out every request before it.
void roundTrip(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A private shared memory segment the X server has attached, read only.
// Gone with the object; the segment is marked for removal as soon as both
// sides hold it, so not even a crash leaves it behind.
class SharedFrame {
public:
    SharedFrame(xcb_connection_t* c, std::size_t bytes) : m_c(c) {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
        if (!shm || !shm->present)
            return;
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            return;
        void* at = shmat(id, nullptr, 0);
        if (at != reinterpret_cast<void*>(-1)) {
            m_segment = xcb_generate_id(c);
            // Fails for a server on another machine: the caller then sends
            // the pixels the plain way.
            auto* error = xcb_request_check(c, xcb_shm_attach_checked(c, m_segment, id, 1));
            if (error) {
                std::free(error);
                shmdt(at);
                m_segment = 0;
            } else {
                m_memory = static_cast<uchar*>(at);
            }
        }
        shmctl(id, IPC_RMID, nullptr);
    }
    ~SharedFrame() {
        if (!m_memory)
            return;
        xcb_shm_detach(m_c, m_segment);
        roundTrip(m_c);
        shmdt(m_memory);
    }
    SharedFrame(const SharedFrame&) = delete;
    SharedFrame& operator=(const SharedFrame&) = delete;

    uchar* memory() const { return m_memory; }
    xcb_shm_seg_t segment() const { return m_segment; }

private:
    xcb_connection_t* m_c;
    xcb_shm_seg_t m_segment = 0;
    uchar* m_memory = nullptr;
};

void putPlainly(xcb_connection_t* c, xcb_window_t id, xcb_gcontext_t gc, std::uint8_t depth,
                const QImage& pixels, QPoint at) {
    // A request carries at most this many bytes; a large frame takes several.
    const std::size_t maxRequest = std::size_t(xcb_get_maximum_request_length(c)) * 4;
    const std::size_t rowBytes = std::size_t(pixels.bytesPerLine());
    const int rowsPerPut = int(std::max<std::size_t>(1, (maxRequest - 64) / rowBytes));
    for (int y = 0; y < pixels.height(); y += rowsPerPut) {
        const int n = std::min(rowsPerPut, pixels.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc, std::uint16_t(pixels.width()),
                      std::uint16_t(n), std::int16_t(at.x()), std::int16_t(at.y() + y), 0, depth,
                      std::uint32_t(rowBytes * std::size_t(n)), pixels.constScanLine(y));
    }
}

} // namespace

bool putFrameOnWindow(QWindow* window, QSize size, const QColor& background,
                      const QList<QRect>& parts,
                      const std::function<void(QImage& part, QPoint origin)>& paint,
                      bool backgroundThere) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !window->handle() || size.isEmpty())
        return false;
    xcb_connection_t* c = x11->connection();
    if (!c || xcb_connection_has_error(c))
        return false;
    const auto id = xcb_window_t(window->winId());
    const auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    const auto attributes =
        own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    // Drawn into a window not yet on screen, the pixels would be lost.
    if (!geometry || !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        (geometry->depth != 24 && geometry->depth != 32) ||
        !takesRgb32(c, attributes->visual, geometry->depth))
        return false;
    const QRect frame = QRect(QPoint(0, 0), size)
                            .intersected(QRect(0, 0, std::min<int>(geometry->width, 0x7fff),
                                               std::min<int>(geometry->height, 0x7fff)));
    if (frame.isEmpty())
        return false;

    const xcb_gcontext_t gc = xcb_generate_id(c);
    // Opaque whatever the depth: a 32-bit visual reads the top byte as alpha.
    const std::uint32_t pixel = background.rgb() | 0xff000000u;
    xcb_create_gc(c, gc, id, XCB_GC_FOREGROUND, &pixel);
    const xcb_rectangle_t all{0, 0, std::uint16_t(frame.width()), std::uint16_t(frame.height())};
    if (!backgroundThere)
        xcb_poly_fill_rectangle(c, id, gc, 1, &all);
    for (const QRect& wanted : parts) {
        const QRect part = wanted.intersected(frame);
        if (part.isEmpty() || !paint)
            continue;
        // A band of rows at a time through one small segment: fresh memory
        // is what costs, on both sides, so the same pages serve every band.
        const int rowBytes = part.width() * 4;
        const int bandRows = std::clamp(int(kBandBytes / std::size_t(rowBytes)), 1, part.height());
        SharedFrame shared(c, std::size_t(rowBytes) * std::size_t(bandRows));
        for (int y = 0; y < part.height(); y += bandRows) {
            const QRect band(part.x(), part.y() + y, part.width(),
                             std::min(bandRows, part.height() - y));
            // RGB32 keeps 0xFF in the byte a 32-bit visual reads as alpha.
            QImage pixels = shared.memory() ? QImage(shared.memory(), band.width(), band.height(),
                                                     rowBytes, QImage::Format_RGB32)
                                            : QImage(band.size(), QImage::Format_RGB32);
            if (pixels.isNull())
                break;
            paint(pixels, band.topLeft());
            if (shared.memory())
                xcb_shm_put_image(c, id, gc, std::uint16_t(band.width()),
                                  std::uint16_t(band.height()), 0, 0, std::uint16_t(band.width()),
                                  std::uint16_t(band.height()), std::int16_t(band.x()),
                                  std::int16_t(band.y()), geometry->depth,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, 0, shared.segment(), 0);
            else
                putPlainly(c, id, gc, geometry->depth, pixels, band.topLeft());
            // The server reads shared memory while it carries the request
            // out: it must be done before the next band is painted there.
            roundTrip(c);
        }
    }
    xcb_free_gc(c, gc);
    roundTrip(c);
    return !xcb_connection_has_error(c);
}

void paintFadeInFrame(QImage& out, QPoint origin, const FadeInFrame& in, const QColor& background,
                      qreal opacity) {
    out.fill(background);
    QPainter painter(&out);
    painter.translate(-origin);
    painter.setOpacity(std::clamp<qreal>(opacity, 0, 1));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect placed = in.placed.intersected(in.frame.rect());
    if (placed.isEmpty()) {
        painter.drawImage(QPointF(0, 0), in.frame);
        return;
    }
    if (in.source.isEmpty())
        painter.drawImage(placed.topLeft(), in.frame, placed);
    else
        painter.drawImage(QRectF(placed), in.frame, in.source);
    // A caption too large for its picture lies beside it, where the
    // renderer shows the frame as it is. Only what is outside the picture:
    // drawn twice at a fraction of opacity, a pixel would show darker.
    const QRegion outside = QRegion(in.caption.intersected(in.frame.rect())).subtracted(placed);
    if (!outside.isEmpty()) {
        painter.setClipRegion(outside, Qt::ReplaceClip);
        painter.drawImage(QPointF(0, 0), in.frame);
    }
}

QList<QRect> fadeInParts(const FadeInFrame& in) {
    QList<QRect> parts;
    // A frame that is no picture is drawn whole.
    const QRect placed = in.placed.intersected(in.frame.rect());
    parts << (placed.isEmpty() ? in.frame.rect() : placed);
    const QRect caption = in.caption.intersected(in.frame.rect());
    if (!caption.isEmpty() && !placed.contains(caption))
        parts << caption;
    return parts;
}

} // namespace parvell::engine
