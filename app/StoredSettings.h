#pragma once

class QSettings;
class QWidget;

// A window's position, show state (normal, minimized, maximized) and the
// name of its focused control, kept in the per-user settings under a group
// named after the window's objectName. The size is the window's own.
//
// Restoring does nothing when nothing was stored; a stored position that no
// screen shows any more centres the window on the primary screen instead.
// Call it before the window is first shown.
void restoreFormPlacement(QWidget* window);
void restoreFormPlacement(QWidget* window, QSettings& settings);

// Throws std::runtime_error, naming the settings file, when the settings
// cannot be written.
void saveFormPlacement(QWidget* window);
void saveFormPlacement(QWidget* window, QSettings& settings);

// Writes what the settings hold to disk; throws an error naming the settings
// file when that fails, so a lost setting never goes unnoticed.
void syncSettings(QSettings& settings);
