/*
 * Runs the main window: it builds the controls, moves a project between its file and those
 * controls, and starts building, testing and installing. The window keeps no second copy of the
 * project: the file list, the option controls and m_projectFileName are the project, and an empty
 * m_projectFileName means that none is open. Menu actions and tool buttons lead to the same
 * handlers, which mostly wrap their work in command, so that an exception is reported and the
 * window goes on. LoadProject and SaveProject are the two ends of the data's path, with
 * applyOptions and currentOptions translating between controls and stored options. While a build
 * runs, m_building keeps a second build from starting and the window from closing.
 */
#include "app/uMain.h"

#include "app/FileListView.h"
#include "app/FitPicturesControl.h"
#include "app/InstallScreensaverCommand.h"
#include "app/RecentProjects.h"
#include "app/ShellLaunch.h"
#include "app/StoredSettings.h"
#include "app/TestScreensaverCommand.h"
#include "app/uAbout.h"
#include "fitting/FitPicture.h"
#include "project/BuildScreensaver.h"
#include "project/ProjectFile.h"
#include "project/uFileUtils.h"
#include "viewer/uImageView.h"
#include "widgets/AppIdentity.h"
#include "widgets/CaptionChoice.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorReport.h"
#include "widgets/FileDrops.h"
#include "widgets/FileNameEdit.h"
#include "widgets/GradientProgressBar.h"
#include "widgets/OptionControls.h"
#include "widgets/PlatformChoice.h"
#include "widgets/ProgramPicture.h"
#include "widgets/RowEndPin.h"
#include "widgets/ShowOptionBoxes.h"
#include "wizard/uWizard.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace parvell {

namespace {

// A project on a drive that is not there can name hundreds of files; the
// report names the first few and counts the rest, so that it fits on the
// screen. Each line ends in a line feed.
QString unopenedReport(const QStringList& lines) {
    // With 15 lines the report holds the first 12 and then "... and 3 more files"; with 12 or
    // fewer there is no counting line.
    constexpr qsizetype kShown = 12;
    QString report;
    for (const QString& line : lines.mid(0, kShown))
        report += line + QLatin1Char('\n');
    if (lines.size() > kShown)
        report += QStringLiteral("... and %1 more files that cannot be opened\n")
                      .arg(lines.size() - kShown);
    return report;
}

const QString kProjectFilter = QStringLiteral("Project Files (*.pvpr)");
const QString kNoProjectMessage =
    QStringLiteral("Either a new project must be created or an existing project openned\n\r"
                   "before any work can be done within Parvell");

// The icons are compiled into the program as Qt resources: "new" becomes ":/toolbar/new.svg".
QIcon toolIcon(const char* name) {
    return QIcon(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(name)));
}

} // namespace

// A false result from runReported means that the body was broken off by an error. The body may
// then have changed m_projectFileName without reaching its own call of UpdateCommandStates, so the
// refresh is made here. After a success nothing is refreshed; a body that changes the open project
// has to do that itself.
template <class Command> void TfrmMain::command(Command&& body) {
    if (!runReported(this, std::forward<Command>(body)))
        UpdateCommandStates();
}

// The order of the steps counts. createActions comes before createMenus, which places the actions,
// and createMenus makes Recent1, which restoreStoredLists hands to the recent projects.
// createClientArea makes m_list, which has to exist before its signal is connected and its layout
// is restored, and the controls whose line edits are searched for below.
TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(programIcon());
    setAcceptDrops(true);

    setDefaultLaunchers();
    createActions();
    createMenus();
    setCentralWidget(createClientArea());
    // Ties the window to its size hint, so the fixed size of the client area decides how large the
    // window is and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Text boxes would take a dropped file as text; here a drop anywhere on
    // the window adds the file to the project.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setAcceptDrops(false);

    connect(m_list, &TFileListView::rowDoubleClicked, this, &TfrmMain::lvFilesDblClick);
    restoreStoredLists();

    // Start-up proper.
    tnMain->setCurrentIndex(0);
    m_stubFileName = DefaultStubFileName();
    applyCaption();
    UpdateCommandStates();
}

// The two launchers are replaceable members, and their callers test them for being empty first.
// Each runs a modal dialog that lives on the stack and is gone when the call returns. A true
// result from runWizard means that the wizard was accepted, and newProject then asks for no file
// name of its own.
void TfrmMain::setDefaultLaunchers() {
    runWizard = [](TfrmMain* owner) {
        TfrmWizard wizard(owner, owner->wizardHost());
        return wizard.exec() == QDialog::Accepted;
    };
    showViewer = [](TfrmMain* owner, const QString& path) {
        TfrmImageView viewer(owner);
        viewer.LoadImageFile(path);
        viewer.exec();
    };
}

// Tool bar, the Project and Options pages, progress bar: one column of the
// window's fixed size.
QWidget* TfrmMain::createClientArea() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The tool bar takes 40 of the 354 pixels of height and the progress bar 16, which leaves 298
    // for the tabs, the one widget with a stretch factor.
    client->setFixedSize(556, 354);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createToolBar());

    tnMain = new QTabWidget(client);
    tnMain->setObjectName(QStringLiteral("tnMain"));
    tnMain->addTab(createProjectPage(), tr("Project"));
    tnMain->addTab(createOptionsPage(), tr("Options"));
    column->addWidget(tnMain, 1);

    m_pbar = new TGradientProgressBar(client);
    m_pbar->setObjectName(QStringLiteral("pbar"));
    m_pbar->setFixedHeight(16);
    column->addWidget(m_pbar);
    return client;
}

QWidget* TfrmMain::createProjectPage() {
    // Made without a parent: adding it to the layout below makes the page its owner, as addTab
    // later does for the page itself.
    m_list = new TFileListView;
    auto* projectPage = new QWidget;
    projectPage->setObjectName(QStringLiteral("tsProject"));
    auto* projectLayout = new QVBoxLayout(projectPage);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    projectLayout->addWidget(m_list);
    return projectPage;
}

// The stored list layout first (before any row exists), then the recent
// projects; a damaged store is reported and the window still opens.
void TfrmMain::restoreStoredLists() {
    command([this] {
        QSettings settings;
        m_list->restoreSettings(settings);
    });
    m_recent = new TRecentProjectList(Recent1, this);
    connect(m_recent, &TRecentProjectList::projectChosen, this, &TfrmMain::MRUManager1Click);
    // A command of its own, so that a failure while restoring the list's layout does not keep the
    // recent projects from loading.
    command([this] { m_recent->load(); });
}

// The functions hold a bare pointer to this window, so the host must not outlive it; runWizard
// keeps to that by using it for a wizard on the stack. An exception from LoadProject passes on to
// the wizard, while Compile1Click reports its own errors and returns normally.
TWizardHost TfrmMain::wizardHost() {
    TWizardHost host;
    host.LoadProject = [this](const QString& fileName) { LoadProject(fileName); };
    host.Compile = [this] { Compile1Click(); };
    return host;
}

TfrmMain::~TfrmMain() {
    // The list's layout is stored as the list goes, with the window.
    runReported(nullptr, [this] {
        // The child widgets are deleted by the base class after this body, so m_list can still be
        // used here. runReported also keeps an exception from leaving the destructor, which would
        // end the program; it gets no parent because the window is already going away.
        QSettings settings;
        m_list->saveSettings(settings);
    });
}

void TfrmMain::createActions() {
    // The member is passed by reference and filled here, ready for createMenus. An empty key
    // sequence, as InstallScreensaver1 has, leaves the action without a shortcut.
    const auto make = [this](QAction*& action, const char* name, const QString& text,
                             const QKeySequence& shortcut, void (TfrmMain::*handler)()) {
        action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
    };
    make(Project2, "Project2", tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N),
         &TfrmMain::Project2Click);
    make(Project4, "Project4", tr("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O),
         &TfrmMain::Project4Click);
    make(Project3, "Project3", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
         &TfrmMain::Project3Click);
    make(Exit1, "Exit1", tr("E&xit"), QKeySequence(Qt::ALT | Qt::Key_F4), &TfrmMain::Exit1Click);
    make(Compile1, "Compile1", tr("&Compile"), QKeySequence(Qt::Key_F9), &TfrmMain::Compile1Click);
    make(Test1, "Test1", tr("&Test"), QKeySequence(Qt::CTRL | Qt::Key_F9), &TfrmMain::Test1Click);
    make(InstallScreensaver1, "InstallScreensaver1", tr("&Install Screensaver"), QKeySequence(),
         &TfrmMain::InstallScreensaver1Click);
    make(AddFile1, "AddFile1", tr("&Add File"), QKeySequence(Qt::Key_Insert),
         &TfrmMain::AddFile1Click);
    make(RemoveFile1, "RemoveFile1", tr("&Remove File"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
         &TfrmMain::RemoveFile1Click);
    make(CheckFiles1, "CheckFiles1", tr("&Check Files"), QKeySequence(Qt::Key_F10),
         &TfrmMain::CheckFiles1Click);
    make(Contents1, "Contents1", tr("&Contents"), QKeySequence(Qt::Key_F1),
         &TfrmMain::Contents1Click);
    make(About1, "About1", tr("&About..."), QKeySequence(Qt::CTRL | Qt::Key_F1),
         &TfrmMain::About1Click);
}

void TfrmMain::createMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(Project2);
    file->addAction(Project4);
    file->addAction(Project3);
    file->addSeparator();
    Recent1 = file->addMenu(tr("&Recent"));
    Recent1->setObjectName(QStringLiteral("Recent1"));
    Recent1->menuAction()->setObjectName(QStringLiteral("Recent1Action"));
    // The menu is still empty at this point; it is handed to TRecentProjectList in
    // restoreStoredLists.
    Recent1->setEnabled(false);
    file->addSeparator();
    file->addAction(Exit1);

    QMenu* project = menuBar()->addMenu(tr("&Project"));
    project->setObjectName(QStringLiteral("Project1"));
    project->addAction(Compile1);
    project->addAction(Test1);
    project->addAction(InstallScreensaver1);
    project->addSeparator();
    project->addAction(AddFile1);
    project->addAction(RemoveFile1);
    project->addSeparator();
    project->addAction(CheckFiles1);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(Contents1);
    help->addSeparator();
    help->addAction(About1);
}

// The buttons do not belong to the actions of the menus; they only share the handlers. Their
// enabled state is therefore set separately, and a new command that needs an open project has to
// be entered in UpdateCommandStates as both button and action. Eight buttons of 40 pixels and four
// gaps of 8 take 352 of the window's 556 pixels.
QWidget* TfrmMain::createToolBar() {
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(40);
    bar->setIconSize(QSize(24, 24));
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: none; spacing: 0px; }"));

    const auto button = [&](QToolButton*& b, const char* name, const QString& tip,
                            void (TfrmMain::*handler)()) {
        b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFixedSize(40, 40);
        connect(b, &QToolButton::clicked, this, handler);
        bar->addWidget(b);
    };
    // A plain widget gives a gap of exactly 8 pixels, whereas the width of a tool bar's own
    // separator depends on the style.
    const auto separator = [bar] {
        auto* gap = new QWidget(bar);
        gap->setFixedWidth(8);
        bar->addWidget(gap);
    };

    button(btnNew, "btnNew", tr("New"), &TfrmMain::Project2Click);
    btnNew->setIcon(toolIcon("new"));
    separator();
    button(btnOpen, "btnOpen", tr("Open"), &TfrmMain::Project4Click);
    btnOpen->setIcon(toolIcon("open"));
    button(btnSave, "btnSave", tr("Save"), &TfrmMain::Project3Click);
    btnSave->setIcon(toolIcon("save"));
    separator();
    button(btnAddFile, "btnAddFile", tr("Add File"), &TfrmMain::AddFile1Click);
    btnAddFile->setText(tr("&Add"));
    button(btnRemoveFile, "btnRemoveFile", tr("Remove File"), &TfrmMain::RemoveFile1Click);
    btnRemoveFile->setText(tr("&Del"));
    separator();
    button(btnCompile, "btnCompile", tr("Compile"), &TfrmMain::Compile1Click);
    btnCompile->setIcon(toolIcon("compile"));
    button(btnTest, "btnTest", tr("Test"), &TfrmMain::Test1Click);
    btnTest->setIcon(toolIcon("test"));
    separator();
    button(btnAbout, "btnAbout", tr("About"), &TfrmMain::About1Click);
    btnAbout->setIcon(toolIcon("about"));
    return bar;
}

QWidget* TfrmMain::createOptionsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsOptions"));
    auto* column = new QWidget(page);
    column->setFixedWidth(360);

    auto* label = new QLabel(tr("Output Filename"), column);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_output = new TFileNameEdit(column);
    m_output->setObjectName(QStringLiteral("feOutput"));
    dialogs::FileRequest request;
    request.filter = QStringLiteral("ScreenSaver Files (*.scr)");
    request.defaultSuffix = QStringLiteral("scr");
    request.confirmOverwrite = true;
    m_output->setBrowseRequest(request);
    label->setBuddy(m_output);
    m_options = new TOptionControls(column);

    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(2);
    inner->addWidget(label);
    inner->addWidget(m_output);
    inner->addWidget(m_options, 1);

    // Fitting and the platform share the free space at the bottom right,
    // apart from the show's options; the platform comes last, also in the
    // tab order.
    m_fit = new TFitPicturesControl(page);
    m_platform = new TPlatformChoice(page);
    auto* right = new QVBoxLayout;
    // The stretch takes the free height above, which pushes the two controls to the bottom.
    right->addStretch(1);
    right->addWidget(m_fit);
    right->addSpacing(8);
    right->addWidget(m_platform);

    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(column);
    outer->addStretch(1);
    outer->addLayout(right);

    // Has to come after m_options is made, because the later controls are pinned to its check box
    // rows and joined into its tab order.
    createLaterOptions(page);
    return page;
}

// The options added after the first ones sit in the room the short check
// box rows leave on their right, so no earlier control moves: the captions
// beside the first row, filling the screen beside the other placements,
// then pan and zoom and the screens' own pictures.
void TfrmMain::createLaterOptions(QWidget* page) {
    constexpr int kMargin = 4; // the page's own
    m_captions = new TCaptionChoice(page);
    chkFill = newFillBox(page);
    chkPanZoom = newPanZoomBox(page);
    chkOwnPicturePerScreen = newOwnPicturePerScreenBox(page);
    // One left edge for the four, as in a column of their own.
    const QList<QWidget*> right{m_captions, chkFill, chkPanZoom, chkOwnPicturePerScreen};
    // Each control gets at least the widest size hint: hints of 90, 150, 110 and 130 give 150 for
    // all four. Without this, controls placed at the row ends would line up on the right only.
    int width = 0;
    for (QWidget* w : right)
        width = std::max(width, w->sizeHint().width());
    for (QWidget* w : right)
        w->setMinimumWidth(width);
    new TRowEndPin(m_options->chkCenter, m_captions, kMargin);
    new TRowEndPin(m_options->chkStretch, chkFill, kMargin);
    new TRowEndPin(m_options->chkKeepAspect, chkPanZoom, kMargin);
    new TRowEndPin(m_options->chkRandom, chkOwnPicturePerScreen, kMargin);
    // Tab goes down the check boxes on the left, then down these.
    QWidget::setTabOrder(m_options->chkRandom, m_captions->cboCaptions);
    // Each call puts its second widget directly after its first, so the chain has to be built from
    // front to back. The last call leads back to tbShowSpeed, so that the remaining options follow
    // these four.
    QWidget::setTabOrder(m_captions->cboCaptions, chkFill);
    QWidget::setTabOrder(chkFill, chkPanZoom);
    QWidget::setTabOrder(chkPanZoom, chkOwnPicturePerScreen);
    QWidget::setTabOrder(chkOwnPicturePerScreen, m_options->tbShowSpeed);
}

// The states depend on m_projectFileName alone, so this may be called at any time and as often as
// wanted. InstallScreensaver1 is not in the list and stays enabled without a project; its handler
// picks a file name for that case.
void TfrmMain::UpdateCommandStates() {
    const bool open = !m_projectFileName.isEmpty();
    for (QObject* o : std::initializer_list<QObject*>{btnSave, Project3, Compile1, btnTest, Test1,
                                                      btnCompile, AddFile1, btnAddFile,
                                                      btnRemoveFile, RemoveFile1, CheckFiles1}) {
        // QAction is not a QWidget, and setEnabled belongs to each of the two separately, so the
        // cast decides which one is called.
        if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(open);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setEnabled(open);
    }
}

// Both parts are filled in by one call of arg, which does not look for place marks in text already
// inserted: a project named "a%2.pvpr" keeps its "%2". The modified-marker is doubled last, so
// that it is caught wherever it stands in the title.
void TfrmMain::applyCaption() {
    const QString name = m_projectFileName.isEmpty() ? QStringLiteral("Untitled")
                                                     : ExtractFileName(m_projectFileName);
    // "[*]" in a title is Qt's modified-marker; doubled it shows as written.
    QString title = QStringLiteral("%1 - %2").arg(name, applicationTitle());
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(title);
}

// m_options supplies the show's options, and the fields held by separate controls are filled in
// after it. This is the counterpart of applyOptions: a new option has to be added to both, or it
// is lost on saving or on loading.
TProjectOptions TfrmMain::currentOptions() const {
    TProjectOptions options = m_options->options();
    options.Output = m_output->fileName();
    options.FitPictures = m_fit->fitSize();
    options.Platform = m_platform->platform();
    options.Fill = chkFill->isChecked();
    options.PanZoom = chkPanZoom->isChecked();
    options.OwnPicturePerScreen = chkOwnPicturePerScreen->isChecked();
    options.Captions = m_captions->captions();
    return options;
}

void TfrmMain::applyOptions(const TProjectOptions& options) {
    // The output name goes first: when the edit refuses it, the other
    // controls keep their values.
    m_output->setFileName(options.Output);
    m_options->setOptions(options);
    m_fit->setFitSize(options.FitPictures);
    m_platform->setPlatform(options.Platform);
    chkFill->setChecked(options.Fill);
    chkPanZoom->setChecked(options.PanZoom);
    chkOwnPicturePerScreen->setChecked(options.OwnPicturePerScreen);
    m_captions->setCaptions(options.Captions);
}

// Replaces the open project with the one in the file. The name is taken over and the list emptied
// before the file is read, so when ReadProjectFile throws, the window is left with the new name
// and no rows. Exceptions are meant for the caller, which runs this inside command or, for the
// wizard, through wizardHost.
void TfrmMain::LoadProject(const QString& fileName) {
    m_recent->AddProject(fileName);
    m_projectFileName = fileName;
    m_list->Clear();

    const TProjectData data = ReadProjectFile(fileName);
    // Files that cannot be opened keep their rows (so a later Save keeps
    // the whole project) and are reported together once the rest is in.
    QStringList unopened;
    // Each path has its own try block, so one file that fails does not keep those after it from
    // being added.
    for (const QString& path : data.Paths) {
        try {
            m_list->AddFileRow(path);
        } catch (const std::exception& e) {
            unopened << QString::fromUtf8(e.what());
        }
    }
    // A project file without options leaves the controls at the values they had.
    if (data.OptionsRead) {
        try {
            applyOptions(data.Options);
        } catch (const std::exception& e) {
            // The report on the files is put in front of this error, since only one exception can
            // be thrown. It ends in a line feed, so the error gets its own line; with no unopened
            // files it is empty and adds nothing.
            throw std::runtime_error(
                (unopenedReport(unopened) + QString::fromUtf8(e.what())).toStdString());
        }
    }
    // Caption and commands are brought up to date before the throw below, because a project with
    // unopened files still counts as loaded. The throw drops the report's last line feed.
    applyCaption();
    UpdateCommandStates();
    if (!unopened.isEmpty())
        throw std::runtime_error(unopenedReport(unopened).chopped(1).toStdString());
}

// The given name counts only while no project is open; otherwise the project is written to its own
// file. An empty list writes nothing, so a file already on disk stays as it is.
void TfrmMain::SaveProject(const QString& fileName) {
    if (m_projectFileName.isEmpty())
        m_projectFileName = fileName;
    if (m_list->rowCount() == 0)
        dialogs::information(this, QStringLiteral("Nothing To Save"));
    else
        WriteProjectFile(m_projectFileName, m_list->paths(), currentOptions());
    UpdateCommandStates();
}

void TfrmMain::openStartupProject(const QString& fileName) {
    // LoadProject can end in an exception that only reports unopened files, so an error here does
    // not mean that no project is open.
    command([&] { LoadProject(fileName); });
    UpdateCommandStates();
}

// The wizard has the first turn. When it is cancelled, or runWizard is empty, a save dialog asks
// for a name instead, and cancelling that too leaves the open project unchanged.
void TfrmMain::newProject() {
    if (!(runWizard && runWizard(this))) {
        dialogs::FileRequest request;
        request.title = QStringLiteral("Save / Create Project");
        request.filter = kProjectFilter;
        request.defaultSuffix = QStringLiteral("pvpr");
        // Choosing a name writes nothing to disk yet, so the dialog does not ask about replacing a
        // file.
        request.confirmOverwrite = false;
        if (!m_projectFileName.isEmpty()) {
            request.directory = QFileInfo(m_projectFileName).absolutePath();
        }
        const QString chosen = dialogs::saveFile(this, request);
        if (!chosen.isEmpty()) {
            // The project exists on disk only once it is saved.
            m_projectFileName = chosen;
            m_recent->AddProject(chosen);
            // Only the rows go; the option controls keep their values for the new project.
            m_list->Clear();
            applyCaption();
        } else {
            dialogs::information(this, kNoProjectMessage);
        }
    }
    UpdateCommandStates();
}

void TfrmMain::Project2Click() {
    command([this] { newProject(); });
}

// Open Project and Add File share this memory, so each starts where the other was last used: after
// "/pics/a.jpg" the next dialog opens in "/pics" with "a.jpg" selected.
void TfrmMain::rememberOpenDialog(const QString& chosen) {
    const QFileInfo info(chosen);
    m_openDialogFolder = info.absolutePath();
    m_openDialogFile = info.fileName();
}

void TfrmMain::Project4Click() {
    command([this] {
        dialogs::FileRequest request;
        request.title = QStringLiteral("Open Project");
        request.filter = kProjectFilter;
        request.multiple = true;
        request.directory = m_openDialogFolder;
        request.selectedFile = m_openDialogFile;
        const QStringList chosen = dialogs::openFiles(this, request);
        if (!chosen.isEmpty()) {
            // Remembered before loading, so the folder is kept even when LoadProject throws. Of
            // several chosen files the first one is opened.
            rememberOpenDialog(chosen.first());
            LoadProject(chosen.first());
        }
        UpdateCommandStates();
    });
}

void TfrmMain::Project3Click() {
    command([this] {
        if (m_projectFileName.isEmpty()) {
            // Called directly and not through Project2Click: an exception then ends the whole
            // save, where a nested command would report it and let this one go on.
            newProject();
            // New has said why nothing can be saved; there is no name to
            // write to.
            if (m_projectFileName.isEmpty())
                return;
        }
        SaveProject(m_projectFileName);
    });
}

void TfrmMain::Exit1Click() {
    // Goes through closeEvent, so the placement is saved, and the window stays open while a build
    // runs.
    close();
}

// BuildScreensaver calls this in the middle of its work. Timers and other events that are not
// input are handled here as well, so code run by them can meet a half-finished build; m_building
// is what it has to check.
void TfrmMain::cabProgress(const QString&, int percentage) {
    m_pbar->setPosition(percentage);
    // Let the window repaint while the build holds the event loop; input
    // waits until the build is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMain::Compile1Click() {
    if (m_building)
        return;
    // Set outside the command and cleared after it. An exception is caught within command, and a
    // return in the body leaves only the lambda, so the flag is cleared on those ways too. If it
    // stayed set, the window could neither build again nor close.
    m_building = true;
    command([this] {
        m_pbar->setPosition(0);
        const QString output = BuildOutputFileName(m_projectFileName, m_output->fileName());
        // The name worked out goes back into the edit, because Test1Click reads the edit and
        // should start the file built here.
        m_output->setFileName(output);
        m_outputFileName = output;

        TBuildRequest request;
        request.ProjectFileName = m_projectFileName;
        request.Paths = m_list->paths();
        request.OutputName = output;
        request.StubFileName = m_stubFileName;
        request.FitInside = m_fit->fitSize();
        // Without a valid size no fitting function is set in the request.
        if (request.FitInside.isValid())
            request.FitPicture = fitting::fitPicture;
        request.Platform = m_platform->platform();
        TBuildResult result;
        // May run twice for one Compile. It sets the bar back to 0 after success and failure
        // alike, and passes an exception on for command to report.
        const auto build = [&] {
            try {
                result = BuildScreensaver(request, [this](const QString& message, int percentage) {
                    cabProgress(message, percentage);
                });
            } catch (...) {
                m_pbar->setPosition(0);
                throw;
            }
            m_pbar->setPosition(0);
        };
        build();
        // The first run leaves ReplaceForeignOutput unset and comes back with this status when the
        // existing file is not a screensaver. A yes sets the flag and starts the same request
        // again from the beginning, overwriting result; a no ends the command without a report.
        if (result.Status == TBuildStatus::OutputNotAScreensaver) {
            if (!dialogs::question(this,
                                   QStringLiteral("%1 exists and is not a screensaver. Replace it?")
                                       .arg(result.OutputFileName)))
                return;
            request.ReplaceForeignOutput = true;
            build();
        }
        if (result.Built)
            dialogs::information(this, result.Report);
    });
    m_building = false;
}

void TfrmMain::Test1Click() {
    command([this] {
        // Takes the name from the edit, not from m_outputFileName, so a name the user has typed or
        // browsed to since the last build is the one tested.
        testScreensaverCommand(this, m_output->fileName());
        UpdateCommandStates();
    });
}

void TfrmMain::InstallScreensaver1Click() {
    command([this] {
        // The file a Compile of this project writes, whether or not the
        // edit holds a name yet; the command itself explains a missing file.
        const QString name = ProjectFileName().isEmpty()
                                 ? m_output->fileName()
                                 : BuildOutputFileName(ProjectFileName(), m_output->fileName());
        installScreensaverCommand(this, name, m_platform->platform());
    });
}

void TfrmMain::AddFile1Click() {
    command([this] {
        dialogs::FileRequest request;
        request.title = QStringLiteral("Add Files To Project");
        request.filter = dialogs::pictureFilesFilter();
        request.multiple = true;
        request.directory = m_openDialogFolder;
        request.selectedFile = m_openDialogFile;
        const QStringList chosen = dialogs::openFiles(this, request);
        if (chosen.isEmpty())
            return;
        rememberOpenDialog(chosen.first());
        // An exception ends the loop: when the second of three files throws, the third is not
        // tried. LoadProject differs here, as it collects such errors and goes on.
        for (const QString& path : chosen)
            m_list->AddFileRow(path);
    });
}

void TfrmMain::RemoveFile1Click() {
    command([this] {
        m_list->RemoveSelectedRows();
        UpdateCommandStates();
    });
}

void TfrmMain::CheckFiles1Click() {
    command([this] { m_list->RemoveMissingRows(); });
}

void TfrmMain::FilesDropped(const QStringList& paths) {
    command([&] {
        for (const QString& path : paths)
            m_list->AddFileRow(path);
    });
}

void TfrmMain::lvFilesDblClick() {
    command([this] {
        // Empty when no row is selected, in which case nothing is shown.
        const std::optional<QString> path = m_list->firstSelectedPath();
        if (path && showViewer)
            showViewer(this, *path);
    });
}

void TfrmMain::MRUManager1Click(const QString& path) {
    command([&] {
        // A project that is gone is taken off the recent list. LoadProject is not tried, because
        // it would take over the name and empty the list before reading the file.
        const QFileInfo info(path);
        if (info.isFile())
            LoadProject(path);
        else
            m_recent->RemoveProject(path);
        UpdateCommandStates();
    });
}

// The manual lies beside the program under the same base name: "/opt/parvell/parvell" leads to
// "/opt/parvell/parvell.html".
QString TfrmMain::helpFileName() {
    return ChangeFileExt(QCoreApplication::applicationFilePath(), QStringLiteral(".html"));
}

void TfrmMain::Contents1Click() {
    // A missing manual is not reported: the desktop says so if it cares.
    shell::openUrl(QUrl::fromLocalFile(helpFileName()));
}

void TfrmMain::About1Click() {
    command([this] {
        TfrmAbout about(this);
        about.exec();
    });
}

bool TfrmMain::event(QEvent* e) {
    // Coming back from a dialog or another program refreshes the commands, whatever happened in
    // the meantime.
    if (e->type() == QEvent::WindowActivate)
        UpdateCommandStates();
    return QMainWindow::event(e);
}

void TfrmMain::setVisible(bool visible) {
    if (visible && !m_placementRestored) {
        // Only the first showing places the window; hiding and showing it later leaves it where
        // the user put it.
        m_placementRestored = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The size has to be final before it is halved for centring. On a free area 1920
            // pixels wide, a window of 556 goes to x = 959 - 278 = 681.
            adjustSize();
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        // Runs after the centring, so a stored position replaces it and the centre remains the
        // fallback. It also comes before the base class shows the window, which would otherwise
        // appear and then jump.
        command([this] { restoreFormPlacement(this); });
    }
    QMainWindow::setVisible(visible);
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    // A build in progress holds the event loop; the window stays until it
    // is over.
    if (m_building) {
        e->ignore();
        return;
    }
    // Two commands, so that a failure to save the placement does not prevent saving the recent
    // projects. Either error is reported, and the window closes all the same.
    command([this] { saveFormPlacement(this); });
    command([this] { m_recent->save(); });
    e->accept();
}

// Qt sends the moves and the drop only after the enter event has been accepted, so the same test
// stands here and in dragMoveEvent.
void TfrmMain::dragEnterEvent(QDragEnterEvent* e) {
    if (hasLocalFiles(e->mimeData()))
        e->acceptProposedAction();
}

void TfrmMain::dragMoveEvent(QDragMoveEvent* e) {
    if (hasLocalFiles(e->mimeData()))
        e->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* e) {
    // The paths are read now and copied into the timer's function, because the mime data is not to
    // be relied on after the drop. The timer is bound to this window and does not fire once the
    // window is destroyed.
    const QStringList paths = localFilesFromMimeData(e->mimeData());
    if (paths.isEmpty())
        return;
    e->acceptProposedAction();
    // The file manager waits for the drop to finish; an error box must not
    // hold it, so the files are added once the drop is over.
    QTimer::singleShot(0, this, [this, paths] { FilesDropped(paths); });
}

} // namespace parvell
