#include "PictureLoader.h"

#include <showcore/Caption.h>
#include <showcore/ShowEntries.h>
#include <showcore/Trace.h>

#include "CaptionImage.h"
#include "FrameComposer.h"
#include "PictureContent.h"

#include <decoders/PictureDecoder.h>

#include <QThread>

namespace parvell::engine {

PictureLoader::PictureLoader(std::shared_ptr<const show::ShowSource> show)
    : m_show(std::move(show)) {}

void PictureLoader::load(int token, int picture, QSize framePixels) {
    const show::ArchiveEntry& entry = m_show->pictureEntries.at(std::size_t(picture));
    const QString name = QString::fromStdString(entry.name);
    const show::PlacementOptions placement = m_show->options.placement();
    const QColor background = qtColor(m_show->options.backgroundArgb());
    // The stated size comes from the file; reading is what would cost the
    // memory, so an entry no picture needs is skipped unread. The reader
    // never inflates past the stated size.
    const std::string tooLarge = show::pictureSizeProblem(entry.name, entry.size);
    if (!tooLarge.empty()) {
        emit failed(token, QString::fromStdString(tooLarge));
        return;
    }
    QString error;
    // What becomes the slide: frame, where the picture lies, caption.
    struct {
        QImage frame;
        QRect placed;
        QImage caption;
        QPoint captionAt;
    } slide;
    {
        PictureContent content(entry.size);
        // Reading checks size and CRC of the entry; until it is done, a
        // decoder may already read what came (a JPEG decodes along), but
        // nothing of a damaged entry is shown.
        const std::unique_ptr<QThread> reading(QThread::create([&] {
            QString why;
            try {
                show::readPicture(*m_show, picture, [&content](const char* data, qint64 n) {
                    if (content.sink().write(data, n) != n)
                        throw show::SinkError("it holds more than its stated size");
                });
            } catch (const std::exception& e) {
                why = QString::fromUtf8(e.what());
                if (why.isEmpty())
                    why = QStringLiteral("%1: cannot be read").arg(name);
            }
            show::trace("picture %d read, %lld bytes", picture,
                        static_cast<long long>(content.bytes().size()));
            content.finish(why);
        }));
        reading->start();
        const std::unique_ptr<QIODevice> stream = content.stream();
        slide.frame =
            composeStreamedJpeg(*stream, name, framePixels, placement, background, &slide.placed);
        const bool whole = content.waitUntilFinished();
        reading->wait();
        if (!whole) {
            emit failed(token, content.error());
            return;
        }
        if (slide.frame.isNull())
            slide.frame = composePictureFrame(content.bytes(), name, framePixels, placement,
                                              background, &error, &slide.placed);
    }
    const QImage& frame = slide.frame;
    if (frame.isNull()) {
        emit failed(token,
                    error.isEmpty() ? QStringLiteral("%1: cannot be decoded").arg(name) : error);
        return;
    }
    const QString text = captionFor(m_show->options, name);
    if (!text.isEmpty()) {
        const show::Size size{frame.width(), frame.height()};
        slide.caption = captionImage(text, show::captionTextHeight(size));
        const show::Rect at =
            show::captionRect(size, {slide.caption.width(), slide.caption.height()});
        if (at.isEmpty()) {
            slide.caption = {};
        } else {
            slide.caption = slide.caption.copy(0, 0, at.width, at.height);
            slide.captionAt = QPoint(at.x, at.y);
        }
    }
    show::trace("picture %d composed, %dx%d", picture, frame.width(), frame.height());
    emit loaded(token, slideOf(slide.frame, slide.placed, slide.caption, slide.captionAt));
}

} // namespace parvell::engine
