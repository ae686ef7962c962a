/*
 * Routes message boxes, questions, file, colour and print dialogs through a table of replaceable
 * functions, the Seam. The public functions add the application title where a caption is needed
 * and forward to whatever the table holds at that moment. realDialogs() fills it with the modal Qt
 * versions on first use. Cancelling comes back as false, an empty list, an empty string or no
 * colour, never as an exception from these versions.
 */
#include "widgets/Dialogs.h"

#include "widgets/AppIdentity.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QPrintDialog>

namespace parvell::dialogs {

namespace {

Seam realDialogs() {
    Seam s;
    s.dialog = [](QDialog* dialog) { return dialog->exec() == QDialog::Accepted; };
    s.message = [](QWidget* parent, const QString& caption, const QString& text,
                   QMessageBox::Icon icon) {
        QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
        box.exec();
    };
    s.question = [](QWidget* parent, const QString& caption, const QString& text) {
        // No is the default: a stray Enter must not destroy a file.
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setDefaultButton(QMessageBox::No);
        // Just an explicit Yes counts as consent; closing the box in another way gives false.
        return box.exec() == QMessageBox::Yes;
    };
    s.openFiles = [](QWidget* parent, const FileRequest& r) {
        QFileDialog dialog(parent, r.title, r.directory, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Both modes accept existing files only; the result is a list even when a single file is
        // asked for.
        dialog.setFileMode(r.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (!r.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(r.defaultSuffix);
        if (!r.selectedFile.isEmpty())
            dialog.selectFile(r.selectedFile);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    s.saveFile = [](QWidget* parent, const FileRequest& r) {
        QFileDialog dialog(parent, r.title, r.directory, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The Qt option is the negative of the request's flag, hence the inversion.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
        if (!r.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(r.defaultSuffix);
        if (!r.selectedFile.isEmpty())
            dialog.selectFile(r.selectedFile);
        // An empty string stands for "no file chosen", so callers have to test for it before
        // writing.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    s.color = [](QWidget* parent, const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, parent);
        // QColorDialog reports a cancel as an invalid colour; it is turned into an empty optional
        // so that it cannot be mistaken for a choice.
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    s.print = [](QWidget* parent, QPrinter* printer) {
        // The dialog works on the caller's printer, so the accepted settings are there once this
        // returns true.
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return s;
}

} // namespace

QString pictureFilesFilter() {
    return QStringLiteral("Supported Image Files (*.BMP *.JPG *.JPEG *.WMF *.ICO *.PNG *.GIF *.EMF "
                          "*.PCX *.DIB *.WBMP)");
}

// Returns a reference to the one shared table, so assigning to a member changes what later calls
// in the whole program run.
Seam& seam() {
    static Seam s = realDialogs();
    return s;
}

void information(QWidget* parent, const QString& text) {
    seam().message(parent, applicationTitle(), text, QMessageBox::Information);
}

void error(QWidget* parent, const QString& text) {
    seam().message(parent, applicationTitle(), text, QMessageBox::Critical);
}

bool question(QWidget* parent, const QString& text) {
    return seam().question(parent, applicationTitle(), text);
}

QStringList openFiles(QWidget* parent, const FileRequest& request) {
    return seam().openFiles(parent, request);
}

QString saveFile(QWidget* parent, const FileRequest& request) {
    return seam().saveFile(parent, request);
}

std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) {
    return seam().color(parent, initial);
}

bool choosePrinter(QWidget* parent, QPrinter* printer) {
    return seam().print(parent, printer);
}

bool runDialog(QDialog* dialog) {
    // With no dialog function set, the result is the same as a cancel; calling an empty
    // std::function would throw instead.
    return seam().dialog && seam().dialog(dialog);
}

} // namespace parvell::dialogs
