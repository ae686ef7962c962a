#pragma once

#include "project/ProjectFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A folder with a small engine file of known bytes, a few pictures (any
// bytes will do for the archive) and a saved project listing them.
struct BuildFixture {
    BuildFixture();

    QString dir;
    QString stub;
    QByteArray stubBytes;
    QString pictureA, pictureB;
    QByteArray bytesA, bytesB;
    QString project; // dir + "/holiday.pvpr", not yet written

    // Writes the project with the given paths and returns its bytes.
    QByteArray saveProject(const QStringList& paths, const TProjectOptions& options = {});
};

// The entries of the archive at the end of `file`: names in order, with the
// archive's start and every entry's content. Fails the test when the archive
// does not open or a CRC is wrong.
struct ArchiveContents {
    qint64 offset = -1;
    QStringList names;
    QList<QByteArray> contents;
};
ArchiveContents readArchive(const QString& file);

// Folders the builds of this process left in the temporary folder.
QStringList leftoverBuildFolders();

// `parvell --build ARGS` run in this process with the engine `stub`: its
// exit status and what it printed.
struct CliRun {
    int status = -1;
    QString out, err;
};
CliRun runBuild(const QStringList& args, const QString& stub);
