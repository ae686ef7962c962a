#include "PictureLoader.h"

#include <showcore/Caption.h>
#include <showcore/ShowEntries.h>

#include "CaptionImage.h"
#include "FrameComposer.h"
#include "PictureContent.h"
#include "StartTrace.h"

#include <decoders/PictureDecoder.h>

#include <QThread>

namespace parvell::engine {

PictureLoader::PictureLoader(std::shared_ptr<const ShowSource> show) : m_show(std::move(show)) {}

void PictureLoader::load(int token, int picture, QSize framePixels) {
    const int entry = m_show->pictures.at(picture);
    const ArchiveEntryInfo& info = m_show->pictureEntries.at(picture);
    // The stated size comes from the file; reading is what would cost the
    // memory, so an entry no picture needs is skipped unread. The reader
    // never inflates past the stated size.
    const std::string tooLarge = show::pictureSizeProblem(info.name.toStdString(), info.size);
    if (!tooLarge.empty()) {
        emit failed(token, QString::fromStdString(tooLarge));
        return;
    }
    QString error;
    Slide slide;
    {
        PictureContent content(info.size);
        // Reading checks size and CRC of the entry; until it is done, a
        // decoder may already read what came (a JPEG decodes along), but
        // nothing of a damaged entry is shown.
        const std::unique_ptr<QThread> reading(QThread::create([&] {
            QString why;
            try {
                m_show->archive->readEntryTo(entry, info, content.sink());
            } catch (const std::exception& e) {
                why = QString::fromUtf8(e.what());
                if (why.isEmpty())
                    why = QStringLiteral("%1: cannot be read").arg(info.name);
            }
            traceStage("picture %d read, %lld bytes", picture,
                       static_cast<long long>(content.bytes().size()));
            content.finish(why);
        }));
        reading->start();
        const std::unique_ptr<QIODevice> stream = content.stream();
        slide.frame = composeStreamedJpeg(*stream, info.name, framePixels, m_show->placement,
                                          m_show->background, &slide.placed);
        const bool whole = content.waitUntilFinished();
        reading->wait();
        if (!whole) {
            emit failed(token, content.error());
            return;
        }
        if (slide.frame.isNull())
            slide.frame =
                composePictureFrame(content.bytes(), info.name, framePixels, m_show->placement,
                                    m_show->background, &error, &slide.placed);
    }
    const QImage& frame = slide.frame;
    if (frame.isNull()) {
        emit failed(token, error.isEmpty() ? QStringLiteral("%1: cannot be decoded").arg(info.name)
                                           : error);
        return;
    }
    const QString text = captionFor(m_show->options, info.name);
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
    traceStage("picture %d composed, %dx%d", picture, frame.width(), frame.height());
    emit loaded(token, slide);
}

} // namespace parvell::engine
