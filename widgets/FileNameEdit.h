#pragma once

#include "widgets/Dialogs.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace parvell {

// A text box for a file name with a browse button ("...") that opens a save
// dialog. Names holding a blank are shown in double quotes; reading the box
// gives the name without them (project/FileNameText.h has the rules).
class TFileNameEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFileNameEdit(QWidget* parent = nullptr);

    // What the browse button's save dialog shows (title, filter, default
    // suffix, overwrite prompt).
    void setBrowseRequest(const dialogs::FileRequest& request) { m_request = request; }

    // The text as it stands in the box.
    QString text() const;
    void setText(const QString& text);

    // The file name the text stands for.
    QString fileName() const;
    // Shows the name (quoted when it holds a blank). Throws
    // std::exception "Invalid file name - NAME" for a name no file may
    // have, and then keeps the old text.
    void setFileName(const QString& name);

    // The output edit of the main window refuses names with < > " [ ] |;
    // other boxes take whatever name the dialog gives.
    void setRefusesReservedCharacters(bool refuses) { m_refusesReserved = refuses; }

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* browseButton() const { return m_browse; }

public slots:
    // Opens the save dialog; a chosen name replaces the text.
    void browse();

signals:
    void textChanged(const QString& text);

private:
    QLineEdit* m_edit;
    QToolButton* m_browse;
    dialogs::FileRequest m_request;
    bool m_refusesReserved = true;
};

} // namespace parvell
