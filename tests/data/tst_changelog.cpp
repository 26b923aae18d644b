#include "core/Const.h"
#include "core/LoginLookup.h"
#include "data/ChangeLog.h"
#include "data/ConflictError.h"
#include "data/DbConn.h"
#include "data/Departments.h"
#include "data/Dialect.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "data/LogChain.h"
#include "data/Schema.h"
#include "data/TableRecord.h"
#include "data/UpdatableRowSet.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

// Sales(1)
//   Lee(emp 10, badge 001, salary 5000)
class TestChangeLog : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;
    QVariant mark;

    // The entries written since init() (or the last mark), oldest first, one line each:
    // "action table key emp column: old -> new", NULL shown as "-".
    QStringList entries(DbConn *on = nullptr)
    {
        DbConn &c = on ? *on : conn;
        QStringList out;
        QSqlQuery q = c.run(QStringLiteral("SELECT Action, TableName, RecordKey, EmpId, "
                                           "ColumnName, OldValue, NewValue FROM ChangeLog "
                                           "WHERE ID > ? ORDER BY ID"),
            { mark });
        const auto shown
            = [](const QVariant &v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
        while (q.next()) {
            out << QStringLiteral("%1 %2 %3 %4 %5: %6 -> %7")
                       .arg(q.value(0).toString(), q.value(1).toString(), shown(q.value(2)),
                           shown(q.value(3)), q.value(4).toString(), shown(q.value(5)),
                           shown(q.value(6)));
        }
        return out;
    }
    void markNow()
    {
        mark = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM ChangeLog"));
    }
    QString emp() const { return Seed::id(10); }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        db = std::make_unique<TestDatabase>(conn);
        Seed seed(conn);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, Seed::id(1));
        seed.employee(Seed::id(1), QStringLiteral("001"), QStringLiteral("Lee"),
            { { QStringLiteral("Salary"), 5000 } }, emp());
        conn.setActingUser(QStringLiteral("clerk"));
        markNow();
    }
    void cleanup()
    {
        conn.setActingUser(QString());
        db.reset();
    }

    // Only columns whose value changed are logged, with what byKey() read as the old value;
    // a value typed as text that equals the stored number, and empty text over NULL, are no
    // change.
    void updateLogsTheChangedColumnsOnly()
    {
        TableRecord r
            = TableRecord::byKey(conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), emp());
        r.setValue(QStringLiteral("EmpName"), QStringLiteral("Li"));
        r.setValue(QStringLiteral("Salary"), QStringLiteral("5000"));
        r.setValue(QStringLiteral("Mobile"), QStringLiteral("139"));
        r.setValue(QStringLiteral("Photo"), QVariant());
        QVERIFY(r.save());
        QCOMPARE(entries(),
            QStringList({ "修改 Employees " + emp() + " " + emp() + " EmpName: Lee -> Li",
                "修改 Employees " + emp() + " " + emp() + " Mobile: - -> 139" }));
        const QVariant user
            = conn.scalar(QStringLiteral("SELECT UserName FROM ChangeLog WHERE ID > ?"), { mark });
        QCOMPARE(user.toString(), QStringLiteral("clerk"));
        // The time is UTC, to the millisecond.
        const QString time
            = conn.scalar(QStringLiteral("SELECT MAX(ChangeTime) FROM ChangeLog")).toString();
        QDateTime at = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        at.setTimeSpec(Qt::UTC);
        QVERIFY2(qAbs(at.secsTo(QDateTime::currentDateTimeUtc())) < 60, qPrintable(time));

        // The same object saved again compares with what it wrote the first time.
        markNow();
        r.setValue(QStringLiteral("EmpName"), QStringLiteral("Li"));
        r.setValue(QStringLiteral("Salary"), 5200.5);
        QVERIFY(r.save());
        QCOMPARE(entries(),
            QStringList({ "修改 Employees " + emp() + " " + emp() + " Salary: 5000 -> 5200.5" }));

        markNow();
        r.setValue(QStringLiteral("Salary"), QStringLiteral("5200.50"));
        QVERIFY(r.save());
        QCOMPARE(entries(), QStringList());
    }

    // Rows of a grid are updated by key without being read: their old values and employee are
    // read inside the save's transaction. Inserts log every column with a value, deletes every
    // value the row held.
    void rowSetInsertUpdateAndDelete()
    {
        UpdatableRowSet rs;
        rs.open(conn, QStringLiteral("Family"), QStringLiteral("EmpId"), emp());
        rs.insertRow(
            { { QStringLiteral("EmpId"), emp() }, { QStringLiteral("Name"), QStringLiteral("Mei") },
                { QStringLiteral("Age"), 30 }, { QStringLiteral("Sex"), QStringLiteral("") } });
        const QString id = rs.value(QStringLiteral("ID")).toString();
        QCOMPARE(entries(),
            QStringList({ "新增 Family " + id + " " + emp() + " EmpId: - -> " + emp(),
                "新增 Family " + id + " " + emp() + " Name: - -> Mei",
                "新增 Family " + id + " " + emp() + " Age: - -> 30",
                "新增 Family " + id + " " + emp() + " ID: - -> " + id }));

        markNow();
        QVERIFY(rs.updateCurrent({ { QStringLiteral("Age"), QStringLiteral("31") },
            { QStringLiteral("Name"), QStringLiteral("Mei") } }));
        QCOMPARE(entries(), QStringList({ "修改 Family " + id + " " + emp() + " Age: 30 -> 31" }));

        markNow();
        QVERIFY(rs.deleteCurrent());
        QCOMPARE(entries(),
            QStringList({ "删除 Family " + id + " " + emp() + " ID: " + id + " -> -",
                "删除 Family " + id + " " + emp() + " EmpId: " + emp() + " -> -",
                "删除 Family " + id + " " + emp() + " Name: Mei -> -",
                "删除 Family " + id + " " + emp() + " Age: 31 -> -" }));

        // A row another desk deleted meanwhile writes nothing and logs nothing.
        markNow();
        TableRecord gone = TableRecord::forKey(conn, QStringLiteral("Family"), id);
        gone.setValue(QStringLiteral("Age"), 40);
        QVERIFY(!gone.save());
        QVERIFY(!gone.remove());
        QCOMPARE(entries(), QStringList());
    }

    // Passwords are never logged, only that they were set or changed; pictures by size and
    // digest.
    void passwordsAndPhotos()
    {
        TableRecord u = TableRecord::newRow(conn, QStringLiteral("Users"));
        u.setValues({ { QStringLiteral("UserName"), QStringLiteral("li") },
            { QStringLiteral("UserPwd"), QStringLiteral("secret-hash") },
            { QStringLiteral("EmpId"), emp() } });
        QVERIFY(u.save());
        TableRecord again = TableRecord::byKey(
            conn, QStringLiteral("Users"), QStringLiteral("UserName"), QStringLiteral("li"));
        again.setValue(QStringLiteral("UserPwd"), QStringLiteral("other-hash"));
        QVERIFY(again.save());
        QVERIFY(again.remove());
        QCOMPARE(entries(),
            QStringList({ "新增 Users li " + emp() + " UserName: - -> li",
                "新增 Users li " + emp() + " UserPwd: - -> （已设置）",
                "新增 Users li " + emp() + " EmpId: - -> " + emp(),
                "修改 Users li " + emp() + " UserPwd: - -> （已更改）",
                "删除 Users li " + emp() + " UserName: li -> -",
                "删除 Users li " + emp() + " EmpId: " + emp() + " -> -" }));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE OldValue LIKE "
                                            "'%hash%' OR NewValue LIKE '%hash%'"))
                     .toInt(),
            0);

        markNow();
        TableRecord e = TableRecord::forKey(conn, QStringLiteral("Employees"), emp());
        e.setValue(QStringLiteral("Photo"), QByteArray("abc"));
        QVERIFY(e.save());
        QCOMPARE(entries(),
            QStringList({ "修改 Employees " + emp() + " " + emp()
                + " Photo: - -> 3 字节，SHA-256 "
                  "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" }));
    }

    // The login's upgrade of a plain password is the user's own change.
    void loginPasswordUpgradeIsLoggedAsTheUser()
    {
        Seed(conn).user(QStringLiteral("Wang"), QStringLiteral("plain"));
        markNow();
        conn.setActingUser(QString());
        QString why;
        QVERIFY(upgradeLegacyPassword(conn, QStringLiteral("Wang"), QStringLiteral("plain"), &why));
        QCOMPARE(entries(), QStringList({ "修改 Users Wang - UserPwd: - -> （已更改）" }));
        QCOMPARE(
            conn.scalar(QStringLiteral("SELECT UserName FROM ChangeLog WHERE ID > ?"), { mark })
                .toString(),
            QStringLiteral("Wang"));
    }

    // A write whose entry cannot be written is not made, whether the save opened the
    // transaction or the caller did.
    void writeWhoseEntryFailsIsNotMade()
    {
        // The table the entries go to first: on a server the pending entries'.
        conn.exec(conn.dialect().dropTable(QStringLiteral("ChangeLog")));
        if (conn.dialect().backend() == Backend::PostgreSql)
            conn.exec(conn.dialect().dropTable(QStringLiteral("ChangeLogPending")));
        TableRecord r = TableRecord::forKey(conn, QStringLiteral("Employees"), emp());
        r.setValue(QStringLiteral("EmpName"), QStringLiteral("Gone"));
        QVERIFY_THROWS_EXCEPTION(DbError, r.save());
        QVERIFY(!conn.inTransaction());
        // A row read whole, whose entries go with the write itself.
        TableRecord read
            = TableRecord::byKey(conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), emp());
        read.setValue(QStringLiteral("EmpName"), QStringLiteral("Gone"));
        QVERIFY_THROWS_EXCEPTION(DbError, read.save());
        QVERIFY(!conn.inTransaction());
        TableRecord n = TableRecord::newRow(conn, QStringLiteral("Departments"));
        n.setValues({ { QStringLiteral("DepName"), QStringLiteral("New") },
            { QStringLiteral("UpperId"), QStringLiteral("0") } });
        QVERIFY_THROWS_EXCEPTION(DbError, n.save());
        QCOMPARE(Departments::remove(conn, Seed::id(1)), Departments::Removal::HasEmployees);
        {
            Transaction tx(conn);
            QVERIFY_THROWS_EXCEPTION(DbError,
                TableRecord::removeWhere(
                    conn, QStringLiteral("Employees"), QStringLiteral("EmpId = ?"), { emp() }));
        }
        QCOMPARE(
            conn.scalar(QStringLiteral("SELECT EmpName FROM Employees WHERE EmpId = ?"), { emp() })
                .toString(),
            QStringLiteral("Lee"));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 1);
    }

    // A save refused inside a caller's transaction (another desk changed the row, or deleted
    // it) leaves no entry for the caller to commit with its other writes; what the caller
    // wrote is logged, and the chain stays whole.
    void refusedSaveInCallersTransactionLeavesNoEntry_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed meanwhile") << false;
        QTest::newRow("deleted meanwhile") << true;
    }
    void refusedSaveInCallersTransactionLeavesNoEntry()
    {
        QFETCH(bool, deleted);
        DbConn other(QStringLiteral("other desk"));
        other.open(db->backend(), db->settings(), db->programDir());
        TableRecord mine
            = TableRecord::byKey(conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), emp());
        if (deleted) {
            QVERIFY(Employees::remove(other, emp(), {}));
        } else {
            TableRecord theirs = TableRecord::byKey(
                other, QStringLiteral("Employees"), QStringLiteral("EmpId"), emp());
            theirs.setValue(QStringLiteral("Salary"), 7000);
            QVERIFY(theirs.save());
        }
        markNow();
        {
            Transaction tx(conn);
            TableRecord dep = TableRecord::newRow(conn, QStringLiteral("Departments"));
            dep.setValues({ { QStringLiteral("DepName"), QStringLiteral("East") },
                { QStringLiteral("UpperId"), QStringLiteral("0") } });
            QVERIFY(dep.save());
            mine.setValue(QStringLiteral("Salary"), 6000);
            mine.setValue(QStringLiteral("Memo1"), QStringLiteral("不该留下"));
            if (deleted)
                QVERIFY(!mine.save());
            else
                QVERIFY_THROWS_EXCEPTION(ConflictError, mine.save());
            tx.commit();
        }
        const QStringList written = entries();
        QCOMPARE(written.size(), 3); // the department's DepId, DepName and UpperId
        for (const QString &e : written)
            QVERIFY2(e.startsWith(QStringLiteral("新增 Departments")), qPrintable(e));
        if (!deleted) {
            QCOMPARE(conn.scalar(QStringLiteral("SELECT Salary FROM Employees WHERE EmpId = ?"),
                             { emp() })
                         .toDouble(),
                7000.0);
        }
        QVERIFY(LogChain::verify(conn).whole);
    }

    // The department delete decided by its own statement logs exactly the row it removed;
    // a refused delete logs nothing.
    void conditionalDepartmentDelete()
    {
        QCOMPARE(Departments::remove(conn, Seed::id(1)), Departments::Removal::HasEmployees);
        QCOMPARE(entries(), QStringList());
        QString east;
        QCOMPARE(Departments::add(conn,
                     { { QStringLiteral("DepName"), QStringLiteral("East") },
                         { QStringLiteral("Describes"), QStringLiteral("") } },
                     Seed::id(1), &east),
            Departments::Saved::Written);
        markNow();
        QCOMPARE(Departments::remove(conn, east), Departments::Removal::Deleted);
        QCOMPARE(entries(),
            QStringList({ "删除 Departments " + east + " - DepId: " + east + " -> -",
                "删除 Departments " + east + " - DepName: East -> -",
                "删除 Departments " + east + " - UpperId: " + Seed::id(1) + " -> -" }));
    }

    // Two desks change the same employee one after the other: each change is logged with the
    // value it replaced, in the order they were committed.
    void twoDesksChangingOneEmployee()
    {
        DbConn other(QStringLiteral("other desk"));
        other.open(db->backend(), db->settings(), db->programDir());
        TableRecord a = TableRecord::forKey(conn, QStringLiteral("Employees"), emp());
        a.setValue(QStringLiteral("Salary"), 6000);
        TableRecord b = TableRecord::forKey(other, QStringLiteral("Employees"), emp());
        b.setValue(QStringLiteral("Salary"), 7000);
        QVERIFY(b.save());
        QVERIFY(a.save());
        QCOMPARE(entries(),
            QStringList({ "修改 Employees " + emp() + " " + emp() + " Salary: 5000 -> 7000",
                "修改 Employees " + emp() + " " + emp() + " Salary: 7000 -> 6000" }));
    }

    // Desks saving at the same time, each on its own connection, with saves of several
    // entries and new rows of many, still make one unbroken chain of every entry.
    void desksSavingAtOnceKeepOneChain()
    {
        constexpr int kDesks = 4;
        constexpr int kSaves = 15;
        const ConnSettings settings = db->settings();
        const Backend backend = db->backend();
        const QString dir = db->programDir();
        std::atomic<int> failures { 0 };
        QString failure;
        std::mutex failureLock;
        std::vector<std::thread> desks;
        for (int d = 0; d < kDesks; ++d) {
            desks.emplace_back([&, d] {
                try {
                    DbConn desk(QStringLiteral("desk %1").arg(d));
                    desk.open(backend, settings, dir);
                    desk.setActingUser(QStringLiteral("desk%1").arg(d));
                    for (int i = 0; i < kSaves; ++i) {
                        TableRecord r = TableRecord::byKey(desk, QStringLiteral("Employees"),
                            QStringLiteral("EmpId"), emp());
                        r.setValue(QStringLiteral("Memo1"), QStringLiteral("第%1台第%2次").arg(d).arg(i));
                        r.setValue(QStringLiteral("Mobile"), QString::number(d * 100 + i));
                        try {
                            r.save();
                        } catch (const ConflictError &) {
                            // Another desk saved first: what a clerk would reload.
                        }
                        TableRecord n = TableRecord::newRow(desk, QStringLiteral("Employees"));
                        n.setValues({ { QStringLiteral("DepId"), Seed::id(1) },
                            { QStringLiteral("BadgeID"), QStringLiteral("D%1-%2").arg(d).arg(i) },
                            { QStringLiteral("EmpName"), QStringLiteral("员工 %1\t%2").arg(d).arg(i) },
                            { QStringLiteral("Salary"), 1000.25 + i },
                            { QStringLiteral("Memo1"), QStringLiteral("多行\n备注 \\ 𠀀") } });
                        n.save();
                    }
                } catch (const Error &e) {
                    const std::lock_guard<std::mutex> held(failureLock);
                    failure = e.text();
                    ++failures;
                }
            });
        }
        for (std::thread &t : desks)
            t.join();
        QVERIFY2(failures == 0, qPrintable(failure));
        const LogChain::Verdict v = LogChain::verify(conn);
        QVERIFY2(v.whole, qPrintable(v.text));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE Action = '新增' "
                                            "AND ColumnName = 'BadgeID' AND ID > ?"),
                     { mark })
                     .toInt(),
            kDesks * kSaves);
    }

    // On a server a desk whose transaction holds the log keeps no other desk waiting: their
    // entries are committed as pending and go onto the chain, in order and whole, at the next
    // look at the log.
    void aDeskHoldingTheLogKeepsNoOtherWaiting()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("on an embedded file every writer holds the whole file");
        const auto pending = [&] {
            return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLogPending")).toInt();
        };
        DbConn other(QStringLiteral("other desk"));
        other.open(db->backend(), db->settings(), db->programDir());
        other.setActingUser(QStringLiteral("other"));
        {
            Transaction open(conn);
            // A row not read first: its old values are read in the transaction, and its
            // entries go onto the chain at once, the log held to the commit.
            TableRecord r = TableRecord::forKey(conn, QStringLiteral("Employees"), emp());
            r.setValue(QStringLiteral("Memo1"), QStringLiteral("先开始，后提交"));
            QVERIFY(r.save());
            QCOMPARE(pending(), 0); // it went onto the chain itself

            TableRecord d = TableRecord::newRow(other, QStringLiteral("Departments"));
            d.setValues({ { QStringLiteral("DepName"), QStringLiteral("另一台") },
                { QStringLiteral("UpperId"), QStringLiteral("0") } });
            QVERIFY(d.save()); // returns while the first desk still holds the log
            QVERIFY(pending() > 0);
            open.commit();
        }
        const int waiting = pending(); // the other desk found the log held when it committed
        QVERIFY(waiting > 0);
        RowSet rows;
        ChangeLog::list(conn, {}, rows, 1);
        QCOMPARE(pending(), 0);
        // In the order the desks took the log: the first desk's entry, then the other's.
        const QStringList written = entries();
        QCOMPARE(written.size(), 1 + waiting);
        QVERIFY2(written.first().contains(QStringLiteral("先开始，后提交")), qPrintable(written.first()));
        for (int i = 1; i < written.size(); ++i)
            QVERIFY2(written.at(i).contains(QStringLiteral("Departments")), qPrintable(written.at(i)));
        const LogChain::Verdict v = LogChain::verify(conn);
        QVERIFY2(v.whole, qPrintable(v.text));
        // With no one holding the log, a desk's entries go onto the chain with its commit.
        TableRecord r = TableRecord::byKey(
            other, QStringLiteral("Employees"), QStringLiteral("EmpId"), emp());
        r.setValue(QStringLiteral("Memo1"), QStringLiteral("无人占用"));
        QVERIFY(r.save());
        QCOMPARE(pending(), 0);
        QVERIFY(LogChain::verify(conn).whole);
    }

    // Rows inserted many at once are logged exactly as the same rows saved one by one.
    void rowsInsertedAtOnceAreLoggedAsSavedOneByOne()
    {
        const auto rowsOf = [](const QString &prefix) {
            QVector<ColumnValues> rows;
            for (int i = 0; i < 120; ++i)
                rows.append({ { QStringLiteral("EmpId"), prefix + QStringLiteral("%1").arg(i, 19, 10, QChar(u'0')) },
                    { QStringLiteral("DepId"), Seed::id(1) },
                    { QStringLiteral("BadgeID"), prefix + QString::number(i) },
                    { QStringLiteral("EmpName"), QStringLiteral("名%1").arg(i) },
                    { QStringLiteral("Birth"), QDate(1980, 1 + i % 12, 1) },
                    { QStringLiteral("Salary"), i % 3 ? QVariant(2000.5 + i) : QVariant() },
                    { QStringLiteral("Memo1"), i % 2 ? QStringLiteral("备注") : QString() } });
            return rows;
        };
        // What an entry says, without its time, number and hash, and with the row's own prefix
        // taken out of its key and badge.
        const auto logged = [this](const QString &prefix) {
            QStringList out;
            QSqlQuery q = conn.run(QStringLiteral("SELECT UserName, TableName, RecordKey, EmpId, "
                                                  "Action, ColumnName, OldValue, NewValue, "
                                                  "BadgeID, EmpName FROM ChangeLog WHERE ID > ? "
                                                  "AND EmpId LIKE ? ORDER BY ID"),
                { mark, prefix + QStringLiteral("%") });
            while (q.next()) {
                QStringList line;
                for (int i = 0; i < 10; ++i)
                    line << (q.value(i).isNull() ? QStringLiteral("<NULL>") : q.value(i).toString());
                out << line.join(u'|').replace(prefix, QStringLiteral("*"));
            }
            return out;
        };
        {
            Transaction tx(conn);
            for (const ColumnValues &row : rowsOf(QStringLiteral("甲"))) {
                TableRecord r = TableRecord::newRow(conn, QStringLiteral("Employees"));
                r.setValues(row);
                r.save();
            }
            tx.commit();
        }
        TableRecord::insertAll(conn, QStringLiteral("Employees"), rowsOf(QStringLiteral("乙")));
        const QStringList one = logged(QStringLiteral("甲"));
        QVERIFY(one.size() > 500);
        QCOMPARE(logged(QStringLiteral("乙")), one);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt(), 241);
        QVERIFY(LogChain::verify(conn).whole);
    }

    // Entries are only ever added: the program has no way to write them as rows, and the
    // database refuses to change or delete them.
    void entriesCannotBeChangedOrDeleted()
    {
        TableRecord r = TableRecord::forKey(conn, QStringLiteral("Employees"), emp());
        r.setValue(QStringLiteral("EmpName"), QStringLiteral("Li"));
        QVERIFY(r.save());
        QVERIFY_THROWS_EXCEPTION(Error, TableRecord::newRow(conn, QStringLiteral("ChangeLog")));
        QVERIFY_THROWS_EXCEPTION(Error,
            TableRecord::removeWhere(
                conn, QStringLiteral("ChangeLog"), QStringLiteral("1 = 1"), {}));
        QVERIFY_THROWS_EXCEPTION(
            DbError, conn.exec(QStringLiteral("UPDATE ChangeLog SET NewValue = 'x'")));
        QVERIFY_THROWS_EXCEPTION(DbError, conn.exec(QStringLiteral("DELETE FROM ChangeLog")));
        QCOMPARE(entries().size(), 1);
    }

    // Entries written by two desks one after the other form one chain; an entry changed,
    // removed or added outside the program (with the log's refusal of changes lifted, as the
    // tables' owner can) is named as the first that does not match.
    // What an entry's hash covers: each value as its length and its UTF-8 bytes, exactly as
    // the text's own conversion gives them, for every kind of character a value may hold.
    void theHashCoversEachValueAsItsUtf8Bytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QStringLiteral("Employees\t0007 \\N");
        QTest::newRow("two bytes") << QStringLiteral("Åsa Müller ß");
        QTest::newRow("three bytes") << QStringLiteral("王五 （已设置） ￿");
        QTest::newRow("beyond the basic plane") << QStringLiteral("𠀋𡈽 ok 😀");
        QTest::newRow("a lone high surrogate") << (QStringLiteral("a") + QChar(0xd83d));
        QTest::newRow("a lone low surrogate") << (QChar(0xde00) + QStringLiteral("b"));
        QTest::newRow("empty") << QString();
    }
    void theHashCoversEachValueAsItsUtf8Bytes()
    {
        QFETCH(QString, text);
        const QVariantList content { text, QVariant(QMetaType(QMetaType::QString)), 12.5,
            text + text };
        QByteArray expected;
        for (const QVariant &v : content) {
            const QByteArray bytes = v.isNull() ? QByteArray() : v.toString().toUtf8();
            for (int i = 0; i < 8; ++i)
                expected += char((quint64(bytes.size()) >> (8 * i)) & 0xff);
            expected += bytes;
        }
        QCOMPARE(LogChain::contentBytes(content), expected);
        QCOMPARE(LogChain::hash(QStringLiteral("ab"), content),
            QString::fromLatin1(
                QCryptographicHash::hash("ab" + expected, QCryptographicHash::Sha256).toHex()));
    }

    void theChainNamesTheFirstEntryChangedOutsideTheProgram_data()
    {
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<int>("badAt"); // position of the first bad entry, from 0; -1: whole
        QTest::newRow("untouched") << "" << -1;
        QTest::newRow("an entry edited") << "edit" << 2;
        QTest::newRow("an entry removed") << "remove" << 3; // its successor no longer matches
        QTest::newRow("an entry added") << "add" << 6;
        QTest::newRow("the writer forged") << "user" << 4;
    }
    void theChainNamesTheFirstEntryChangedOutsideTheProgram()
    {
        QFETCH(QString, tamper);
        QFETCH(int, badAt);
        DbConn other(QStringLiteral("other"));
        other.open(db->backend(), db->settings(), db->programDir());
        for (int i = 0; i < 3; ++i) {
            DbConn &desk = i % 2 ? other : conn;
            TableRecord r = TableRecord::forKey(desk, QStringLiteral("Employees"), emp());
            r.setValue(QStringLiteral("EmpName"), QStringLiteral("名%1").arg(i));
            r.setValue(QStringLiteral("Memo1"), QStringLiteral("备注%1").arg(i));
            QVERIFY(r.save());
        }
        QVector<qint64> ids;
        QSqlQuery q = conn.run(QStringLiteral("SELECT ID FROM ChangeLog ORDER BY ID"));
        while (q.next())
            ids << q.value(0).toLongLong();
        QVERIFY(ids.size() >= 8);
        const qint64 first = ids.size() - 6; // the six entries of the three saves
        const auto lifted = [this](const QString &sql, const QVariantList &params) {
            Transaction tx(conn);
            for (const QString &s : conn.dialect().appendOnlyLifted(QStringLiteral("ChangeLog")))
                conn.exec(s);
            conn.exec(sql, params);
            tx.commit();
        };
        if (tamper == QLatin1String("edit"))
            lifted(QStringLiteral("UPDATE ChangeLog SET NewValue = '改过' WHERE ID = ?"),
                { ids.at(first + 2) });
        else if (tamper == QLatin1String("remove"))
            lifted(QStringLiteral("DELETE FROM ChangeLog WHERE ID = ?"), { ids.at(first + 2) });
        else if (tamper == QLatin1String("user"))
            lifted(QStringLiteral("UPDATE ChangeLog SET UserName = 'Admin' WHERE ID = ?"),
                { ids.at(first + 4) });
        else if (tamper == QLatin1String("add"))
            conn.exec(QStringLiteral("INSERT INTO ChangeLog (ChangeTime, UserName, TableName, "
                                     "Action, EntryHash) VALUES ('2026-01-01 00:00:00.000', "
                                     "'x', 'Users', '修改', ?)"),
                { QString(64, QLatin1Char('0')) });
        const LogChain::Verdict v = LogChain::verify(conn);
        if (badAt < 0) {
            QVERIFY(v.whole);
            QCOMPARE(v.text, QStringLiteral("记录完整"));
            QCOMPARE(v.entries, qint64(ids.size()));
            QCOMPARE(v.head, LogChain::head(conn));
            return;
        }
        QVERIFY(!v.whole);
        const qint64 bad = badAt < 6 ? ids.at(first + badAt)
                                     : conn.scalar(QStringLiteral("SELECT MAX(ID) FROM ChangeLog"))
                                           .toLongLong();
        QCOMPARE(v.firstBad, bad);
        QVERIFY2(v.text.startsWith(QStringLiteral("记录不完整：编号 %1（").arg(bad)),
            qPrintable(v.text));
    }
};

QTEST_MAIN(TestChangeLog)

#include "tst_changelog.moc"
