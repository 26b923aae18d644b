#pragma once

#include "ChangeLog.h"
#include "ColumnValues.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace tess {

class DbConn;
struct TableDef;

// One row of one table, written at once when saved: either a new row (inserted) or the row
// that a key selects (updated, only the columns that were set). Table and column names are
// program constants, checked against the schema as soon as they are used: a name the schema
// does not have throws Error naming the table and the column. Every value is bound. A QDate
// is written in the form of its column: "yyyy-mm-dd" text, or a date for date columns.
//
// Several desks share one database. A row read with byKey() (or handed in with asRead())
// remembers what it held, and save() writes only while the row still holds that in every
// column it writes; remove() deletes only while the row holds it in every column. When
// another desk changed the row meanwhile nothing is written and ConflictError names the
// fields. A row another desk deleted meanwhile is no conflict: save() and remove() return
// false. forKey() rows were never read and write without this check.
class TableRecord
{
public:
    // An empty new row of `table`; save() inserts the columns that were set. When the key
    // is a record identifier and was not set, save() gives the row a new one.
    static TableRecord newRow(DbConn &conn, const QString &table);
    // The row of `table` whose `keyColumn` equals `key`, read now.
    static TableRecord byKey(
        DbConn &conn, const QString &table, const QString &keyColumn, const QVariant &key);
    // The row of `table` whose primary key is `key`, not read: save() updates the columns
    // that were set and tells whether the row was there.
    static TableRecord forKey(DbConn &conn, const QString &table, const QVariant &key);
    // A row of `table` as the caller read it earlier (every column with its value, the key
    // among them), for a row set that writes its rows: save() and remove() check it as
    // byKey() rows are checked.
    static TableRecord asRead(DbConn &conn, const QString &table, const ColumnValues &row);

    // For a keyed row: whether the row was there when read. For a new row: whether it has
    // been saved.
    bool exists() const { return m_exists; }
    // The connection the row is read from and written on.
    DbConn &connection() const { return *m_conn; }

    QVariant value(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);
    void setValues(const ColumnValues &values);
    // The row's key: for a new row, the identifier it was saved under.
    QVariant key() const;

    // What `column` held when the row was read (or what expect() said).
    QVariant loadedValue(const QString &column) const;
    // The user was shown `value` for `column` (a list window's text, older than the row
    // read now): save() and remove() check the row against it instead. On a forKey() row,
    // which was never read, save(), remove() and take() check the expected columns.
    void expect(const QString &column, const QVariant &value);
    // Inside a transaction: takes the row for the rest of it, so that no other desk changes
    // or deletes it before the commit, after checking that it still holds what was read in
    // `unchanged` (the columns the transaction's other writes rest on). Returns false when
    // the row is gone; throws ConflictError when one of those columns changed.
    bool take(const QStringList &unchanged = {});
    // Inside a transaction: whether the row is there, keeping it there until the commit (a
    // desk deleting it waits for this transaction, and then finds what it wrote). Unlike
    // take(), other desks may still change the row or rest on it at the same time. For the
    // rows a write rests on: the department of an employee, the employee of an event.
    bool hold();
    // After a ConflictError: reads the row again, and what it holds now is what save()
    // checks from here on; the values that were set are forgotten. `typed` are the values a
    // form holds; `merged` gets, for each of them, the value to show now: the typed one
    // where the user changed the field and the other desk did not, else the stored one.
    // Returns false when the row is gone.
    bool reload(const ColumnValues &typed = {}, ColumnValues *merged = nullptr);

    // Inserts the new row, or updates the keyed row. Returns whether a row was written: a
    // keyed row that did not exist (or was deleted meanwhile by another desk) writes nothing.
    // A new record identifier that the primary key refuses (another row got the same one in
    // the same second) is drawn again, a few times, before the refusal is reported.
    // The change log gets one entry per column whose value changed, in the same transaction
    // (one is opened when none is): a save whose entries fail writes nothing. The old values
    // are those byKey() read; a forKey() row reads them inside the transaction.
    bool save();
    // Deletes the keyed row; returns whether a row was deleted. Logged as removeWhere().
    bool remove();

    // Deletes the rows of `table` that `condition` selects (program text with "?" for each
    // of `params`, which are bound) and logs each deleted row with the values it held, all in
    // one transaction (opened when none is). Returns how many rows were deleted. For deletes
    // whose condition must be decided by the statement itself (no child refers to the row).
    static int removeWhere(
        DbConn &conn, const QString &table, const QString &condition, const QVariantList &params);

    // Inserts `rows` of `table`, each the columns and values of one new row, its key among
    // them, and logs each as save() logs an insert, in one transaction (opened when none is):
    // rows of the same columns one after another share a statement, and their entries are
    // written many to a statement. For many rows at once (an import); a refusal of any row
    // throws and leaves it to the caller's transaction to roll all of them back.
    static void insertAll(DbConn &conn, const QString &table, const QVector<ColumnValues> &rows);

    // How often save() draws a new identifier for one new row before it gives up.
    static constexpr int kIdAttempts = 5;

private:
    TableRecord(DbConn &conn, const QString &table);
    int indexOf(const QString &column) const;
    // The schema's name of `column`; throws when the table has no such column.
    QString checkedColumn(const QString &column) const;
    QVariant stored(const QString &column, const QVariant &value) const;
    void insert();
    // The INSERT of the columns set, their values appended to `params`.
    QString insertStatement(QVariantList &params) const;
    bool keyTaken(const QVariant &key);
    // Whether a drawn identifier names a row that was there before (and is deleted now).
    bool keyUsedBefore(const QVariant &key);
    // " AND <column holds its loaded value>" for each of `columns`; the loaded values are
    // appended to `params`.
    QString unchangedCondition(const QVector<int> &columns, QVariantList &params) const;
    // Every column read, except stored bytes (photos), which a delete does not rest on.
    QVector<int> comparedColumns() const;
    // After a checked statement wrote nothing: false when the row is gone (and it is marked
    // so), else throws ConflictError for those of `columns` that changed.
    bool reportChange(const QVector<int> &columns, bool deleting);
    // The row as it is stored now, by column of m_columns; false when it is gone.
    bool readNow(QVector<QVariant> *now);
    bool saveNew();
    bool saveKeyed();
    // Change-log steps around the write statements: the columns about to be written with
    // their old values (read now for a row that was not read), and the entries written after
    // the statement succeeded.
    bool readOldValues();
    void logWritten(bool inserted);
    // Whether a save writes the row and its entries in one statement: the row was read
    // whole, every column written still has the old value that was read as the value the
    // save checks, and the database takes a write with its entries at once.
    bool writesAtOnce() const;
    // Whether a new row is inserted with its entries in one statement, in the same way.
    bool insertsAtOnce() const;
    // The columns written, with their old and new values, and the employee's names, as the
    // entries take them.
    QVector<ChangeLog::ColumnChange> loggedChanges(bool inserted) const;
    ChangeLog::EmployeeNames loggedNames() const;
    // After the entries are written: the values written are the old ones from now on.
    void wroteLogged();
    QVariant primaryKey() const;
    QVariant employeeOf() const;

    DbConn *m_conn;
    const TableDef *m_def;
    QString m_table;
    QString m_keyColumn;
    QVariant m_key;
    bool m_isNew = true;
    bool m_exists = false;
    bool m_read = false; // byKey(): every column was read
    QStringList m_columns;
    QVector<QVariant> m_values;
    QVector<bool> m_dirty;
    // What each column held when read; checked by save() and remove() when m_checked.
    QVector<QVariant> m_loaded;
    bool m_checked = false;
    // What the row held before this save, column by column as m_columns (byKey() reads
    // them, readOldValues() fills them for a forKey() row); null for a new row.
    QVector<QVariant> m_old;
};

} // namespace tess
