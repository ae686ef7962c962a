#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace parvell::dialogs {

// What a file dialog is asked to show. The filter uses Qt's form,
// e.g. "Project Files (*.pvpr)".
struct FileRequest {
    QString title;
    QString filter;
    QString defaultSuffix; // without the dot
    QString directory;
    QString selectedFile;
    bool multiple = false;         // open dialogs: several files at once
    bool confirmOverwrite = false; // save dialogs
};

// The filter of every open dialog that adds pictures to a project: the
// main window's and the wizard's list the same kinds.
QString pictureFilesFilter();

// Every modal dialog of the program goes through this seam so that tests
// can answer them without a dialog ever blocking (through a ScopedOverride
// of seam()).
struct Seam {
    std::function<void(QWidget* parent, const QString& caption, const QString& text,
                       QMessageBox::Icon icon)>
        message;
    // A yes/no question; true: Yes.
    std::function<bool(QWidget* parent, const QString& caption, const QString& text)> question;
    // Empty list: cancelled.
    std::function<QStringList(QWidget* parent, const FileRequest& request)> openFiles;
    // Empty string: cancelled.
    std::function<QString(QWidget* parent, const FileRequest& request)> saveFile;
    // nullopt: cancelled.
    std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)> color;
    // False: cancelled.
    std::function<bool(QWidget* parent, QPrinter* printer)> print;
    // One of our own dialogs, run modally; false: cancelled. Left empty,
    // every such dialog counts as cancelled.
    std::function<bool(QDialog* dialog)> dialog;
};

// The seam in use; starts with the real dialogs.
Seam& seam();

// Conveniences that go through the seam.
void information(QWidget* parent, const QString& text); // captioned with the title
void error(QWidget* parent, const QString& text);       // captioned with the title
bool question(QWidget* parent, const QString& text);    // captioned with the title; true: Yes
QStringList openFiles(QWidget* parent, const FileRequest& request);
QString saveFile(QWidget* parent, const FileRequest& request);
std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial);
bool choosePrinter(QWidget* parent, QPrinter* printer);
bool runDialog(QDialog* dialog); // true: accepted

} // namespace parvell::dialogs
