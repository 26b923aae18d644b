/*
 * Writes test rows into the database behind the given connection. Each builder sets out its
 * table's usual column values and passes them to insert(), which lays the caller's `more` over
 * them, settles the key, saves the row and returns the key as text. Parents come first in a test,
 * since a department's returned key is what employee() takes, and an employee's key is what the
 * other record builders take.
 */
#include "Seed.h"

#include "data/DbConn.h"
#include "data/Fields.h"
#include "data/Schema.h"

namespace tess {
namespace test {

Seed::Seed(DbConn &conn)
    : m_conn(conn)
{
}

QString Seed::id(int n)
{
    // The 13 fixed digits and 7 padded ones make 20: id(1) is 20260101000000000001. The width is
    // only a minimum, so n must stay below 10000000.
    return QStringLiteral("2026010100000%1").arg(n, 7, 10, QLatin1Char('0'));
}

QString Seed::nextId()
{
    // Each call uses up a number, the first giving 20260101000000800001. Every Seed starts from
    // the same number, so two of them on one database would hand out the same keys.
    return id(m_next++);
}

QString Seed::insert(
    const QString &table, const QString &key, const ColumnValues &base, const ColumnValues &more)
{
    TableRecord row = TableRecord::newRow(m_conn, table);
    row.setValues(base);
    row.setValues(more);
    const QString keyColumn = QLatin1String(Schema::keyColumn(Schema::requireTable(table)).name);
    // A key set through `base` or `more` wins over the `key` argument, and a number is taken from
    // nextId() only when neither gives one.
    if (row.value(keyColumn).isNull())
        row.setValue(keyColumn, key.isEmpty() ? nextId() : key);
    row.save();
    return row.key().toString();
}

QString Seed::department(
    const QString &name, const QString &upperId, const ColumnValues &more, const QString &depId)
{
    return insert(QStringLiteral("Departments"), depId,
        { { QStringLiteral("DepName"), name }, { QStringLiteral("UpperId"), upperId },
            { QStringLiteral("Describes"), QStringLiteral("") } },
        more);
}

QString Seed::employee(const QString &depId, const QString &badge, const QString &name,
    const ColumnValues &more, const QString &empId)
{
    // Every other column as the editor writes it when given nothing: empty texts, NULL dates,
    // salary and photo.
    ColumnValues base = Fields::blankRow(QStringLiteral("Employees"));
    // `more` is applied after this list in insert(), so a test that needs another State or Sex
    // passes it there.
    base.append({ { QStringLiteral("DepId"), depId }, { QStringLiteral("BadgeID"), badge },
        { QStringLiteral("EmpName"), name }, { QStringLiteral("Sex"), QStringLiteral("男") },
        { QStringLiteral("State"), 1 }, { QStringLiteral("Fillin_Person"), QStringLiteral("Admin") },
        { QStringLiteral("Fillin_Time"), QStringLiteral("2026-01-01 09:00") } });
    return insert(QStringLiteral("Employees"), empId, base, more);
}

QString Seed::family(const QString &empId, const QString &name, const ColumnValues &more)
{
    return insert(QStringLiteral("Family"), {},
        { { QStringLiteral("EmpId"), empId }, { QStringLiteral("Name"), name },
            { QStringLiteral("Sex"), QStringLiteral("男") },
            { QStringLiteral("Relationship"), QStringLiteral("") },
            { QStringLiteral("WorkingOrg"), QStringLiteral("") } },
        more);
}

QString Seed::transfer(const QString &empId, const QString &orgDepId, const QString &newDepId,
    const QDate &date, const ColumnValues &more)
{
    // Adds the transfer row alone; the DepId in the employee's own row stays as it was.
    return insert(QStringLiteral("DepTrans"), {},
        { { QStringLiteral("EmpId"), empId }, { QStringLiteral("OrgDepId"), orgDepId },
            { QStringLiteral("NewDepId"), newDepId },
            { QStringLiteral("Title"), QStringLiteral("") },
            { QStringLiteral("Reason"), QStringLiteral("") },
            { QStringLiteral("TransDate"), date } },
        more);
}

QString Seed::evaluation(const QString &empId, const QDate &date, const QString &subject,
    double score, const QString &evaEmpId, const ColumnValues &more)
{
    return insert(QStringLiteral("Evaluation"), {},
        { { QStringLiteral("EmpId"), empId }, { QStringLiteral("EvaDate"), date },
            { QStringLiteral("Subject"), subject },
            { QStringLiteral("Result"), QStringLiteral("") }, { QStringLiteral("Score"), score },
            { QStringLiteral("EvaEmpId"), evaEmpId } },
        more);
}

QString Seed::reward(const QString &empId, const QDate &date, int typeId, const QString &reason,
    const ColumnValues &more)
{
    return insert(QStringLiteral("Prize"), {},
        { { QStringLiteral("EmpId"), empId }, { QStringLiteral("PDate"), date },
            { QStringLiteral("TypeId"), typeId }, { QStringLiteral("PReason"), reason },
            { QStringLiteral("PDetail"), QStringLiteral("") } },
        more);
}

QString Seed::user(const QString &userName, const QVariant &pwd, const QVariant &empId)
{
    // The name serves as key and as column, so an account with a name takes no number from
    // nextId(). `pwd` is handed on as given, with no conversion here.
    return insert(QStringLiteral("Users"), userName,
        { { QStringLiteral("UserName"), userName }, { QStringLiteral("UserPwd"), pwd },
            { QStringLiteral("EmpId"), empId } },
        {});
}

} // namespace test
} // namespace tess
