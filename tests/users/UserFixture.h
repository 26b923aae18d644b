#pragma once

#include "core/Passwords.h"
#include "data/DbConn.h"
#include "support/Seed.h"

#include <QSqlQuery>
#include <QStringList>

#include <memory>

class QTableView;
class QDialog;

namespace tess::test {
class TestDatabase;
}

// What the account window tests share: the accounts they start from, reading the list and the
// table back, and choosing an employee in the real picker.
namespace usertest {

inline QString id(int n)
{
    return tess::test::Seed::id(n);
}

// Sales(1): 张三(11) "001", 李四(12) "002", 赵六(14) "004"
// Support(2): 王五(13) "003"
// Accounts: "Admin" (password "123456", no employee), "bob" (张三, password "b"),
// "carl" (王五, the plain password "pw" of the days before hashing).
void seedAccounts(tess::DbConn &conn);

// Every account as "UserName|EmpId", NULL as "<null>", ordered by name.
QStringList accounts(tess::DbConn &conn);
QVariant storedPwd(tess::DbConn &conn, const QString &userName);

// The grid as "UserName|EmpName|DepName" lines, "*" on the current row.
QStringList gridLines(QTableView *grid);

// A second desk on the same database.
std::unique_ptr<tess::DbConn> otherDesk(const tess::test::TestDatabase &db);

// Queues, for the next modal dialog (the employee picker), choosing the employee with
// `badge` in department `depId`, as a user clicks them; an empty `badge` presses Cancel.
void queuePick(const QString &depId, const QString &badge);

} // namespace usertest
