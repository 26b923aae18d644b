/*
 * Turns the change signals of a row set into the begin and end calls an item model owes its views,
 * and answers the views straight from the row set, keeping no copy of the rows. Cells are found
 * through m_sourceColumn, which holds a row set index for each grid column and is rebuilt on every
 * reset.
 */
#include "RowSetModel.h"

#include "RowSet.h"
#include "Schema.h"
#include "TextValue.h"

namespace tess {

RowSetModel::RowSetModel(RowSet *rows, QVector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(rows)
    , m_gridColumns(std::move(columns))
{
    mapColumns();
    connect(rows, &RowSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(rows, &RowSet::reset, this, [this] {
        // Must come before endResetModel(): views read the model again from then on, and the new
        // result may hold its columns at other indexes.
        mapColumns();
        endResetModel();
    });
    connect(rows, &RowSet::rowAboutToBeInserted, this,
        [this](int row) { beginInsertRows({}, row, row); });
    connect(rows, &RowSet::rowInserted, this, [this](int) { endInsertRows(); });
    connect(rows, &RowSet::rowAboutToBeRemoved, this,
        [this](int row) { beginRemoveRows({}, row, row); });
    connect(rows, &RowSet::rowRemoved, this, [this](int) { endRemoveRows(); });
    // Moving row 1 to 3 passes 4 as the destination, moving 3 to 1 passes 1. RowSet::moveRow()
    // drops a move onto itself, which beginMoveRows() would refuse.
    connect(rows, &RowSet::rowAboutToBeMoved, this, [this](int from, int to) {
        // Qt counts the destination before the move: moving down lands past `to`.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(rows, &RowSet::rowMoved, this, [this](int, int) { endMoveRows(); });
    connect(rows, &RowSet::rowChanged, this, [this](int row) {
        if (!m_gridColumns.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, m_gridColumns.size() - 1));
    });
}

void RowSetModel::mapColumns()
{
    m_sourceColumn.clear();
    // A column the row set lacks still gets an entry, -1, so positions stay in step with
    // m_gridColumns; data() shows it blank.
    for (const GridColumn &c : m_gridColumns)
        m_sourceColumn << (m_rows ? m_rows->columnIndex(c.column) : -1);
}

int RowSetModel::rowCount(const QModelIndex &parent) const
{
    // The QPointer turns null once the row set is destroyed, and the grid is then empty.
    return parent.isValid() || !m_rows ? 0 : m_rows->count();
}

int RowSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_gridColumns.size();
}

QString RowSetModel::displayText(const QVariant &value)
{
    return textOf(value);
}

QVariant RowSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rows || role != Qt::DisplayRole)
        return {};
    const int src = m_sourceColumn.value(index.column(), -1);
    if (src < 0)
        return QString();
    const QString text = displayText(m_rows->value(index.row(), src));
    return m_gridColumns.at(index.column()).codeNames ? CodeList::shownName(text) : text;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_gridColumns.value(section).caption;
    // Row headers count from 1.
    return section + 1;
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace tess
