#pragma once

#include "project/CaptionKind.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace parvell {

// "Captions:" and a list of what the show writes in each picture's bottom
// right corner: nothing, the picture's name or the date it was taken.
// Shared by the main window's "Options" page and the wizard's further
// options. None at start.
class TCaptionChoice : public QWidget {
    Q_OBJECT
public:
    explicit TCaptionChoice(QWidget* parent = nullptr);

    TCaptionKind captions() const;
    void setCaptions(TCaptionKind kind);

    QLabel* lblCaptions = nullptr;
    QComboBox* cboCaptions = nullptr;
};

} // namespace parvell
