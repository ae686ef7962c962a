#pragma once

#include <QStringList>
#include <QWidget>

class QToolButton;
class QTreeWidget;

namespace parvell {

// The wizard's picture list with its "&Add" and "&Delete" buttons. Rows
// show only their path; the list is neither sorted nor checked, and the
// same path may stand in it more than once.
class TWizardFileList : public QWidget {
    Q_OBJECT
public:
    explicit TWizardFileList(QWidget* parent = nullptr);

    // The rows' paths in list order.
    QStringList paths() const;
    // New rows at the end, in the order given.
    void addPaths(const QStringList& paths);

    QToolButton* ToolButton1 = nullptr; // "&Add"
    QToolButton* ToolButton2 = nullptr; // "&Delete"
    QTreeWidget* lvFiles = nullptr;

public slots:
    // Adds the pictures chosen in the open dialog.
    void ToolButton1Click();
    // Removes the selected row; nothing when no row is selected.
    void ToolButton2Click();
};

} // namespace parvell
