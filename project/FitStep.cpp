#include "project/FitStep.h"

#include "archive/ArchiveFormat.h"
#include "project/ProjectError.h"
#include "project/uFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Each worker holds one picture (its file, the decoded pixels and the
// copy being encoded), so this bounds the memory the step takes.
constexpr int kMaxWorkers = 8;

QString extensionOf(TFitFormat format) {
    return format == TFitFormat::Png ? QStringLiteral(".png") : QStringLiteral(".jpg");
}

// The archive compares names by their bytes with A to Z folded.
QByteArray nameKey(const QString& name) {
    return parvell::zlb::asciiLower(QFile::encodeName(name));
}

QString lowerExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : QString::fromLatin1(nameKey(name.mid(dot)));
}

bool extensionNames(const QString& name, TFitFormat format) {
    const QString ext = lowerExtension(name);
    if (format == TFitFormat::Png)
        return ext == QLatin1String(".png");
    return ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg");
}

QString stemOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Runs fit(i) for i in 0..count-1 on up to kMaxWorkers threads and calls
// done(finished) on this thread after each one, so that progress is
// reported from the thread that asked for the work.
void runOnAllCores(int count, const std::function<void(int)>& fit,
                   const std::function<void(int finished)>& done) {
    if (count <= 0)
        return;
    const int workers = std::clamp(QThread::idealThreadCount(), 1, std::min(kMaxWorkers, count));
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    int finished = 0;
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                fit(i);
                const std::lock_guard lock(mutex);
                ++finished;
                changed.notify_one();
            }
        });
    // The threads are joined whatever the progress report does.
    std::exception_ptr failure;
    int reported = 0;
    while (reported < count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished > reported; });
        reported = finished;
        lock.unlock();
        if (!failure) {
            try {
                done(reported);
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

QStringList UniqueStoredNames(const QList<TStoredNameRequest>& pictures) {
    QStringList names;
    names.reserve(pictures.size());
    QSet<QByteArray> taken;
    for (const TStoredNameRequest& p : pictures) {
        const bool keepsName = !p.Fitted || extensionNames(p.Name, p.Format);
        names << (keepsName ? p.Name : QString());
        if (keepsName)
            taken.insert(nameKey(p.Name));
    }
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        if (!names.at(i).isEmpty())
            continue;
        const TStoredNameRequest& p = pictures.at(i);
        const QString stem = stemOf(p.Name);
        const QString ext = extensionOf(p.Format);
        QString name = stem + ext;
        if (taken.contains(nameKey(name)))
            name = p.Name + ext;
        for (int n = 2; taken.contains(nameKey(name)); ++n)
            name = stem + QStringLiteral("-%1").arg(n) + ext;
        taken.insert(nameKey(name));
        names[i] = name;
    }
    return names;
}

TFitStep FitListedPictures(const QStringList& paths, const QSize& box, const TPictureFitter& fit,
                           const QString& folder,
                           const std::function<void(const QString&, int)>& progress) {
    TFitStep step;
    step.ArchivePaths = paths;
    step.Summary.Box = box;

    // A picture listed twice is fitted once and stored twice, as before.
    QStringList distinct;
    QHash<QString, int> indexOf;
    for (const QString& path : paths)
        if (!indexOf.contains(path)) {
            indexOf.insert(path, int(distinct.size()));
            distinct << path;
        }

    const int count = int(distinct.size());
    std::vector<TFittedPicture> fitted(size_t(count), TFittedPicture{});
    const QDir work(folder);
    for (int i = 0; i < count; ++i)
        if (!work.mkpath(QString::number(i)))
            throw TProjectError(
                QStringLiteral("Cannot create a temporary folder in %1").arg(folder));

    const QString what = QStringLiteral("Fitting pictures to %1").arg(FitSizeText(box));
    if (progress)
        progress(what, 0);
    runOnAllCores(
        count,
        [&](int i) {
            // A fitted copy's own folder: two pictures of one name in two
            // folders never meet here.
            const QString stem = work.filePath(QString::number(i)) + QStringLiteral("/picture");
            try {
                fitted[size_t(i)] = fit(distinct.at(i), box, stem);
            } catch (...) {
                // Out of memory on one huge picture: it goes in as it is.
                fitted[size_t(i)] = TFittedPicture{};
            }
        },
        [&](int finished) {
            if (progress)
                progress(QStringLiteral("%1: %2 of %3").arg(what).arg(finished).arg(count),
                         parvell::zlb::percentage(finished, count));
        });

    QList<TStoredNameRequest> requests;
    for (int i = 0; i < count; ++i) {
        const TFittedPicture& f = fitted[size_t(i)];
        if (f.Outcome == TFitOutcome::WriteFailed)
            throw TProjectError(QStringLiteral("Cannot write a fitted copy of %1: %2")
                                    .arg(distinct.at(i), f.Error));
        requests << TStoredNameRequest{ExtractFileName(distinct.at(i)),
                                       f.Outcome == TFitOutcome::Fitted, f.Format};
    }
    const QStringList names = UniqueStoredNames(requests);

    QStringList stored(distinct); // per distinct path: what the archive is given
    QList<qint64> saved(count, 0);
    for (int i = 0; i < count; ++i) {
        const TFittedPicture& f = fitted[size_t(i)];
        if (f.Outcome != TFitOutcome::Fitted)
            continue;
        // The archive stores a file under its name alone, so the copy
        // takes the name the picture is stored under.
        const QString target = work.filePath(QString::number(i)) + QLatin1Char('/') + names.at(i);
        if (target != f.FileName && !QFile::rename(f.FileName, target))
            throw TProjectError(
                QStringLiteral("Cannot write a fitted copy of %1: renaming %2 to %3 failed")
                    .arg(distinct.at(i), f.FileName, target));
        stored[i] = target;
        saved[i] = QFileInfo(distinct.at(i)).size();
    }
    for (qsizetype k = 0; k < paths.size(); ++k) {
        const int i = indexOf.value(paths.at(k));
        step.ArchivePaths[k] = stored.at(i);
        if (fitted[size_t(i)].Outcome == TFitOutcome::Fitted) {
            ++step.Summary.Fitted;
            step.Summary.BytesBefore += saved.at(i);
            step.Summary.BytesAfter += QFileInfo(stored.at(i)).size();
        }
    }
    return step;
}
