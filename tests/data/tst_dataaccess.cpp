/*
 * Tests the data layer against a real database: connections, read-only and updatable row sets,
 * their item model, single-row records, new identifiers and transactions. One connection is shared
 * by the whole class, while a fresh test database is built around it before each test and dropped
 * afterwards, so tests can count rows from zero. Most tests write through one class and then read
 * the table back with plain SQL, which tells what was stored from what is only held in memory.
 * Refusals are expected as exceptions, and a row that is no longer there as a false return.
 */
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/RecordId.h"
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/TableRecord.h"
#include "data/UpdatableRowSet.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace tess;
using tess::test::TestDatabase;

namespace {

// Binds the three values in the order of the column list. Leaving out emp passes an invalid
// QVariant, which is stored as NULL.
void addUser(DbConn &c, const QVariant &name, const QVariant &pwd, const QVariant &emp = {})
{
    c.exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd, EmpId) VALUES (?, ?, ?)"),
        { name, pwd, emp });
}

} // namespace

class TestDataAccess : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Declared after conn, so it is destroyed before the connection it was built on.
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    // Qt Test runs this before each test function, and again for each data row of a data-driven
    // one. The tests rely on the tables they use being empty at this point.
    void init() { db = std::make_unique<TestDatabase>(conn); }
    void cleanup()
    {
        // Tests install lambdas that capture their own locals by reference. A failed check returns
        // from the test early, so the source is taken out here, before a later draw could call
        // into variables that are gone.
        setRecordIdSource({});
        db.reset();
    }

    void refusedConnectionThrowsWithoutCreatingAnything()
    {
        // A test may close the shared connection: the next init hands it to a new TestDatabase,
        // after which it is usable again.
        conn.close();
        DbConn other(QStringLiteral("other"));
        try {
            other.open(db->backend(), db->refusedSettings(), db->programDir());
            // Reached only when open did not throw. Without it a connection that was wrongly
            // accepted would skip the catch block.
            QFAIL("a refused connection opened");
        } catch (const DbError &e) {
            QVERIFY(!e.text().isEmpty());
        }
        QVERIFY(!other.isOpen());
        // The default open mode must not create a missing file, or a mistyped path would turn into
        // a new, empty database.
        QVERIFY(!QFile::exists(db->programDir() + QStringLiteral("/no-such-file.db")));
    }

    // SQLite itself opens a file lazily and notices bad content only at the first read. The test
    // therefore asks that open does its own check and throws, once for a file of garbage and once
    // for a real database without the tables.
    void sqliteFileThatIsNoDatabaseOrLacksTablesIsRefused()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("embedded database files only");
        const QString dir = db->programDir();
        QFile junk(dir + QStringLiteral("/junk.db"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        // Closing flushes the buffered bytes, so the probe below sees the full file.
        junk.close();
        {
            // Create mode is what makes this file; the inner scope ends the connection before the
            // same file is probed in the default mode.
            DbConn empty(QStringLiteral("empty"));
            empty.open(Backend::Sqlite, { {}, QStringLiteral("empty.db"), {}, {} }, dir,
                DbConn::OpenMode::Create);
        }
        for (const char *file : { "junk.db", "empty.db" }) {
            DbConn c(QStringLiteral("probe"));
            QVERIFY_THROWS_EXCEPTION(
                DbError, c.open(Backend::Sqlite, { {}, QString::fromLatin1(file), {}, {} }, dir));
            // A refusal must also leave the connection closed, not half open on the rejected file.
            QVERIFY(!c.isOpen());
        }
    }

    void userValuesArePlainData()
    {
        // Each name holds something that would matter if it were pasted into SQL text or a
        // pattern: a quote, LIKE wildcards, a statement separator, double quotes, a backslash,
        // non-Latin letters. Since values are bound, each must come back unchanged.
        const QStringList names = { QStringLiteral("O'Brien"), QStringLiteral("a%b_c"),
            QStringLiteral("x; DROP TABLE Users; --"), QStringLiteral("\"quoted\""),
            QStringLiteral("back\\slash\\'"), QStringLiteral("张三") };
        for (const QString &n : names)
            addUser(conn, n, n);
        for (const QString &n : names) {
            QCOMPARE(
                conn.scalar(QStringLiteral("SELECT UserPwd FROM Users WHERE UserName = ?"), { n })
                    .toString(),
                n);
        }
        // The full count shows that the table survived and that no two names were taken for the
        // same key.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), names.size());
    }

    void textComparesWithoutLetterCase()
    {
        // Stored as "Admin" and looked up as "aDMIN": the row is found, and the stored spelling is
        // returned rather than the one asked for.
        addUser(conn, QStringLiteral("Admin"), QStringLiteral("x"));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT UserName FROM Users WHERE UserName = ?"),
                         { QStringLiteral("aDMIN") })
                     .toString(),
            QStringLiteral("Admin"));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName LIKE ?"),
                         { QStringLiteral("ad%") })
                     .toInt(),
            1);
        // The key follows the same rule: "admin" is the same account as "Admin".
        QVERIFY_THROWS_EXCEPTION(DbError, addUser(conn, QStringLiteral("ADMIN"), QString()));
    }

    void failuresCarryTheDriversCodeAndText()
    {
        addUser(conn, QStringLiteral("u"), QString());
        try {
            addUser(conn, QStringLiteral("u"), QString());
            QFAIL("duplicate key accepted");
        } catch (const DbError &e) {
            QVERIFY(!e.code().isEmpty());
            QVERIFY(!e.text().isEmpty());
        }
        // A statement that cannot be prepared or run must throw the same type as a key violation,
        // so callers need only one handler.
        QVERIFY_THROWS_EXCEPTION(
            DbError, conn.exec(QStringLiteral("SELECT nonsense FROM nowhere")));
    }

    // Row "a" has an empty password and row "b" a NULL one. Both give an empty string through
    // toString, so only isNull can tell them apart.
    void rowSetReadsByNameAndKeepsNullApartFromEmpty()
    {
        addUser(conn, QStringLiteral("a"), QString(""), QStringLiteral("E1"));
        addUser(conn, QStringLiteral("b"), QVariant(), QVariant());
        RowSet rs;
        rs.open(conn, QStringLiteral("SELECT * FROM Users ORDER BY UserName"));
        QCOMPARE(rs.count(), 2);
        // After open the set already stands on its first row; no moveNext is needed before
        // reading.
        QCOMPARE(rs.currentRow(), 0);
        // Column lookup ignores letter case, here and with "EmpID" below.
        QCOMPARE(rs.value(QStringLiteral("username")).toString(), QStringLiteral("a"));
        QVERIFY(!rs.value(QStringLiteral("UserPwd")).isNull());
        QCOMPARE(rs.value(QStringLiteral("UserPwd")).toString(), QString());
        rs.moveNext();
        QVERIFY(rs.value(QStringLiteral("UserPwd")).isNull());
        QVERIFY(rs.value(QStringLiteral("EmpID")).isNull());
        // With two rows, the second moveNext leaves the last row and reaches the end. Reading
        // there throws instead of giving a null that could pass for data.
        rs.moveNext();
        QVERIFY(rs.atEnd());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value(QStringLiteral("UserName")));
    }

    // Edits to a RowSet change only its copy in memory. The test finds, edits, adds, moves and
    // removes rows, checks the model and the current row after the steps, and then shows that the
    // table is untouched and that requery drops the edits.
    void rowSetPatchesStayLocalUntilRequery()
    {
        for (const char *n : { "a", "b", "c" })
            addUser(conn, QString::fromLatin1(n), QString());
        RowSet rs;
        // The parameter excludes none of the three users; it is there so that requery has a bound
        // value to repeat.
        rs.open(conn,
            QStringLiteral(
                "SELECT UserName, EmpId FROM Users WHERE UserName <> ? ORDER BY UserName"),
            { QStringLiteral("zzz") });
        RowSetModel model(&rs,
            { { QStringLiteral("用户名"), QStringLiteral("UserName") },
                { QStringLiteral("员工"), QStringLiteral("EmpId") } });
        // Watches the model's signals from here on and fails the test if a row is inserted, moved
        // or removed without the matching notifications.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy current(&rs, &RowSet::currentRowChanged);

        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("用户名"));
        QVERIFY(rs.find(QStringLiteral("UserName"), QStringLiteral("b")));
        QCOMPARE(rs.currentRow(), 1);
        rs.setValue(QStringLiteral("EmpId"), QStringLiteral("E9"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("E9"));
        // A search without a hit returns false and leaves the current row at 1, where the previous
        // find put it.
        QVERIFY(!rs.find(QStringLiteral("UserName"), QStringLiteral("nobody")));
        QCOMPARE(rs.currentRow(), 1);

        // Rows 0 to 2 exist, so the new one gets index 3 and becomes current; setValue then fills
        // that row.
        const int added = rs.addRow();
        QCOMPARE(added, 3);
        QCOMPARE(rs.currentRow(), 3);
        rs.setValue(QStringLiteral("UserName"), QStringLiteral("d"));
        QCOMPARE(model.rowCount(), 4);
        // The order is now d, a, b, c. The current row follows the moved row from 3 to 0 instead
        // of staying at its old index.
        rs.moveRow(3, 0);
        QCOMPARE(rs.currentRow(), 0);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("d"));

        rs.setCurrentRow(3); // "c", the last row
        rs.removeCurrent();
        QCOMPARE(rs.count(), 3);
        QCOMPARE(rs.currentRow(), 2); // the new last row
        rs.moveFirst();
        // Removes "d" from d, a, b. The next row slides into index 0 and becomes current, which is
        // why "a" is read.
        rs.removeCurrent();
        QCOMPARE(rs.value(QStringLiteral("UserName")).toString(), QStringLiteral("a"));
        // The position went 0, 1, 3, 0, 3, 2, 0, which is six changes; the test asks for at least
        // five signals.
        QVERIFY(current.count() >= 5);

        // Nothing reached the database; the statement runs again with its parameters.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 3);
        QVERIFY(
            conn.scalar(QStringLiteral("SELECT EmpId FROM Users WHERE UserName = 'b'")).isNull());
        rs.requery();
        QCOMPARE(rs.count(), 3);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("a"));
    }

    // Follows one department through insert, load by key, update and deletion. The DepId given
    // here is kept, as byKey finds the row under "D1".
    void tableRecordInsertsUpdatesAndDeletesByKey()
    {
        TableRecord add = TableRecord::newRow(conn, QStringLiteral("Departments"));
        add.setValue(QStringLiteral("DepId"), QStringLiteral("D1"));
        // The leading space is part of the value and must survive both the write and the read;
        // trimming it would fail the comparison below.
        add.setValue(QStringLiteral("DepName"), QStringLiteral(" 销售部"));
        add.setValue(QStringLiteral("UpperId"), QStringLiteral("0"));
        add.setValue(QStringLiteral("Describes"), QString(""));
        QVERIFY(add.save());

        TableRecord mod = TableRecord::byKey(
            conn, QStringLiteral("Departments"), QStringLiteral("DepId"), QStringLiteral("D1"));
        QVERIFY(mod.exists());
        QCOMPARE(mod.value(QStringLiteral("DepName")).toString(), QStringLiteral(" 销售部"));
        mod.setValue(QStringLiteral("Describes"), QStringLiteral("卖东西"));
        QVERIFY(mod.save());
        QCOMPARE(conn.scalar(QStringLiteral("SELECT Describes FROM Departments WHERE DepId = ?"),
                         { QStringLiteral("D1") })
                     .toString(),
            QStringLiteral("卖东西"));
        // Only Describes was changed, so the update must have left the other columns as they were.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT UpperId FROM Departments")).toString(),
            QStringLiteral("0"));

        // The row vanishes under the record (another desk deleted it): saving writes nothing.
        conn.exec(QStringLiteral("DELETE FROM Departments"));
        // Gives save a change to write. It must return false because no row matches the key, and
        // must not fall back to an insert, as the count of 0 confirms.
        mod.setValue(QStringLiteral("DepName"), QStringLiteral("x"));
        QVERIFY(!mod.save());
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 0);

        // An unknown key still yields a record, with exists() false. Saving or removing it returns
        // false rather than throwing.
        TableRecord missing = TableRecord::byKey(
            conn, QStringLiteral("Departments"), QStringLiteral("DepId"), QStringLiteral("nope"));
        QVERIFY(!missing.exists());
        QVERIFY(!missing.save());
        QVERIFY(!missing.remove());
    }

    void tableRecordNamesAreCheckedAgainstTheSchema()
    {
        // Runs the call and returns the text of the error it throws. When nothing is thrown the
        // marker comes back, which matches none of the expected messages, so a missing refusal
        // shows up as a failed comparison.
        auto refusal = [](const std::function<void()> &use) {
            try {
                use();
            } catch (const Error &e) {
                return e.text();
            }
            return QStringLiteral("<accepted>");
        };
        const quint64 before = conn.statementCount();
        QCOMPARE(refusal([this] { TableRecord::newRow(conn, QStringLiteral("Departmens")); }),
            QStringLiteral("没有数据表 Departmens"));
        QCOMPARE(refusal([this] {
            TableRecord::newRow(conn, QStringLiteral("Departments"))
                .setValue(QStringLiteral("DepNmae"), QStringLiteral("x"));
        }),
            QStringLiteral("数据表 Departments 中没有列 DepNmae"));
        QCOMPARE(refusal([this] {
            TableRecord::byKey(
                conn, QStringLiteral("Employees"), QStringLiteral("EmpIdd"), QStringLiteral("1"));
        }),
            QStringLiteral("数据表 Employees 中没有列 EmpIdd"));
        // The name is checked even on a record made from just a key: the refusal comes before any
        // row is fetched, as the statement count below proves.
        QCOMPARE(refusal([this] {
            TableRecord::forKey(conn, QStringLiteral("Family"), QStringLiteral("1"))
                .value(QStringLiteral("Relation"));
        }),
            QStringLiteral("数据表 Family 中没有列 Relation"));
        // Refused before any statement was sent; names in other letter case are the same.
        QCOMPARE(conn.statementCount(), before);
        TableRecord ok = TableRecord::newRow(conn, QStringLiteral("departments"));
        ok.setValue(QStringLiteral("depname"), QStringLiteral("x"));
        ok.setValue(QStringLiteral("UPPERID"), QStringLiteral("0"));
        QVERIFY(ok.save());
    }

    void clashingNewIdentifierIsDrawnAgain_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("alone") << false;
        // The retry has to work in an open transaction as well: a refused insert must not spoil
        // the work around it, so the same row counts are expected after the commit.
        QTest::newRow("inside a transaction") << true;
    }

    // The primary key refuses an identifier another row already has (the same second, the
    // same random part): the row gets a new one, a few times at most, and anything else a
    // unique index refuses is reported at once.
    void clashingNewIdentifierIsDrawnAgain()
    {
        QFETCH(bool, inTransaction);
        tess::test::Seed seed(conn);
        const QString taken = seed.department(QStringLiteral("A"));
        seed.employee(taken, QStringLiteral("007"), QStringLiteral("甲"));
        // Held by pointer because only one data row needs a transaction. If a check fails before
        // the commit, destroying it rolls the work back.
        std::unique_ptr<Transaction> tx;
        if (inTransaction)
            tx = std::make_unique<Transaction>(conn);

        // The first two draws clash with the seeded department and the third is free. An empty
        // list after save shows that exactly three were used, and key() must return the third, not
        // the first one tried.
        QStringList drawn = { taken, taken, QStringLiteral("20261222010203456789") };
        setRecordIdSource([&] { return drawn.takeFirst(); });
        TableRecord dep = TableRecord::newRow(conn, QStringLiteral("Departments"));
        dep.setValues({ { QStringLiteral("DepName"), QStringLiteral("B") },
            { QStringLiteral("UpperId"), QStringLiteral("0") } });
        QVERIFY(dep.save());
        QCOMPARE(dep.key().toString(), QStringLiteral("20261222010203456789"));
        QVERIFY(drawn.isEmpty());

        // Every draw clashes: reported after the last attempt, nothing written.
        int draws = 0;
        setRecordIdSource([&] {
            ++draws;
            return taken;
        });
        TableRecord again = TableRecord::newRow(conn, QStringLiteral("Departments"));
        again.setValues({ { QStringLiteral("DepName"), QStringLiteral("C") },
            { QStringLiteral("UpperId"), QStringLiteral("0") } });
        try {
            again.save();
            QFAIL("a clashing identifier was stored");
        } catch (const DbError &e) {
            QVERIFY(e.isUniqueViolation());
        }
        // Every draw was refused, so the number of draws equals the number of attempts: retrying
        // stops at the limit and the last violation is passed on.
        QCOMPARE(draws, TableRecord::kIdAttempts);

        // A badge already in use is no identifier clash: one attempt, then the refusal.
        draws = 0;
        // Gives a different identifier on each call, the first ending in 100001, so the identifier
        // cannot clash and only the badge "007" can be refused.
        setRecordIdSource([&] {
            ++draws;
            return QStringLiteral("20261222010203%1").arg(100000 + draws);
        });
        TableRecord emp = TableRecord::newRow(conn, QStringLiteral("Employees"));
        emp.setValue(QStringLiteral("BadgeID"), QStringLiteral("007"));
        QVERIFY_THROWS_EXCEPTION(DbError, emp.save());
        QCOMPARE(draws, 1);
        // Back to the program's own source, which the last part of this test needs.
        setRecordIdSource({});

        // Committed before counting. Departments then holds A and B, as C was refused each time,
        // and Employees holds only the seeded one.
        if (tx)
            tx->commit();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 2);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt(), 1);
        // What the program itself draws has the identifier's form.
        TableRecord plain = TableRecord::newRow(conn, QStringLiteral("Prize"));
        plain.setValue(QStringLiteral("EmpId"), QStringLiteral("x"));
        plain.save();
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{20}$"))
                    .match(plain.key().toString())
                    .hasMatch());
    }

    // Unlike the plain RowSet, each insert, update and delete here goes to the table at once and
    // to the rows in memory. The test checks both sides after each step, then repeats update and
    // delete on a row that has vanished from the table.
    void updatableRowSetWritesEachChangeAtOnce()
    {
        tess::test::Seed seed(conn);
        const QString emp
            = seed.employee(QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("甲"));
        const QString other
            = seed.employee(QStringLiteral("D"), QStringLiteral("2"), QStringLiteral("乙"));
        seed.family(emp, QStringLiteral("父"), { { QStringLiteral("Age"), 60.0 } });
        seed.family(other, QStringLiteral("别人"));

        UpdatableRowSet rs;
        // Loads only the rows whose EmpId is emp. The second employee's relative stays out, so the
        // count is 1.
        rs.open(conn, QStringLiteral("Family"), QStringLiteral("EmpId"), emp);
        RowSetModel model(&rs,
            { { QStringLiteral("姓名"), QStringLiteral("Name") },
                { QStringLiteral("年龄"), QStringLiteral("Age") } });
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rs.count(), 1);
        // Reads straight from the table, past the row set, to show what was really written.
        auto stored = [this](const QString &sql, const QVariantList &params) {
            return conn.scalar(sql, params);
        };

        // No ID is given, so one is drawn for the row. It can be read from the set right after the
        // insert, and the new row is the current one.
        const int row = rs.insertRow(
            { { QStringLiteral("EmpId"), emp }, { QStringLiteral("Name"), QStringLiteral("母") },
                { QStringLiteral("Age"), QVariant() } });
        QCOMPARE(row, 1);
        QCOMPARE(rs.currentRow(), 1);
        const QString newId = rs.value(QStringLiteral("ID")).toString();
        QCOMPARE(newId.size(), 20);
        QCOMPARE(
            stored(QStringLiteral("SELECT Name FROM Family WHERE ID = ?"), { newId }).toString(),
            QStringLiteral("母"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("母"));
        // A NULL age is shown as empty text, not as 0.
        QCOMPARE(model.index(1, 1).data().toString(), QString());

        QVERIFY(rs.updateCurrent({ { QStringLiteral("Age"), 58.0 } }));
        QCOMPARE(
            stored(QStringLiteral("SELECT Age FROM Family WHERE ID = ?"), { newId }).toDouble(),
            58.0);
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("58"));

        rs.setCurrentRow(0);
        // Row 0 goes and the inserted row moves up to index 0 as the current one. The table held
        // three rows, two of emp and one of the other employee, so two remain.
        QVERIFY(rs.deleteCurrent());
        QCOMPARE(rs.count(), 1);
        QCOMPARE(rs.value(QStringLiteral("ID")).toString(), newId);
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Family"), {}).toInt(), 2);

        // Another desk deleted the row: the update writes nothing and changes nothing here;
        // the delete takes the row out of the grid all the same.
        conn.exec(QStringLiteral("DELETE FROM Family WHERE ID = ?"), { newId });
        QVERIFY(!rs.updateCurrent({ { QStringLiteral("Name"), QStringLiteral("x") } }));
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("母"));
        QVERIFY(!rs.deleteCurrent());
        QCOMPARE(rs.count(), 0);
        // With no current row there is nothing to delete, which is an error. That differs from the
        // false above, where a current row existed but its table row was gone.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.deleteCurrent());

        // Opened empty over a table: the columns and no rows, ready to insert into.
        UpdatableRowSet empty;
        empty.openEmpty(conn, QStringLiteral("Prize"));
        QCOMPARE(empty.count(), 0);
        QVERIFY(empty.columnIndex(QStringLiteral("PReason")) >= 0);
        QVERIFY_THROWS_EXCEPTION(
            Error, empty.open(conn, QStringLiteral("Prize"), QStringLiteral("Nope"), 1));
    }

    // A refused write must leave the rows in memory as they were: no phantom row after a failed
    // insert, and no changed value after an update with an unknown column.
    void updatableRowSetKeepsNoRowTheDatabaseRefused()
    {
        tess::test::Seed seed(conn);
        const QString taken = seed.family(QStringLiteral("E"), QStringLiteral("甲"));
        UpdatableRowSet rs;
        rs.open(conn, QStringLiteral("Family"), QStringLiteral("EmpId"), QStringLiteral("E"));
        // Each draw returns the ID already in use, so the insert cannot succeed however often it
        // is retried.
        setRecordIdSource([&] { return taken; });
        QVERIFY_THROWS_EXCEPTION(DbError,
            rs.insertRow({ { QStringLiteral("EmpId"), QStringLiteral("E") },
                { QStringLiteral("Name"), QStringLiteral("乙") } }));
        setRecordIdSource({});
        QCOMPARE(rs.count(), 1);
        QCOMPARE(rs.currentRow(), 0);
        QVERIFY_THROWS_EXCEPTION(
            Error, rs.updateCurrent({ { QStringLiteral("Nmae"), QStringLiteral("x") } }));
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("甲"));
    }

    void blobsAndFloatsRoundTrip()
    {
        QByteArray bytes;
        // Runs through the byte values 0 to 255 again and again. The very first byte is zero, so
        // code that treated the data as a C string or as text would lose or alter it.
        for (int i = 0; i < 1000; ++i)
            bytes.append(char(i % 256));
        TableRecord e = TableRecord::newRow(conn, QStringLiteral("Employees"));
        e.setValue(QStringLiteral("EmpId"), QStringLiteral("E1"));
        e.setValue(QStringLiteral("Photo"), bytes);
        e.setValue(QStringLiteral("Salary"), 3500.5);
        e.setValue(QStringLiteral("State"), 1);
        e.save();
        RowSet rs;
        rs.open(conn, QStringLiteral("SELECT Photo, Salary, State FROM Employees"));
        QCOMPARE(rs.value(QStringLiteral("Photo")).toByteArray(), bytes);
        // 3500.5 has an exact binary form, so the text must show no rounding digits; a whole
        // number such as 3500.0 is shown without a decimal part.
        QCOMPARE(
            RowSetModel::displayText(rs.value(QStringLiteral("Salary"))), QStringLiteral("3500.5"));
        QCOMPARE(RowSetModel::displayText(rs.value(QStringLiteral("State"))), QStringLiteral("1"));
        QCOMPARE(RowSetModel::displayText(QVariant(3500.0)), QStringLiteral("3500"));
    }

    // Dates are written with the dialect's dateValue and read back with its readDate. The form
    // they take in between must still sort and compare in calendar order, which the range count
    // and the ORDER BY check.
    void dateColumnsCompareAsDates()
    {
        const Dialect &d = conn.dialect();
        const QDate days[] = { QDate(2006, 2, 28), QDate(2006, 3, 1), QDate(2006, 3, 7),
            QDate(2006, 3, 31), QDate(2006, 4, 1) };
        int i = 0;
        for (const QDate &day : days) {
            conn.exec(QStringLiteral("INSERT INTO Evaluation (ID, EmpId, EvaDate, Subject, Score) "
                                     "VALUES (?, 'E', ?, 's', 1)"),
                { QString::number(++i), d.dateValue(day) });
        }
        // March, with an exclusive upper bound: the 31st is in, 1 April is not.
        const int march
            = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Evaluation "
                                         "WHERE EvaDate >= ? AND EvaDate < ?"),
                      { d.dateValue(QDate(2006, 3, 1)), d.dateValue(QDate(2006, 4, 1)) })
                  .toInt();
        // 1, 7 and 31 March are counted; 28 February and 1 April lie just outside the range.
        QCOMPARE(march, 3);
        RowSet rs;
        rs.open(conn, QStringLiteral("SELECT EvaDate FROM Evaluation ORDER BY EvaDate"));
        QCOMPARE(d.readDate(rs.value(QStringLiteral("EvaDate"))), QDate(2006, 2, 28));
    }

    void transactionRollsBackUnlessCommitted()
    {
        {
            // Leaving the scope without commit destroys the transaction and rolls the insert back,
            // so the user count is 0 again.
            Transaction tx(conn);
            addUser(conn, QStringLiteral("gone"), QString());
        }
        QVERIFY(!conn.inTransaction());
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 0);
        {
            Transaction tx(conn);
            addUser(conn, QStringLiteral("kept"), QString());
            // After the commit the destructor has nothing to undo, and the row stays.
            tx.commit();
        }
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1);
    }

    void closedConnectionReportsInsteadOfCrashing()
    {
        conn.close();
        QVERIFY_THROWS_EXCEPTION(DbError, conn.exec(QStringLiteral("SELECT 1")));
        RowSet rs;
        // Opening a row set on a closed connection must throw as well, rather than leave a set
        // that looks empty.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.open(conn, QStringLiteral("SELECT 1")));
    }
};

// Starts the tests with a QCoreApplication only, so they run without a display; the item models
// used here need no GUI.
QTEST_GUILESS_MAIN(TestDataAccess)
#include "tst_dataaccess.moc"
