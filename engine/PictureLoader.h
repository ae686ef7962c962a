#pragma once

#include "QtSlide.h"

#include <showcore/ShowSource.h>

#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>

namespace parvell::engine {

// Reads, checks and decodes one picture at a time on the thread it lives
// on, and hands back the finished frame. It keeps nothing between
// requests, so the pictures held in memory are only those the show holds.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(std::shared_ptr<const show::ShowSource> show);

public slots:
    // `picture` is a position in the show's list of pictures; `token` comes
    // back with the answer so that stale answers can be told.
    void load(int token, int picture, QSize framePixels);

signals:
    void loaded(int token, parvell::show::Slide slide);
    void failed(int token, QString message);

private:
    std::shared_ptr<const show::ShowSource> m_show;
};

} // namespace parvell::engine
