#pragma once

#include "support/Seed.h"

#include <QString>
#include <QStringList>

class QTableView;

// What the event window tests share.
namespace eventtest {

inline QString id(int n)
{
    return tess::test::Seed::id(n);
}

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

} // namespace eventtest
