#include "app/FileListModel.h"

#include "project/uFileUtils.h"

#include <QFileIconProvider>

#include <algorithm>

TFileListModel::TFileListModel(QObject* parent) : QAbstractTableModel(parent) {}

int TFileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TFileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : projectFileColumnCount;
}

namespace {

Qt::Alignment columnAlignment(int column) {
    switch (column) {
    case colSize:
    case colType:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case colDate:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

QIcon TFileListModel::iconFor(const TProjectFileRow& row) const {
    auto it = m_icons.constFind(row.IconName);
    if (it != m_icons.constEnd())
        return *it;
    // Many themes draw only the generic picture of a kind of file, so that
    // comes next; the provider's plain file icon stands in last, as it does
    // for rows whose file could not be read.
    QIcon icon;
    for (const QString& name : GetFileIconNameFallbacks(row.IconName)) {
        icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            break;
    }
    if (icon.isNull())
        icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    m_icons.insert(row.IconName, icon);
    return icon;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TProjectFileRow& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return ProjectFileRowText(r, index.column());
    case Qt::DecorationRole:
        if (index.column() == colFilename)
            return iconFor(r);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column()));
    default:
        return {};
    }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= projectFileColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        static const char* const captions[] = {"Filename", "Size", "Type", "Date"};
        return QString::fromLatin1(captions[section]);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(section));
    case Qt::InitialSortOrderRole:
        // A click on a header other than the sort column starts ascending.
        return int(Qt::AscendingOrder);
    default:
        return {};
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == colFilename)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != colFilename ||
        index.row() >= rowCount())
        return false;
    // Only the path changes: size, type, date and icon describe the file the
    // row was made for.
    m_rows[index.row()].Path = value.toString();
    emit dataChanged(index, index);
    resort();
    return true;
}

void TFileListModel::sort(int column, Qt::SortOrder order) {
    sortBy(column, order == Qt::AscendingOrder);
}

void TFileListModel::sortBy(int column, bool ascending) {
    m_sortColumn = std::clamp(column, 0, projectFileColumnCount - 1);
    m_sortAscending = ascending;
    resort();
}

void TFileListModel::resort() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();

    std::vector<qsizetype> order(static_cast<size_t>(m_rows.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<qsizetype>(i);
    const TProjectFileRowOrder less(m_sortColumn, m_sortAscending);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return less(m_rows[a], m_rows[b]); });

    QList<TProjectFileRow> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPos(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(m_rows[order[i]]));
        newPos[static_cast<size_t>(order[i])] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);

    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& idx : before)
        after.append(index(newPos[static_cast<size_t>(idx.row())], idx.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TFileListModel::insertSorted(const TProjectFileRow& newRow) {
    // The rows are always in order, so a binary search finds the place; a
    // new row goes after the rows it ties with, as a stable sort would put it.
    const TProjectFileRowOrder less(m_sortColumn, m_sortAscending);
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), newRow, less);
    const int pos = static_cast<int>(it - m_rows.begin());
    beginInsertRows({}, pos, pos);
    m_rows.insert(it, newRow);
    endInsertRows();
    return pos;
}

void TFileListModel::removeRowsIf(const std::function<bool(int)>& test) {
    std::vector<bool> doomed(static_cast<size_t>(m_rows.size()));
    for (size_t i = 0; i < doomed.size(); ++i)
        doomed[i] = test(static_cast<int>(i));
    // From the bottom up, so the positions still to remove stay put; runs of
    // neighbours go in one step.
    for (int last = rowCount() - 1; last >= 0; --last) {
        if (!doomed[static_cast<size_t>(last)])
            continue;
        int first = last;
        while (first > 0 && doomed[static_cast<size_t>(first - 1)])
            --first;
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first;
    }
}

void TFileListModel::clear() {
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
