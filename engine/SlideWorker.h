#pragma once

#include "QtSlide.h"

#include <showcore/ShowSource.h>

#include <QObject>
#include <QSize>

#include <memory>

namespace parvell::engine {

// Makes one slide at a time (the core's recipe, with this engine's decoder
// and text) on the thread it lives on, and hands back the finished slide.
// It keeps nothing between requests, so the pictures held in memory are
// only those the show holds.
class SlideWorker : public QObject {
    Q_OBJECT
public:
    explicit SlideWorker(std::shared_ptr<const show::ShowSource> show);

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
