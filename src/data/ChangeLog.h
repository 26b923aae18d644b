#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace tess {

class DbConn;
class RowSet;
struct ColumnDef;
struct TableDef;

// The record of every change to the register: for each insert, update and delete of a row,
// one entry per column whose value changed, with the time (UTC), the user, the table, the
// row's key, the action, the column and its old and new value. TableRecord (and so
// UpdatableRowSet and every statement module) writes the entries in the transaction of the
// change itself, so a change whose entry fails is not made. Entries are only ever added.
namespace ChangeLog {

enum class Action { Insert, Update, Delete };

// How an action is stored and shown: "新增", "修改", "删除".
QString actionText(Action action);

// A word the log stores as it is written in any language (an action such as "新增" or
// "登录失败", a secret's "（已设置）"), in the interface's language for showing; any other
// text as it is. What is stored never changes.
QString shownText(const QString &stored);

// One column of one change, as the row held it before and after (NULL for a column of an
// inserted or deleted row that has no value on that side).
struct ColumnChange
{
    const ColumnDef *column;
    QVariant oldValue;
    QVariant newValue;
};

// Names `name` as the user of the entries written on `conn` while it lives (a write made
// before the login completes, a command of the setup tool), then goes back to the
// connection's acting user before. The entries otherwise name DbConn::actingUser().
class ScopedUser
{
public:
    ScopedUser(DbConn &conn, const QString &name);
    ~ScopedUser();
    ScopedUser(const ScopedUser &) = delete;
    ScopedUser &operator=(const ScopedUser &) = delete;

private:
    DbConn &m_conn;
    QString m_before;
};

// Whether the log sees `oldValue` and `newValue` of `column` as one value: NULL and empty
// text are one, numbers compare as numbers.
bool sameValue(const ColumnDef &column, const QVariant &oldValue, const QVariant &newValue);

// What the log keeps of a value: the text a screen shows; for a picture its size and
// SHA-256, never its bytes; for a password never the value, only that it was set or changed.
QString loggedValue(const TableDef &table, const ColumnDef &column, const QVariant &value,
    Action action, bool isNew);

// Writes the entries of one change of one row of `table`: the columns of `changes` whose
// old and new values differ (every column with a value for an insert or a delete). Writes
// nothing when no column changed. `empId` is the employee the row belongs to (the key of an
// Employees row, the EmpId of the other rows), NULL for a department; each entry keeps that
// employee's badge number and name as they are at the change (what the row held, for a
// delete), so the entries stay findable after the employee is deleted. Must run inside the
// transaction of the change.
// The badge number and name of the row's employee where the caller holds them already (an
// Employees row it read whole); otherwise record() reads them.
struct EmployeeNames
{
    QVariant badge;
    QVariant name;
    bool known = false;
};
void record(DbConn &conn, const TableDef &table, const QVariant &key, const QVariant &empId,
    Action action, const QVector<ColumnChange> &changes, const EmployeeNames &names = {});

// The entries record() writes for the same change, gathered (each the log's content
// columns, in order) so that they can go with the write itself (writeWith()). Reads only
// what record() reads (an employee's badge and name where the caller does not hold them).
QVector<QVariantList> entriesOf(DbConn &conn, const TableDef &table, const QVariant &key,
    const QVariant &empId, Action action, const QVector<ColumnChange> &changes,
    const EmployeeNames &names = {});

// Whether the connection's database can take a write and its entries in one statement
// (writeWith()): a server whose writers add their entries as pending ones.
bool writesWithEntries(const DbConn &conn);

// Runs `write` (an UPDATE or INSERT of one row; program text with "?" for each of `params`)
// and adds `entries` (from entriesOf()) in the same statement, only when it wrote the row;
// returns whether it did. In a transaction or not: the statement is whole either way, and a
// refused write leaves no entry behind in the caller's transaction. The entries wait as
// pending ones and go onto the chain after the commit (at once when no transaction is open).
// Outside a transaction, on a connection that found the log free at its last write, the log
// is taken first without waiting and the entries go onto the chain in the same statement.
// Where not writesWithEntries(), the write and then its entries, as record() writes them, in
// one transaction (opened when none is).
bool writeWith(DbConn &conn, const QString &write, const QVariantList &params,
    const QVector<QVariantList> &entries);

// While it lives, record() adds the entries of changes made on `conn` as pending ones, never
// taking the log itself: for a transaction whose last write is a row other desks are busy
// with, which must not hold the log while it waits for that row.
class PendingEntries
{
public:
    explicit PendingEntries(DbConn &conn);
    ~PendingEntries();
    PendingEntries(const PendingEntries &) = delete;
    PendingEntries &operator=(const PendingEntries &) = delete;

private:
    DbConn &m_conn;
    bool m_before;
};

// The change of one row among many (recordAll).
struct RowChange
{
    QVariant key;
    QVariant empId;
    QVector<ColumnChange> changes;
    EmployeeNames names;
};
// Writes the entries of the same action on many rows of `table`, as record() writes each,
// in that order, with one time for all of them: in statements of many entries each, for a
// write of many rows at once (an import).
void recordAll(DbConn &conn, const TableDef &table, Action action, const QVector<RowChange> &rows);

// An entry that records something done to an account rather than a change of its row: a
// failed login ("登录失败"), a lock lifted ("解除锁定"). `time` is UTC; `text` goes to the
// entry's new value and `user` and `key` are cut to the log's widths.
struct Event
{
    QDateTime time;
    QString user;
    QString table;
    QString key;
    QString action;
    QString text;
};

// Writes `event` as one entry. Must run inside a transaction, like record().
void recordEvent(DbConn &conn, const Event &event);

// Which entries a list shows. Every part is optional (empty text, null date).
struct Filter
{
    QString employee; // badge number or name of the employee, exactly: as the entry kept
                      // it, as the register holds it now, or as the log holds it
    QString empId; // one employee by key (the employee manager's own)
    QString user; // the user who made the change
    QString table; // one of the register's tables
    QDate from, to; // inclusive, in local time
};

// Lists the entries that meet `filter`, newest first (in the order the database committed
// them), at most `limit` of them, into `rows` with the columns "时间" (UTC,
// "yyyy-MM-dd HH:mm:ss.zzz"), "用户", "数据表", "记录", "工号", "姓名", "操作", "字段",
// "原值", "新值" ("工号" and "姓名" as the entry kept them; for an entry written before
// entries kept them, as the register or the log holds them).
void list(DbConn &conn, const Filter &filter, RowSet &rows, int limit);

// The badge and name the log last kept with an entry of an employee ("0007 王五"), for an
// employee the register no longer holds; empty text when it kept none.
QString loggedEmployee(DbConn &conn, const QString &empId);

} // namespace ChangeLog
} // namespace tess
