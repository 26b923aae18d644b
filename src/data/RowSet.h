#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace tess {

class DbConn;

// The client-side result of one query: every row fetched at once, columns read by name
// (without regard to letter case), NULL kept apart from empty text, and a current row that a
// grid follows. Windows patch it in memory after their own writes (add, set, remove, move);
// nothing is ever written back from it. requery() runs its statement again.
class RowSet : public QObject
{
    Q_OBJECT

public:
    using Row = QVector<QVariant>;
    // Told how many rows are fetched so far, now and then while a result is read; returns
    // false to stop reading.
    using FetchProgress = std::function<bool(int fetched)>;

    explicit RowSet(QObject *parent = nullptr);

    // Runs `sql` with `params` bound and replaces the whole content. Throws DbError; on failure
    // the previous content stays. With `progress`, returns false (and keeps the previous
    // content) when it asked to stop.
    bool open(DbConn &conn, const QString &sql, const QVariantList &params = {},
        const FetchProgress &progress = {});
    void requery();
    // Empties the row set and forgets its statement.
    void close();
    bool isOpen() const { return m_open; }
    // A row set that was never queried but has these columns (a grid with headers and no rows).
    void setColumns(const QStringList &columns);

    int count() const { return m_rows.size(); }
    int columnCount() const { return m_columns.size(); }
    const QStringList &columns() const { return m_columns; }
    // -1 when there is no such column.
    int columnIndex(const QString &name) const;

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    const Row &row(int row) const { return m_rows.at(row); }

    // The current row: -1 when the row set is empty or the cursor ran past its end.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool atEnd() const { return m_current < 0 || m_current >= m_rows.size(); }
    void moveFirst();
    void moveLast();
    void moveNext();
    QVariant value(const QString &column) const;

    // Local patches.
    // Appends a row of NULLs, makes it current and returns its index.
    int addRow();
    void setValue(const QString &column, const QVariant &value);
    void setValue(int row, const QString &column, const QVariant &value);
    // Removes the current row; the row after it (or the new last row) becomes current.
    void removeCurrent();
    void removeRow(int row);
    void moveRow(int from, int to);
    // Makes the first row whose column equals `value` current. False (and the current row
    // unchanged) when there is none.
    bool find(const QString &column, const QVariant &value);

Q_SIGNALS:
    // Each change is announced before and after, as item models need it.
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void rowAboutToBeMoved(int from, int to);
    void rowMoved(int from, int to);
    void currentRowChanged(int row);

private:
    int requireColumn(const QString &name) const;
    // Frees the rows of a replaced result.
    static void releaseRows(QVector<Row> rows);
    void changeCurrent(int row, bool notifyAlways);

    DbConn *m_conn = nullptr;
    QString m_sql;
    QVariantList m_params;
    QStringList m_columns;
    QVector<Row> m_rows;
    int m_current = -1;
    bool m_open = false;
};

} // namespace tess
