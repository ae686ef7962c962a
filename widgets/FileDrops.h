#pragma once

#include <QStringList>

class QMimeData;

// The local file paths of a drop, in the order the file manager delivered
// them; other URLs are left out. Null data gives an empty list.
QStringList localFilesFromMimeData(const QMimeData* data);

// Whether a drag carries at least one local file, so a drop target can
// accept it.
bool hasLocalFiles(const QMimeData* data);
