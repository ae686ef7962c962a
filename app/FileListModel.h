#pragma once

#include "project/ProjectFileRow.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>

#include <functional>
#include <vector>

// The rows of the project's file list, always kept in the order of the sort
// column and direction: an inserted row goes straight to its place and an
// edited path re-sorts the list.
class TFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TFileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const TProjectFileRow& row(int i) const { return m_rows[i]; }
    // Puts the row where the current order wants it; returns its position.
    int insertSorted(const TProjectFileRow& row);
    // Removes every row for which the test holds; the others keep their order.
    void removeRowsIf(const std::function<bool(int row)>& test);
    void clear();

    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    void sortBy(int column, bool ascending);

private:
    void resort();
    QIcon iconFor(const TProjectFileRow& row) const;

    // A QList moves its rows as plain memory, which keeps inserting into a
    // long list cheap.
    QList<TProjectFileRow> m_rows;
    int m_sortColumn = colFilename;
    bool m_sortAscending = true;
    mutable QHash<QString, QIcon> m_icons;
};
