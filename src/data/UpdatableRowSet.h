#pragma once

#include "RowSet.h"
#include "TableRecord.h"

namespace tess {

// A row set over the rows of one table that writes each change at once: inserting a row,
// updating the current row and deleting it reach the table in the same call, and then the
// rows in memory (and any grid bound to them) follow. A change the database refuses throws
// and leaves the rows in memory as they were, so a failed save never leaves a pending row.
// Reading, moving and binding to a grid are those of RowSet; RowSet's own local patches
// (addRow, setValue, removeRow) do not write, and are not meant for this row set.
class UpdatableRowSet : public RowSet
{
    Q_OBJECT

public:
    explicit UpdatableRowSet(QObject *parent = nullptr);

    // Every column of the rows of `table` whose `column` equals `value`, in the order the
    // database returns them. Throws Error for a name the schema does not have, DbError for a
    // failed statement.
    void open(DbConn &conn, const QString &table, const QString &column, const QVariant &value);
    // Every column of `table` and no rows, to insert into.
    void openEmpty(DbConn &conn, const QString &table);

    const QString &table() const { return m_table; }

    // Every row inserted from now on rests on the row of `table` keyed `key` (the employee
    // of family members): the insert holds it in the same transaction, and when another desk
    // deleted it meanwhile nothing is written and Error says `goneText`. Until the next open.
    void restOn(const QString &table, const QVariant &key, const QString &goneText);

    // Inserts a row with `values` (a new record identifier as its key unless one is given)
    // and appends it as the current row. Returns its index. See restOn().
    int insertRow(const ColumnValues &values);
    // Writes `values` to the current row's table row (by its key) and then to the row in
    // memory. False, with nothing changed, when the row is no longer in the table (another
    // desk deleted it). Throws ConflictError, with nothing changed, when another desk changed
    // one of those columns since the rows were read.
    bool updateCurrent(const ColumnValues &values);
    // Deletes the current row's table row and removes it here; the next row becomes current.
    // Returns whether the table still held the row. Throws ConflictError, with nothing
    // changed, when another desk changed the row since the rows were read.
    bool deleteCurrent();

    // The current row as it was read, for a checked write: an editor keeps it while it is
    // open and writes it with saveCurrent().
    TableRecord currentRecord() const;
    // As updateCurrent(), through `record` (the current row's, from currentRecord(), perhaps
    // read again since after a conflict): the row in memory then holds every column as the
    // table does, the other desk's values included.
    bool saveCurrent(TableRecord &record, const ColumnValues &values);

private:
    void requireRow() const;

    DbConn *m_conn = nullptr;
    QString m_table;
    QString m_keyColumn;
    QString m_restTable;
    QVariant m_restKey;
    QString m_restGone;
};

} // namespace tess
