#include "viewer/uImageView.h"

TfrmImageView::TfrmImageView(QWidget* owner) : QDialog(owner) {}

void TfrmImageView::LoadImageFile(const QString& path) {
    m_imageFileName = path;
}

void TfrmImageView::mnuWTiledClick() {}
void TfrmImageView::mnuWCenteredClick() {}
void TfrmImageView::mnuWStretchedClick() {}
void TfrmImageView::Print1Click() {}
void TfrmImageView::SetAsWallpaper(bool, bool) {}
void TfrmImageView::setOuterSize(int, int) {}
QSize TfrmImageView::outerSize() const {
    return size();
}
