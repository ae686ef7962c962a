/*
 * Filters a drop's URLs down to local paths; the yes/no test runs the same filter, so both agree
 * on what counts.
 */
#include "widgets/FileDrops.h"

#include <QMimeData>
#include <QUrl>

QStringList localFilesFromMimeData(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool hasLocalFiles(const QMimeData* data) {
    return !localFilesFromMimeData(data).isEmpty();
}
