#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace tess {

class DbConn;

// One row of one table, written at once when saved: either a new row (inserted) or the row
// that a key selects (updated, only the columns that were set). Table and column names are
// program constants; every value is bound.
class TableRecord
{
public:
    // An empty new row of `table`; save() inserts the columns that were set.
    static TableRecord newRow(DbConn &conn, const QString &table);
    // The row of `table` whose `keyColumn` equals `key`, read now.
    static TableRecord byKey(
        DbConn &conn, const QString &table, const QString &keyColumn, const QVariant &key);

    // For a keyed row: whether the row was there when read. For a new row: whether it has
    // been saved.
    bool exists() const { return m_exists; }

    QVariant value(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);

    // Inserts the new row, or updates the keyed row. Returns whether a row was written: a
    // keyed row that did not exist (or was deleted meanwhile by another desk) writes nothing.
    bool save();
    // Deletes the keyed row; returns whether a row was deleted.
    bool remove();

private:
    TableRecord(DbConn &conn, QString table);
    int indexOf(const QString &column) const;

    DbConn *m_conn;
    QString m_table;
    QString m_keyColumn;
    QVariant m_key;
    bool m_isNew = true;
    bool m_exists = false;
    QStringList m_columns;
    QVector<QVariant> m_values;
    QVector<bool> m_dirty;
};

} // namespace tess
