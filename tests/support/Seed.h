#pragma once

#include "data/TableRecord.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace tess {
class DbConn;

namespace test {

// Builds the rows a test starts from, one call a row, through TableRecord (so the column
// names are checked against the schema). Each builder fills the columns the program always
// writes with what it writes when there is nothing to say (empty text, NULL dates and
// numbers), takes the few values a test cares about as arguments and any other column in
// `more`, and returns the row's key. Keys are fixed 20-digit identifiers: id(n) for the
// n-th, handed out in order unless a test passes its own, so a test can name its rows.
class Seed
{
public:
    explicit Seed(DbConn &conn);

    // A 20-digit record identifier for a small number n (n > 0); distinct n, distinct ids.
    static QString id(int n);

    // A department below `upperId` ("0": at the top).
    QString department(const QString &name, const QString &upperId = QStringLiteral("0"),
        const ColumnValues &more = {}, const QString &depId = {});
    // An employee of department `depId`, on the staff (State 1) unless `more` says otherwise.
    QString employee(const QString &depId, const QString &badge, const QString &name,
        const ColumnValues &more = {}, const QString &empId = {});
    // A family member of employee `empId`.
    QString family(const QString &empId, const QString &name, const ColumnValues &more = {});
    // A transfer of `empId` from one department to another on `date`.
    QString transfer(const QString &empId, const QString &orgDepId, const QString &newDepId,
        const QDate &date, const ColumnValues &more = {});
    // An evaluation of `empId` by `evaEmpId`.
    QString evaluation(const QString &empId, const QDate &date, const QString &subject,
        double score, const QString &evaEmpId, const ColumnValues &more = {});
    // A reward (typeId 0) or punishment (1) of `empId`.
    QString reward(const QString &empId, const QDate &date, int typeId, const QString &reason,
        const ColumnValues &more = {});
    // An account; `pwd` is the stored form (NULL: the empty password), `empId` may be NULL.
    QString user(const QString &userName, const QVariant &pwd = QVariant(),
        const QVariant &empId = QVariant());

    // The next identifier id() would hand out.
    QString nextId();

private:
    QString insert(const QString &table, const QString &key, const ColumnValues &base,
        const ColumnValues &more);

    DbConn &m_conn;
    int m_next = 800001; // clear of the small numbers tests give their own rows
};

} // namespace test
} // namespace tess
