/*
 * Runs the Users functions against a database that is built anew for each test and compares their
 * results with what plain SQL reads back. init() creates the database through conn and seeds the
 * accounts; cleanup() drops it, so no test sees another's rows. accounts() and storedPwd() query
 * the Users table directly, which keeps the expectations independent of the functions under test.
 * Tests about competing writers open a second connection with otherDesk() and interleave its
 * writes with those of conn.
 */
#include "core/Passwords.h"
#include "data/DbConn.h"
#include "data/RowSet.h"
#include "data/TextValue.h"
#include "data/Users.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

// Sales(1)
//   张三(11)   account "bob"
//   李四(12)   no account
//   王五(13)   no department row (DepId names none), account "carl"
// "Admin"      no employee
// "dave"       employee 99, who is not there
class TestUsers : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Set only between init() and cleanup(); otherDesk() reads its settings, so it can be called
    // only from within a test.
    std::unique_ptr<TestDatabase> db;

    // Every account as "UserName|EmpId", NULL as "<null>", in the order of the names.
    QStringList accounts(DbConn &c)
    {
        QStringList rows;
        // The query names no collation, yet the expected lists put "Eve" between "dave" and
        // "grace": the order has to come out without regard to letter case.
        QSqlQuery q = c.run(QStringLiteral("SELECT UserName, EmpId FROM Users ORDER BY UserName"));
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('|')
                    + (q.value(1).isNull() ? QStringLiteral("<null>") : q.value(1).toString());
        return rows;
    }

    // A NULL password comes back as an empty string through toString(), so isEmpty() on the result
    // does not tell the two apart.
    QString storedPwd(const QString &name)
    {
        return conn.scalar(QStringLiteral("SELECT UserPwd FROM Users WHERE UserName = ?"), { name })
            .toString();
    }

    // Opens a second connection to the database held by db, under a name different from conn's.
    // The caller owns it, and as a local of the test it is gone before cleanup() drops the
    // database.
    std::unique_ptr<DbConn> otherDesk()
    {
        auto other = std::make_unique<DbConn>(QStringLiteral("other"));
        other->open(db->backend(), db->settings(), db->programDir());
        return other;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // Must come before the seeding, which writes through conn into this database.
        db = std::make_unique<TestDatabase>(conn);
        Seed seed(conn);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, Seed::id(1));
        seed.employee(Seed::id(1), QStringLiteral("001"), QStringLiteral("张三"), {}, Seed::id(11));
        seed.employee(Seed::id(1), QStringLiteral("002"), QStringLiteral("李四"), {}, Seed::id(12));
        // Department 7 is not seeded, so a join from this employee to a department finds nothing.
        seed.employee(Seed::id(7), QStringLiteral("003"), QStringLiteral("王五"), {}, Seed::id(13));
        // A second employee without an account: still free for conn when the other desk has taken
        // employee 12.
        seed.employee(Seed::id(1), QStringLiteral("004"), QStringLiteral("赵六"), {}, Seed::id(14));
        seed.user(QStringLiteral("bob"), HashPassword(QStringLiteral("b")), Seed::id(11));
        seed.user(QStringLiteral("Admin"), QStringLiteral("123456"));
        // The NULL password matters later: it shows that a refused change left this row alone.
        seed.user(QStringLiteral("carl"), QVariant(), Seed::id(13));
        seed.user(QStringLiteral("dave"), QVariant(), Seed::id(99));
    }
    void cleanup() { db.reset(); }

    void listJoinsEmployeesAndDepartmentsAsOptionalPartners()
    {
        RowSet rows;
        Users::openList(conn, rows);
        QStringList lines;
        // The lines keep the order in which openList() delivers the rows, so the comparison also
        // checks the sorting by name.
        for (int r = 0; r < rows.count(); ++r) {
            QStringList cells;
            for (const char *c : { "UserName", "EmpId", "EmpName", "DepName" }) {
                const QVariant v = rows.value(r, QLatin1String(c));
                // Written out as "<null>" so that a missing partner differs from a partner with
                // empty text.
                cells << (v.isNull() ? QStringLiteral("<null>") : textOf(v));
            }
            lines << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(lines,
            QStringList({
                QStringLiteral("Admin|<null>|<null>|<null>"),
                QStringLiteral("bob|%1|张三|Sales").arg(Seed::id(11)),
                QStringLiteral("carl|%1|王五|<null>").arg(Seed::id(13)),
                QStringLiteral("dave|%1|<null>|<null>").arg(Seed::id(99)),
            }));
        // Every column of Users is there too.
        QVERIFY(rows.columnIndex(QStringLiteral("UserPwd")) >= 0);
    }

    void checksCompareNamesWithoutLetterCase()
    {
        QVERIFY(Users::nameTaken(conn, QStringLiteral("BOB")));
        // A trailing blank makes it a different name; only letter case is ignored.
        QVERIFY(!Users::nameTaken(conn, QStringLiteral("bob ")));
        QVERIFY(Users::employeeHasAccount(conn, Seed::id(11)));
        QVERIFY(!Users::employeeHasAccount(conn, Seed::id(12)));
        QCOMPARE(Users::departmentOf(conn, Seed::id(12)), QStringLiteral("Sales"));
        // Employee 13 exists but has no department row, employee 99 does not exist; both give an
        // empty name. QString compares null and empty as equal, so either passes.
        QCOMPARE(Users::departmentOf(conn, Seed::id(13)), QString());
        QCOMPARE(Users::departmentOf(conn, Seed::id(99)), QString());
        // isAdmin() gets no connection: it decides by the name alone, not by a row in Users.
        for (const char *admin : { "Admin", "admin", "ADMIN", "aDmIn" })
            QVERIFY2(Users::isAdmin(QLatin1String(admin)), admin);
        for (const char *other : { "Admin ", "Admi", "Administrator", "" })
            QVERIFY2(!Users::isAdmin(QLatin1String(other)), other);
    }

    void namesAreStoredExactly_data()
    {
        QTest::addColumn<QString>("name");
        // Ten ideographs and ten Latin letters are 20 characters but 40 bytes in UTF-8, so a limit
        // of 20 counted in bytes would cut this name.
        QTest::newRow("20 characters") << QStringLiteral("一二三四五六七八九十abcdefghij");
        QTest::newRow("blanks") << QStringLiteral("  a  b  ");
        QTest::newRow("quotes") << QStringLiteral("o'neil \"x\"");
        // Would end the string literal early if the name were pasted into the SQL text instead of
        // being bound.
        QTest::newRow("sql") << QStringLiteral("x'; DROP TABLE Users;--");
        QTest::newRow("wildcards") << QStringLiteral("%_\\");
    }
    void namesAreStoredExactly()
    {
        QFETCH(QString, name);
        QCOMPARE(
            Users::add(conn, name, HashPassword(QString()), Seed::id(12)), Users::Saved::Written);
        // Looks the row up by employee, so the stored name is compared without relying on any
        // matching of names.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT UserName FROM Users WHERE EmpId = ?"),
                         { Seed::id(12) })
                     .toString(),
            name);
        QVERIFY(Users::nameTaken(conn, name));
        // Four seeded accounts and the new one; this also shows that the table survived the "sql"
        // row.
        QCOMPARE(accounts(conn).size(), 5);
        TableRecord row = Users::account(conn, name);
        QVERIFY(row.exists());
        row.setValue(QStringLiteral("UserName"), name + QStringLiteral("!"));
        QCOMPARE(Users::change(conn, row), Users::Saved::Written);
        QVERIFY(Users::remove(conn, name + QStringLiteral("!")));
        QCOMPARE(accounts(conn).size(), 4);
    }

    // The window's checks and its write are separate statements: another desk may take the
    // name or the employee in between. The unique keys then refuse, and the refusal says
    // which rule it was, inside a transaction too (which stays usable).
    void anotherDeskThatTookTheNameOrTheEmployeeWins_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("alone") << false;
        QTest::newRow("in a transaction") << true;
    }
    void anotherDeskThatTookTheNameOrTheEmployeeWins()
    {
        QFETCH(bool, inTransaction);
        auto other = otherDesk();
        QVERIFY(!Users::nameTaken(conn, QStringLiteral("eve")));
        // Committed before conn opens its transaction below, so the two connections do not hold
        // competing writes at once.
        QCOMPARE(Users::add(*other, QStringLiteral("Eve"), HashPassword(QString()), Seed::id(12)),
            Users::Saved::Written);

        std::unique_ptr<Transaction> tx;
        if (inTransaction)
            tx = std::make_unique<Transaction>(conn);
        const QString hash = HashPassword(QString());
        // Employee 14 is free, so only the name can be refused: "eve" clashes with the stored
        // "Eve".
        QCOMPARE(Users::add(conn, QStringLiteral("eve"), hash, Seed::id(14)),
            Users::Saved::NameTaken);
        // Here the name is free and employee 12 already belongs to Eve, so only the employee can
        // be refused.
        QCOMPARE(Users::add(conn, QStringLiteral("frank"), hash, Seed::id(12)),
            Users::Saved::EmployeeTaken);
        // A rename: to the other desk's new name, and to a name free but with its employee.
        TableRecord bob = Users::account(conn, QStringLiteral("bob"));
        bob.setValue(QStringLiteral("UserName"), QStringLiteral("EVE"));
        QCOMPARE(Users::change(conn, bob), Users::Saved::NameTaken);
        TableRecord carl = Users::account(conn, QStringLiteral("carl"));
        // Merely another letter case of its own name, hence no name clash; the refusal has to come
        // from employee 12.
        carl.setValue(QStringLiteral("UserName"), QStringLiteral("CARL"));
        carl.setValue(QStringLiteral("EmpId"), Seed::id(12));
        QCOMPARE(Users::change(conn, carl), Users::Saved::EmployeeTaken);
        // The transaction carries on after the refusals.
        QCOMPARE(Users::add(conn, QStringLiteral("grace"), hash, Seed::id(14)),
            Users::Saved::Written);
        // Without the commit the other connection, which reads the result below, would not see
        // grace.
        if (tx)
            tx->commit();
        QCOMPARE(accounts(*other),
            QStringList({
                QStringLiteral("Admin|<null>"),
                QStringLiteral("bob|%1").arg(Seed::id(11)),
                QStringLiteral("carl|%1").arg(Seed::id(13)),
                QStringLiteral("dave|%1").arg(Seed::id(99)),
                QStringLiteral("Eve|%1").arg(Seed::id(12)),
                QStringLiteral("grace|%1").arg(Seed::id(14)),
            }));
    }

    void changeWritesOnlyWhatWasSet()
    {
        const QString before = storedPwd(QStringLiteral("bob"));
        // The record is found under "BOB" although the row says "bob".
        TableRecord bob = Users::account(conn, QStringLiteral("BOB"));
        QVERIFY(bob.exists());
        // Its own name in another letter case is no clash.
        bob.setValue(QStringLiteral("UserName"), QStringLiteral("Bob"));
        bob.setValue(QStringLiteral("EmpId"), Seed::id(12));
        QCOMPARE(Users::change(conn, bob), Users::Saved::Written);
        // UserPwd was never set on the record, so the stored hash has to be the one read before
        // the change.
        QCOMPARE(storedPwd(QStringLiteral("Bob")), before);
        QCOMPARE(accounts(conn).at(1), QStringLiteral("Bob|%1").arg(Seed::id(12)));
    }

    void changeOfAnAccountDeletedOrRenamedElsewhereWritesNothing()
    {
        auto other = otherDesk();
        // Both records are loaded before the other desk acts, so they still carry the old names
        // when they are written.
        TableRecord bob = Users::account(conn, QStringLiteral("bob"));
        TableRecord carl = Users::account(conn, QStringLiteral("carl"));
        QVERIFY(Users::remove(*other, QStringLiteral("bob")));
        TableRecord carlThere = Users::account(*other, QStringLiteral("carl"));
        carlThere.setValue(QStringLiteral("UserName"), QStringLiteral("karl"));
        QCOMPARE(Users::change(*other, carlThere), Users::Saved::Written);

        bob.setValue(QStringLiteral("UserPwd"), HashPassword(QStringLiteral("new")));
        QCOMPARE(Users::change(conn, bob), Users::Saved::Missing);
        carl.setValue(QStringLiteral("UserPwd"), HashPassword(QStringLiteral("new")));
        // The row still exists as "karl", but the record looks for "carl"; it counts as missing
        // and must not be inserted again.
        QCOMPARE(Users::change(conn, carl), Users::Saved::Missing);
        // Asking for an unknown name still yields a record; exists() tells the difference, and
        // change() does not turn it into an insert.
        TableRecord ghost = Users::account(conn, QStringLiteral("ghost"));
        QVERIFY(!ghost.exists());
        QCOMPARE(Users::change(conn, ghost), Users::Saved::Missing);
        QVERIFY(!Users::remove(conn, QStringLiteral("bob")));
        QVERIFY(storedPwd(QStringLiteral("karl")).isEmpty());
        // Admin, dave and karl remain: bob is gone and neither change brought a row back.
        QCOMPARE(accounts(conn).size(), 3);
    }
};

// Creates a QCoreApplication only, so nothing in these tests may create a widget.
QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
