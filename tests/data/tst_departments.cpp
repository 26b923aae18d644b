/*
 * Checks the department functions against a real database, by their return values and by the rows
 * they leave behind. Before each test a fresh database is set up on the shared connection and
 * seeded with three departments and one employee, so a test may change rows without affecting the
 * next. Lookups come first, then adding and renaming under competing writes, then deletion and its
 * reasons for refusal.
 */
#include "data/DbConn.h"
#include "data/Departments.h"
#include "data/Error.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

namespace {

ColumnValues fields(const QString &name, const QString &describes = QStringLiteral(""))
{
    return { { QStringLiteral("DepName"), name }, { QStringLiteral("Describes"), describes } };
}

} // namespace

// Sales(1)
//   East(2)           one employee
// Support(3)          Describes NULL
class TestDepartments : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Lives for one test: filled in init() and released in cleanup(). Declared after conn, so it
    // is destroyed before the connection it was built on.
    std::unique_ptr<TestDatabase> db;

    // Counts through plain SQL, so the result does not depend on the functions under test. The
    // comparison ignores letter case: "west" finds the row stored as "West".
    int rowsNamed(const QString &name)
    {
        return conn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE DepName = ?"), { name })
            .toInt();
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // Must come before the seed, which writes through the same connection.
        db = std::make_unique<TestDatabase>(conn);
        Seed seed(conn);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"),
            { { QStringLiteral("Describes"), QStringLiteral("sells") } }, Seed::id(1));
        seed.department(QStringLiteral("East"), Seed::id(1), {}, Seed::id(2));
        seed.department(QStringLiteral("Support"), QStringLiteral("0"),
            { { QStringLiteral("Describes"), QVariant() } }, Seed::id(3));
        seed.employee(Seed::id(2), QStringLiteral("001"), QStringLiteral("张三"));
    }
    // Qt Test calls this after a failed test too, so the next init() starts without the old
    // database.
    void cleanup() { db.reset(); }

    void readsDescriptionsAndSiblingNames()
    {
        QCOMPARE(Departments::describes(conn, Seed::id(1)), QStringLiteral("sells"));
        // QCOMPARE treats a null and an empty QString as equal, so the next line alone would not
        // notice a null result for the NULL column.
        QVERIFY(!Departments::describes(conn, Seed::id(3)).isNull());
        QCOMPARE(Departments::describes(conn, Seed::id(3)), QString());
        QCOMPARE(Departments::describes(conn, QStringLiteral("nope")), QString());
        QVERIFY(Departments::nameTaken(conn, QStringLiteral("sALES"), QStringLiteral("0")));
        // East exists, but under Sales(1). Names clash only among siblings, so it is still free at
        // the top level "0".
        QVERIFY(!Departments::nameTaken(conn, QStringLiteral("East"), QStringLiteral("0")));
        QVERIFY(Departments::nameTaken(conn, QStringLiteral("east"), Seed::id(1)));
    }

    void addWritesTheRowWithANewIdentifier()
    {
        QString depId;
        QCOMPARE(Departments::add(conn, fields(QStringLiteral(" 新部门"), QStringLiteral("x")),
                     Seed::id(1), &depId),
            Departments::Saved::Written);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{20}$")).match(depId).hasMatch(),
            qPrintable(depId));
        // Finding the row by the untrimmed name shows that the leading blank was stored, and the
        // value returned shows the parent.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT UpperId FROM Departments WHERE DepId = ? "
                                            "AND DepName = ?"),
                         { depId, QStringLiteral(" 新部门") })
                     .toString(),
            Seed::id(1));
    }

    // The check and the write are two statements: another desk (a second connection) may
    // add the name in between. The index on sibling names refuses then, as it compares
    // names: without regard to letter case, and only among the children of one parent.
    void siblingNameAddedByAnotherDeskIsRefusedByTheIndex()
    {
        DbConn other(QStringLiteral("other"));
        other.open(db->backend(), db->settings(), db->programDir());
        Seed(other).department(QStringLiteral("West"), Seed::id(1));

        QString depId;
        QCOMPARE(Departments::add(conn, fields(QStringLiteral("wEST")), Seed::id(1), &depId),
            Departments::Saved::NameTaken);
        // A refused add must not hand out an identifier for a row that was not written.
        QVERIFY(depId.isEmpty());
        QCOMPARE(rowsNamed(QStringLiteral("west")), 1);
        // Renaming East to the name the other desk took is refused the same way.
        TableRecord east = Departments::row(conn, Seed::id(2));
        QCOMPARE(Departments::change(east, fields(QStringLiteral("WEST"))),
            Departments::Saved::NameTaken);
        QCOMPARE(rowsNamed(QStringLiteral("East")), 1);
        // Below another parent the name is free; a change of letter case only is no clash.
        QCOMPARE(
            Departments::add(conn, fields(QStringLiteral("West")), QStringLiteral("0"), &depId),
            Departments::Saved::Written);
        TableRecord again = Departments::row(conn, Seed::id(2));
        // East and EAST differ only in case, and the index compares without case, but the row does
        // not clash with itself.
        QCOMPARE(Departments::change(again, fields(QStringLiteral("EAST"))),
            Departments::Saved::Written);
    }

    void changeOfADepartmentDeletedElsewhereWritesNothing()
    {
        // Read before the delete, so the change works on a record whose row is gone.
        TableRecord support = Departments::row(conn, Seed::id(3));
        conn.exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { Seed::id(3) });
        QCOMPARE(Departments::change(support, fields(QStringLiteral("Ghost"))),
            Departments::Saved::Missing);
        QCOMPARE(rowsNamed(QStringLiteral("Ghost")), 0);
    }

    void removeSaysWhyItDeletedNothing()
    {
        QCOMPARE(Departments::childCount(conn, Seed::id(1)), 1);
        QCOMPARE(Departments::employeeCount(conn, Seed::id(2)), 1);
        // Each call meets one outcome: 1 still has East below it, 2 has an employee, 3 has
        // neither, and the repeated call finds no row. Sales and East remain, hence the final
        // count of 2.
        QCOMPARE(Departments::remove(conn, Seed::id(1)), Departments::Removal::HasChildren);
        QCOMPARE(Departments::remove(conn, Seed::id(2)), Departments::Removal::HasEmployees);
        QCOMPARE(Departments::remove(conn, Seed::id(3)), Departments::Removal::Deleted);
        QCOMPARE(Departments::remove(conn, Seed::id(3)), Departments::Removal::Gone);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDepartments)
#include "tst_departments.moc"
