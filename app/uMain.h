#pragma once

#include "wizard/WizardHost.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QTabWidget;
class QToolButton;
class TFileListView;
class TRecentProjectList;
struct TProjectOptions;

namespace parvell {

class TCaptionChoice;
class TFileNameEdit;
class TFitPicturesControl;
class TGradientProgressBar;
class TOptionControls;
class TPlatformChoice;

// The main window: holds the one current project (its file name, its file
// list and its show options) and every command that works on it.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // New runs this first (by default the new-project wizard, modally);
    // true means it created a project and made this window load it, false
    // sends New on to its save dialog.
    std::function<bool(TfrmMain*)> runWizard;
    // Shows a listed picture; by default the viewer window, modally.
    std::function<void(TfrmMain*, const QString& path)> showViewer;

    // Empty while no project is open.
    QString ProjectFileName() const { return m_projectFileName; }
    // The screensaver of the last Compile.
    QString OutputFileName() const { return m_outputFileName; }
    // The Linux engine the build copies, beside the program unless changed;
    // the other platforms' engines are taken from the same folder.
    QString StubFileName() const { return m_stubFileName; }
    void setStubFileName(const QString& fileName) { m_stubFileName = fileName; }

    // Opens a project into the window. Listed files that cannot be opened
    // still get their row; they are named together in the error thrown at
    // the end, after the rest of the project is in place.
    void LoadProject(const QString& fileName);
    // Writes the project, or says "Nothing To Save" for an empty list.
    void SaveProject(const QString& fileName);
    // Enables the commands that need a project exactly when one is open.
    void UpdateCommandStates();
    // What the new-project wizard may ask of this window: open the project
    // it wrote, and build it.
    TWizardHost wizardHost();

    // The project named on the command line, with errors reported.
    void openStartupProject(const QString& fileName);

    // The options as the controls hold them, the output name included.
    TProjectOptions currentOptions() const;

    // The program's own path with ".html" in place of its extension.
    static QString helpFileName();

    TFileListView* fileList() const { return m_list; }
    TFileNameEdit* outputEdit() const { return m_output; }
    TOptionControls* optionControls() const { return m_options; }
    TFitPicturesControl* fitControl() const { return m_fit; }
    TPlatformChoice* platformChoice() const { return m_platform; }
    TCaptionChoice* captionChoice() const { return m_captions; }
    TGradientProgressBar* progressBar() const { return m_pbar; }
    TRecentProjectList* recentList() const { return m_recent; }

public slots:
    void Project2Click(); // New
    void Project4Click(); // Open
    void Project3Click(); // Save
    void Exit1Click();
    void Compile1Click();
    void Test1Click();
    void InstallScreensaver1Click();
    void AddFile1Click();
    void RemoveFile1Click();
    void CheckFiles1Click();
    void lvFilesDblClick();
    void MRUManager1Click(const QString& path);
    void Contents1Click();
    void About1Click();
    // Adds dropped files in the order they came, stopping at the first one
    // that cannot be opened.
    void FilesDropped(const QStringList& paths);
    void cabProgress(const QString& message, int percentage);

protected:
    bool event(QEvent* event) override;
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDefaultLaunchers();
    void createActions();
    void createMenus();
    QWidget* createClientArea();
    QWidget* createToolBar();
    QWidget* createProjectPage();
    QWidget* createOptionsPage();
    void createLaterOptions(QWidget* page);
    void restoreStoredLists();
    void applyCaption();
    void applyOptions(const TProjectOptions& options);
    void newProject();
    void rememberOpenDialog(const QString& chosen);
    // Runs a command and reports what it throws; the report's closing gives
    // the window back, which re-applies the command states.
    template <class Command> void command(Command&& body);

    QString m_projectFileName;
    QString m_outputFileName;
    QString m_stubFileName;
    // The open dialog is shared by Open and Add File and reopens where the
    // last one left off.
    QString m_openDialogFolder;
    QString m_openDialogFile;
    bool m_placementRestored = false;
    bool m_building = false;

    QAction* Project2 = nullptr; // New
    QAction* Project4 = nullptr; // Open
    QAction* Project3 = nullptr; // Save
    QAction* Exit1 = nullptr;
    QAction* Compile1 = nullptr;
    QAction* Test1 = nullptr;
    QAction* InstallScreensaver1 = nullptr;
    QAction* AddFile1 = nullptr;
    QAction* RemoveFile1 = nullptr;
    QAction* CheckFiles1 = nullptr;
    QAction* Contents1 = nullptr;
    QAction* About1 = nullptr;
    QMenu* Recent1 = nullptr;

    QToolButton* btnNew = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnAddFile = nullptr;
    QToolButton* btnRemoveFile = nullptr;
    QToolButton* btnCompile = nullptr;
    QToolButton* btnTest = nullptr;
    QToolButton* btnAbout = nullptr;

    // The later show options of the Options page.
    QCheckBox* chkFill = nullptr;
    QCheckBox* chkPanZoom = nullptr;
    QCheckBox* chkOwnPicturePerScreen = nullptr;

    QTabWidget* tnMain = nullptr;
    TFileListView* m_list = nullptr;
    TFileNameEdit* m_output = nullptr;
    TOptionControls* m_options = nullptr;
    TFitPicturesControl* m_fit = nullptr;
    TPlatformChoice* m_platform = nullptr;
    TCaptionChoice* m_captions = nullptr;
    TGradientProgressBar* m_pbar = nullptr;
    TRecentProjectList* m_recent = nullptr;
};

} // namespace parvell
