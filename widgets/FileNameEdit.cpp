/*
 * Couples a line edit to a save dialog. The line edit's text is the only copy of the name, and the
 * file name is parsed from it at each read. Browsing reads that name, seeds a request with it,
 * asks through the dialog seam and writes the choice back.
 */
#include "widgets/FileNameEdit.h"

#include "widgets/ErrorReport.h"
#include "project/FileNameText.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace parvell {

TFileNameEdit::TFileNameEdit(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(tr("Browse"));
    // Reached by Tab after the text, so the dialog needs no mouse.
    m_browse->setFocusPolicy(Qt::TabFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_browse);

    // Clicks on the label that points here should land in the text.
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &TFileNameEdit::textChanged);
    connect(m_browse, &QToolButton::clicked, this, &TFileNameEdit::browse);
}

QString TFileNameEdit::text() const {
    return m_edit->text();
}

void TFileNameEdit::setText(const QString& text) {
    m_edit->setText(text);
}

QString TFileNameEdit::fileName() const {
    return ReadFileNameText(m_edit->text());
}

void TFileNameEdit::setFileName(const QString& name) {
    // The new text is complete before the box is touched, so a name refused by an exception leaves
    // the old text standing.
    m_edit->setText(m_refusesReserved ? FileNameToText(name) : QuotedFileNameText(name));
}

void TFileNameEdit::browse() {
    // A copy, so the folder and file filled in below serve this one dialog and m_request stays as
    // configured.
    dialogs::FileRequest request = m_request;
    const QString current = fileName();
    if (!current.isEmpty()) {
        const QFileInfo info(current);
        request.directory = info.absolutePath();
        request.selectedFile = info.absoluteFilePath();
    }
    const QString chosen = dialogs::saveFile(this, request);
    if (chosen.isEmpty())
        return;
    // setFileName may throw; the exception ends here as an error report instead of leaving a slot.
    runReported(this, [&] { setFileName(chosen); });
}

} // namespace parvell
