#include "app/FileListView.h"

#include "app/FileListModel.h"
#include "project/uFileUtils.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QSettings>
#include <QStyledItemDelegate>

#include <algorithm>
#include <exception>

namespace {

constexpr int designedWidths[projectFileColumnCount] = {250, 75, 0, 75};
constexpr int minimumTypeWidth = 40;

// Draws grid lines around every cell and underlines the row under the
// mouse pointer, as a report list with hot tracking does.
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only a path keeps its telling part at the end; a cut date or type
        // still reads best from its start.
        if (index.column() != colFilename)
            option->textElideMode = Qt::ElideRight;
        if (option->state & QStyle::State_MouseOver)
            option->font.setUnderline(true);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

} // namespace

TFileListView::TFileListView(QWidget* parent)
    : QTreeView(parent), m_model(new TFileListModel(this)), m_dateWidth(designedWidths[colDate]) {
    setObjectName(QStringLiteral("lvFiles"));
    setModel(m_model);
    setItemDelegate(new TGridDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);

    QHeaderView* h = header();
    h->setSectionsMovable(false);
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(true);
    h->setSortIndicator(colFilename, Qt::AscendingOrder);
    for (int c = 0; c < projectFileColumnCount; ++c) {
        if (designedWidths[c] > 0)
            h->resizeSection(c, designedWidths[c]);
    }
    // Date takes whatever the other columns leave, so neither a blank strip
    // nor an unlabelled header stub shows; its own width is then its least.
    h->setStretchLastSection(true);
    // The full path ends in what tells pictures apart (the delegate keeps
    // the other columns cut at their end).
    setTextElideMode(Qt::ElideMiddle);
    // The header flips the order on a second click of the sort column and
    // starts ascending on another one (the model's initial sort order).
    connect(h, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        m_model->sortBy(section, order == Qt::AscendingOrder);
    });
    // Once the user sizes the Type column it keeps its width.
    connect(h, &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (section == colType && !m_fitting)
            m_typeWidthSet = true;
    });
    fitTypeColumn();
}

void TFileListView::AddFileRow(const QString& path) {
    TProjectFileRow row;
    row.Path = path;
    std::exception_ptr failure;
    try {
        FillProjectFileRow(row);
    } catch (...) {
        // The row stays, with its path alone, so the project loses nothing
        // when it is saved.
        row = TProjectFileRow{};
        row.Path = path;
        failure = std::current_exception();
    }
    m_model->insertSorted(row);
    if (failure)
        std::rethrow_exception(failure);
}

void TFileListView::RemoveSelectedRows() {
    const QItemSelectionModel* sel = selectionModel();
    m_model->removeRowsIf([sel](int row) { return sel->isRowSelected(row, QModelIndex()); });
}

void TFileListView::RemoveMissingRows() {
    m_model->removeRowsIf([this](int row) {
        const QString& path = m_model->row(row).Path;
        return path.isEmpty() || !QFileInfo(path).isFile();
    });
}

void TFileListView::Clear() {
    m_model->clear();
}

int TFileListView::rowCount() const {
    return m_model->rowCount();
}

QStringList TFileListView::paths() const {
    QStringList result;
    result.reserve(m_model->rowCount());
    for (int i = 0; i < m_model->rowCount(); ++i)
        result.append(m_model->row(i).Path);
    return result;
}

std::optional<QString> TFileListView::firstSelectedPath() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    const auto first =
        std::min_element(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) {
            return a.row() < b.row();
        });
    return m_model->row(first->row()).Path;
}

int TFileListView::sortColumn() const {
    return m_model->sortColumn();
}

bool TFileListView::sortAscending() const {
    return m_model->sortAscending();
}

void TFileListView::sortBy(int column, bool ascending) {
    column = std::clamp(column, 0, projectFileColumnCount - 1);
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    QHeaderView* h = header();
    // Setting the indicator to what it already shows emits nothing, yet the
    // rows must be put in order all the same (e.g. at start-up).
    if (h->sortIndicatorSection() == column && h->sortIndicatorOrder() == order)
        m_model->sortBy(column, ascending);
    else
        h->setSortIndicator(column, order);
}

namespace {
const QString settingsGroup = QStringLiteral("lvFiles");
QString widthKey(int column) {
    return QStringLiteral("ColumnWidth%1").arg(column);
}
} // namespace

void TFileListView::saveSettings(QSettings& settings) const {
    settings.beginGroup(settingsGroup);
    for (int c = 0; c < projectFileColumnCount; ++c)
        settings.setValue(widthKey(c), QString::number(header()->sectionSize(c)));
    settings.setValue(QStringLiteral("SortColumn"), QString::number(sortColumn()));
    settings.setValue(QStringLiteral("SortAscending"),
                      sortAscending() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.setValue(QStringLiteral("ViewStyle"), QStringLiteral("Report"));
    settings.endGroup();
}

void TFileListView::restoreSettings(QSettings& settings) {
    settings.beginGroup(settingsGroup);
    for (int c = 0; c < projectFileColumnCount; ++c) {
        bool ok = false;
        const int width = settings.value(widthKey(c)).toString().toInt(&ok);
        // A width that cannot be read keeps the designed one.
        if (!ok || width <= 0)
            continue;
        if (c == colType)
            m_typeWidthSet = true;
        if (c == colDate)
            m_dateWidth = width;
        header()->resizeSection(c, width);
    }
    bool ok = false;
    int column = settings.value(QStringLiteral("SortColumn")).toString().toInt(&ok);
    if (!ok)
        column = colFilename;
    const bool ascending =
        settings.value(QStringLiteral("SortAscending"), QStringLiteral("1")).toString() != "0";
    settings.endGroup();
    sortBy(column, ascending);
}

void TFileListView::fitTypeColumn() {
    if (m_typeWidthSet)
        return;
    // The Type column takes what the other three leave of the list's width;
    // Date counts at its own width, not at what it has been stretched to.
    int others = m_dateWidth;
    for (int c = 0; c < projectFileColumnCount; ++c) {
        if (c != colType && c != colDate)
            others += header()->sectionSize(c);
    }
    m_fitting = true;
    header()->resizeSection(colType, std::max(minimumTypeWidth, viewport()->width() - others));
    m_fitting = false;
}

void TFileListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitTypeColumn();
}

bool TFileListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    return QTreeView::edit(index.isValid() ? index.siblingAtColumn(colFilename) : index, trigger,
                           event);
}

void TFileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    emit rowDoubleClicked();
}

void TFileListView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        emit rowDoubleClicked();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
