#pragma once

#include <QDate>
#include <QString>

namespace tess {
class DbConn;

struct DemoSummary
{
    int departments = 0;
    int employees = 0;
    int family = 0;
    int transfers = 0;
    int evaluations = 0;
    int prizes = 0;
    int users = 0;
};

// Fills an empty database with a sample organisation: a few levels of departments, a few
// dozen employees with photos and family members, and transfers, evaluations, rewards and
// punishments over the months before `today`. The same seed gives the same organisation.
// Refuses (throws Error) when the database already holds departments or employees.
// `userPassword` becomes the password of the sample accounts besides "Admin".
DemoSummary fillDemo(
    DbConn &conn, const QDate &today, const QString &userPassword, quint32 seed = 20061);

} // namespace tess
