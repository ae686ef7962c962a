#pragma once

#include <QIcon>
#include <QPixmap>

namespace parvell {

// The program's picture, drawn rather than shipped so that it scales to any
// size: a stack of framed slides on a transparent ground.
QPixmap programPicture(const QSize& size);
QIcon programIcon();

} // namespace parvell
