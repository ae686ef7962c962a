#pragma once

#include "project/ProjectFile.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace parvell {

class TColorButton;

// The show options as one set of controls, shared by the main window's
// "Options" page and the wizard: five check boxes, the show-speed track bar,
// the transition list and the background colour. The output name is not
// part of it; each window places its own output box.
class TOptionControls : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpeedMin = 1, kSpeedMax = 240, kSpeedStart = 10;
    static constexpr int kTransitionCount = 130;

    explicit TOptionControls(QWidget* parent = nullptr);

    // The 130 entries of the transition list, by position. "Image
    // Transition 68" stands twice (positions 67 and 68): the project stores
    // the position, so the list keeps exactly this order and length.
    static QStringList transitionNames();

    // The options as the controls hold them; Output is left empty.
    TProjectOptions options() const;
    // Puts every option but Output into the controls: the speed is held
    // within 1..240, a transition outside 0..129 selects nothing.
    void setOptions(const TProjectOptions& options);

    // The selected transition position; -1 when the text selects no entry.
    int transition() const;

    QCheckBox* chkCenter = nullptr;
    QCheckBox* chkAutoSize = nullptr;
    QCheckBox* chkStretch = nullptr;
    QCheckBox* chkKeepAspect = nullptr;
    QCheckBox* chkRandom = nullptr;
    QLabel* lblSpeed = nullptr;
    QSlider* tbShowSpeed = nullptr;
    QLabel* Label12 = nullptr;
    QComboBox* cboTransition = nullptr;
    QLabel* Label9 = nullptr;
    TColorButton* btnBGColor = nullptr;

private:
    void createSpeedSlider();
    void createTransitionList();
    void arrangeColumn();
};

} // namespace parvell
