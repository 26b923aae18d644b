#pragma once

#include "TableRecord.h"

#include <QString>

namespace tess {

class DbConn;

// The statements on table Departments that the department windows run. Identifiers and
// names are always bound; "0" is the parent identifier of a top-level department.
namespace Departments {

// The description of a department; empty text when it is NULL or the row is gone.
QString describes(DbConn &conn, const QString &depId);

// Whether a department below `upperId` has `name` (compared as the database compares names,
// without regard to letter case).
bool nameTaken(DbConn &conn, const QString &name, const QString &upperId);

// The department's row, read now, for an editor to change and save.
TableRecord row(DbConn &conn, const QString &depId);

// The outcome of a write that the sibling-name index or another desk may refuse.
enum class Saved {
    Written,
    NameTaken, // a sibling has the name (another desk added it after the check)
    Missing, // the department (for add: its parent) is gone (another desk deleted it)
};

// Inserts a department below `upperId` with a new record identifier, handed back in
// `depId` when written. `fields` are the editor's DepName and Describes. The parent is
// taken for the insert, so a desk deleting it at the same time waits and then finds the
// new child; a parent already deleted is Missing.
Saved add(DbConn &conn, const ColumnValues &fields, const QString &upperId, QString *depId);
// Writes `fields` (DepName, Describes) to the department `row` read; its parent and
// identifier stay. Throws ConflictError when another desk changed one of the fields since.
Saved change(TableRecord &row, const ColumnValues &fields);

int childCount(DbConn &conn, const QString &depId);
int employeeCount(DbConn &conn, const QString &depId);

enum class Removal {
    Deleted,
    HasChildren, // a sub-department names it as its parent
    HasEmployees, // an employee belongs to it
    Gone, // there was no such department (deleted elsewhere)
};

// Deletes a department unless a sub-department or an employee refers to it. The department
// is taken first, in one transaction with the checks, so that a sub-department another desk
// adds meanwhile either waits for the delete or stops it. `shownName` is the name the user
// saw: when another desk renamed the department since, nothing is deleted and ConflictError
// says so (a null `shownName` checks nothing).
Removal remove(DbConn &conn, const QString &depId, const QString &shownName = QString());

} // namespace Departments
} // namespace tess
