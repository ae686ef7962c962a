/*
 * Builds a fixed-size modal dialog with four stacked pages beside a side picture and above a
 * button bar, and turns what was entered into a project file. The page builders create the
 * controls and keep pointers to them in members, and nothing is copied out of the controls until
 * projectOptions() and paths() read them. Back and Next go through turnTo, while Finish saves the
 * project and then calls the host's callbacks. Files dropped anywhere on the window end up in
 * addFiles, either through the dialog's own drop handlers or through an event filter on children
 * that take drops themselves.
 */
#include "wizard/uWizard.h"

#include "widgets/Dialogs.h"
#include "widgets/ErrorReport.h"
#include "widgets/FileDrops.h"
#include "widgets/FileNameEdit.h"
#include "widgets/MoreOptionsDialog.h"
#include "widgets/OptionControls.h"
#include "widgets/PlatformChoice.h"
#include "widgets/RowEndPin.h"
#include "widgets/ShowOptionBoxes.h"
#include "wizard/SaveWizardProject.h"
#include "wizard/WizardFileList.h"
#include "wizard/WizardPage.h"
#include "wizard/WizardSidePicture.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace parvell {

namespace {

// The button bar is 25 high, so 300 - 25 leaves 275 for the pages and the side picture, which is
// the default height of makeWizardSidePicture.
constexpr int kClientWidth = 517, kClientHeight = 300;
constexpr int kButtonWidth = 75, kButtonHeight = 25;

// The parent owns the button. The fixed size keeps layouts from stretching it, so Finish on the
// last page matches the buttons in the bar.
QPushButton* barButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    // Return must not finish or turn a page by surprise while typing a name.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The buddy has to exist before its label, which is why the page builders create the edit first
// and add it to the layout second. An ampersand in the text would become a shortcut that moves the
// focus to the buddy.
QLabel* fieldLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

// Both file name boxes browse with this request. The suffix is given without its dot, as in "pvpr"
// beside the filter "*.pvpr".
dialogs::FileRequest saveRequest(const QString& title, const QString& filter,
                                 const QString& suffix) {
    dialogs::FileRequest request;
    request.title = title;
    request.filter = filter;
    request.defaultSuffix = suffix;
    request.confirmOverwrite = true;
    return request;
}

} // namespace

// The order of the steps matters: the stack must hold its pages before FormCreate selects one, and
// every child must exist before catchDropsOnChildren looks for those that accept drops.
TfrmWizard::TfrmWizard(QWidget* parent, TWizardHost host)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_host(std::move(host)) {
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(tr("New Project Wizard"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    setAcceptDrops(true);

    // Navy text on white. Child widgets inherit these colours unless they set their own, so the
    // pages and labels need no palette code.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    setPalette(colours);
    setAutoFillBackground(true);

    // The pages must be added in the order of the Page enum, because its values are used as stack
    // indexes: pgWelcome is 0 and pgFinal is 3. The stack takes ownership of the pages, which are
    // created without a parent.
    nbMain = new QStackedWidget(this);
    nbMain->setObjectName(QStringLiteral("nbMain"));
    nbMain->addWidget(createWelcomePage());
    nbMain->addWidget(createFilesPage());
    nbMain->addWidget(createOptionsPage());
    nbMain->addWidget(createFinalPage());

    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    upper->addWidget(new TWizardSidePicture(this));
    upper->addWidget(nbMain, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(upper, 1);
    column->addWidget(createButtonBar());

    // Runs after the button bar is built, since the search finds only widgets that already exist.
    // A control added to the wizard later would not get the filter.
    catchDropsOnChildren();
    FormCreate();
}

QWidget* TfrmWizard::createWelcomePage() {
    auto* page = new TWizardPage(
        QStringLiteral("Welcome"), tr("Parvell New Project Wizard"),
        tr("This wizard will take you through the necessary steps to creating a new screen "
           "saver.\n\n"
           "You can exit at anytime by pressing cancel, but all changes you made to the new "
           "project will be lost.\n\n"
           "To begin please enter a filename in the marked box below.  (This filename should "
           "not already exist.)  Then Press Next."));
    feProjectFilename = new TFileNameEdit(page);
    feProjectFilename->setObjectName(QStringLiteral("feProjectFilename"));
    feProjectFilename->setRefusesReservedCharacters(false);
    feProjectFilename->setBrowseRequest(
        saveRequest(QStringLiteral("Create Project"),
                    QStringLiteral("Parvell Project Files (*.pvpr)"), QStringLiteral("pvpr")));
    // The stretch takes the spare height, so the label and the box sit at the bottom of the page.
    page->body()->addStretch(1);
    page->body()->addWidget(
        fieldLabel(page, "lblProjectFilename", tr("Project Filename:"), feProjectFilename));
    page->body()->addWidget(feProjectFilename);
    return page;
}

QWidget* TfrmWizard::createFilesPage() {
    auto* page = new TWizardPage(
        QStringLiteral("Files"), tr("Add Files To Project"),
        tr("To add files to the project please drag and drop them onto the wizard from "
           "Explorer.   If you prefer you may use the Add Button to browse for a file or files, "
           "and the Delete button to remove any you don't want.  When you are finished please "
           "press the Next Button."));
    files = new TWizardFileList(page);
    page->body()->addWidget(files, 1);
    return page;
}

QWidget* TfrmWizard::createOptionsPage() {
    auto* page = new TWizardPage(
        QStringLiteral("Options"), tr("Project Options"),
        tr("Please use the checkboxes and selectors below to set the project options."));
    // Created before the other controls of this page, which use it as their parent and are pinned
    // to its check boxes.
    options = new TOptionControls(page);
    page->body()->addWidget(options, 1);
    // The page is full from top to bottom; the platform takes the room that
    // the short last check box leaves on its right.
    platform = new TPlatformChoice(options);
    new TRowEndPin(options->chkRandom, platform);
    // Pan and zoom takes the room beside the short "Keep Aspect Ratio";
    // the options too long for the rest of it wait behind one button.
    chkPanZoom = newPanZoomBox(options);
    new TRowEndPin(options->chkKeepAspect, chkPanZoom);
    btnMoreOptions = new QPushButton(tr("&More Options…"), options);
    btnMoreOptions->setObjectName(QStringLiteral("btnMoreOptions"));
    btnMoreOptions->setToolTip(
        tr("Filling the screen, captions, and a picture of its own on every screen"));
    new TRowEndPin(options->chkCenter, btnMoreOptions);
    connect(btnMoreOptions, &QPushButton::clicked, this, &TfrmWizard::MoreOptionsClick);
    // Tab: the check boxes on the left, then those on the right.
    QWidget::setTabOrder(options->chkRandom, btnMoreOptions);
    // Each call puts its second widget right after its first, so together they give chkRandom,
    // btnMoreOptions, chkPanZoom. Swapping the two calls would break that chain.
    QWidget::setTabOrder(btnMoreOptions, chkPanZoom);
    return page;
}

// The dialog starts from the stored choices, so opening it again shows what was set before. They
// change only when runDialog reports success; otherwise m_moreOptions stays as it was.
void TfrmWizard::MoreOptionsClick() {
    TMoreOptionsDialog dialog(this);
    dialog.setOptions(m_moreOptions);
    if (dialogs::runDialog(&dialog))
        dialog.applyTo(m_moreOptions);
}

QWidget* TfrmWizard::createFinalPage() {
    auto* page = new TWizardPage(
        QStringLiteral("Final"), tr("Finalisation"),
        tr("All that remains now is to set the output filename of the screen saver and "
           "optionally compile it.\n\n"
           "Please enter the output filename in the marked box\n\n"
           "If you wish to compile now, check the Compile Now checkbox\n\n"
           "Then press the Finish button"));
    feOutput = new TFileNameEdit(page);
    feOutput->setObjectName(QStringLiteral("feOutput"));
    feOutput->setRefusesReservedCharacters(false);
    feOutput->setBrowseRequest(saveRequest(QStringLiteral("Select Screensaver File"),
                                           QStringLiteral("Screensaver File (*.scr)"),
                                           QStringLiteral("scr")));
    chkCompileNow = new QCheckBox(tr("Compile Now"), page);
    chkCompileNow->setObjectName(QStringLiteral("chkCompileNow"));
    // Finish belongs to this page and not to the bar, so it can be seen only when the last page is
    // shown.
    Button4 = barButton(page, "Button4", tr("&Finish"));
    connect(Button4, &QPushButton::clicked, this, &TfrmWizard::Button4Click);

    page->body()->addStretch(1);
    page->body()->addWidget(
        fieldLabel(page, "lblOutputFilename", tr("Output Filename:"), feOutput));
    page->body()->addWidget(feOutput);
    auto* row = new QHBoxLayout;
    row->addWidget(chkCompileNow);
    row->addStretch(1);
    row->addWidget(Button4);
    page->body()->addLayout(row);
    return page;
}

// The bar lies outside the page stack, so Cancel, Back and Next stay visible on every page. Back
// and Next are not disabled at the ends; turnTo ignores a step that leads nowhere.
QWidget* TfrmWizard::createButtonBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    bar->setFixedHeight(kButtonHeight);
    Button3 = barButton(bar, "Button3", tr("&Cancel"));
    Button1 = barButton(bar, "Button1", tr("&Back"));
    Button2 = barButton(bar, "Button2", tr("&Next"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Button3);
    row->addStretch(1);
    row->addWidget(Button1);
    row->addWidget(Button2);

    connect(Button3, &QPushButton::clicked, this, &TfrmWizard::reject);
    connect(Button1, &QPushButton::clicked, this, &TfrmWizard::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmWizard::Button2Click);
    return bar;
}

// Selects the first page directly and not through turnTo, so the focus is not moved. What the
// controls hold is left alone.
void TfrmWizard::FormCreate() {
    nbMain->setCurrentIndex(pgWelcome);
}

int TfrmWizard::currentPage() const {
    return nbMain->currentIndex();
}

// A page outside the stack is ignored: Back on the first page asks for -1, and Next on the last
// asks for 4 when the count is 4. Both leave the page and the focus unchanged.
void TfrmWizard::turnTo(int page) {
    // Pages are not validated on the way: every value is checked at Finish.
    if (page < 0 || page >= nbMain->count())
        return;
    nbMain->setCurrentIndex(page);
    // Keep the keyboard on the page that is shown: its first control that
    // takes focus by Tab.
    QWidget* shown = nbMain->currentWidget();
    // The focus chain is a ring through the whole window, so the walk ends at the first widget
    // outside the page or on coming back to the page itself. If nothing suitable is found, the
    // focus stays where it was.
    for (QWidget* w = shown->nextInFocusChain(); w && w != shown && shown->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        // Tests the Tab bit alone, so a control that also takes focus by click or wheel still
        // matches, while labels and click-only widgets are passed over.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void TfrmWizard::Button1Click() {
    turnTo(currentPage() - 1);
}

void TfrmWizard::Button2Click() {
    turnTo(currentPage() + 1);
}

// Starts from the values of the option controls and then overwrites the fields that are set
// elsewhere, so the assignments must follow the first line. Only three fields of m_moreOptions are
// used; the rest of that struct has no effect here.
TProjectOptions TfrmWizard::projectOptions() const {
    TProjectOptions result = options->options();
    result.Output = feOutput->fileName();
    result.Platform = platform->platform();
    result.PanZoom = chkPanZoom->isChecked();
    result.Fill = m_moreOptions.Fill;
    result.Captions = m_moreOptions.Captions;
    result.OwnPicturePerScreen = m_moreOptions.OwnPicturePerScreen;
    return result;
}

QStringList TfrmWizard::paths() const {
    return files->paths();
}

void TfrmWizard::addFiles(const QStringList& paths) {
    files->addPaths(paths);
}

// The qualified name is needed because this method hides the free function of the same name inside
// the class.
void TfrmWizard::SaveWizardProject(const QString& fileName) {
    parvell::SaveWizardProject(this, fileName, paths(), projectOptions());
}

// An empty project name is the one case that keeps the wizard open, so the user can go back and
// enter it with everything else intact.
void TfrmWizard::Button4Click() {
    const QString fileName = feProjectFilename->fileName();
    if (fileName.isEmpty()) {
        dialogs::information(
            this, tr("No project filename set, please go back to the first page and set one."));
        return;
    }
    // The host opens the file whether or not anything was written (an empty
    // list writes nothing); an error stops the steps after it, and the
    // wizard is done either way.
    runReported(this, [&] {
        // Saving comes first so that the host opens what was just written, and Compile comes last
        // because it takes no file name. Either callback may be left unset, in which case its step
        // is skipped.
        SaveWizardProject(fileName);
        if (m_host.LoadProject)
            m_host.LoadProject(fileName);
        if (chkCompileNow->isChecked() && m_host.Compile)
            m_host.Compile();
    });
    accept();
}

// QDialog's own handler turns Escape into a reject, so the key is stopped before it gets there.
// All other keys pass on to it.
void TfrmWizard::keyPressEvent(QKeyEvent* event) {
    // No button is the keyboard's cancel: Escape must not throw away what
    // has been entered. "&Cancel" and the close box still leave.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only children that accept drops need the filter. Over any other child, Qt hands the drag to the
// nearest parent that accepts it, which can be the dialog itself with its own handlers.
void TfrmWizard::catchDropsOnChildren() {
    // Text boxes take drops of their own; files dropped on them still go to
    // the list, wherever on the wizard they land.
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

// Returning true keeps the event from the child. A drag without local files, such as selected
// text, falls through, so a text box can still handle it in its own way.
bool TfrmWizard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events. Both must
        // be accepted for the drop to follow.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (hasLocalFiles(drag->mimeData())) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList dropped = localFilesFromMimeData(drop->mimeData());
        if (!dropped.isEmpty()) {
            addFiles(dropped);
            drop->acceptProposedAction();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// This handler and the two below serve drags that reach the dialog itself, with the same test for
// local files as the event filter.
void TfrmWizard::dragEnterEvent(QDragEnterEvent* event) {
    if (hasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
}

void TfrmWizard::dragMoveEvent(QDragMoveEvent* event) {
    if (hasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
}

void TfrmWizard::dropEvent(QDropEvent* event) {
    const QStringList dropped = localFilesFromMimeData(event->mimeData());
    if (dropped.isEmpty())
        return;
    // The list takes the files whichever page is shown, so a drop on the first page already adds
    // to it without turning the page.
    addFiles(dropped);
    event->acceptProposedAction();
}

} // namespace parvell
