#include "viewer/uImageView.h"

#include "archive/ArchiveFormat.h"
#include "decoders/PcxDecoderQt.h"
#include "decoders/PictureDecoder.h"
#include "project/uFileUtils.h"
#include "viewer/PicturePrint.h"
#include "viewer/Wallpaper.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorReport.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtDebug>

#include <optional>

namespace {

// Extensions of sound, video and text files that may sit in a picture list;
// an extension found anywhere in this text loads nothing. The test is a
// plain substring search, so a leading part such as ".mi" matches too.
const QString kSkippedExtensions = QStringLiteral(".rtf .avi .wav .mid .wes .efa .rmi .midi .mp3");

constexpr int kMinimumSide = 450;

// The largest PCX file the viewer reads whole; Qt's own readers refuse
// pictures that need more memory than this by default.
constexpr qint64 kMaxPcxBytes = qint64(256) << 20;

// The whole of a picture file, or an empty result and `why` naming the file.
// Opened without blocking and only when it is a regular file: a named pipe
// would wait for a writer for ever, and /dev/zero never ends.
std::optional<QByteArray> readPictureFile(const QString& path, QString* why) {
    QFile file;
    QString reason;
    switch (parvell::zlb::openRegularFile(file, path, &reason)) {
    case parvell::zlb::OpenOutcome::Opened:
        break;
    case parvell::zlb::OpenOutcome::Failed:
        *why = QStringLiteral("Cannot open file %1: %2").arg(path, reason);
        return std::nullopt;
    default:
        *why = QStringLiteral("Cannot open file %1: it is not a regular file").arg(path);
        return std::nullopt;
    }
    const qint64 size = file.size();
    if (size > kMaxPcxBytes) {
        *why = QStringLiteral("Cannot open file %1: it is too large to show (%2 bytes)")
                   .arg(path)
                   .arg(size);
        return std::nullopt;
    }
    // Only the size seen: a file that grows meanwhile cannot make us read on.
    QByteArray bytes = file.read(size);
    if (file.error() != QFileDevice::NoError) {
        *why = QStringLiteral("Cannot read file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

// What the viewer's PCX step makes of a file: a file that does not start
// like a PCX picture gives an empty picture without an error, while a PCX
// picture that is damaged fails like any other damaged file.
bool loadPcx(const QString& path, QImage* picture) {
    QString why;
    const std::optional<QByteArray> bytes = readPictureFile(path, &why);
    if (!bytes) {
        // The viewer stays empty as for any picture it cannot show.
        qWarning().noquote() << why;
        return false;
    }
    if (!parvell::decoders::looksLikePcx(*bytes)) {
        *picture = QImage();
        return true;
    }
    *picture = parvell::decoders::decodePcx(*bytes);
    return !picture->isNull();
}

} // namespace

TfrmImageView::TfrmImageView(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmImageView"));
    setWindowTitle(QStringLiteral("Image Viewer"));

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setBackgroundRole(QPalette::Base);
    m_scrollBox->setWidgetResizable(false);
    m_scrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_imgPreview = new QLabel;
    m_imgPreview->setObjectName(QStringLiteral("imgPreview"));
    m_imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_imgPreview->resize(0, 0);
    m_scrollBox->setWidget(m_imgPreview);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollBox);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu* wallpaper = m_popup->addMenu(QStringLiteral("&Wallpaper"));
    wallpaper->setObjectName(QStringLiteral("Wallpaper1"));
    wallpaper->menuAction()->setObjectName(QStringLiteral("Wallpaper1"));
    const struct {
        const char* name;
        const char* text;
        void (TfrmImageView::*handler)();
    } items[] = {
        {"mnuWTiled", "&Tiled", &TfrmImageView::mnuWTiledClick},
        {"mnuWCentered", "&Centered", &TfrmImageView::mnuWCenteredClick},
        {"mnuWStretched", "&Stretched", &TfrmImageView::mnuWStretchedClick},
    };
    for (const auto& item : items) {
        QAction* action = wallpaper->addAction(QString::fromLatin1(item.text));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, item.handler);
    }
    m_popup->addSeparator();
    QAction* print = m_popup->addAction(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("Print1"));
    connect(print, &QAction::triggered, this, &TfrmImageView::Print1Click);

    move(363, 232);
    setOuterSize(484, 383);
}

QSize TfrmImageView::outerSize() const {
    return frameGeometry().size();
}

void TfrmImageView::setOuterSize(int width, int height) {
    // Before the window is shown the frame is not known yet and counts as
    // none; the size is set again once the frame turns up (event()).
    const QSize frame = frameGeometry().size() - geometry().size();
    m_pendingOuterSize = frame.isNull() ? QSize(width, height) : QSize();
    resize(width - frame.width(), height - frame.height());
}

bool TfrmImageView::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // A window manager frames the window after it is shown, and says so
    // with a move or resize.
    if (m_pendingOuterSize.isValid() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Show)) {
        const QSize frame = frameGeometry().size() - geometry().size();
        if (!frame.isNull()) {
            const QSize outer = m_pendingOuterSize;
            m_pendingOuterSize = QSize();
            resize(outer - frame);
        }
    }
    return handled;
}

void TfrmImageView::LoadImageFile(const QString& path) {
    const QString ext = parvell::decoders::lowerExtension(path);
    QImage picture;
    // The PCX step always makes a picture, if only an empty one of 0 x 0,
    // and the window then sizes itself to it.
    bool hasPicture = false;
    if (parvell::decoders::pictureKindOf(path) == parvell::show::PictureKind::Pcx) {
        if (!loadPcx(path, &picture))
            return;
        hasPicture = true;
    } else if (!ext.isEmpty() && kSkippedExtensions.contains(ext)) {
        // Sound, video and text: nothing to show, but the window names the file.
    } else {
        picture = parvell::decoders::decodePictureFile(path);
        if (picture.isNull())
            return;
        hasPicture = true;
    }

    m_imageFileName = path;
    m_picture = picture;
    showPicture();

    QSize outer = outerSize();
    if (hasPicture) {
        const QScreen* display = screen();
        const QSize screenSize = display ? display->size() : QSize();
        if (m_picture.width() <= screenSize.width())
            outer.setWidth(m_picture.width());
        if (m_picture.height() <= screenSize.height())
            outer.setHeight(m_picture.height());
    }
    setOuterSize(std::max(outer.width(), kMinimumSide), std::max(outer.height(), kMinimumSide));
    setWindowTitle(ExtractFileName(m_imageFileName));
}

void TfrmImageView::showPicture() {
    if (m_picture.isNull()) {
        m_imgPreview->clear();
        m_imgPreview->resize(0, 0);
        return;
    }
    m_imgPreview->setPixmap(QPixmap::fromImage(m_picture));
    m_imgPreview->resize(m_picture.size());
}

void TfrmImageView::contextMenuEvent(QContextMenuEvent* event) {
    m_popup->popup(event->globalPos());
    event->accept();
}

void TfrmImageView::mnuWTiledClick() {
    SetAsWallpaper(true, false);
}
void TfrmImageView::mnuWCenteredClick() {
    SetAsWallpaper(false, false);
}
void TfrmImageView::mnuWStretchedClick() {
    SetAsWallpaper(false, true);
}

void TfrmImageView::SetAsWallpaper(bool tile, bool stretch) {
    if (m_imageFileName.isEmpty() || !QFileInfo::exists(m_imageFileName))
        return;
    // The picture is read again from disk, so that the bitmap holds the
    // file as it is now; a conversion that fails applies nothing.
    parvell::runReported(this, [&] {
        const QString bitmap = parvell::wallpaper::wallpaperFilePath();
        parvell::wallpaper::convertToWallpaper(m_imageFileName, bitmap);
        parvell::wallpaper::ApplyWallpaperSettings(bitmap, tile, stretch);
    });
}

void TfrmImageView::Print1Click() {
    QPrinter printer(QPrinter::HighResolution);
    if (!parvell::dialogs::choosePrinter(this, &printer))
        return;
    parvell::runReported(this, [&] {
        parvell::printing::printPicture(printer, m_picture, logicalDpiX(), logicalDpiY());
    });
}
