#pragma once

#include <QStringList>
#include <QTreeView>

#include <optional>

class QSettings;
class TFileListModel;

// The report-style list of the project's picture files ("lvFiles"): columns
// Filename, Size, Type and Date, sorted by a header click (a second click on
// the same header reverses the order), the Filename editable in place.
class TFileListView : public QTreeView {
    Q_OBJECT
public:
    explicit TFileListView(QWidget* parent = nullptr);
    using QTreeView::edit;

    // Adds one row for the path and puts it in its sorted place. When the
    // file cannot be opened the row stays, holding the path alone, and
    // TFileOpenError (project/uFileUtils.h) is thrown.
    void AddFileRow(const QString& path);
    void RemoveSelectedRows();
    // Removes every row whose path names no existing file (a folder counts
    // as missing).
    void RemoveMissingRows();
    // Removes all rows; the sort order stays.
    void Clear();

    int rowCount() const;
    // Every row's path, top to bottom.
    QStringList paths() const;
    std::optional<QString> firstSelectedPath() const;

    int sortColumn() const;
    bool sortAscending() const;
    // Sorts as a header click would end up; the header shows the arrow.
    void sortBy(int column, bool ascending);

    // Column widths and sort order, under the group "lvFiles" of the
    // settings' current group. Restoring re-sorts the list.
    void saveSettings(QSettings& settings) const;
    void restoreSettings(QSettings& settings);

    TFileListModel* fileModel() const { return m_model; }

signals:
    // A double-click anywhere on the list, or Return on it; the receiver
    // looks at firstSelectedPath().
    void rowDoubleClicked();

protected:
    // Whichever cell of a row is current, editing edits its Filename.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitTypeColumn();

    TFileListModel* m_model;
    bool m_typeWidthSet = false;
    // Date's own width: it is stretched to fill the list, but never below it.
    int m_dateWidth;
    bool m_fitting = false;
};
