/*
 * Keeps a loaded list of rows in step with their table: each insert, update or delete goes to the
 * database through a TableRecord first, and the rows in memory follow only if that did not throw.
 * Call open() or openEmpty() before any write, since they set the connection, table and key
 * column. Both also drop what restOn() set, so restOn() comes after them.
 */
#include "UpdatableRowSet.h"

#include <QCoreApplication>

#include "DbConn.h"
#include "Error.h"
#include "Schema.h"

#include <optional>

namespace tess {

UpdatableRowSet::UpdatableRowSet(QObject *parent)
    : RowSet(parent)
{
}

void UpdatableRowSet::open(
    DbConn &conn, const QString &table, const QString &column, const QVariant &value)
{
    const TableDef &def = Schema::requireTable(table);
    const ColumnDef &col = Schema::requireColumn(def, column);
    RowSet::open(conn,
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
            .arg(QLatin1String(def.name), QLatin1String(col.name)),
        { value });
    m_conn = &conn;
    m_table = QLatin1String(def.name);
    m_keyColumn = QLatin1String(Schema::keyColumn(def).name);
    m_restTable.clear();
}

void UpdatableRowSet::openEmpty(DbConn &conn, const QString &table)
{
    const TableDef &def = Schema::requireTable(table);
    // The condition matches no row, but the result still carries the table's columns.
    RowSet::open(conn, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(def.name)));
    m_conn = &conn;
    m_table = QLatin1String(def.name);
    m_keyColumn = QLatin1String(Schema::keyColumn(def).name);
    m_restTable.clear();
}

void UpdatableRowSet::restOn(const QString &table, const QVariant &key, const QString &goneText)
{
    m_restTable = table;
    m_restKey = key;
    m_restGone = goneText;
}

void UpdatableRowSet::requireRow() const
{
    if (!m_conn)
        throw DbError(QCoreApplication::translate("UpdatableRowSet", "记录集尚未打开"));
    if (atEnd())
        throw DbError(QCoreApplication::translate("UpdatableRowSet", "当前没有记录"));
}

int UpdatableRowSet::insertRow(const ColumnValues &values)
{
    if (!m_conn)
        throw DbError(QCoreApplication::translate("UpdatableRowSet", "记录集尚未打开"));
    TableRecord rec = TableRecord::newRow(*m_conn, m_table);
    rec.setValues(values);
    {
        // The hold and the insert must share one transaction, or another desk could delete the row
        // rested on between them.
        std::optional<Transaction> tx;
        if (!m_conn->inTransaction())
            tx.emplace(*m_conn);
        if (!m_restTable.isEmpty() && !TableRecord::forKey(*m_conn, m_restTable, m_restKey).hold())
            throw Error(m_restGone);
        rec.save();
        if (tx)
            tx->commit();
    }
    const int row = addRow();
    // Taken from the record because save() may have drawn the identifier itself.
    RowSet::setValue(row, m_keyColumn, rec.key());
    for (const ColumnValue &v : values)
        RowSet::setValue(row, v.column, rec.value(v.column));
    return row;
}

TableRecord UpdatableRowSet::currentRecord() const
{
    ColumnValues read;
    // SELECT * supplies every column, which asRead() needs for its conflict check.
    for (int c = 0; c < columnCount(); ++c)
        read.push_back({ columns().at(c), value(currentRow(), c) });
    return TableRecord::asRead(*m_conn, m_table, read);
}

bool UpdatableRowSet::updateCurrent(const ColumnValues &values)
{
    requireRow();
    TableRecord rec = currentRecord();
    rec.setValues(values);
    // False means the row is gone; the row set then keeps its old values, as it does on a
    // ConflictError.
    if (!rec.save())
        return false;
    const int row = currentRow();
    for (const ColumnValue &v : values)
        RowSet::setValue(row, v.column, rec.value(v.column));
    return true;
}

bool UpdatableRowSet::saveCurrent(TableRecord &record, const ColumnValues &values)
{
    requireRow();
    record.setValues(values);
    if (!record.save())
        return false;
    const int row = currentRow();
    // Copies all columns, not just `values`: the record may have been read later than this row.
    for (int c = 0; c < columnCount(); ++c)
        RowSet::setValue(row, columns().at(c), record.value(columns().at(c)));
    return true;
}

bool UpdatableRowSet::deleteCurrent()
{
    requireRow();
    TableRecord rec = currentRecord();
    const bool deleted = rec.remove();
    // Also runs when another desk had already deleted the row; a ConflictError skips it and the
    // row stays listed.
    removeCurrent();
    return deleted;
}

} // namespace tess
