#pragma once

#include "TableRecord.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

class ArrivingBytes;
class DbConn;
class RowSet;

// The statements on table Employees (and the rows that belong to an employee) that the
// employee windows run. Every value is bound.
namespace Employees {

// The names of the employment states, in the order every state list offers them: the
// name at position i stands for State code i + 1.
QStringList stateNames();

// One employee as the lists show it.
struct ListEntry
{
    QString empId;
    QString badge;
    QString name;
};

// The employees whose own department is `depId` and whose state is `state`, ordered by
// badge in the database's text order. Employees of sub-departments are not listed.
QVector<ListEntry> list(DbConn &conn, const QString &depId, int state);

// Opens `rows` on the whole row of one employee plus UpperEmpName, the name of the
// employee's superior (NULL when there is none or the superior is gone). No row when the
// employee does not exist.
void openDetail(RowSet &rows, DbConn &conn, const QString &empId);
// The same row without its photo, which photo() reads apart (in the server's binary form).
void openDetailWithoutPhoto(RowSet &rows, DbConn &conn, const QString &empId);

// Whether any employee has `badge` exactly (as the database compares texts).
bool badgeTaken(DbConn &conn, const QString &badge);

// The outcome of an editor's save.
enum class Saved {
    Written,
    BadgeTaken, // the badge index refused it (another desk added the badge after the check)
    Missing, // the employee is gone (another desk deleted it)
};

// Inserts a new employee of department `depId` with `fields`; its new record identifier is
// handed back in `empId` when written. The department and the superior are held for the
// insert: when another desk deleted either meanwhile, Error naming it and nothing written.
Saved add(DbConn &conn, const ColumnValues &fields, const QString &depId, QString *empId);
// Writes `fields` to the employee loaded in `row` (TableRecord::byKey on Employees), in one
// transaction with holding a newly chosen superior (Error, nothing written, when it is gone).
Saved change(TableRecord &row, const ColumnValues &fields);

// Deletes an employee together with its family members, transfers, rewards and
// punishments and evaluations, in one transaction: either everything goes or nothing.
// Returns whether the employee row was there. With `shown` (the values the user saw), an
// employee another desk changed meanwhile is kept: ConflictError.
bool remove(DbConn &conn, const QString &empId, const ColumnValues &shown = {});

bool exists(DbConn &conn, const QString &empId);

// Every employee (identifier, badge, name), in no particular order: what an import checks
// its rows against.
QVector<ListEntry> all(DbConn &conn);

// The name of an employee; empty when there is no such employee.
QString nameOf(DbConn &conn, const QString &empId);

// What the windows say when the employee they act on was deleted meanwhile (by another desk).
QString goneText();
// What an employee's save says when its department was deleted meanwhile.
QString departmentGoneText();

// The stored photo of an employee (empty when none or no such employee), read from a server
// as the bytes it stores.
QByteArray photo(DbConn &conn, const QString &empId);
// The same photo written into `into` as it arrives, a piece at a time, on a server with
// `helper` reading every other piece (DbConn::bytesInPieces); false when the photo was
// changed while it was read (read again).
bool photoInPieces(DbConn &conn, const QString &empId, ArrivingBytes &into, DbConn *helper = nullptr);

} // namespace Employees
} // namespace tess
