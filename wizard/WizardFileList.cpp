/*
 * Builds the wizard's picture list: a toolbar with two buttons above a tree widget of one column.
 * The tree's rows are the only store of the paths. addPaths() puts each path into its row's user
 * data and paths() reads it back from there, so the list order is the row order. Files picked with
 * the Add button go through addPaths() as well.
 */
#include "wizard/WizardFileList.h"

#include "widgets/Dialogs.h"

#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parvell {

TWizardFileList::TWizardFileList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WizardFileList"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    bar->setFloatable(false);
    // Takes the member by reference, so the public pointer is set while the button is put into the
    // bar.
    auto makeButton = [&](QToolButton*& button, const char* name, const QString& text) {
        button = new QToolButton(bar);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setAutoRaise(true);
        bar->addWidget(button);
    };
    makeButton(ToolButton1, "ToolButton1", tr("&Add"));
    makeButton(ToolButton2, "ToolButton2", tr("&Delete"));

    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setColumnCount(1);
    lvFiles->setHeaderLabels({tr("Filename")});
    lvFiles->setColumnWidth(0, 250);
    // From here on the tree is made to act as a flat list: no branches, one row selected at a
    // time, no editing, and no sorting, which would break the order paths() returns.
    lvFiles->setRootIsDecorated(false);
    lvFiles->setItemsExpandable(false);
    lvFiles->setUniformRowHeights(true);
    lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setSortingEnabled(false);
    lvFiles->setFrameShape(QFrame::NoFrame);
    // Long paths are read from their end: the name matters most.
    lvFiles->setTextElideMode(Qt::ElideLeft);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    // The stretch of 1 gives the list all the height the bar leaves.
    column->addWidget(lvFiles, 1);

    connect(ToolButton1, &QToolButton::clicked, this, &TWizardFileList::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TWizardFileList::ToolButton2Click);
}

QStringList TWizardFileList::paths() const {
    QStringList result;
    result.reserve(lvFiles->topLevelItemCount());
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i)
        result << lvFiles->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return result;
}

void TWizardFileList::addPaths(const QStringList& paths) {
    for (const QString& path : paths) {
        // Naming the tree as parent appends the row and makes the tree its owner.
        auto* item = new QTreeWidgetItem(lvFiles, {path});
        item->setData(0, Qt::UserRole, path);
        item->setToolTip(0, path);
    }
}

void TWizardFileList::ToolButton1Click() {
    dialogs::FileRequest request;
    request.title = QStringLiteral("Add Files To Project");
    request.filter = dialogs::pictureFilesFilter();
    request.multiple = true;
    // An empty answer from the dialog adds no rows.
    addPaths(dialogs::openFiles(this, request));
}

void TWizardFileList::ToolButton2Click() {
    // The selection is copied first, since deleting an item takes it out of the tree and out of
    // the selection.
    const QList<QTreeWidgetItem*> selected = lvFiles->selectedItems();
    for (QTreeWidgetItem* item : selected)
        delete item;
}

} // namespace parvell
