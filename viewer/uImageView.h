#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QContextMenuEvent;
class QLabel;
class QMenu;
class QScrollArea;

// Shows one picture at its natural size; its context menu prints the picture
// or makes it the desktop wallpaper. Created for one double-click on the
// project's file list and shown modally.
class TfrmImageView : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImageView(QWidget* owner);

    // Loads and shows a picture. Nothing is reported on failure: the window
    // then stays empty and keeps its caption and size.
    void LoadImageFile(const QString& path);

    // The file shown, empty until a load has got past decoding.
    const QString& FImageFileName() const { return m_imageFileName; }
    // The decoded picture, null when there is none.
    const QImage& picture() const { return m_picture; }
    QMenu* popupMenu() const { return m_popup; }

    // Size with the window frame, as the user sees it.
    QSize outerSize() const;

public slots:
    void mnuWTiledClick();
    void mnuWCenteredClick();
    void mnuWStretchedClick();
    void Print1Click();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void SetAsWallpaper(bool tile, bool stretch);
    void setOuterSize(int width, int height);
    void showPicture();

    QString m_imageFileName;
    QImage m_picture;
    QScrollArea* m_scrollBox = nullptr;
    QLabel* m_imgPreview = nullptr;
    QMenu* m_popup = nullptr;
    // An outer size asked for before the window manager's frame was known;
    // the inside is made smaller by the frame once it is.
    QSize m_pendingOuterSize;
};
