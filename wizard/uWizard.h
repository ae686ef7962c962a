#pragma once

#include "project/ProjectFile.h"
#include "wizard/WizardHost.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QStackedWidget;

namespace parvell {

class TFileNameEdit;
class TOptionControls;
class TPlatformChoice;
class TWizardFileList;

// The new project wizard: four pages that name a project, gather its
// pictures, set its options and name its screensaver. Finish writes the
// project, has the host open it and, when asked, build it.
class TfrmWizard : public QDialog {
    Q_OBJECT
public:
    enum Page { pgWelcome = 0, pgFiles = 1, pgOptions = 2, pgFinal = 3 };

    // The host opens and builds the project that Finish writes; the wizard
    // knows nothing else of whoever runs it.
    TfrmWizard(QWidget* parent, TWizardHost host);

    // Every value of the controls that goes into the project file, the
    // output name included; the one place the wizard reads its options.
    TProjectOptions projectOptions() const;
    // The pictures in list order.
    QStringList paths() const;
    // Adds paths as rows at the end, as a drop does.
    void addFiles(const QStringList& paths);

    int currentPage() const;

    QStackedWidget* nbMain = nullptr;
    QPushButton* Button1 = nullptr; // "&Back"
    QPushButton* Button2 = nullptr; // "&Next"
    QPushButton* Button3 = nullptr; // "&Cancel"
    QPushButton* Button4 = nullptr; // "&Finish"
    TFileNameEdit* feProjectFilename = nullptr;
    TFileNameEdit* feOutput = nullptr;
    QCheckBox* chkCompileNow = nullptr;
    TOptionControls* options = nullptr;
    TPlatformChoice* platform = nullptr;
    QCheckBox* chkPanZoom = nullptr;
    QPushButton* btnMoreOptions = nullptr; // Fill, captions, a picture per screen
    TWizardFileList* files = nullptr;

public slots:
    void FormCreate();
    void Button1Click(); // Back
    void Button2Click(); // Next
    void Button4Click(); // Finish
    // Writes the project from the controls into fileName; "Nothing To
    // Save" and no file when the list is empty.
    void SaveWizardProject(const QString& fileName);
    // Opens the further options; OK keeps them for the new project.
    void MoreOptionsClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* createWelcomePage();
    QWidget* createFilesPage();
    QWidget* createOptionsPage();
    QWidget* createFinalPage();
    QWidget* createButtonBar();
    void turnTo(int page);
    void catchDropsOnChildren();

    TWizardHost m_host;
    // Fill, Captions and OwnPicturePerScreen as the further options left them.
    TProjectOptions m_moreOptions;
};

} // namespace parvell
