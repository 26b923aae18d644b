// The connection's kept statements: a statement run many times is prepared once, refused
// statements leave nothing prepared behind on the server, a lost connection and a change of
// the tables' structure forget them, and a kept read holds nothing open once it is over.

#include "data/ConflictError.h"
#include "data/DbConn.h"
#include "data/EngineHandles.h"
#include "data/Error.h"
#include "data/RowSet.h"
#include "data/TableRecord.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <memory>

using namespace tess;
using tess::test::TestDatabase;

namespace {

const QString kInsertUser = QStringLiteral("INSERT INTO Users (UserName, UserPwd) VALUES (?, ?)");

void addUser(DbConn &c, const QString &name)
{
    c.exec(kInsertUser, { name, QString() });
}

int userCount(DbConn &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt();
}

// What the server keeps prepared for this session (nothing on an embedded file: there the
// connection's own count is what is kept).
int preparedOnServer(DbConn &c)
{
    if (c.backend() != Backend::PostgreSql)
        return c.preparedCount();
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
}

bool refused(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &) {
        return true;
    }
    return false;
}

} // namespace

class TestStatements : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    DbConn other { QStringLiteral("other") };
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init() { db = std::make_unique<TestDatabase>(conn); }
    void cleanup()
    {
        other.close();
        db.reset();
    }

    // Rows appended in bulk come back exactly as they were given, whatever their characters
    // (the separators and the escape of the server's bulk copy among them), NULL apart from
    // empty text; the connection works on as before, and the rows go with a rollback.
    void appendedRowsComeBackExactly()
    {
        const QVariant none(QMetaType(QMetaType::QString));
        const QStringList texts { QStringLiteral("制表\t符"), QStringLiteral("换\n行\r回车"),
            QStringLiteral("反斜杠\\N 与 \\t"), QStringLiteral("\\."), QStringLiteral(""),
            QStringLiteral("引号 ' \" ；"), QStringLiteral("𠀀 超出基本平面"), QStringLiteral("\\") };
        QVector<QVariantList> rows;
        for (int i = 0; i < 3000; ++i)
            rows.append({ QStringLiteral("2026-01-01 00:00:00.%1").arg(i % 1000, 3, 10, QChar(u'0')),
                QStringLiteral("Users"), QStringLiteral("修改"),
                i % 9 == 8 ? none : QVariant(texts.at(i % texts.size())), QString::number(i) });
        const QStringList columns { QStringLiteral("ChangeTime"), QStringLiteral("TableName"),
            QStringLiteral("Action"), QStringLiteral("NewValue"), QStringLiteral("RecordKey") };
        QVERIFY_THROWS_EXCEPTION(
            DbError, conn.appendRows(QStringLiteral("ChangeLog"), columns, rows));
        {
            Transaction tx(conn);
            conn.appendRows(QStringLiteral("ChangeLog"), columns, rows);
            // Refused text is refused before anything is sent.
            QVERIFY_THROWS_EXCEPTION(DbError,
                conn.appendRows(QStringLiteral("ChangeLog"), columns,
                    { { QStringLiteral("2026-01-01 00:00:00.000"), QStringLiteral("Users"),
                        QStringLiteral("修改"), QStringLiteral("a") + QChar(0),
                        QStringLiteral("x") } }));
            int n = 0;
            QSqlQuery q = conn.run(QStringLiteral("SELECT NewValue, RecordKey FROM ChangeLog "
                                                  "WHERE TableName = 'Users' ORDER BY ID"));
            while (q.next()) {
                const QVariantList &want = rows.at(n);
                QCOMPARE(q.value(1).toString(), want.at(4).toString());
                QCOMPARE(q.value(0).isNull(), want.at(3).isNull());
                QCOMPARE(q.value(0).toString(), want.at(3).toString());
                ++n;
            }
            QCOMPARE(n, int(rows.size()));
            // A refusal of the server is an error of the statement, and the connection goes on.
            QVERIFY_THROWS_EXCEPTION(DbError,
                conn.appendRows(QStringLiteral("ChangeLog"), columns,
                    { { QVariant(none), QStringLiteral("Users"), QStringLiteral("修改"), none,
                        QStringLiteral("x") } }));
        }
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE TableName = "
                                            "'Users'")).toInt(),
            0);
    }

    // Bytes go in as bytes (a photo), numbers as numbers, a null of any type as NULL.
    void appendedBytesAndNumbersComeBackExactly()
    {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        bytes += QByteArray("\\x00\t\n\\N", 9);
        const QStringList columns { QStringLiteral("EmpId"), QStringLiteral("DepId"),
            QStringLiteral("BadgeID"), QStringLiteral("EmpName"), QStringLiteral("State"),
            QStringLiteral("Salary"), QStringLiteral("Photo") };
        const QVector<QVariantList> rows {
            { test::Seed::id(1), QStringLiteral("d"), QStringLiteral("P1"), QStringLiteral("甲"), 2,
                1234.5, bytes },
            { test::Seed::id(2), QStringLiteral("d"), QStringLiteral("P2"), QStringLiteral("乙"), 1,
                QVariant(QMetaType(QMetaType::Double)), QVariant(QMetaType(QMetaType::QByteArray)) },
        };
        Transaction tx(conn);
        conn.appendRows(QStringLiteral("Employees"), columns, rows);
        QSqlQuery q = conn.run(QStringLiteral(
            "SELECT State, Salary, Photo FROM Employees WHERE BadgeID IN ('P1', 'P2') ORDER BY BadgeID"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toDouble(), 1234.5);
        QCOMPARE(q.value(2).toByteArray(), bytes);
        QVERIFY(q.next());
        QVERIFY(q.value(1).isNull());
        QVERIFY(q.value(2).isNull());
        QVERIFY(!q.next());
    }

    void aStatementRunManyTimesIsPreparedOnce()
    {
        const int before = preparedOnServer(conn);
        const int keptBefore = conn.preparedCount();
        for (int i = 0; i < 200; ++i) {
            addUser(conn, QStringLiteral("u%1").arg(i));
            QCOMPARE(conn.scalar(QStringLiteral("SELECT UserName FROM Users WHERE UserName = ?"),
                             { QStringLiteral("u%1").arg(i) })
                         .toString(),
                QStringLiteral("u%1").arg(i));
        }
        QCOMPARE(conn.preparedCount(), keptBefore + 2);
        QCOMPARE(preparedOnServer(conn), before + 2);
        QCOMPARE(userCount(conn), 200);
    }

    void refusedStatementsLeaveNothingPreparedBehind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("duplicate in a transaction") << 0;
        QTest::newRow("duplicate after a read in a transaction") << 1;
        QTest::newRow("checked save overtaken by another desk") << 2;
        QTest::newRow("duplicate outside a transaction") << 3;
    }
    void refusedStatementsLeaveNothingPreparedBehind()
    {
        QFETCH(int, kind);
        addUser(conn, QStringLiteral("taken"));
        const QString key = test::Seed(conn).department(QStringLiteral("总部"));
        other.open(db->backend(), db->settings(), db->programDir());
        int round = 0;
        const auto refuseOnce = [&] {
            ++round;
            switch (kind) {
            case 0: {
                Transaction tx(conn);
                addUser(conn, QStringLiteral("fresh%1").arg(round));
                QVERIFY(refused([&] { addUser(conn, QStringLiteral("taken")); }));
                break;
            }
            case 1: {
                Transaction tx(conn);
                // A read whose query the caller still holds when the write is refused.
                QSqlQuery q
                    = conn.run(QStringLiteral("SELECT UserName FROM Users WHERE UserName = ?"),
                        { QStringLiteral("taken") });
                QVERIFY(q.next());
                QVERIFY(refused([&] { addUser(conn, QStringLiteral("taken")); }));
                break;
            }
            case 2: {
                TableRecord mine = TableRecord::byKey(
                    conn, QStringLiteral("Departments"), QStringLiteral("DepId"), key);
                other.exec(QStringLiteral("UPDATE Departments SET DepName = ? WHERE DepId = ?"),
                    { QStringLiteral("分部%1").arg(round), key });
                Transaction tx(conn);
                mine.setValue(QStringLiteral("DepName"), QStringLiteral("总部%1").arg(round));
                bool conflict = false;
                try {
                    mine.save();
                } catch (const ConflictError &) {
                    conflict = true;
                }
                QVERIFY(conflict);
                addUser(conn, QStringLiteral("later%1").arg(round));
                QVERIFY(refused([&] { addUser(conn, QStringLiteral("taken")); }));
                break;
            }
            default:
                QVERIFY(refused([&] { addUser(conn, QStringLiteral("taken")); }));
                break;
            }
        };
        refuseOnce();
        const int after1 = preparedOnServer(conn);
        for (int i = 1; i < 1000; ++i) {
            refuseOnce();
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(preparedOnServer(conn), after1);
        QVERIFY(!conn.inTransaction());
        // Nothing of the refused transactions was kept.
        QCOMPARE(userCount(conn), 1);
    }

    void statementRefusedInATransactionRunsAgainAfterTheRollback()
    {
        addUser(conn, QStringLiteral("taken"));
        {
            Transaction tx(conn);
            QVERIFY(refused([&] { addUser(conn, QStringLiteral("taken")); }));
        }
        // The same kept statement, after the refused transaction was rolled back.
        addUser(conn, QStringLiteral("next"));
        {
            Transaction tx(conn);
            addUser(conn, QStringLiteral("third"));
            tx.commit();
        }
        QCOMPARE(userCount(conn), 3);
    }

    void lostConnectionForgetsTheKeptStatements()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("a lost server connection is a shared-server matter");
        addUser(conn, QStringLiteral("a"));
        QVERIFY(conn.preparedCount() > 0);
        const QVariant pid = conn.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        other.open(db->backend(), test::pgServerSettings(QStringLiteral("postgres")), QString(),
            DbConn::OpenMode::AllowEmpty);
        other.exec(QStringLiteral("SELECT pg_terminate_backend(?)"), { pid });
        // Reading again after the loss makes the connection anew; the statement kept on the
        // old session is prepared again on the new one.
        QCOMPARE(userCount(conn), 1);
        QCOMPARE(conn.preparedCount(), 0);
        addUser(conn, QStringLiteral("b"));
        QCOMPARE(userCount(conn), 2);
        QCOMPARE(preparedOnServer(conn), 1);
    }

    void changeOfStructureForgetsTheKeptStatements()
    {
        const QString all = QStringLiteral("SELECT * FROM Demo WHERE Id = ?");
        conn.exec(QStringLiteral("CREATE TABLE Demo (Id INTEGER PRIMARY KEY, A INTEGER)"));
        conn.exec(QStringLiteral("INSERT INTO Demo (Id, A) VALUES (?, ?)"), { 1, 10 });
        int columns = 0;
        conn.read(all, { 1 }, [&](QSqlQuery &q) { columns = q.record().count(); });
        QCOMPARE(columns, 2);
        conn.exec(QStringLiteral("ALTER TABLE Demo ADD COLUMN B INTEGER"));
        QVariant b;
        conn.read(all, { 1 }, [&](QSqlQuery &q) {
            columns = q.record().count();
            QVERIFY(q.next());
            b = q.value(2);
        });
        QCOMPARE(columns, 3);
        QVERIFY(b.isNull());
        conn.exec(QStringLiteral("DROP TABLE Demo"));
    }

    void aReadInsideTheSameReadGetsItsOwnQuery()
    {
        for (const char *name : { "a", "b", "c" })
            addUser(conn, QLatin1String(name));
        const QString byName = QStringLiteral("SELECT UserName FROM Users WHERE UserName >= ? "
                                              "ORDER BY UserName");
        QStringList pairs;
        // Whole results: a server's row-by-row read cannot run another query in between.
        conn.read(
            byName, { QStringLiteral("a") },
            [&](QSqlQuery &outer) {
                while (outer.next()) {
                    const QString first = outer.value(0).toString();
                    conn.read(
                        byName, { first },
                        [&](QSqlQuery &inner) {
                            while (inner.next())
                                pairs << first + inner.value(0).toString();
                        },
                        false);
                }
            },
            false);
        QCOMPARE(pairs,
            QStringList({ QStringLiteral("aa"), QStringLiteral("ab"), QStringLiteral("ac"),
                QStringLiteral("bb"), QStringLiteral("bc"), QStringLiteral("cc") }));
        // The inner reads had a query of their own, freed after each.
        QCOMPARE(conn.preparedCount(), 2);
    }

    // A row set reads the engine's or the server's rows itself; every cell must be what the
    // driver gives: the same value of the same kind, NULL where the driver reads NULL.
    void rowSetHoldsWhatTheDriverReads()
    {
        test::Seed seed(conn);
        const QString dep = seed.department(QStringLiteral("总部"));
        seed.employee(dep, QStringLiteral("001"), QStringLiteral("张三"),
            { { QStringLiteral("Salary"), 1234.5 }, { QStringLiteral("State"), 2 },
                { QStringLiteral("HireDate"), QDate(2006, 3, 7) },
                { QStringLiteral("Photo"), QByteArray("GIF89a\0\x01", 8) } });
        seed.employee(dep, QStringLiteral("002"), QStringLiteral("李四"),
            { { QStringLiteral("Salary"), -0.25 } });
        seed.employee(dep, QStringLiteral("003"), QStringLiteral("张三"));
        const QString sql = QStringLiteral(
            "SELECT e.*, d.DepName, (SELECT COUNT(*) FROM Employees x WHERE x.DepId = e.DepId) "
            "AS n, e.Salary * 2 AS twice, CASE WHEN e.BadgeID = '001' THEN NULL ELSE 7 END AS "
            "maybe FROM Employees e JOIN Departments d ON d.DepId = e.DepId WHERE e.DepId = ? "
            "ORDER BY e.BadgeID");
        RowSet rows;
        rows.open(conn, sql, { dep });
        QSqlQuery q = conn.run(sql, { dep }, false);
        int row = 0;
        while (q.next()) {
            QVERIFY(row < rows.count());
            for (int c = 0; c < rows.columnCount(); ++c) {
                const QVariant ours = rows.value(row, c);
                const QVariant driver = q.value(c);
                const QByteArray where = rows.columns().at(c).toUtf8() + " of row "
                    + QByteArray::number(row) + ": " + ours.toString().toUtf8() + " / "
                    + driver.toString().toUtf8();
                QVERIFY2(ours.isNull() == driver.isNull(), where.constData());
                // (A NULL carries the column's kind, which an expression's column on the
                // embedded engine takes from its rows, so only values are compared by kind.)
                if (ours.isNull())
                    continue;
                QVERIFY2(ours.metaType() == driver.metaType(), where.constData());
                QVERIFY2(ours == driver, where.constData());
            }
            ++row;
        }
        QCOMPARE(row, 3);
        QCOMPARE(rows.count(), 3);
    }

    void rowsAreReadFromTheEnginesOwnHandles()
    {
        // The row set and the row stream read from the engine behind the driver; a driver
        // that names its handles otherwise would quietly send every value through the
        // driver's slower reading.
        test::Seed seed(conn);
        seed.employee(seed.department(QStringLiteral("总部")), QStringLiteral("001"),
            QStringLiteral("张三"));
        const QString sql = QStringLiteral("SELECT EmpId, BadgeID FROM Employees");
        for (const bool forwardOnly : { false, true }) {
            bool reached = false;
            conn.read(
                sql, {},
                [&](QSqlQuery &q) {
                    if (conn.backend() == Backend::Sqlite) {
                        reached = embeddedStatement(q) != nullptr;
                    } else {
                        QVERIFY(q.next());
                        const PGresult *res = serverResult(q);
                        reached = res && PQntuples(res) >= 1;
                        // Read row by row, the server's rows come one to a result.
                        if (res && forwardOnly)
                            QCOMPARE(PQresultStatus(res), PGRES_SINGLE_TUPLE);
                    }
                },
                forwardOnly);
            QVERIFY2(reached, forwardOnly ? "forward only" : "whole result");
        }
    }

    void aReadStoppedHalfWayHoldsNothingOpen()
    {
        for (const char *name : { "a", "b", "c" })
            addUser(conn, QLatin1String(name));
        const QString names = QStringLiteral("SELECT UserName FROM Users WHERE UserName <> ?");
        conn.read(names, { QStringLiteral("x") }, [&](QSqlQuery &q) { QVERIFY(q.next()); });
        // Another desk writes; this connection's next read, by another statement, sees it:
        // the read stopped half-way kept no view of the database open.
        other.open(db->backend(), db->settings(), db->programDir());
        addUser(other, QStringLiteral("d"));
        QCOMPARE(userCount(conn), 4);
        int seen = 0;
        conn.read(names, { QStringLiteral("x") }, [&](QSqlQuery &q) {
            while (q.next())
                ++seen;
        });
        QCOMPARE(seen, 4);
    }
};

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
