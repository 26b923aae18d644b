#pragma once

#include "TableRecord.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tess {

class DbConn;
class RowSet;

// One calendar month as the evaluation and reward lists select it: from its first day
// (inclusive) to the first day of the following month (exclusive; for December, 1 January of
// the next year).
struct MonthRange
{
    QDate from;
    QDate to;
};
MonthRange monthRange(int year, int month);

// The date an event editor stores: year-month-day without leading zeros ("2006-3-7"), built
// from its three selectors.
QString eventDateText(const QString &year, const QString &month, const QString &day);

// An employee's present department, as the event editors show it.
struct EmployeeDepartment
{
    bool found = false; // the employee and its department row are there
    QString depId;
    QString depName;
};
EmployeeDepartment presentDepartment(DbConn &conn, const QString &empId);

// Department transfers (table DepTrans). Saving or deleting one also moves its employee;
// both happen in one transaction, so either both are written or neither is.
namespace Transfers {

// Every listed transfer, newest first: DepTrans' columns with BadgeID, EmpName, OrgDepName
// and NewDepName. Transfers whose employee or either department is gone are left out.
void openList(DbConn &conn, RowSet &rows);

struct Values
{
    QString empId;
    QString orgDepId;
    QString newDepId;
    QString title;
    QString reason;
    QDate transDate;
};

// The row an editor works on: a new one, or the stored row of `id` (read now).
TableRecord newRecord(DbConn &conn);
TableRecord record(DbConn &conn, const QString &id);

// Moves the employee to the new department with the new title, then writes `values` to
// `row`, in one transaction. Throws Error, with nothing written, when the transfer row (in
// modify), the employee or the target department is gone.
void save(DbConn &conn, TableRecord &row, const Values &values);

enum class Removal {
    Deleted,
    Gone, // another desk deleted the transfer: nothing was changed
};
// Moves the employee back to `orgDepId` with an empty title and deletes the transfer, in
// one transaction. Throws Error, with nothing changed, when that department is gone.
Removal remove(DbConn &conn, const QString &id, const QString &empId, const QString &orgDepId);

} // namespace Transfers

// Evaluations (table Evaluation).
namespace Evaluations {

// The evaluations of one month, newest first, with BadgeID and EmpName of the evaluated
// employee and EvaEmpName; with `depId` not empty, only those of the employees who are in
// that department now.
void openMonth(DbConn &conn, RowSet &rows, const MonthRange &month, const QString &depId);

struct Values
{
    QString empId;
    QString evaDate; // year-month-day, read as a date; a day the month lacks is refused
    QString subject;
    QString result;
    double score = 0;
    QString evaEmpId;
};

TableRecord newRecord(DbConn &conn);
TableRecord record(DbConn &conn, const QString &id);

// Writes `values` to `row` in a transaction. Throws Error, with nothing written, for a date
// that does not exist, when the row (in modify) or either employee is gone.
void save(DbConn &conn, TableRecord &row, const Values &values);
// Deletes the evaluation in a transaction; false when it was gone already. With `shown`
// (the values the user saw), a row another desk changed meanwhile is kept: ConflictError.
bool remove(DbConn &conn, const QString &id, const ColumnValues &shown = {});

} // namespace Evaluations

// Rewards and punishments (table Prize); TypeId 0 is a reward, anything else a punishment.
namespace Rewards {

// The rows of one month, newest first, with BadgeID, EmpName and PTypeName.
void openMonth(DbConn &conn, RowSet &rows, const MonthRange &month);

struct Values
{
    QString empId;
    QString pDate; // year-month-day, read as a date; a day the month lacks is refused
    int typeId = 0;
    QString reason;
    QString detail;
};

TableRecord newRecord(DbConn &conn);
TableRecord record(DbConn &conn, const QString &id);

// Writes `values` to `row` in a transaction that holds the employee. Returns the row's key,
// or an empty text when the row was deleted meanwhile by another desk (nothing written).
// Throws Error, with nothing written, for a date that does not exist or an employee that is
// gone.
QString save(DbConn &conn, TableRecord &row, const Values &values);
// Deletes the row in a transaction; false when it was gone already. With `shown` (the
// values the user saw), a row another desk changed meanwhile is kept: ConflictError.
bool remove(DbConn &conn, const QString &id, const ColumnValues &shown = {});

} // namespace Rewards

// What the event list windows and editors are built from: one description per kind of
// event (transfers, evaluations, rewards and punishments).
struct EventFilter
{
    MonthRange month; // for a kind listed by month
    QString depId; // for a kind filtered by department; empty: every department
};

struct EventKind
{
    QString table; // the event's table; its key is ID, a record identifier
    QString dateColumn; // the event's date: lists are newest first by it (and by its month)
    // The event's own columns, the key left out: what a save writes and what a delete that
    // rests on the list compares.
    QStringList fields;
    // What the list adds to each row (names of the employee, of departments, of the type).
    QStringList lookedUp;
    bool byMonth = false; // one month at a time, chosen with year and month selectors
    bool byDepartment = false; // narrowed to the employees now in one department
    // Reads the list's rows for `filter`. Throws DbError.
    void (*open)(DbConn &conn, RowSet &rows, const EventFilter &filter) = nullptr;
    // Deletes the event `id`, which the list showed with `shown` (its `fields`): whatever a
    // deletion of the kind does besides. False when another desk deleted it already; a kind
    // whose delete rests on what was shown throws ConflictError for a row changed meanwhile.
    bool (*remove)(DbConn &conn, const QString &id, const ColumnValues &shown) = nullptr;

    // The list's columns: ID, the fields, the looked-up columns.
    QStringList columns() const;
};

namespace Transfers {
// Listed all at once; a delete moves the employee back and rests on nothing shown.
const EventKind &kind();
} // namespace Transfers

namespace Evaluations {
const EventKind &kind();
} // namespace Evaluations

namespace Rewards {
const EventKind &kind();
} // namespace Rewards

} // namespace tess
