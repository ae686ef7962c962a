#include "PictureLoader.h"

#include <showcore/ShowEntries.h>

#include "FrameComposer.h"
#include "StartTrace.h"

#include <decoders/PictureDecoder.h>

#include <QBuffer>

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
    QByteArray bytes;
    try {
        // Checks size and CRC of this entry, so a damaged one never reaches
        // a decoder.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        m_show->archive->readEntryTo(entry, info, buffer);
    } catch (const std::exception& e) {
        emit failed(token, QString::fromUtf8(e.what()));
        return;
    }
    traceStage("picture %d read, %lld bytes", picture, static_cast<long long>(bytes.size()));
    QString error;
    QImage frame = composePictureFrame(bytes, info.name, framePixels, m_show->placement,
                                       m_show->background, &error);
    bytes.clear();
    if (frame.isNull()) {
        emit failed(token, error.isEmpty() ? QStringLiteral("%1: cannot be decoded").arg(info.name)
                                           : error);
        return;
    }
    traceStage("picture %d composed, %dx%d", picture, frame.width(), frame.height());
    emit loaded(token, frame);
}

} // namespace parvell::engine
