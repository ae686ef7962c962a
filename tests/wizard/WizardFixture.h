#pragma once

#include "support/Sandbox.h"
#include "support_gui/ScriptedDialogs.h"
#include "widgets/ColorButton.h"
#include "widgets/FileNameEdit.h"
#include "widgets/OptionControls.h"
#include "wizard/WizardFileList.h"
#include "wizard/uWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>

// Readable failure output for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace parvell::test {

// Where a check box takes clicks (its box and its text), in `page`'s
// coordinates: what a control set beside it must leave free.
inline QRect clickAreaOn(QWidget* page, QAbstractButton* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()
        ->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box)
        .translated(box->mapTo(page, QPoint()));
}

// A wizard whose dialogs are answered by the test and whose host only
// records what it is asked to do.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshDir("wizard");
        TWizardHost host;
        host.LoadProject = [this](const QString& fileName) {
            loaded << fileName;
            if (!loadError.isEmpty())
                throw std::runtime_error(loadError.toStdString());
        };
        host.Compile = [this] { ++compiles; };
        wizard = std::make_unique<TfrmWizard>(nullptr, host);
    }

    QString path(const QString& name) const { return dir + "/" + name; }
    QString picture(const QString& name) {
        writeFile(path(name), "picture " + name.toUtf8());
        return path(name);
    }

    // Drops local files on a widget of the wizard, as a file manager does.
    static bool drop(QWidget* target, const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    QStringList rowTexts() const {
        QStringList texts;
        for (int i = 0; i < wizard->files->lvFiles->topLevelItemCount(); ++i)
            texts << wizard->files->lvFiles->topLevelItem(i)->text(0);
        return texts;
    }

    void finishAs(const QString& projectFileName) {
        wizard->feProjectFilename->setText(projectFileName);
        wizard->nbMain->setCurrentIndex(TfrmWizard::pgFinal);
        wizard->Button4->click();
    }

    QString dir;
    ScriptedDialogs dialogs;
    QStringList loaded;
    QString loadError;
    int compiles = 0;
    std::unique_ptr<TfrmWizard> wizard;
};

} // namespace parvell::test
