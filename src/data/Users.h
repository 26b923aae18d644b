#pragma once

#include "TableRecord.h"

#include <QString>

namespace tess {

class DbConn;
class RowSet;

// The statements on table Users that the account windows run. User names and employee
// identifiers are always bound. User names compare as the database compares them, without
// regard to letter case; passwords reach this module only in their stored (hashed) form.
namespace Users {

// Whether `userName` is the built-in account "Admin" (in any letter case), which alone may
// manage accounts and which cannot be deleted or renamed.
bool isAdmin(const QString &userName);

// Opens `rows` on every account with the name of its employee (EmpName) and that employee's
// department (DepName), ordered by user name. An account without an employee, or whose
// employee has no department, has NULL there.
void openList(DbConn &conn, RowSet &rows);

// Whether an account is called `userName`.
bool nameTaken(DbConn &conn, const QString &userName);
// Whether employee `empId` has an account.
bool employeeHasAccount(DbConn &conn, const QString &empId);
// The name of employee `empId`'s department; empty text when the employee or the department
// is not there.
QString departmentOf(DbConn &conn, const QString &empId);

// The outcome of a write that another desk may have got in before.
enum class Saved {
    Written,
    NameTaken, // another account has the name (added elsewhere after the window's check)
    EmployeeTaken, // the employee has another account (the same)
    Missing, // the account is gone (deleted elsewhere)
};

// Inserts an account. `storedPwd` is the stored form of its password (a hash).
Saved add(DbConn &conn, const QString &userName, const QString &storedPwd, const QString &empId);

// The account called `userName`, read now; exists() tells whether it was there. The
// editor keeps it from opening to saving, and the password change from reading to writing.
TableRecord account(DbConn &conn, const QString &userName);

// Writes the values set on `account` (read by account()). Missing when it is gone.
// Both writes hold the employee the account is given (in the caller's transaction, or one of
// their own): Error naming it, with nothing written, when another desk deleted it meanwhile.
Saved change(DbConn &conn, TableRecord &account);

// What the account writes say when their employee was deleted meanwhile.
QString employeeGoneText();

// Deletes the account called `userName`; false when there was none (deleted elsewhere).
// With `shown` (the values the user saw), an account another desk changed meanwhile is
// kept: ConflictError, whose text shows no password value.
bool remove(DbConn &conn, const QString &userName, const ColumnValues &shown = {});

} // namespace Users
} // namespace tess
