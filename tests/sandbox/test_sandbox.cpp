#include "support/Sandbox.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace parvell::test;

// Every place a test could write user state must lie inside its sandbox.
TEST(Sandbox, UserFoldersAndSettingsStayInside) {
    const QString box = sandboxDir();
    EXPECT_TRUE(QDir::homePath().startsWith(box));
    EXPECT_TRUE(QDir::tempPath().startsWith(box));
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).startsWith(box));
    QSettings settings;
    EXPECT_TRUE(settings.fileName().startsWith(box)) << settings.fileName().toStdString();
    // The application name holds slashes, so a default template would point
    // into folders that do not exist: always name the template.
    QTemporaryFile tmp(QDir::tempPath() + "/probe-XXXXXX");
    ASSERT_TRUE(tmp.open());
    EXPECT_TRUE(tmp.fileName().startsWith(box));
}
