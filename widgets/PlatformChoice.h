#pragma once

#include "project/ScreensaverPlatform.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace parvell {

// "Platform:" and a list of the systems a screensaver can be built for,
// shared by the main window's "Options" page and the wizard. Linux at
// start.
class TPlatformChoice : public QWidget {
    Q_OBJECT
public:
    explicit TPlatformChoice(QWidget* parent = nullptr);

    TScreensaverPlatform platform() const;
    void setPlatform(TScreensaverPlatform platform);

    QLabel* lblPlatform = nullptr;
    QComboBox* cboPlatform = nullptr;

signals:
    void platformChanged(TScreensaverPlatform platform);
};

} // namespace parvell
