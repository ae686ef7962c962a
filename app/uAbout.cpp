/*
 * Lays out the about box in code: the constructor gives the dialog its fixed size and navy ground,
 * then stacks what createPanel and createOkButton return in one column. The dialog owns the panel
 * and the button, and the panel its labels, so nothing is deleted by hand. The one event handled
 * here is the button's click, which reaches OKButtonClick and ends the modal showing as accepted.
 */
#include "app/uAbout.h"

#include "widgets/AppIdentity.h"
#include "widgets/ProgramPicture.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace parvell {

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About - %1").arg(applicationTitle()));
    setFixedSize(281, 273);
    setAutoFillBackground(true);
    // Child widgets inherit this palette, so createPanel has to set its own ground and text
    // colours to stay white.
    QPalette navyGround = palette();
    navyGround.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(navyGround);

    QFrame* panel = createPanel();
    QPushButton* ok = createOkButton();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 8);
    layout->addWidget(panel, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    // The fixed size is already set, so rect() is final before the first show: its centre is (140,
    // 136), and on a free area of 1920 by 1080 at the origin the box goes to (959 - 140, 539 -
    // 136) = (819, 403).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The white panel: the program's picture, its name and its version.
QFrame* TfrmAbout::createPanel() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0, 0, 128));
    panel->setPalette(white);

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setFixedSize(277 - 8, 123);
    // The picture is stretched to the label's 269 by 123 pixels, whatever size the pixmap has.
    picture->setScaledContents(true);
    picture->setPixmap(programPicture(QSize(277, 123)));
    picture->setAlignment(Qt::AlignCenter);

    auto* name = new QLabel(applicationTitle(), panel);
    name->setObjectName(QStringLiteral("ProductName"));
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.6);
    name->setFont(bold);
    name->setAlignment(Qt::AlignCenter);

    auto* version = new QLabel(QStringLiteral("Version 1.0"), panel);
    version->setObjectName(QStringLiteral("Version"));
    QFont italic = version->font();
    italic.setItalic(true);
    version->setFont(italic);
    version->setAlignment(Qt::AlignCenter);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 8);
    panelLayout->addWidget(picture, 0, Qt::AlignHCenter);
    panelLayout->addWidget(name);
    panelLayout->addWidget(version);
    // Takes the spare height, so the labels stay together at the top.
    panelLayout->addStretch();
    return panel;
}

QPushButton* TfrmAbout::createOkButton() {
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setFixedSize(131, 25);
    // Lets the Enter key press the button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfrmAbout::OKButtonClick);
    return ok;
}

void TfrmAbout::OKButtonClick() {
    accept();
}

} // namespace parvell
