#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace tess {

class RowSet;

// One column of a grid: its fixed caption and the row set column it shows. A column of a
// code list's names (a state, reward or penalty) shows them in the interface's language.
struct GridColumn
{
    QString caption;
    QString column;
    bool codeNames = false;
};

// Shows a row set in a read-only grid with fixed captions. NULL shows as empty text and
// numbers as plain number text. The model follows every patch of the row set.
class RowSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    RowSetModel(RowSet *rows, QVector<GridColumn> columns, QObject *parent = nullptr);

    RowSet *rowSet() const { return m_rows; }
    const QVector<GridColumn> &gridColumns() const { return m_gridColumns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The text a grid cell shows for a stored value.
    static QString displayText(const QVariant &value);

private:
    void mapColumns();

    QPointer<RowSet> m_rows;
    QVector<GridColumn> m_gridColumns;
    QVector<int> m_sourceColumn;
};

} // namespace tess
