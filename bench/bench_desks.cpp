// A whole office on one database: N desks, each with its own connection through the
// program's statement modules (no windows, no statement of its own), doing a clerk's mix of
// work for a fixed time, several of them on the same records: browsing, queries, employee
// adds, saves and deletes, transfers, evaluations, rewards, family members, accounts,
// department adds and deletes. Prints operations per second and latency percentiles per kind
// of operation, then checks the database against what every desk says it committed: every
// committed change present, no lost update (salaries count every committed save; transfers
// lead from where an employee started to where it is), no duplicate badge or account, no
// orphan row (an employee of no department; a family member, transfer, evaluation, reward or
// account of no employee), every employee's title one its transfers gave.
//
// On PostgreSQL the desks are threads, each with its own connection; on SQLite they are
// separate processes on one database file (this program started again with --child).
//
//   bench_desks --backend postgresql --server 127.0.0.1,5432 --user postgres
//               [--password PW] [--desks 10] [--seconds 20] [--think MS] [--unchecked]
//   bench_desks --backend sqlite [--desks 10] [--seconds 20] [--think MS]
//
// --think waits a random time of about MS milliseconds between a desk's operations (a
// clerk reading the screen); 0, the default, runs them back to back. --unchecked writes
// blindly instead (employee saves and transfers without the check of what was read, adds
// that hold no department or employee, employee deletes that do not take the employee
// first), to show that the anomaly check finds the lost updates and orphans that come of
// it. Exit status 0 when no anomaly was found.

#include "data/ConflictError.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/DepartmentTree.h"
#include "data/Departments.h"
#include "data/EmployeeQuery.h"
#include "data/Employees.h"
#include "data/LogChain.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/TableRecord.h"
#include "data/UpdatableRowSet.h"
#include "data/Users.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

using namespace tess;

namespace {

constexpr int kDepartments = 30;
constexpr int kEmployees = 2000;
constexpr int kHot = 20; // employees every desk works on now and then
constexpr double kStartSalary = 1000;

QString depKey(int i)
{
    return QStringLiteral("2026010100%1").arg(i, 10, 10, QLatin1Char('0'));
}
QString empKey(int i)
{
    return QStringLiteral("2026010200%1").arg(i, 10, 10, QLatin1Char('0'));
}

struct Options
{
    Backend backend = Backend::Sqlite;
    int desks = 10;
    int seconds = 20;
    int thinkMs = 0;
    bool unchecked = false;
    // child process of an embedded run
    int child = -1;
    QString dir;
};

// Rows added by the desks of this process (employees, departments), which every desk of it
// may work on; only their own desk deletes them, and the others may still be at work on one
// when it goes.
struct Pool
{
    std::mutex lock;
    QStringList added;
    QString pick(QRandomGenerator &rng)
    {
        std::lock_guard<std::mutex> g(lock);
        return added.isEmpty() ? QString() : added.at(int(rng.bounded(added.size())));
    }
    void add(const QString &id)
    {
        std::lock_guard<std::mutex> g(lock);
        added << id;
    }
    void drop(const QString &id)
    {
        std::lock_guard<std::mutex> g(lock);
        added.removeAll(id);
    }
};

struct Pools
{
    Pool employees;
    Pool departments;
};

// Whether a failure is the embedded file being locked by another desk past the wait.
bool isBusy(const DbError &e)
{
    return e.code() == QLatin1String("5") || e.code() == QLatin1String("6")
        || e.code() == QLatin1String("517") || e.code() == QLatin1String("261");
}

// One desk: what it did ("op" lines) and what it committed, as text lines.
class Desk
{
public:
    Desk(int index, const Options &o, Pools &pool)
        : m_index(index)
        , m_opt(o)
        , m_pool(pool)
        , m_rng(quint32(7919 * (index + 1)) ^ quint32(QDateTime::currentMSecsSinceEpoch()))
        , m_conn(QStringLiteral("desk%1").arg(index))
    {
    }

    int preparedOnServer()
    {
        if (m_opt.backend != Backend::PostgreSql)
            return m_conn.preparedCount();
        try {
            return m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements"))
                .toInt();
        } catch (const DbError &) {
            return -1;
        }
    }

    QStringList run(const ConnSettings &settings, const QString &programDir)
    {
        m_conn.open(m_opt.backend, settings, programDir);
        QElapsedTimer clock;
        clock.start();
        const qint64 end = qint64(m_opt.seconds) * 1000;
        // The statements the server keeps prepared for this desk's session, once the desk
        // has run every kind of work a few times and at the end: a count that grows with
        // the work done is a leak.
        int early = -1;
        while (clock.elapsed() < end) {
            step();
            if (m_opt.thinkMs > 0)
                QThread::msleep(ulong(m_rng.bounded(2 * m_opt.thinkMs + 1)));
            if (early < 0 && clock.elapsed() >= qMin(end / 4, qint64(5000)))
                early = preparedOnServer();
        }
        m_out << QStringLiteral("prepared %1 %2").arg(early).arg(preparedOnServer());
        m_conn.close();
        return m_out;
    }

private:
    enum class Outcome { Ok, Conflict, Refused };

    QString anyEmployee()
    {
        if (m_rng.bounded(100) < 30)
            return empKey(int(m_rng.bounded(kHot)));
        if (m_rng.bounded(100) < 15) {
            const QString added = m_pool.employees.pick(m_rng);
            if (!added.isEmpty())
                return added;
        }
        return empKey(int(m_rng.bounded(kEmployees)));
    }
    // Mostly one of the seeded departments, now and then one a desk added (and may be
    // deleting this moment).
    QString anyDepartment()
    {
        if (m_rng.bounded(100) < 15) {
            const QString added = m_pool.departments.pick(m_rng);
            if (!added.isEmpty())
                return added;
        }
        return depKey(int(m_rng.bounded(kDepartments)));
    }
    // One of the seeded employees, which no desk deletes.
    QString seededEmployee() { return empKey(int(m_rng.bounded(kEmployees))); }

    // Runs one operation of `kind`; a file locked past the wait is tried again (a clerk
    // pressing OK once more) and counted.
    template <class F> void timed(const char *kind, F &&op)
    {
        QElapsedTimer t;
        t.start();
        int busy = 0;
        QString outcome;
        int conflicts = 0;
        for (;;) {
            try {
                const auto [result, c] = op();
                conflicts = c;
                outcome = result == Outcome::Ok  ? QStringLiteral("ok")
                    : result == Outcome::Refused ? QStringLiteral("refused")
                                                 : QStringLiteral("conflict");
                break;
            } catch (const DbError &e) {
                if (isBusy(e) && busy < 5) {
                    ++busy;
                    continue;
                }
                outcome = QStringLiteral("error:")
                    + QString(e.text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
                break;
            } catch (const Error &e) {
                // A refusal the operation did not expect: counted, and the desk goes on (its
                // lines, and so what it committed, must reach the check).
                outcome = QStringLiteral("error:")
                    + QString(e.text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
                break;
            }
        }
        m_out << QStringLiteral("op %1 %2 %3 %4 %5")
                     .arg(QLatin1String(kind))
                     .arg(t.nsecsElapsed() / 1000)
                     .arg(busy)
                     .arg(conflicts)
                     .arg(outcome);
    }

    void step()
    {
        const int r = int(m_rng.bounded(100));
        if (r < 12)
            timed("browse-deps", [&] {
                DepartmentTree::read(m_conn);
                return std::pair { Outcome::Ok, 0 };
            });
        else if (r < 28)
            timed("browse-emps", [&] { return browseEmployees(); });
        else if (r < 36)
            timed("query", [&] { return query(); });
        else if (r < 44)
            timed("add-emp", [&] { return addEmployee(); });
        else if (r < 60)
            timed("save-emp", [&] { return modifyEmployee(); });
        else if (r < 68)
            timed("transfer", [&] { return transfer(); });
        else if (r < 74)
            timed("evaluation", [&] { return evaluation(); });
        else if (r < 79)
            timed("reward", [&] { return reward(); });
        else if (r < 84)
            timed("family", [&] { return family(); });
        else if (r < 90)
            timed("delete-emp", [&] { return deleteEmployee(); });
        else if (r < 94)
            timed("add-account", [&] { return addAccount(); });
        else
            timed("department", [&] { return department(); });
    }

    // One press of OK: the checked save statement alone, as "save-stmt".
    bool saveTimed(TableRecord &emp, const ColumnValues &form)
    {
        QElapsedTimer t;
        t.start();
        const auto log = [&](const char *outcome) {
            m_out << QStringLiteral("op save-stmt %1 0 0 %2")
                         .arg(t.nsecsElapsed() / 1000)
                         .arg(QLatin1String(outcome));
        };
        try {
            const bool written = Employees::change(emp, form) == Employees::Saved::Written;
            log(written ? "ok" : "refused");
            return written;
        } catch (const ConflictError &) {
            log("conflict");
            throw;
        }
    }

    // The employee manager: a department's list, and one employee's detail panel.
    std::pair<Outcome, int> browseEmployees()
    {
        const QVector<Employees::ListEntry> list = Employees::list(m_conn, anyDepartment(), 1);
        if (!list.isEmpty()) {
            RowSet detail;
            Employees::openDetail(
                detail, m_conn, list.at(int(m_rng.bounded(list.size()))).empId);
        }
        return { Outcome::Ok, 0 };
    }

    std::pair<Outcome, int> query()
    {
        EmployeeCriteria c;
        c.badgeId = QString::number(m_rng.bounded(10));
        if (m_rng.bounded(2))
            c.depId = anyDepartment();
        const Statement s = employeeQueryStatement(c);
        RowSet rows;
        rows.open(m_conn, s.sql, s.params);
        const Statement avg = employeeAverageSalaryStatement(c);
        m_conn.scalar(avg.sql, avg.params);
        return { Outcome::Ok, 0 };
    }

    // The employee editor's add: the badge checked first, then the program's insert, which
    // holds the department (one a desk may be deleting).
    std::pair<Outcome, int> addEmployee()
    {
        const QString dep = anyDepartment();
        // A badge space small enough that desks now and then pick the same one.
        const QString badge = QStringLiteral("N%1").arg(m_rng.bounded(20000));
        if (Employees::badgeTaken(m_conn, badge))
            return { Outcome::Refused, 0 };
        const ColumnValues fields { { QStringLiteral("BadgeID"), badge },
            { QStringLiteral("EmpName"), QStringLiteral("新员工%1").arg(m_index) },
            { QStringLiteral("State"), 1 }, { QStringLiteral("Salary"), kStartSalary },
            { QStringLiteral("Title"), QStringLiteral("T0") },
            { QStringLiteral("UpperId"), m_rng.bounded(4) ? QString() : anyEmployee() } };
        QString id;
        if (m_opt.unchecked) {
            // Blind: no badge index race handled, the department not held.
            TableRecord emp = TableRecord::newRow(m_conn, QStringLiteral("Employees"));
            emp.setValues(fields);
            emp.setValue(QStringLiteral("DepId"), dep);
            try {
                emp.save();
            } catch (const DbError &e) {
                if (e.isUniqueViolation())
                    return { Outcome::Refused, 0 };
                throw;
            }
            id = emp.key().toString();
        } else {
            try {
                if (Employees::add(m_conn, fields, dep, &id) != Employees::Saved::Written)
                    return { Outcome::Refused, 0 };
            } catch (const DbError &) {
                throw;
            } catch (const Error &) {
                return { Outcome::Refused, 0 }; // the department or the superior is gone
            }
        }
        m_out << QStringLiteral("emp+ %1 %2 %3").arg(id, dep, badge);
        m_mine << id;
        m_pool.employees.add(id);
        return { Outcome::Ok, 0 };
    }

    // The employee editor: the whole form written back, the salary one higher. Another desk's
    // save in between is a conflict: the clerk reloads and saves again.
    std::pair<Outcome, int> modifyEmployee()
    {
        const QString id = anyEmployee();
        TableRecord emp
            = TableRecord::byKey(m_conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), id);
        int conflicts = 0;
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!emp.exists())
                return { Outcome::Refused, conflicts };
            const ColumnValues form {
                { QStringLiteral("DepId"), emp.loadedValue(QStringLiteral("DepId")) },
                { QStringLiteral("Title"), emp.loadedValue(QStringLiteral("Title")) },
                { QStringLiteral("EmpName"), emp.loadedValue(QStringLiteral("EmpName")) },
                { QStringLiteral("Mobile"),
                    QString::number(13900000000LL + m_rng.bounded(100000)) },
                { QStringLiteral("Memo1"), QStringLiteral("desk %1").arg(m_index) },
                { QStringLiteral("Salary"),
                    emp.loadedValue(QStringLiteral("Salary")).toDouble() + 1 },
            };
            bool written = false;
            try {
                if (m_opt.unchecked) {
                    TableRecord blind
                        = TableRecord::forKey(m_conn, QStringLiteral("Employees"), id);
                    blind.setValues(form);
                    written = blind.save();
                } else {
                    written = saveTimed(emp, form);
                }
            } catch (const ConflictError &) {
                ++conflicts;
                emp.reload();
                continue;
            }
            if (!written)
                return { Outcome::Refused, conflicts };
            m_out << QStringLiteral("sal %1").arg(id);
            return { Outcome::Ok, conflicts };
        }
        return { Outcome::Conflict, conflicts };
    }

    // A transfer (the program's Transfers::save): the employee moves and takes the new title,
    // in one transaction with the transfer row; against an employee another desk moved
    // meanwhile it is refused whole, and the clerk picks the employee again.
    std::pair<Outcome, int> transfer()
    {
        const QString id = anyEmployee();
        int conflicts = 0;
        for (int attempt = 0; attempt < 10; ++attempt) {
            TableRecord emp = TableRecord::byKey(
                m_conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), id);
            if (!emp.exists())
                return { Outcome::Refused, conflicts };
            const QString org = emp.value(QStringLiteral("DepId")).toString();
            QString to = anyDepartment();
            while (to == org)
                to = anyDepartment();
            const int k = emp.value(QStringLiteral("Title")).toString().mid(1).toInt() + 1;
            const QString title = QStringLiteral("T%1").arg(k);
            if (!m_opt.unchecked) {
                // The program's own transfer save, from the department the editor showed.
                TableRecord row = Transfers::newRecord(m_conn);
                try {
                    Transfers::save(m_conn, row,
                        { id, org, to, title, QStringLiteral("desk %1").arg(m_index),
                            QDate::currentDate() });
                } catch (const DbError &) {
                    throw;
                } catch (const Error &e) {
                    if (e.text().contains(QStringLiteral("调到其他部门"))) {
                        ++conflicts;
                        continue;
                    }
                    return { Outcome::Refused, conflicts };
                }
                m_out << QStringLiteral("tr %1 %2 %3 %4").arg(id).arg(k).arg(org, to);
                return { Outcome::Ok, conflicts };
            }
            // Blind writes: the same rows without any check of what was read.
            {
                Transaction tx(m_conn);
                TableRecord blind = TableRecord::forKey(m_conn, QStringLiteral("Employees"), id);
                blind.setValues(
                    { { QStringLiteral("DepId"), to }, { QStringLiteral("Title"), title } });
                if (!blind.save())
                    return { Outcome::Refused, conflicts };
                TableRecord row = TableRecord::newRow(m_conn, QStringLiteral("DepTrans"));
                row.setValues(
                    { { QStringLiteral("EmpId"), id }, { QStringLiteral("OrgDepId"), org },
                        { QStringLiteral("NewDepId"), to }, { QStringLiteral("Title"), title },
                        { QStringLiteral("Reason"), QStringLiteral("desk %1").arg(m_index) },
                        { QStringLiteral("TransDate"), QDate::currentDate() } });
                row.save();
                tx.commit();
            }
            m_out << QStringLiteral("tr %1 %2 %3 %4").arg(id).arg(k).arg(org, to);
            return { Outcome::Ok, conflicts };
        }
        return { Outcome::Conflict, conflicts };
    }

    // The evaluation editor's save: the employee (perhaps one a desk is deleting) and the
    // evaluator are held by it, so no evaluation of nobody.
    std::pair<Outcome, int> evaluation()
    {
        const QString id = anyEmployee();
        TableRecord eva = Evaluations::newRecord(m_conn);
        const QDate today = QDate::currentDate();
        if (m_opt.unchecked) {
            // Blind: the row written without holding its employee.
            eva.setValues({ { QStringLiteral("EmpId"), id },
                { QStringLiteral("EvaDate"), today }, { QStringLiteral("Subject"), QStringLiteral("季度考评") },
                { QStringLiteral("Score"), 1.0 }, { QStringLiteral("EvaEmpId"), seededEmployee() } });
            eva.save();
            m_out << QStringLiteral("eva %1 %2").arg(eva.key().toString(), id);
            return { Outcome::Ok, 0 };
        }
        try {
            Evaluations::save(m_conn, eva,
                { id,
                    eventDateText(QString::number(today.year()), QString::number(today.month()),
                        QString::number(today.day())),
                    QStringLiteral("季度考评"), QStringLiteral("良"),
                    double(1 + m_rng.bounded(100)), seededEmployee() });
        } catch (const DbError &) {
            throw;
        } catch (const Error &) {
            return { Outcome::Refused, 0 };
        }
        m_out << QStringLiteral("eva %1 %2").arg(eva.key().toString(), id);
        return { Outcome::Ok, 0 };
    }

    // The reward editor's save.
    std::pair<Outcome, int> reward()
    {
        const QString id = anyEmployee();
        TableRecord row = Rewards::newRecord(m_conn);
        const QDate today = QDate::currentDate();
        QString key;
        try {
            key = Rewards::save(m_conn, row,
                { id,
                    eventDateText(QString::number(today.year()), QString::number(today.month()),
                        QString::number(today.day())),
                    int(m_rng.bounded(2)), QStringLiteral("按时完成"), QString() });
        } catch (const DbError &) {
            throw;
        } catch (const Error &) {
            return { Outcome::Refused, 0 };
        }
        m_out << QStringLiteral("prize %1 %2").arg(key, id);
        return { Outcome::Ok, 0 };
    }

    // The family editor's add, through the employee manager's family row set.
    std::pair<Outcome, int> family()
    {
        const QString id = anyEmployee();
        UpdatableRowSet rows;
        rows.open(m_conn, QStringLiteral("Family"), QStringLiteral("EmpId"), id);
        rows.restOn(QStringLiteral("Employees"), id, Employees::goneText());
        try {
            rows.insertRow({ { QStringLiteral("EmpId"), id },
                { QStringLiteral("Name"), QStringLiteral("家属%1").arg(m_index) },
                { QStringLiteral("Sex"), QStringLiteral("女") },
                { QStringLiteral("Relationship"), QStringLiteral("配偶") } });
        } catch (const DbError &) {
            throw;
        } catch (const Error &) {
            return { Outcome::Refused, 0 };
        }
        m_out << QStringLiteral("fam %1 %2").arg(rows.value(QStringLiteral("ID")).toString(), id);
        return { Outcome::Ok, 0 };
    }

    // The employee manager's delete of an employee this desk added (other desks may be at
    // work on it), with every row that belongs to it.
    std::pair<Outcome, int> deleteEmployee()
    {
        if (m_mine.isEmpty())
            return { Outcome::Refused, 0 };
        const QString id = m_mine.takeAt(int(m_rng.bounded(m_mine.size())));
        m_pool.employees.drop(id);
        if (m_opt.unchecked) {
            // Blind: the rows that belong to the employee deleted before the employee, which
            // is not held first.
            Transaction tx(m_conn);
            for (const char *table : { "Family", "DepTrans", "Evaluation", "Prize" })
                TableRecord::removeWhere(
                    m_conn, QLatin1String(table), QStringLiteral("EmpId = ?"), { id });
            const bool existed
                = TableRecord::forKey(m_conn, QStringLiteral("Employees"), id).remove();
            tx.commit();
            if (!existed)
                return { Outcome::Refused, 0 };
            m_out << QStringLiteral("del %1").arg(id);
            return { Outcome::Ok, 0 };
        }
        if (!Employees::remove(m_conn, id))
            return { Outcome::Refused, 0 };
        m_out << QStringLiteral("del %1").arg(id);
        return { Outcome::Ok, 0 };
    }

    // The user editor's add: both checks, then the insert in a transaction, which holds the
    // employee (perhaps one a desk is deleting).
    std::pair<Outcome, int> addAccount()
    {
        const QString name = QStringLiteral("u%1").arg(m_rng.bounded(3000));
        const QString emp = anyEmployee();
        if (Users::nameTaken(m_conn, name) || Users::employeeHasAccount(m_conn, emp))
            return { Outcome::Refused, 0 };
        try {
            Transaction tx(m_conn);
            if (Users::add(m_conn, name, QStringLiteral("x"), emp) != Users::Saved::Written)
                return { Outcome::Refused, 0 };
            tx.commit();
        } catch (const DbError &) {
            throw;
        } catch (const Error &) {
            return { Outcome::Refused, 0 };
        }
        m_out << QStringLiteral("acct %1 %2").arg(name, emp);
        return { Outcome::Ok, 0 };
    }

    // Adds a department below a random one, or deletes one this desk added (refused while
    // another desk has put an employee or a department into it).
    std::pair<Outcome, int> department()
    {
        if (!m_deps.isEmpty() && m_rng.bounded(2)) {
            const auto [id, name] = m_deps.takeFirst();
            switch (Departments::remove(m_conn, id, name)) {
            case Departments::Removal::Deleted:
                m_pool.departments.drop(id);
                m_out << QStringLiteral("dep- %1").arg(id);
                return { Outcome::Ok, 0 };
            case Departments::Removal::HasChildren:
            case Departments::Removal::HasEmployees:
                m_deps.append({ id, name }); // tried again later
                return { Outcome::Refused, 0 };
            default:
                return { Outcome::Refused, 0 };
            }
        }
        const QString name = QStringLiteral("D%1-%2").arg(m_index).arg(m_rng.bounded(1000000));
        QString id;
        if (Departments::add(m_conn,
                { { QStringLiteral("DepName"), name }, { QStringLiteral("Describes"), QString() } },
                anyDepartment(), &id)
            != Departments::Saved::Written)
            return { Outcome::Refused, 0 };
        m_deps.append({ id, name });
        m_pool.departments.add(id);
        m_out << QStringLiteral("dep+ %1").arg(id);
        return { Outcome::Ok, 0 };
    }

    int m_index;
    Options m_opt;
    Pools &m_pool;
    QRandomGenerator m_rng;
    DbConn m_conn;
    QStringList m_out;
    QStringList m_mine;
    QVector<std::pair<QString, QString>> m_deps;
};

void seed(DbConn &conn)
{
    Transaction tx(conn);
    for (int i = 0; i < kDepartments; ++i) {
        TableRecord d = TableRecord::newRow(conn, QStringLiteral("Departments"));
        d.setValues({ { QStringLiteral("DepId"), depKey(i) },
            { QStringLiteral("DepName"), QStringLiteral("部门%1").arg(i) },
            { QStringLiteral("UpperId"), QStringLiteral("0") },
            { QStringLiteral("Describes"), QString() } });
        d.save();
    }
    for (int i = 0; i < kEmployees; ++i) {
        TableRecord e = TableRecord::newRow(conn, QStringLiteral("Employees"));
        e.setValues({ { QStringLiteral("EmpId"), empKey(i) },
            { QStringLiteral("DepId"), depKey(i % kDepartments) },
            { QStringLiteral("BadgeID"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')) },
            { QStringLiteral("EmpName"), QStringLiteral("员工%1").arg(i) },
            { QStringLiteral("State"), 1 }, { QStringLiteral("Salary"), kStartSalary },
            { QStringLiteral("Title"), QStringLiteral("T0") } });
        e.save();
    }
    tx.commit();
}

// ---- the report ------------------------------------------------------------------------

struct KindStats
{
    QVector<double> ms;
    int ok = 0, refused = 0, conflict = 0, errors = 0, retriedBusy = 0, conflictsSeen = 0;
};

double percentile(QVector<double> &v, double p)
{
    if (v.isEmpty())
        return 0;
    const int i = std::min(int(v.size()) - 1, int(p * v.size()));
    std::nth_element(v.begin(), v.begin() + i, v.end());
    return v.at(i);
}

void report(const QStringList &lines, double seconds)
{
    QMap<QString, KindStats> kinds;
    QMap<QString, int> errorTexts;
    int earlyMax = 0, endMax = 0, mostGrown = 0, desks = 0;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("prepared "))) {
            const QStringList f = l.split(QLatin1Char(' '));
            const int early = f.at(1).toInt(), atEnd = f.at(2).toInt();
            ++desks;
            earlyMax = std::max(earlyMax, early);
            endMax = std::max(endMax, atEnd);
            mostGrown = std::max(mostGrown, atEnd - early);
            continue;
        }
        if (!l.startsWith(QLatin1String("op ")))
            continue;
        const QStringList f = l.split(QLatin1Char(' '));
        KindStats &k = kinds[f.at(1)];
        k.ms << f.at(2).toDouble() / 1000.0;
        k.retriedBusy += f.at(3).toInt();
        k.conflictsSeen += f.at(4).toInt();
        const QString outcome = f.mid(5).join(QLatin1Char(' '));
        if (outcome == QLatin1String("ok"))
            ++k.ok;
        else if (outcome == QLatin1String("refused"))
            ++k.refused;
        else if (outcome == QLatin1String("conflict"))
            ++k.conflict;
        else {
            ++k.errors;
            ++errorTexts[f.at(1) + QStringLiteral(": ") + outcome.mid(6).left(120)];
        }
    }
    std::printf("prepared statements per desk (%d desks): at most %d after the first seconds, "
                "at most %d at the end, at most %d more at the end than then\n",
        desks, earlyMax, endMax, mostGrown);
    std::printf("%-12s %7s %8s %8s %8s %8s %8s %7s %8s %6s %6s\n", "kind", "ops", "ops/s", "p50 ms",
        "p95 ms", "p99 ms", "max ms", "refused", "conflict", "busy", "errors");
    int total = 0;
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        KindStats &k = it.value();
        const int n = int(k.ms.size());
        total += n;
        const double p50 = percentile(k.ms, 0.50), p95 = percentile(k.ms, 0.95),
                     p99 = percentile(k.ms, 0.99);
        std::printf("%-12s %7d %8.1f %8.2f %8.2f %8.2f %8.2f %7d %8d %6d %6d\n",
            qPrintable(it.key()), n, n / seconds, p50, p95, p99,
            *std::max_element(k.ms.begin(), k.ms.end()), k.refused, k.conflictsSeen + k.conflict,
            k.retriedBusy, k.errors);
    }
    std::printf("all          %7d %8.1f\n", total, total / seconds);
    // What a clerk reading the screen meets: reads that waited, and writes told the file
    // was locked past the wait.
    int reads = 0, slowReads = 0, busy = 0;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        busy += it.value().retriedBusy;
        if (!it.key().startsWith(QLatin1String("browse")) && it.key() != QLatin1String("query"))
            continue;
        for (double ms : it.value().ms) {
            ++reads;
            slowReads += ms > 100 ? 1 : 0;
        }
    }
    // Every press of OK together (the statement alone, save-stmt, is in save-emp already).
    QVector<double> writes;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("browse")) && it.key() != QLatin1String("query")
            && it.key() != QLatin1String("save-stmt"))
            writes += it.value().ms;
    }
    if (!writes.isEmpty()) {
        const int n = int(writes.size());
        const double p50 = percentile(writes, 0.50), p95 = percentile(writes, 0.95),
                     p99 = percentile(writes, 0.99);
        std::printf("every write   %7d %8.1f %8.2f %8.2f %8.2f %8.2f\n", n, n / seconds, p50, p95,
            p99, *std::max_element(writes.begin(), writes.end()));
    }
    std::printf("reads over 100 ms: %d of %d; \"database is locked\" (busy past the timeout): %d\n",
        slowReads, reads, busy);
    std::printf("(refused: a badge, account or name another desk took, or a row it deleted; "
                "conflict: saves that met another desk's change and were reloaded; busy: "
                "waits past the embedded file's lock timeout, retried)\n");
    for (auto it = errorTexts.begin(); it != errorTexts.end(); ++it)
        std::printf("  error x%d  %s\n", it.value(), qPrintable(it.key()));
}

// ---- the anomaly check -----------------------------------------------------------------

int check(DbConn &conn, const QStringList &lines)
{
    int anomalies = 0;
    QMap<QString, int> byKind;
    const auto anomaly = [&](const QString &kind, const QString &what) {
        if (byKind.value(kind) < 3)
            std::printf("  ANOMALY (%s): %s\n", qPrintable(kind), qPrintable(what));
        ++byKind[kind];
        ++anomalies;
    };
    // The change log first: the entries of every committed change on one whole chain. On a
    // server some may still be pending when the desks stop (their desk found another one
    // linking); they are put on the chain now, as the next write or look at the log would.
    {
        qint64 pending = 0;
        if (conn.dialect().writesPendingLog())
            pending = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1")
                                      .arg(QLatin1String(Schema::kPendingLogTable)))
                          .toLongLong();
        const LogChain::Verdict chain = LogChain::verify(conn);
        std::printf("change log: %lld entries, %lld of them still pending when the desks "
                    "stopped; %s\n",
            static_cast<long long>(chain.entries), static_cast<long long>(pending),
            chain.whole ? "the chain is whole" : qPrintable(chain.text));
        if (!chain.whole)
            anomaly(QStringLiteral("change log"), chain.text);
    }
    QSet<QString> deleted, deps, depsGone;
    QHash<QString, QString> startDep; // employee -> department it started in
    QHash<QString, int> increments, transfers;
    QStringList evaluations, prizes, members, accounts, added;
    struct Move
    {
        int k;
        QString org, to;
    };
    QHash<QString, QVector<Move>> moves;
    for (int i = 0; i < kEmployees; ++i)
        startDep.insert(empKey(i), depKey(i % kDepartments));
    for (const QString &l : lines) {
        const QStringList f = l.split(QLatin1Char(' '));
        const QString &tag = f.at(0);
        if (tag == QLatin1String("emp+")) {
            if (startDep.contains(f.at(1)))
                anomaly(QStringLiteral("identifier drawn twice"), QStringLiteral("employee %1 added twice (an identifier drawn again "
                                       "after a delete)")
                            .arg(f.at(1)));
            startDep.insert(f.at(1), f.at(2));
            added << f.at(1);
        } else if (tag == QLatin1String("sal"))
            ++increments[f.at(1)];
        else if (tag == QLatin1String("tr"))
            ++transfers[f.at(1)];
        else if (tag == QLatin1String("eva"))
            evaluations << f.at(1) + QLatin1Char(' ') + f.at(2);
        else if (tag == QLatin1String("prize"))
            prizes << f.at(1) + QLatin1Char(' ') + f.at(2);
        else if (tag == QLatin1String("fam"))
            members << f.at(1) + QLatin1Char(' ') + f.at(2);
        else if (tag == QLatin1String("acct"))
            accounts << f.at(1);
        else if (tag == QLatin1String("del"))
            deleted.insert(f.at(1));
        else if (tag == QLatin1String("dep+"))
            deps.insert(f.at(1));
        else if (tag == QLatin1String("dep-"))
            depsGone.insert(f.at(1));
    }

    // The employees as stored.
    struct Emp
    {
        QString dep, title;
        double salary;
    };
    QHash<QString, Emp> emps;
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT EmpId, DepId, Title, Salary FROM Employees"));
        while (q.next())
            emps.insert(q.value(0).toString(),
                { q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble() });
    }
    {
        QSqlQuery q
            = conn.run(QStringLiteral("SELECT EmpId, Title, OrgDepId, NewDepId FROM DepTrans"));
        while (q.next())
            moves[q.value(0).toString()].push_back({ q.value(1).toString().mid(1).toInt(),
                q.value(2).toString(), q.value(3).toString() });
    }

    // Every committed change is there.
    for (const QString &id : added) {
        if (!deleted.contains(id) && !emps.contains(id))
            anomaly(QStringLiteral("committed row missing"), QStringLiteral("committed employee %1 is missing").arg(id));
        if (deleted.contains(id) && emps.contains(id))
            anomaly(QStringLiteral("deleted row still there"), QStringLiteral("deleted employee %1 is still there").arg(id));
    }
    // Rows of an employee: there, unless the employee was deleted (and they with it).
    const auto present = [&](const QStringList &rows, const char *table, const char *what) {
        for (const QString &e : rows) {
            const QStringList f = e.split(QLatin1Char(' '));
            if (deleted.contains(f.at(1)))
                continue;
            if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?")
                                .arg(QLatin1String(table)),
                    { f.at(0) })
                    .toInt()
                != 1)
                anomaly(QStringLiteral("committed row missing"), QStringLiteral("committed %1 %2 is missing").arg(QLatin1String(what), f.at(0)));
        }
    };
    present(evaluations, "Evaluation", "evaluation");
    present(prizes, "Prize", "reward");
    present(members, "Family", "family member");
    for (const QString &a : accounts) {
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = ?"), { a })
                .toInt()
            != 1)
            anomaly(QStringLiteral("committed row missing"), QStringLiteral("committed account %1 is missing").arg(a));
    }
    for (const QString &d : deps) {
        const int n
            = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE DepId = ?"), { d })
                  .toInt();
        if (n != (depsGone.contains(d) ? 0 : 1))
            anomaly(QStringLiteral("committed row missing"), QStringLiteral("department %1 is %2").arg(d, n ? "still there" : "missing"));
    }

    // No lost update: each employee's salary counts every committed save, and its transfers
    // lead from where it started to where it is.
    for (auto it = emps.cbegin(); it != emps.cend(); ++it) {
        const QString &id = it.key();
        const Emp &e = it.value();
        const double expected = kStartSalary + increments.value(id);
        if (e.salary != expected)
            anomaly(QStringLiteral("lost update"), QStringLiteral("employee %1: salary %2, but %3 saves were committed "
                                   "(lost update)")
                        .arg(id)
                        .arg(e.salary)
                        .arg(increments.value(id)));
        // Transfers of one employee are taken one after another, each from where the one
        // before left it, so they form one path from where it started to where it is: every
        // department is left as often as entered, except the start (left once more) and the
        // present department (entered once more). A transfer lost or applied from a stale
        // department breaks that, and so does a move without its transfer row.
        const QVector<Move> m = moves.value(id);
        if (m.size() != transfers.value(id))
            anomaly(QStringLiteral("lost update"), QStringLiteral("employee %1: %2 transfers stored, %3 committed")
                        .arg(id)
                        .arg(m.size())
                        .arg(transfers.value(id)));
        QHash<QString, int> balance;
        for (const Move &mv : m) {
            --balance[mv.org];
            ++balance[mv.to];
        }
        ++balance[startDep.value(id)];
        --balance[e.dep];
        bool path = true;
        for (int b : std::as_const(balance))
            path = path && b == 0;
        if (!path)
            anomaly(QStringLiteral("lost update"), QStringLiteral("employee %1 in %2: its transfers do not lead there from %3 "
                                   "(a lost or half-applied transfer)")
                        .arg(id, e.dep, startDep.value(id)));
        // Its title is the one its last transfer gave: one of a transfer into its department.
        bool titled = m.isEmpty() ? e.title == QLatin1String("T0") : false;
        for (const Move &mv : m)
            titled = titled || (mv.to == e.dep && QStringLiteral("T%1").arg(mv.k) == e.title);
        if (!titled)
            anomaly(QStringLiteral("lost update"), QStringLiteral("employee %1: title %2 is no title of a transfer into %3")
                        .arg(id, e.title, e.dep));
    }

    // No duplicates, no orphans.
    const auto none = [&](const char *what, const QString &sql) {
        const int n = conn.scalar(sql).toInt();
        if (n > 0)
            anomaly(QLatin1String(what), QString::number(n));
    };
    none("duplicate badges",
        QStringLiteral("SELECT COUNT(*) FROM (SELECT LOWER(BadgeID) AS b FROM Employees "
                       "GROUP BY LOWER(BadgeID) HAVING COUNT(*) > 1) AS d"));
    none("duplicate accounts",
        QStringLiteral("SELECT COUNT(*) FROM (SELECT LOWER(UserName) AS u FROM Users "
                       "GROUP BY LOWER(UserName) HAVING COUNT(*) > 1) AS d"));
    none("employees with two accounts",
        QStringLiteral("SELECT COUNT(*) FROM (SELECT EmpId FROM Users WHERE EmpId IS NOT NULL "
                       "GROUP BY EmpId HAVING COUNT(*) > 1) AS d"));
    for (const char *table : { "Family", "DepTrans", "Evaluation", "Prize" })
        none(table,
            QStringLiteral("SELECT COUNT(*) FROM %1 t WHERE NOT EXISTS "
                           "(SELECT 1 FROM Employees e WHERE e.EmpId = t.EmpId)")
                .arg(QLatin1String(table)));
    // An account is left to its employee's delete (it then names nobody), but an account
    // added after the delete (its entry in the change log later than the delete's) rests
    // on nobody from the start.
    none("accounts added for an employee already deleted",
        QStringLiteral("SELECT COUNT(*) FROM Users u WHERE u.EmpId IS NOT NULL AND NOT EXISTS "
                       "(SELECT 1 FROM Employees e WHERE e.EmpId = u.EmpId) AND "
                       "(SELECT MIN(a.ID) FROM ChangeLog a WHERE a.EmpId = u.EmpId "
                       "AND a.TableName = 'Users' AND a.RecordKey = u.UserName "
                       "AND a.Action = '新增') > "
                       "COALESCE((SELECT MAX(d.ID) FROM ChangeLog d WHERE d.EmpId = u.EmpId "
                       "AND d.TableName = 'Employees' AND d.Action = '删除'), 0)"));
    none("employees of no department",
        QStringLiteral("SELECT COUNT(*) FROM Employees e WHERE NOT EXISTS "
                       "(SELECT 1 FROM Departments d WHERE d.DepId = e.DepId)"));
    none("departments below no department",
        QStringLiteral("SELECT COUNT(*) FROM Departments c WHERE c.UpperId <> '0' AND NOT EXISTS "
                       "(SELECT 1 FROM Departments d WHERE d.DepId = c.UpperId)"));
    std::printf("anomaly check: %d employees, %d committed saves, %d transfers, %d evaluations, "
                "%d rewards, %d family members, %d accounts, %d employees and %d departments "
                "deleted: %d anomalies\n",
        int(emps.size()), int(std::accumulate(increments.begin(), increments.end(), 0)),
        int(std::accumulate(transfers.begin(), transfers.end(), 0)), int(evaluations.size()),
        int(prizes.size()), int(members.size()), int(accounts.size()), int(deleted.size()),
        int(depsGone.size()), anomalies);
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        std::printf("  %5d  %s\n", it.value(), qPrintable(it.key()));
    return anomalies;
}

Options parse(const QStringList &args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const QString next = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (a == QLatin1String("--backend")) {
            if (!backendFromName(next, &o.backend)) {
                std::fprintf(stderr, "unknown backend %s\n", qPrintable(next));
                std::exit(2);
            }
            qputenv("TESS_TEST_BACKEND", next.toUtf8());
            ++i;
        } else if (a == QLatin1String("--server")) {
            qputenv("TESS_TEST_PG_SERVER", next.toUtf8());
            ++i;
        } else if (a == QLatin1String("--user")) {
            qputenv("TESS_TEST_PG_USER", next.toUtf8());
            ++i;
        } else if (a == QLatin1String("--password")) {
            qputenv("TESS_TEST_PG_PASSWORD", next.toUtf8());
            ++i;
        } else if (a == QLatin1String("--desks")) {
            o.desks = next.toInt();
            ++i;
        } else if (a == QLatin1String("--seconds")) {
            o.seconds = next.toInt();
            ++i;
        } else if (a == QLatin1String("--think")) {
            o.thinkMs = next.toInt();
            ++i;
        } else if (a == QLatin1String("--unchecked")) {
            o.unchecked = true;
        } else if (a == QLatin1String("--child")) {
            o.child = next.toInt();
            ++i;
        } else if (a == QLatin1String("--dir")) {
            o.dir = next;
            ++i;
        } else {
            std::fprintf(
                stderr, "unknown argument %s (see the head of bench_desks.cpp)\n", qPrintable(a));
            std::exit(2);
        }
    }
    return o;
}

ConnSettings embeddedSettings()
{
    return { QStringLiteral("local"), QStringLiteral("test.db"), QStringLiteral("sa"), QString() };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    Pools pool;

    if (o.child >= 0) {
        // One desk of an embedded run: its lines go to the parent on standard output.
        Desk desk(o.child, o, pool);
        const QStringList lines = desk.run(embeddedSettings(), o.dir);
        std::fputs(qPrintable(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')), stdout);
        return 0;
    }

    DbConn setup(QStringLiteral("setup"));
    QString why;
    if (!test::backendAvailable(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    test::TestDatabase db(setup);
    seed(setup);
    std::printf("%s, %d desks, %d s, think time %d ms%s; %d departments, %d employees, %d of "
                "them worked on by every desk\n",
        o.backend == Backend::Sqlite ? "SQLite (separate processes)" : "PostgreSQL (threads)",
        o.desks, o.seconds, o.thinkMs, o.unchecked ? ", UNCHECKED saves" : "", kDepartments,
        kEmployees, kHot);
    std::fflush(stdout);

    QStringList lines;
    QElapsedTimer wall;
    wall.start();
    if (o.backend == Backend::Sqlite) {
        setup.close();
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < o.desks; ++i) {
            auto p = std::make_unique<QProcess>();
            QStringList args { QStringLiteral("--backend"), QStringLiteral("sqlite"),
                QStringLiteral("--child"), QString::number(i), QStringLiteral("--dir"),
                db.programDir(), QStringLiteral("--seconds"), QString::number(o.seconds),
                QStringLiteral("--think"), QString::number(o.thinkMs) };
            if (o.unchecked)
                args << QStringLiteral("--unchecked");
            p->start(QCoreApplication::applicationFilePath(), args);
            children.push_back(std::move(p));
        }
        for (auto &p : children) {
            p->waitForFinished(-1);
            if (p->exitCode() != 0)
                std::printf("  a desk ended with status %d: %s\n", p->exitCode(),
                    p->readAllStandardError().constData());
            lines += QString::fromUtf8(p->readAllStandardOutput())
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        db.reopen();
    } else {
        std::vector<std::thread> threads;
        std::vector<QStringList> out(size_t(o.desks));
        std::atomic<int> failed { 0 };
        for (int i = 0; i < o.desks; ++i) {
            threads.emplace_back([&, i] {
                try {
                    Desk desk(i, o, pool);
                    out[size_t(i)] = desk.run(db.settings(), db.programDir());
                } catch (const Error &e) {
                    std::printf("  desk %d stopped: %s\n", i, e.what());
                    ++failed;
                }
            });
        }
        for (auto &t : threads)
            t.join();
        for (const QStringList &l : out)
            lines += l;
    }
    const double seconds = wall.elapsed() / 1000.0;
    report(lines, seconds);
    const int anomalies = check(setup, lines);
    return anomalies == 0 ? 0 : 1;
}
