#pragma once

#include "core/Session.h"
#include "data/DbConn.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QString>
#include <QStringList>

#include <memory>

class QTableView;

// What the event window tests share.
namespace eventtest {

inline QString id(int n)
{
    return tess::test::Seed::id(n);
}

// The session the windows under test receive: the shared test connection, the user "Admin"
// and, when given, the logged-in user's employee.
tess::Session session(const QString &empId = QString(), const QString &empName = QString());

// The grid's rows as "cell|cell|..." lines, "*" at the end of the current row.
QStringList gridLines(QTableView *grid);
// The grid's column captions.
QStringList captions(QTableView *grid);

// Queues the employee picker's answer: the employee with `badge` of department `depId`
// (clicked in the picker's tree and list, then "确 定"); an empty badge cancels it.
void queueEmployee(const QString &depId, const QString &badge);
// Queues the department picker's answer: department `depId` ("0": the root), then "确 定";
// an empty id cancels it.
void queueDepartment(const QString &depId);

// Another desk: a connection of its own to the test database.
std::unique_ptr<tess::DbConn> otherDesk(const tess::test::TestDatabase &db);
// Sets `values` on row `id` of `table` through `desk`, as another desk's save would.
void otherSets(
    tess::DbConn &desk, const QString &table, const QString &id, const tess::ColumnValues &values);
// The first `lines` lines of the one message recorded, which must be the question of a
// save that found the record changed by another desk.
QString conflictQuestion(int lines);

} // namespace eventtest
