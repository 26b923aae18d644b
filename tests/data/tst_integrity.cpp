#include "data/DbConn.h"
#include "data/Departments.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/Import.h"
#include "data/RecordId.h"
#include "data/TableRecord.h"
#include "data/UpdatableRowSet.h"
#include "data/Users.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>
#include <thread>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

namespace {

// The writes that rest on another row, each against the row another desk deletes.
enum class Write {
    EmployeeIntoDepartment, // department 2 deleted
    EmployeeWithSuperior, // employee 12 deleted
    EvaluationOfEmployee,
    EvaluationByEvaluator,
    Reward,
    FamilyMember,
    Account,
    AccountGivenEmployee,
    ImportIntoDepartment, // department 2 deleted
};

} // namespace

Q_DECLARE_METATYPE(Write)

// Two desks on one database: `conn` is this desk, `other` another desk's own connection.
// Department 1 with employees 11 and 12, department 2 empty; account "bob" of employee 11.
class TestIntegrity : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    DbConn other { QStringLiteral("other") };
    std::unique_ptr<TestDatabase> db;

    // Rows that name a department or an employee that is not there (an employee's missing
    // superior or evaluator aside, which are left as they are when that employee goes).
    int orphans()
    {
        int n = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees e WHERE NOT EXISTS "
                                           "(SELECT 1 FROM Departments d WHERE d.DepId = e.DepId)"))
                    .toInt();
        for (const char *table : { "Family", "DepTrans", "Evaluation", "Prize", "Users" })
            n += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 t WHERE t.EmpId IS NOT NULL "
                                            "AND NOT EXISTS (SELECT 1 FROM Employees e "
                                            "WHERE e.EmpId = t.EmpId)")
                                 .arg(QLatin1String(table)))
                     .toInt();
        return n;
    }
    int count(const QString &table)
    {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }
    static QString today(int day = 1)
    {
        const QDate d = QDate::currentDate();
        return eventDateText(QString::number(d.year()), QString::number(d.month()),
            QString::number(day));
    }

    // What the row the write rests on is, and the write itself on this desk (throws Error
    // when refused). `before` runs first, while the row is still there (a row set opened,
    // an account read).
    struct Case
    {
        QString table; // of the row another desk deletes
        QString key;
        std::function<void()> before;
        std::function<void()> write;
    };
    Case caseOf(Write w, UpdatableRowSet &rows, std::optional<TableRecord> &account)
    {
        const QString emp = Seed::id(12);
        const QString employees = QStringLiteral("Employees");
        switch (w) {
        case Write::EmployeeIntoDepartment:
            return { QStringLiteral("Departments"), Seed::id(2), {}, [this] {
                        Employees::add(conn,
                            { { QStringLiteral("BadgeID"), QStringLiteral("N1") },
                                { QStringLiteral("EmpName"), QStringLiteral("新人") } },
                            Seed::id(2), nullptr);
                    } };
        case Write::EmployeeWithSuperior:
            return { employees, emp, {}, [this, emp] {
                        Employees::add(conn,
                            { { QStringLiteral("BadgeID"), QStringLiteral("N1") },
                                { QStringLiteral("EmpName"), QStringLiteral("新人") },
                                { QStringLiteral("UpperId"), emp } },
                            Seed::id(1), nullptr);
                    } };
        case Write::EvaluationOfEmployee:
            return { employees, emp, {}, [this, emp] {
                        TableRecord row = Evaluations::newRecord(conn);
                        Evaluations::save(conn, row,
                            { emp, today(), QStringLiteral("季度"), QString(), 90, Seed::id(11) });
                    } };
        case Write::EvaluationByEvaluator:
            return { employees, emp, {}, [this, emp] {
                        TableRecord row = Evaluations::newRecord(conn);
                        Evaluations::save(conn, row,
                            { Seed::id(11), today(), QStringLiteral("季度"), QString(), 90, emp });
                    } };
        case Write::Reward:
            return { employees, emp, {}, [this, emp] {
                        TableRecord row = Rewards::newRecord(conn);
                        Rewards::save(conn, row, { emp, today(), 0, QStringLiteral("表彰"), {} });
                    } };
        case Write::FamilyMember:
            return { employees, emp,
                [this, emp, &rows] {
                    // The employee manager's family rows of the employee it shows.
                    rows.open(conn, QStringLiteral("Family"), QStringLiteral("EmpId"), emp);
                    rows.restOn(QStringLiteral("Employees"), emp, Employees::goneText());
                },
                [emp, &rows] {
                    rows.insertRow({ { QStringLiteral("EmpId"), emp },
                        { QStringLiteral("Name"), QStringLiteral("家属") } });
                } };
        case Write::Account:
            return { employees, emp, {}, [this, emp] {
                        Users::add(conn, QStringLiteral("eve"), QStringLiteral("x"), emp);
                    } };
        case Write::ImportIntoDepartment:
            return { QStringLiteral("Departments"), Seed::id(2), {}, [this] {
                        const QString file = db->programDir() + QStringLiteral("/new.csv");
                        QFile out(file);
                        if (!out.open(QIODevice::WriteOnly))
                            throw Error(file);
                        out.write("工号,姓名,所在部门\nN1,新人,Empty\n");
                        out.close();
                        if (!Import::run(conn, Import::readFile(file), {}).written)
                            throw Error(QStringLiteral("not imported"));
                    } };
        case Write::AccountGivenEmployee:
            return { employees, emp,
                [this, &account] { account.emplace(Users::account(conn, QStringLiteral("bob"))); },
                [this, emp, &account] {
                    account->setValue(QStringLiteral("EmpId"), emp);
                    Users::change(conn, *account);
                } };
        }
        return {};
    }
    // The other desk's delete of the row a write rests on.
    static bool deleteRow(DbConn &desk, const Case &c)
    {
        if (c.table == QLatin1String("Departments"))
            return Departments::remove(desk, c.key) == Departments::Removal::Deleted;
        return Employees::remove(desk, c.key);
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        db = std::make_unique<TestDatabase>(conn);
        other.open(db->backend(), db->settings(), db->programDir());
        Seed seed(conn);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, Seed::id(1));
        seed.department(QStringLiteral("Empty"), QStringLiteral("0"), {}, Seed::id(2));
        seed.employee(Seed::id(1), QStringLiteral("001"), QStringLiteral("张三"), {}, Seed::id(11));
        seed.employee(Seed::id(1), QStringLiteral("002"), QStringLiteral("李四"), {}, Seed::id(12));
        seed.user(QStringLiteral("bob"), QStringLiteral("x"), Seed::id(11));
    }
    void cleanup()
    {
        setRecordIdSource({});
        other.close();
        db.reset();
    }

    // The other desk deleted the row first: the write is refused with a message naming what
    // is gone, and writes nothing (a new employee's badge stays free).
    void writeRestingOnADeletedRowIsRefused_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("message");
        QTest::newRow("employee into a department") << Write::EmployeeIntoDepartment << "所属部门已不存在";
        QTest::newRow("employee under a superior") << Write::EmployeeWithSuperior << "上级员工已不存在";
        QTest::newRow("evaluation of an employee") << Write::EvaluationOfEmployee << "所选员工已不存在";
        QTest::newRow("evaluation by an evaluator") << Write::EvaluationByEvaluator << "考评人已不存在";
        QTest::newRow("reward") << Write::Reward << "所选员工已不存在";
        QTest::newRow("family member") << Write::FamilyMember << "该员工的记录已不存在";
        QTest::newRow("account") << Write::Account << "使用人已不存在";
        QTest::newRow("account given the employee") << Write::AccountGivenEmployee << "使用人已不存在";
    }
    void writeRestingOnADeletedRowIsRefused()
    {
        QFETCH(Write, write);
        QFETCH(QString, message);
        UpdatableRowSet rows;
        std::optional<TableRecord> account;
        const Case c = caseOf(write, rows, account);
        if (c.before)
            c.before();
        const int employees = count(QStringLiteral("Employees"));
        const int accounts = count(QStringLiteral("Users"));
        QVERIFY(deleteRow(other, c));
        try {
            c.write();
            QFAIL("a write resting on a row another desk deleted went through");
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
        QCOMPARE(orphans(), 0);
        QCOMPARE(count(QStringLiteral("Employees")),
            employees - (c.table == QLatin1String("Employees") ? 1 : 0));
        QVERIFY(!Employees::badgeTaken(conn, QStringLiteral("N1")));
        QCOMPARE(count(QStringLiteral("Evaluation")) + count(QStringLiteral("Prize"))
                + count(QStringLiteral("Family")),
            0);
        QCOMPARE(count(QStringLiteral("Users")), accounts);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT EmpId FROM Users WHERE UserName = 'bob'"))
                     .toString(),
            Seed::id(11));
        QVERIFY(!conn.inTransaction());
    }

    // An employee's identifier is not given again after the employee was deleted: a desk
    // still showing the deleted employee would write to the new one otherwise.
    void deletedEmployeesIdentifierIsNotDrawnAgain()
    {
        QStringList ids { Seed::id(31), Seed::id(31), Seed::id(32) };
        setRecordIdSource([&ids] { return ids.takeFirst(); });
        const ColumnValues fields { { QStringLiteral("BadgeID"), QStringLiteral("N1") },
            { QStringLiteral("EmpName"), QStringLiteral("新人") } };
        QString first, second;
        QCOMPARE(Employees::add(conn, fields, Seed::id(1), &first), Employees::Saved::Written);
        QVERIFY(Employees::remove(other, first));
        QCOMPARE(Employees::add(conn, fields, Seed::id(1), &second), Employees::Saved::Written);
        setRecordIdSource({});
        QCOMPARE(first, Seed::id(31));
        QCOMPARE(second, Seed::id(32));
    }

    // The other desk's delete is under way (on a server it waits, midway, for a third desk
    // that reads the row) while this desk writes a row resting on it: whichever commits
    // second sees the first, so no row is left naming what is gone — the delete takes the
    // new row with it, or the write is refused.
    void deleteUnderWayWhileAWriteRestsOnItLeavesNoOrphan_data()
    {
        QTest::addColumn<Write>("write");
        QTest::newRow("employee into a department") << Write::EmployeeIntoDepartment;
        QTest::newRow("evaluation") << Write::EvaluationOfEmployee;
        QTest::newRow("reward") << Write::Reward;
        QTest::newRow("family member") << Write::FamilyMember;
        QTest::newRow("import into a department") << Write::ImportIntoDepartment;
    }
    void deleteUnderWayWhileAWriteRestsOnItLeavesNoOrphan()
    {
        QFETCH(Write, write);
        UpdatableRowSet rows;
        std::optional<TableRecord> account;
        const Case c = caseOf(write, rows, account);
        if (c.before)
            c.before();
        const bool server = db->backend() != Backend::Sqlite;
        // A third desk reading the row with a lock that lets writers resting on it in but
        // holds up its delete.
        DbConn reader(QStringLiteral("reader"));
        std::optional<Transaction> reading;
        if (server) {
            reader.open(db->backend(), db->settings(), db->programDir());
            reading.emplace(reader);
            const QString keyColumn = c.table == QLatin1String("Departments")
                ? QStringLiteral("DepId")
                : QStringLiteral("EmpId");
            QVERIFY(reader
                        .run(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? FOR KEY SHARE")
                                 .arg(keyColumn, c.table),
                            { c.key })
                        .next());
        }
        std::optional<bool> deleted;
        QString failure;
        std::thread deleting([&] {
            DbConn desk(QStringLiteral("deleting"));
            try {
                desk.open(db->backend(), db->settings(), db->programDir());
                deleted = deleteRow(desk, c);
            } catch (const Error &e) {
                failure = e.text();
            }
            desk.close();
        });
        if (server) {
            // Until the delete waits for the row.
            QElapsedTimer t;
            t.start();
            while (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                              "WHERE wait_event_type = 'Lock' "
                                              "AND datname = current_database()"))
                       .toInt()
                    == 0
                && t.elapsed() < 10000)
                QThread::msleep(20);
        }
        bool written = true;
        try {
            c.write();
        } catch (const DbError &) {
            reading.reset();
            deleting.join();
            throw;
        } catch (const Error &) {
            written = false; // the delete was first
        }
        reading.reset();
        deleting.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(orphans(), 0);
        if (c.table == QLatin1String("Employees")) {
            // The employee goes, and what was written for it with it.
            QCOMPARE(deleted, std::optional<bool>(true));
            QCOMPARE(count(QStringLiteral("Evaluation")) + count(QStringLiteral("Prize"))
                    + count(QStringLiteral("Family")),
                0);
        } else {
            // The department goes only when the employee was refused; else it keeps it.
            QVERIFY(deleted.has_value());
            QCOMPARE(*deleted, !written);
            QCOMPARE(Employees::badgeTaken(conn, QStringLiteral("N1")), written);
        }
    }
};

QTEST_GUILESS_MAIN(TestIntegrity)
#include "tst_integrity.moc"
