#include "project/FitStep.h"

#include "archive/ArchiveFormat.h"
#include "project/ProjectError.h"
#include "project/uFileUtils.h"
#include "showcore/PictureKinds.h"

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

bool extensionNames(const QString& name, TFitFormat format) {
    using parvell::show::PictureKind;
    const QByteArray bytes = QFile::encodeName(name);
    const PictureKind kind = parvell::show::pictureKindForName(
        std::string_view(bytes.constData(), size_t(bytes.size())));
    return kind == (format == TFitFormat::Png ? PictureKind::Png : PictureKind::Jpeg);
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

namespace {

// A picture listed twice is fitted once and stored twice, as before.
struct TDistinctPaths {
    QStringList Paths;
    QHash<QString, int> IndexOf;
};

TDistinctPaths distinctPaths(const QStringList& paths) {
    TDistinctPaths d;
    for (const QString& path : paths)
        if (!d.IndexOf.contains(path)) {
            d.IndexOf.insert(path, int(d.Paths.size()));
            d.Paths << path;
        }
    return d;
}

// Every picture through the fitter, each into a folder of its own, so that
// two pictures of one name in two folders never meet.
std::vector<TFittedPicture> fitAll(const QStringList& distinct, const QSize& box,
                                   const TPictureFitter& fit, const QDir& work,
                                   const std::function<void(const QString&, int)>& progress) {
    const int count = int(distinct.size());
    for (int i = 0; i < count; ++i)
        if (!work.mkpath(QString::number(i)))
            throw TProjectError(
                QStringLiteral("Cannot create a temporary folder in %1").arg(work.path()));
    std::vector<TFittedPicture> fitted(size_t(count), TFittedPicture{});
    const QString what = QStringLiteral("Fitting pictures to %1").arg(FitSizeText(box));
    if (progress)
        progress(what, 0);
    runOnAllCores(
        count,
        [&](int i) {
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
    for (int i = 0; i < count; ++i)
        if (fitted[size_t(i)].Outcome == TFitOutcome::WriteFailed)
            throw TProjectError(QStringLiteral("Cannot write a fitted copy of %1: %2")
                                    .arg(distinct.at(i), fitted[size_t(i)].Error));
    return fitted;
}

// The archive stores a file under its name alone, so each copy takes the
// name its picture is stored under. Returns, per distinct path, the file
// the archive is given.
QStringList nameCopies(const QStringList& distinct, const std::vector<TFittedPicture>& fitted,
                       const QDir& work) {
    QList<TStoredNameRequest> requests;
    for (int i = 0; i < int(distinct.size()); ++i)
        requests << TStoredNameRequest{ExtractFileName(distinct.at(i)),
                                       fitted[size_t(i)].Outcome == TFitOutcome::Fitted,
                                       fitted[size_t(i)].Format};
    const QStringList names = UniqueStoredNames(requests);
    QStringList stored(distinct);
    for (int i = 0; i < int(distinct.size()); ++i) {
        const TFittedPicture& f = fitted[size_t(i)];
        if (f.Outcome != TFitOutcome::Fitted)
            continue;
        const QString target = work.filePath(QString::number(i)) + QLatin1Char('/') + names.at(i);
        if (target != f.FileName && !QFile::rename(f.FileName, target))
            throw TProjectError(
                QStringLiteral("Cannot write a fitted copy of %1: renaming %2 to %3 failed")
                    .arg(distinct.at(i), f.FileName, target));
        stored[i] = target;
    }
    return stored;
}

} // namespace

TFitStep FitListedPictures(const QStringList& paths, const QSize& box, const TPictureFitter& fit,
                           const QString& folder,
                           const std::function<void(const QString&, int)>& progress) {
    const TDistinctPaths distinct = distinctPaths(paths);
    const QDir work(folder);
    const std::vector<TFittedPicture> fitted = fitAll(distinct.Paths, box, fit, work, progress);
    const QStringList stored = nameCopies(distinct.Paths, fitted, work);

    TFitStep step;
    step.Summary.Box = box;
    for (const QString& path : paths) {
        const int i = distinct.IndexOf.value(path);
        step.ArchivePaths << stored.at(i);
        if (fitted[size_t(i)].Outcome == TFitOutcome::Fitted) {
            ++step.Summary.Fitted;
            step.Summary.BytesBefore += QFileInfo(path).size();
            step.Summary.BytesAfter += QFileInfo(stored.at(i)).size();
        }
    }
    return step;
}
