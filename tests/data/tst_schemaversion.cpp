#include "Demo.h"
#include "core/Const.h"
#include "core/LoginLookup.h"
#include "data/Backup.h"
#include "data/ChangeLog.h"
#include "data/DbConn.h"
#include "data/Departments.h"
#include "data/Error.h"
#include "data/LogChain.h"
#include "data/LoginFailures.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/TableRecord.h"
#include "data/UpdatableRowSet.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

// The structure version: recorded in new databases, an older one brought up to date without
// losing a row, and the program refusing any other.
class TestSchemaVersion : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;

    // Every row of every register table, as text, in key order.
    QStringList allRows()
    {
        QStringList out;
        for (const TableDef &t : Schema::tables()) {
            QSqlQuery q = conn.run(
                QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                    .arg(QLatin1String(t.name), QLatin1String(Schema::keyColumn(t).name)));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                out << QLatin1String(t.name) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // A database made by the register's first structure, filled with the demo organisation.
    void makeFirstVersion()
    {
        db = std::make_unique<TestDatabase>(conn, false);
        Transaction tx(conn);
        for (const QString &stmt : Schema::createStatements(conn, 1))
            conn.exec(stmt);
        tx.commit();
        fillDemo(conn, QDate(2026, 3, 1), QStringLiteral("pass"));
    }

    // A database of the second structure, whose change log kept no names, with the entries
    // of employee 007 赵六: added with a family member, then deleted (the register no longer
    // has them).
    void makeSecondVersionWithDeletedEmployee()
    {
        db = std::make_unique<TestDatabase>(conn, false);
        Transaction tx(conn);
        for (const QString &stmt : Schema::createStatements(conn, 2))
            conn.exec(stmt);
        const QString emp = Seed::id(70);
        const QVariant none(QMetaType(QMetaType::QString));
        const QList<QVariantList> entries {
            { "2026-01-05 09:00:00.000", "clerk", "Employees", emp, emp, "新增", "BadgeID", none,
                "007" },
            { "2026-01-05 09:00:00.000", "clerk", "Employees", emp, emp, "新增", "EmpName", none,
                "赵六" },
            { "2026-01-05 09:01:00.000", "clerk", "Family", Seed::id(71), emp, "新增", "Name",
                none, "赵大" },
            { "2026-02-01 10:00:00.000", "boss", "Employees", emp, emp, "删除", "BadgeID", "007",
                none },
            { "2026-02-01 10:00:00.000", "boss", "Employees", emp, emp, "删除", "EmpName", "赵六",
                none },
        };
        for (const QVariantList &e : entries)
            conn.exec(QStringLiteral("INSERT INTO ChangeLog (ChangeTime, UserName, TableName, "
                                     "RecordKey, EmpId, Action, ColumnName, OldValue, NewValue) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                e);
        tx.commit();
    }

    // The entries the log lists for `employee`: "user table badge name action column".
    QStringList logOf(const QString &employee)
    {
        ChangeLog::Filter f;
        f.employee = employee;
        RowSet rows;
        ChangeLog::list(conn, f, rows, 100);
        QStringList out;
        for (int i = 0; i < rows.count(); ++i) {
            QStringList cells;
            for (const char *c : { "用户", "数据表", "工号", "姓名", "操作", "字段" })
                cells << rows.value(i, QString::fromUtf8(c)).toString();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }

    const QStringList deletedEmployeeLog { "boss Employees 007 赵六 删除 EmpName",
        "boss Employees 007 赵六 删除 BadgeID", "clerk Family 007 赵六 新增 Name",
        "clerk Employees 007 赵六 新增 EmpName", "clerk Employees 007 赵六 新增 BadgeID" };

    QString refusal()
    {
        try {
            conn.open(db->backend(), db->settings(), db->programDir());
        } catch (const RefusedDatabase &e) {
            return e.text();
        }
        return QStringLiteral("opened");
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void cleanup() { db.reset(); }

    void newDatabaseHasTheCurrentVersion()
    {
        db = std::make_unique<TestDatabase>(conn);
        QCOMPARE(Schema::version(conn), 8);
        QCOMPARE(Schema::upgrade(conn), 8);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SchemaVersion")).toInt(), 1);
        conn.close();
        db->reopen();
        conn.open(db->backend(), db->settings(), db->programDir());
        QVERIFY(conn.isOpen());
    }

    void olderDatabaseIsRefusedThenUpgradedKeepingEveryRow()
    {
        makeFirstVersion();
        QCOMPARE(Schema::version(conn), 1);
        const QStringList before = allRows();
        QVERIFY(before.size() > 100);
        conn.close();
        QCOMPARE(refusal(),
            QStringLiteral("数据库的结构版本为 1，比本程序使用的版本 8 旧，程序不能使用它。"
                           "请先由管理员运行“tessaline-db upgrade”升级数据库（数据不会丢失）。"));
        QVERIFY(!conn.isOpen());

        db->reopen();
        QCOMPARE(Schema::upgrade(conn), 1);
        QCOMPARE(Schema::version(conn), 8);
        QCOMPARE(allRows(), before);
        conn.close();
        conn.open(db->backend(), db->settings(), db->programDir());
        // The upgraded database logs like a new one.
        const QVariant user = conn.scalar(QStringLiteral("SELECT MIN(UserName) FROM Users"));
        TableRecord r
            = TableRecord::byKey(conn, QStringLiteral("Users"), QStringLiteral("UserName"), user);
        r.setValue(QStringLiteral("UserPwd"), QStringLiteral("x"));
        QVERIFY(r.save());
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt(), 1);
    }

    // The demo database made by the setup tool of the previous version, as a clerk's office
    // has it: refused as it is, then upgraded with every row kept.
    void demoFileOfThePreviousVersionIsUpgraded()
    {
        if (test::backendUnderTest() != Backend::Sqlite)
            QSKIP("an embedded database file");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("demo-v1.db"));
        QVERIFY(QFile::copy(QStringLiteral(TESS_DEMO_V1), file));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const ConnSettings settings { QStringLiteral("local"), file, QStringLiteral("sa"), {} };
        try {
            conn.open(Backend::Sqlite, settings, dir.path());
            QFAIL("the previous version's database was opened");
        } catch (const RefusedDatabase &e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("数据库的结构版本为 1，")),
                qPrintable(e.text()));
        }
        conn.open(Backend::Sqlite, settings, dir.path(), DbConn::OpenMode::AllowEmpty);
        QCOMPARE(Schema::version(conn), 1);
        const QStringList before = allRows();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt(), 50);
        QCOMPARE(Schema::upgrade(conn), 1);
        QCOMPARE(allRows(), before);
        conn.close();
        conn.open(Backend::Sqlite, settings, dir.path());
        QCOMPARE(Schema::version(conn), 8);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt(), 0);
        conn.close();
    }

    // Entries written before the log kept the employees' names, of an employee deleted before
    // the upgrade, are found by the badge and the name the log holds, and show them.
    void upgradeKeepsEntriesOfDeletedEmployeesFindable()
    {
        makeSecondVersionWithDeletedEmployee();
        QCOMPARE(Schema::version(conn), 2);
        QCOMPARE(Schema::upgrade(conn), 2);
        QCOMPARE(Schema::version(conn), Schema::kVersion);
        QCOMPARE(logOf(QStringLiteral("007")), deletedEmployeeLog);
        QCOMPARE(logOf(QStringLiteral("赵六")), deletedEmployeeLog);
        QCOMPARE(logOf(QStringLiteral("赵大")), QStringList());
        // The entries there before were chained by the upgrade; the log refuses changes again.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE EntryHash IS NULL"))
                     .toInt(),
            0);
        QVERIFY(LogChain::verify(conn).whole);
        QVERIFY_THROWS_EXCEPTION(
            DbError, conn.exec(QStringLiteral("UPDATE ChangeLog SET EntryHash = NULL")));
        // New entries keep the names themselves.
        Seed(conn).employee(QStringLiteral("0"), QStringLiteral("008"), QStringLiteral("钱七"),
            {}, Seed::id(72));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE "
                                            "BadgeID = '008' AND EmpName = '钱七'"))
                     .toInt(),
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE EmpId = ?"),
                    { Seed::id(72) })
                .toInt());
    }

    // A backup of the second structure (the log without names) replaces a database of this
    // one, log included, on both backends, and comes back upgraded.
    void backupOfTheSecondVersionRestoresOverTheLog()
    {
        makeSecondVersionWithDeletedEmployee();
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("second.bak"));
        QCOMPARE(Backup::write(conn, backup).schemaVersion, 2);
        QCOMPARE(Schema::upgrade(conn), 2);
        Seed(conn).department(QStringLiteral("恢复前"), QStringLiteral("0"), {}, Seed::id(73));
        conn.close();
        Backup::restore(Backup::locationOf(db->backend(), db->settings(), db->programDir()), backup);
        db->reopen(); // refuses a database of another structure
        QCOMPARE(Schema::version(conn), Schema::kVersion);
        // The backup's five entries, and the restore's own after them.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt(), 6);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT Action FROM ChangeLog WHERE ID = "
                                            "(SELECT MAX(ID) FROM ChangeLog)"))
                     .toString(),
            QStringLiteral("恢复备份"));
        QCOMPARE(logOf(QStringLiteral("007")), deletedEmployeeLog);
        const LogChain::Verdict chain = LogChain::verify(conn);
        QVERIFY2(chain.whole, qPrintable(chain.text));
        QCOMPARE(chain.entries, qint64(6));
    }

    // The fourth structure gains the accounts' failed logins; its rows and log stay.
    void fourthVersionGainsTheLoginFailures()
    {
        db = std::make_unique<TestDatabase>(conn, false);
        {
            Transaction tx(conn);
            for (const QString &stmt : Schema::createStatements(conn, 4))
                conn.exec(stmt);
            tx.commit();
        }
        fillDemo(conn, QDate(2026, 3, 1), QStringLiteral("pass"));
        QCOMPARE(Schema::version(conn), 4);
        const QStringList before = allRows();
        const int entries = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt();
        QCOMPARE(Schema::upgrade(conn), 4);
        QCOMPARE(Schema::version(conn), Schema::kVersion);
        QCOMPARE(allRows(), before);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt(), entries);
        conn.close();
        conn.open(db->backend(), db->settings(), db->programDir());
        const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
        LoginFailures::recordFailure(conn,
            { QStringLiteral("admin"), QStringLiteral("Admin"), QStringLiteral("密码错误"),
                QStringLiteral("desk"), QStringLiteral("li") },
            now);
        QCOMPARE(LoginFailures::state(conn, QStringLiteral("Admin")).failures, 1);
    }

    // The columns of an index, in order, lower case, as the database itself reports them.
    QString indexColumns(const QString &index)
    {
        const QString sql = db->backend() == Backend::Sqlite
            ? QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM "
                             "pragma_index_info(?) ORDER BY seqno)")
            : QStringLiteral("SELECT string_agg(a.attname, ',' ORDER BY k.n) FROM pg_index i "
                             "INNER JOIN pg_class c ON c.oid = i.indexrelid "
                             "CROSS JOIN unnest(i.indkey) WITH ORDINALITY k(attnum, n) "
                             "INNER JOIN pg_attribute a ON a.attrelid = i.indrelid "
                             "AND a.attnum = k.attnum WHERE c.relname = lower(?)");
        return conn.scalar(sql, { index }).toString().toLower();
    }

    // The fifth structure's event date indexes come to hold the employee too, its department index
    // the salary; rows and log stay, and the upgraded database has the same indexes as a new one.
    void fifthVersionGainsTheIndexesOfANewDatabase()
    {
        const QList<QPair<QString, QString>> expected {
            { QStringLiteral("IX_Employees_Dep"), QStringLiteral("depid,state,badgeid,salary") },
            { QStringLiteral("IX_DepTrans_Date"), QStringLiteral("transdate,empid") },
            { QStringLiteral("IX_Evaluation_Date"), QStringLiteral("evadate,empid") },
            { QStringLiteral("IX_Prize_Date"), QStringLiteral("pdate,empid") },
        };
        db = std::make_unique<TestDatabase>(conn);
        for (const auto &[index, columns] : expected)
            QCOMPARE(indexColumns(index), columns);
        db.reset();

        db = std::make_unique<TestDatabase>(conn, false);
        {
            Transaction tx(conn);
            for (const QString &stmt : Schema::createStatements(conn, 5))
                conn.exec(stmt);
            tx.commit();
        }
        fillDemo(conn, QDate(2026, 3, 1), QStringLiteral("pass"));
        QCOMPARE(Schema::version(conn), 5);
        QCOMPARE(indexColumns(QStringLiteral("IX_Prize_Date")), QStringLiteral("pdate"));
        const QStringList before = allRows();
        const int entries = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt();
        QCOMPARE(Schema::upgrade(conn), 5);
        QCOMPARE(Schema::version(conn), 8);
        for (const auto &[index, columns] : expected)
            QCOMPARE(indexColumns(index), columns);
        QCOMPARE(allRows(), before);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt(), entries);
        const LogChain::Verdict chain = LogChain::verify(conn);
        QVERIFY2(chain.whole, qPrintable(chain.text));
        conn.close();
        conn.open(db->backend(), db->settings(), db->programDir());
        QVERIFY(conn.isOpen());
    }

    // The names of the change log's indexes, in order, lower case, each with its columns or
    // expression and its condition as the database reports them.
    QStringList logIndexes()
    {
        const QString sql = db->backend() == Backend::Sqlite
            ? QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                             "AND tbl_name = 'ChangeLog' AND sql IS NOT NULL ORDER BY name")
            : QStringLiteral("SELECT indexname, indexdef FROM pg_indexes "
                             "WHERE tablename = 'changelog' AND schemaname = current_schema() "
                             "ORDER BY indexname");
        QStringList out;
        QSqlQuery q = conn.run(sql);
        while (q.next())
            out << q.value(0).toString().toLower() + QLatin1Char(' ')
                    + q.value(1).toString().section(QLatin1Char(' '), 3).toLower();
        return out;
    }

    // The seventh structure's register and log, with a badge and name changed and an employee
    // deleted, come up to this one with every row and entry kept and the log's indexes as a
    // new database has them; every badge and name an entry kept finds its employee's entries.
    void seventhVersionFindsEmployeesThroughTheirNameEntries()
    {
        db = std::make_unique<TestDatabase>(conn);
        const QStringList fresh = logIndexes();
        QVERIFY(!fresh.join(QLatin1Char(' ')).contains(QStringLiteral("ix_changelog_badge")));
        db.reset();

        db = std::make_unique<TestDatabase>(conn, false);
        {
            Transaction tx(conn);
            for (const QString &stmt : Schema::createStatements(conn, 7))
                conn.exec(stmt);
            tx.commit();
        }
        QCOMPARE(Schema::version(conn), 7);
        QVERIFY(logIndexes().join(QLatin1Char(' ')).contains(QStringLiteral("ix_changelog_badge")));
        conn.setActingUser(QStringLiteral("clerk"));
        Seed seed(conn);
        const QString dep = seed.department(QStringLiteral("总部"));
        const QString renamed = seed.employee(dep, QStringLiteral("A01"), QStringLiteral("甲"));
        seed.family(renamed, QStringLiteral("甲父"));
        const QString gone = seed.employee(dep, QStringLiteral("B01"), QStringLiteral("丙"));
        seed.family(gone, QStringLiteral("丙母"));
        TableRecord r = TableRecord::byKey(
            conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), renamed);
        r.setValue(QStringLiteral("BadgeID"), QStringLiteral("A02"));
        r.setValue(QStringLiteral("EmpName"), QStringLiteral("乙"));
        QVERIFY(r.save());
        seed.family(renamed, QStringLiteral("乙母"));
        {
            Transaction tx(conn);
            TableRecord family = TableRecord::byKey(conn, QStringLiteral("Family"),
                QStringLiteral("EmpId"), gone);
            QVERIFY(family.remove());
            TableRecord emp = TableRecord::byKey(
                conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), gone);
            QVERIFY(emp.remove());
            tx.commit();
        }
        // What each search lists before the upgrade, found then through each entry's own badge
        // and name.
        const QStringList searches { QStringLiteral("A01"), QStringLiteral("a01"),
            QStringLiteral("甲"), QStringLiteral("A02"), QStringLiteral("乙"),
            QStringLiteral("B01"), QStringLiteral("b01"), QStringLiteral("丙"),
            QStringLiteral("甲父"), QStringLiteral("C01") };
        QList<QStringList> before;
        for (const QString &s : searches)
            before << logOf(s);
        // Each badge and name of one employee lists all of its entries, in any letter case.
        for (int i : { 1, 2, 3, 4 })
            QCOMPARE(before.at(i), before.at(0));
        for (int i : { 6, 7 })
            QCOMPARE(before.at(i), before.at(5));
        QVERIFY(!before.at(0).filter(QStringLiteral("Family A01 甲 新增")).isEmpty());
        QVERIFY(!before.at(0).filter(QStringLiteral("Family A02 乙 新增")).isEmpty());
        QCOMPARE(before.at(0).filter(QStringLiteral("Employees A02 乙 修改")).size(), 2);
        QVERIFY(before.at(5).filter(QStringLiteral("Family B01 丙 删除")).size() > 0);
        QCOMPARE(before.at(5).filter(QStringLiteral("Employees B01 丙 删除 BadgeID")).size(), 1);
        QVERIFY(before.at(8).isEmpty());
        QVERIFY(before.at(9).isEmpty());
        const QStringList rows = allRows();
        QSqlQuery all = conn.run(QStringLiteral("SELECT * FROM ChangeLog ORDER BY ID"));
        QStringList entries;
        while (all.next()) {
            QStringList cells;
            for (int i = 0; i < all.record().count(); ++i)
                cells << all.value(i).toString();
            entries << cells.join(QLatin1Char('|'));
        }

        QCOMPARE(Schema::upgrade(conn), 7);
        QCOMPARE(Schema::version(conn), 8);
        QCOMPARE(logIndexes(), fresh);
        QCOMPARE(allRows(), rows);
        all = conn.run(QStringLiteral("SELECT * FROM ChangeLog ORDER BY ID"));
        QStringList after;
        while (all.next()) {
            QStringList cells;
            for (int i = 0; i < all.record().count(); ++i)
                cells << all.value(i).toString();
            after << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(after, entries);
        QVERIFY(LogChain::verify(conn).whole);
        for (int i = 0; i < searches.size(); ++i)
            QCOMPARE(logOf(searches.at(i)), before.at(i));
    }

    void newerDatabaseIsRefused()
    {
        db = std::make_unique<TestDatabase>(conn);
        conn.exec(QStringLiteral("UPDATE SchemaVersion SET Version = 9"));
        QCOMPARE(Schema::version(conn), 9);
        QVERIFY_THROWS_EXCEPTION(Error, Schema::upgrade(conn));
        conn.close();
        QCOMPARE(refusal(),
            QStringLiteral("数据库的结构版本为 9，比本程序（版本 8）新，程序不能使用它。"
                           "请使用新版本的程序。"));
    }
};

QTEST_MAIN(TestSchemaVersion)

#include "tst_schemaversion.moc"
