/*
 * Checks the database schema: that it is created complete, that an existing one is not overwritten
 * by accident, that missing tables are reported, and that the unique rules hold in the database
 * itself. The tests share one connection, and each puts a fresh TestDatabase on it, so rows do not
 * carry over from one test to the next. Refusals are expected as exceptions, mostly DbError, whose
 * isUniqueViolation() tells a duplicate from other failures.
 */
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Schema.h"
#include "support/TestDb.h"

#include <QTest>

#include <memory>

using namespace tess;
using tess::test::TestDatabase;

// Holds the connection for all the tests. The TestDatabase is a local in each test, so it always
// ends before the connection does.
class TestSchema : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };

private Q_SLOTS:
    // Runs once before the first test, as the backend does not change between them.
    void initTestCase() { TESS_REQUIRE_BACKEND(); }

    void createsEveryTableWithTheNamedColumns()
    {
        TestDatabase db(conn);
        QCOMPARE(Schema::presentTables(conn).size(), 7);
        // There is no result to compare: verify() throws if tables are missing, so coming back is
        // the success.
        Schema::verify(conn);
        for (const TableDef &t : Schema::tables()) {
            QStringList cols;
            for (const ColumnDef &c : t.columns)
                cols << QLatin1String(c.name);
            // Selecting every named column proves each exists under that name.
            conn.exec(QStringLiteral("SELECT %1 FROM %2")
                          .arg(cols.join(QStringLiteral(", ")), QLatin1String(t.name)));
        }
    }

    void refusesToInitialiseOverAnExistingSchemaUnlessForced()
    {
        TestDatabase db(conn);
        // A marker row: it must survive the refused create and be gone after the forced one, which
        // shows that the tables were really made anew.
        conn.exec(QStringLiteral("INSERT INTO Users (UserName) VALUES ('keep')"));
        QVERIFY_THROWS_EXCEPTION(Error, Schema::create(conn, false));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1);
        Schema::create(conn, true);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 0);
    }

    void missingTablesFailTheConnection()
    {
        // The false leaves the database without its tables.
        TestDatabase db(conn, false);
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::verify(conn));
        // A second connection goes through open() as a whole, which must fail for the same reason
        // and leave the connection closed.
        DbConn program(QStringLiteral("program"));
        QVERIFY_THROWS_EXCEPTION(
            DbError, program.open(db.backend(), db.settings(), db.programDir()));
        QVERIFY(!program.isOpen());
    }

    void uniqueBadgeAndOneAccountPerEmployee()
    {
        TestDatabase db(conn);
        conn.exec(QStringLiteral("INSERT INTO Employees (EmpId, BadgeID) VALUES ('1', '007')"));
        QVERIFY_THROWS_EXCEPTION(DbError,
            conn.exec(
                QStringLiteral("INSERT INTO Employees (EmpId, BadgeID) VALUES ('2', '007')")));
        // Accounts without an employee (NULL or empty) may be many; a linked one only once.
        conn.exec(QStringLiteral("INSERT INTO Users (UserName, EmpId) VALUES ('a', NULL)"));
        // The second NULL and, below, the second empty text are the real test: a plain unique
        // index could treat the two empty texts as duplicates.
        conn.exec(QStringLiteral("INSERT INTO Users (UserName, EmpId) VALUES ('b', NULL)"));
        conn.exec(QStringLiteral("INSERT INTO Users (UserName, EmpId) VALUES ('c', '')"));
        conn.exec(QStringLiteral("INSERT INTO Users (UserName, EmpId) VALUES ('d', '')"));
        conn.exec(QStringLiteral("INSERT INTO Users (UserName, EmpId) VALUES ('e', '1')"));
        QVERIFY_THROWS_EXCEPTION(DbError,
            conn.exec(QStringLiteral("INSERT INTO Users (UserName, EmpId) VALUES ('f', '1')")));
    }

    // Names compare without regard to letter case, identifiers exactly: the children of one
    // parent have distinct names as the editor's check compares them, while "A1" and "a1"
    // are two identifiers, and a department stored below "a1" is no child of "A1".
    void siblingNamesAreUniqueAndIdentifiersExact()
    {
        TestDatabase db(conn);
        // Binds the three values in the order identifier, name, parent; "0" as the parent means
        // the top of the tree.
        auto add = [this](const char *id, const char *name, const char *upper) {
            conn.exec(QStringLiteral(
                          "INSERT INTO Departments (DepId, DepName, UpperId) VALUES (?, ?, ?)"),
                { QLatin1String(id), QLatin1String(name), QLatin1String(upper) });
        };
        add("A1", "Sales", "0");
        add("a1", "Plant", "0");
        add("B1", "Sales", "A1");
        try {
            // Differs from the "Sales" already below "0" in letter case alone, so it has to be
            // refused as a duplicate.
            add("C1", "sALES", "0");
            QFAIL("a second Sales below the top was stored");
        } catch (const DbError &e) {
            QVERIFY2(e.isUniqueViolation(), qPrintable(e.code() + QLatin1Char(' ') + e.text()));
        }
        // C1 is still free because the insert above failed. "Sales" already exists below "A1", so
        // this row is accepted only if "a1" counts as another parent.
        add("C1", "sales", "a1");
        // Only B1 lies below "A1"; if identifiers ignored case, C1 would be counted as well and
        // give 2.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE UpperId = ?"),
                         { QStringLiteral("A1") })
                     .toInt(),
            1);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT DepName FROM Departments WHERE DepId = ?"),
                         { QStringLiteral("a1") })
                     .toString(),
            QStringLiteral("Plant"));
        // Other refusals are no unique violation.
        try {
            // Fails because the key is missing, not because of a duplicate, so the error must not
            // be classed as a unique violation.
            conn.exec(QStringLiteral("INSERT INTO Departments (DepName) VALUES ('x')"));
            QFAIL("a department without a key was stored");
        } catch (const DbError &e) {
            QVERIFY(!e.isUniqueViolation());
        }
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
