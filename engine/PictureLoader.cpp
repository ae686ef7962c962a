#include "PictureLoader.h"

#include <showcore/Caption.h>
#include <showcore/ShowEntries.h>

#include "CaptionImage.h"
#include "FrameComposer.h"
#include "LargeMemory.h"
#include "StartTrace.h"

#include <decoders/PictureDecoder.h>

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
        LargeBytes content(info.size);
        try {
            // Checks size and CRC of this entry, so a damaged one never
            // reaches a decoder.
            m_show->archive->readEntryTo(entry, info, content);
        } catch (const std::exception& e) {
            emit failed(token, QString::fromUtf8(e.what()));
            return;
        }
        const QByteArray bytes = content.bytes();
        traceStage("picture %d read, %lld bytes", picture, static_cast<long long>(bytes.size()));
        slide.frame = composePictureFrame(bytes, info.name, framePixels, m_show->placement,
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
