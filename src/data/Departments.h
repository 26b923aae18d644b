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

// The outcome of a write that the sibling-name index or another desk may refuse.
enum class Saved {
    Written,
    NameTaken, // a sibling has the name (another desk added it after the check)
    Missing, // the department is gone (another desk deleted it)
};

// Inserts a department below `upperId` with a new record identifier, handed back in
// `depId` when written. `fields` are the editor's DepName and Describes.
Saved add(DbConn &conn, const ColumnValues &fields, const QString &upperId, QString *depId);
// Writes `fields` (DepName, Describes) to a department; its parent and identifier stay.
Saved change(DbConn &conn, const QString &depId, const ColumnValues &fields);

int childCount(DbConn &conn, const QString &depId);
int employeeCount(DbConn &conn, const QString &depId);

enum class Removal {
    Deleted,
    HasChildren, // a sub-department names it as its parent
    HasEmployees, // an employee belongs to it
    Gone, // there was no such department (deleted elsewhere)
};

// Deletes a department unless a sub-department or an employee refers to it, decided in the
// delete statement itself so that a sub-department or employee another desk added after the
// window's checks still stops it.
Removal remove(DbConn &conn, const QString &depId);

} // namespace Departments
} // namespace tess
