#pragma once

#include "project/ProjectFile.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;

namespace parvell {

class TCaptionChoice;

// The show options that have no room on a full options page: filling the
// screen, captions and a picture of its own on every screen. OK keeps what
// the controls hold; Cancel changes nothing.
class TMoreOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMoreOptionsDialog(QWidget* parent = nullptr);

    // Puts Fill, Captions and OwnPicturePerScreen into the controls.
    void setOptions(const TProjectOptions& options);
    // Sets those three fields of `options` from the controls.
    void applyTo(TProjectOptions& options) const;

    QCheckBox* chkFill = nullptr;
    TCaptionChoice* captions = nullptr;
    QCheckBox* chkOwnPicturePerScreen = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

} // namespace parvell
