#include "data/ConflictError.h"
#include "data/DbConn.h"
#include "data/Departments.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/TableRecord.h"
#include "data/UpdatableRowSet.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

Q_DECLARE_METATYPE(tess::ColumnValues)

namespace {

const QString kEmployees = QStringLiteral("Employees");
const QString kEmpId = QStringLiteral("EmpId");

// One change as "column: loaded -> theirs / ours", values as text, NULL as <null>.
QString line(const FieldChange &c)
{
    const auto t
        = [](const QVariant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); };
    return QStringLiteral("%1: %2 -> %3 / %4").arg(c.column, t(c.loaded), t(c.theirs), t(c.ours));
}

QStringList lines(const ConflictError &e)
{
    QStringList out;
    for (const FieldChange &c : e.changes())
        out << line(c);
    return out;
}

} // namespace

// Two desks on one database: `conn` is this desk, `other` another desk's own connection.
// Employee 1 of department 1; departments 1 and 2.
class TestConflicts : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    DbConn other { QStringLiteral("other") };
    std::unique_ptr<TestDatabase> db;

    QVariant stored(const QString &column, const QString &empId = Seed::id(11))
    {
        return conn.scalar(
            QStringLiteral("SELECT %1 FROM Employees WHERE EmpId = ?").arg(column), { empId });
    }
    void otherSets(const QString &column, const QVariant &value)
    {
        TableRecord r = TableRecord::forKey(other, kEmployees, Seed::id(11));
        r.setValue(column, value);
        QVERIFY(r.save());
    }
    // The other desk's writes wait at most a moment for a row or file this desk holds.
    void otherWaitsBriefly()
    {
        if (db->backend() == Backend::Sqlite)
            other.scalar(QStringLiteral("PRAGMA busy_timeout = 200"));
        else
            other.exec(QStringLiteral("SET lock_timeout = '200ms'"));
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        db = std::make_unique<TestDatabase>(conn);
        other.open(db->backend(), db->settings(), db->programDir());
        Seed seed(conn);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, Seed::id(1));
        seed.department(QStringLiteral("Support"), QStringLiteral("0"), {}, Seed::id(2));
        seed.employee(Seed::id(1), QStringLiteral("001"), QStringLiteral("张三"),
            { { QStringLiteral("Memo1"), QStringLiteral("note") },
                { QStringLiteral("Salary"), 3000.5 }, { QStringLiteral("Title"), QVariant() } },
            Seed::id(11));
    }
    void cleanup()
    {
        other.close();
        db.reset();
    }

    // What the other desk wrote after this desk read the row, in a column this desk writes:
    // nothing of this desk's is written, and each change is named with both values. Letter
    // case, NULL against empty text and small differences of a number all count.
    void saveOvertakenByAnotherDeskWritesNothing_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("theirs");
        QTest::addColumn<QVariant>("ours");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << "Memo1" << QVariant("theirs") << QVariant("ours")
                              << "Memo1: note -> theirs / ours";
        QTest::newRow("letter case only")
            << "Memo1" << QVariant("NOTE") << QVariant("ours") << "Memo1: note -> NOTE / ours";
        QTest::newRow("NULL to empty")
            << "Title" << QVariant("") << QVariant("ours") << "Title: <null> ->  / ours";
        QTest::newRow("to NULL") << "Memo1" << QVariant() << QVariant("ours")
                                 << "Memo1: note -> <null> / ours";
        QTest::newRow("number") << "Salary" << QVariant(3000.25) << QVariant(4000.0)
                                << "Salary: 3000.5 -> 3000.25 / 4000";
    }
    void saveOvertakenByAnotherDeskWritesNothing()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, theirs);
        QFETCH(QVariant, ours);
        QFETCH(QString, expected);
        TableRecord mine = TableRecord::byKey(conn, kEmployees, kEmpId, Seed::id(11));
        otherSets(column, theirs);
        mine.setValue(column, ours);
        mine.setValue(QStringLiteral("EmpName"), QStringLiteral("李四"));
        try {
            mine.save();
            QFAIL("the save wrote over the other desk's change");
        } catch (const ConflictError &e) {
            QCOMPARE(lines(e), QStringList { expected });
            QCOMPARE(e.table(), kEmployees);
            QCOMPARE(e.key().toString(), Seed::id(11));
        }
        QVERIFY(sameStoredValue(stored(column), theirs));
        QCOMPARE(stored(QStringLiteral("EmpName")).toString(), QStringLiteral("张三"));
    }

    // Both desks save the employee in the same minute, each writing the fill-in time of its
    // save: the time holds what this save writes, so the conflict names only the field that
    // holds something else; a NULL the other desk wrote where this save writes empty text
    // is one value too, as the log sees it.
    void conflictListsOnlyFieldsHoldingAnotherValue()
    {
        const QString minute = QStringLiteral("2026-12-25 19:10");
        TableRecord mine = TableRecord::byKey(conn, kEmployees, kEmpId, Seed::id(11));
        TableRecord theirs = TableRecord::forKey(other, kEmployees, Seed::id(11));
        theirs.setValue(QStringLiteral("Mobile"), QStringLiteral("13900000000"));
        theirs.setValue(QStringLiteral("Fillin_Time"), minute);
        theirs.setValue(QStringLiteral("Hukou"), QVariant(QMetaType(QMetaType::QString)));
        QVERIFY(theirs.save());
        // What an editor writes: every field, the untouched ones as they were read.
        mine.setValue(QStringLiteral("Mobile"), mine.value(QStringLiteral("Mobile")));
        mine.setValue(QStringLiteral("Memo1"), QStringLiteral("ours"));
        mine.setValue(QStringLiteral("Fillin_Time"), minute);
        mine.setValue(QStringLiteral("Hukou"), QString(QLatin1String("")));
        try {
            mine.save();
            QFAIL("the save wrote over the other desk's change");
        } catch (const ConflictError &e) {
            QCOMPARE(lines(e), QStringList { QStringLiteral("Mobile:  -> 13900000000 / ") });
            QCOMPARE(ConflictError::describe(kEmployees, e.changes()),
                QStringList { QStringLiteral("移动电话：其他用户改为“13900000000”，您的是“”") });
        }
    }

    // Every register table's editors save through a record they read: on each, another
    // desk's change in between stops the save.
    void everyRegisterTableDetectsAConflictingSave_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        for (const char *t : { "Departments.Describes", "Employees.EmpName", "Family.Name",
                 "DepTrans.Reason", "Evaluation.Subject", "Prize.PReason", "Users.UserPwd" }) {
            const QStringList parts = QString::fromLatin1(t).split(QLatin1Char('.'));
            QTest::newRow(t) << parts.at(0) << parts.at(1);
        }
    }
    void everyRegisterTableDetectsAConflictingSave()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        Seed seed(conn);
        QString key;
        QString keyColumn = QStringLiteral("ID");
        if (table == QLatin1String("Departments")) {
            key = Seed::id(1);
            keyColumn = QStringLiteral("DepId");
        } else if (table == QLatin1String("Employees")) {
            key = Seed::id(11);
            keyColumn = kEmpId;
        } else if (table == QLatin1String("Family")) {
            key = seed.family(Seed::id(11), QStringLiteral("王五"));
        } else if (table == QLatin1String("DepTrans")) {
            key = seed.transfer(Seed::id(11), Seed::id(2), Seed::id(1), QDate(2024, 1, 2));
        } else if (table == QLatin1String("Evaluation")) {
            key = seed.evaluation(
                Seed::id(11), QDate(2024, 1, 2), QStringLiteral("s"), 80, Seed::id(11));
        } else if (table == QLatin1String("Prize")) {
            key = seed.reward(Seed::id(11), QDate(2024, 1, 2), 0, QStringLiteral("r"));
        } else {
            key = seed.user(QStringLiteral("clerk"), QStringLiteral("old"), Seed::id(11));
            keyColumn = QStringLiteral("UserName");
        }
        TableRecord mine = TableRecord::byKey(conn, table, keyColumn, key);
        QVERIFY(mine.exists());
        TableRecord theirs = TableRecord::forKey(other, table, key);
        theirs.setValue(column, QStringLiteral("theirs"));
        QVERIFY(theirs.save());
        mine.setValue(column, QStringLiteral("ours"));
        QVERIFY_THROWS_EXCEPTION(ConflictError, mine.save());
        QCOMPARE(TableRecord::byKey(conn, table, keyColumn, key).value(column).toString(),
            QStringLiteral("theirs"));
    }

    // A new transfer leaves the department its editor showed: when another desk moved the
    // employee meanwhile, the transfer is refused whole (no transfer row, the employee where
    // the other desk put it).
    void transferOfAnEmployeeMovedMeanwhileIsRefused()
    {
        Seed(conn).department(QStringLiteral("Plant"), QStringLiteral("0"), {}, Seed::id(3));
        // This desk's editor shows the employee in Sales (1); the other desk moves it to 2.
        TableRecord otherRow = Transfers::newRecord(other);
        Transfers::save(other, otherRow,
            { Seed::id(11), Seed::id(1), Seed::id(2), QStringLiteral("组长"), QString(),
                QDate(2024, 5, 6) });
        TableRecord mine = Transfers::newRecord(conn);
        try {
            Transfers::save(conn, mine,
                { Seed::id(11), Seed::id(1), Seed::id(3), QStringLiteral("经理"), QString(),
                    QDate(2024, 5, 7) });
            QFAIL("a transfer from a department the employee had left was saved");
        } catch (const Error &e) {
            QCOMPARE(e.text(),
                QStringLiteral(
                    "所选员工已被其他用户调到其他部门，本次调转没有保存；请重新选择员工"));
        }
        QVERIFY(!conn.inTransaction());
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM DepTrans")).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("DepId")).toString(), Seed::id(2));
        QCOMPARE(stored(QStringLiteral("Title")).toString(), QStringLiteral("组长"));
        // From where the employee is now, it goes through.
        Transfers::save(conn, mine,
            { Seed::id(11), Seed::id(2), Seed::id(3), QStringLiteral("经理"), QString(),
                QDate(2024, 5, 7) });
        QCOMPARE(stored(QStringLiteral("DepId")).toString(), Seed::id(3));
    }

    // Values that come back from the database exactly as they went in are no conflict,
    // neither on the first save nor on the next save of the same record; a column the other
    // desk changed that this desk does not write is kept.
    void unchangedRowsSaveWithoutFalseConflict_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::newRow("double") << "Employees"
                                << "Salary" << QVariant(0.1 + 0.2) << QVariant(1.0 / 3.0);
        QTest::newRow("tiny double")
            << "Employees"
            << "Salary" << QVariant(4.9e-300) << QVariant(std::nextafter(1.0, 2.0));
        QTest::newRow("long text")
            << "Employees"
            << "Title" << QVariant(QStringLiteral("Ärger 经理\n").repeated(200))
            << QVariant(QStringLiteral("x"));
        QTest::newRow("small int") << "Employees"
                                   << "State" << QVariant(3) << QVariant(6);
        QTest::newRow("bytes") << "Employees"
                               << "Photo" << QVariant(QByteArray("\0\xff\x01", 3))
                               << QVariant(QByteArray(5000, '\x7f'));
        QTest::newRow("date column")
            << "Evaluation"
            << "EvaDate" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(1999, 12, 31));
        QTest::newRow("NULL") << "Employees"
                              << "Birth" << QVariant() << QVariant("1980-01-02");
    }
    void unchangedRowsSaveWithoutFalseConflict()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QString key = Seed::id(11);
        if (table == QLatin1String("Evaluation"))
            key = Seed(conn).evaluation(
                Seed::id(11), QDate(2020, 1, 1), QStringLiteral("s"), 1, Seed::id(11));
        TableRecord seedRow = TableRecord::forKey(conn, table, key);
        seedRow.setValue(column, first);
        QVERIFY(seedRow.save());

        const QString keyColumn
            = table == QLatin1String("Evaluation") ? QStringLiteral("ID") : kEmpId;
        TableRecord mine = TableRecord::byKey(conn, table, keyColumn, key);
        // Another desk changes a column this desk does not write.
        TableRecord theirs = TableRecord::forKey(other, table, key);
        theirs.setValue(QStringLiteral("EmpId"), key == Seed::id(11) ? Seed::id(11) : Seed::id(12));
        QVERIFY(theirs.save());
        mine.setValue(column, first);
        QVERIFY(mine.save());
        mine.setValue(column, second);
        QVERIFY(mine.save());
        TableRecord back = TableRecord::byKey(conn, table, keyColumn, key);
        QVERIFY(sameStoredValue(back.value(column), mine.value(column)));
        if (table == QLatin1String("Evaluation"))
            QCOMPARE(back.value(QStringLiteral("EmpId")).toString(), Seed::id(12));
    }

    // A row another desk deleted is no conflict: nothing is written and the caller is told.
    void rowDeletedMeanwhileIsNoConflict()
    {
        TableRecord saving = TableRecord::byKey(conn, kEmployees, kEmpId, Seed::id(11));
        TableRecord removing = TableRecord::byKey(conn, kEmployees, kEmpId, Seed::id(11));
        QVERIFY(TableRecord::forKey(other, kEmployees, Seed::id(11)).remove());
        saving.setValue(QStringLiteral("Memo1"), QStringLiteral("x"));
        QVERIFY(!saving.save());
        QVERIFY(!saving.exists());
        QVERIFY(!removing.remove());
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt(), 0);
    }

    // A delete rests on the whole row as read (photos aside): a change by another desk
    // keeps the row, and the delete names what changed.
    void removeOfAChangedRowDeletesNothing()
    {
        TableRecord mine = TableRecord::byKey(conn, kEmployees, kEmpId, Seed::id(11));
        otherSets(QStringLiteral("BadgeID"), QStringLiteral("002"));
        try {
            mine.remove();
            QFAIL("the delete removed a row another desk had changed");
        } catch (const ConflictError &e) {
            QCOMPARE(lines(e), QStringList { "BadgeID: 001 -> 002 / 001" });
        }
        QCOMPARE(stored(QStringLiteral("BadgeID")).toString(), QStringLiteral("002"));
        // Only a photo changed: the delete goes ahead.
        TableRecord again = TableRecord::byKey(conn, kEmployees, kEmpId, Seed::id(11));
        otherSets(QStringLiteral("Photo"), QByteArray("GIF89a"));
        QVERIFY(again.remove());
    }

    // Inside a transaction take() holds the row: the other desk cannot change it until the
    // commit. It refuses a row whose columns the transaction rests on changed, and tells of a
    // row that is gone.
    void takeHoldsTheRowForTheTransaction()
    {
        TableRecord emp = TableRecord::byKey(conn, kEmployees, kEmpId, Seed::id(11));
        QVERIFY_THROWS_EXCEPTION(DbError, emp.take());
        otherWaitsBriefly();
        {
            Transaction tx(conn);
            QVERIFY(emp.take({ QStringLiteral("DepId") }));
            TableRecord blocked = TableRecord::forKey(other, kEmployees, Seed::id(11));
            blocked.setValue(QStringLiteral("Memo1"), QStringLiteral("waits"));
            QVERIFY_THROWS_EXCEPTION(DbError, blocked.save());
        }
        otherSets(QStringLiteral("DepId"), Seed::id(2));
        {
            Transaction tx(conn);
            try {
                emp.take({ QStringLiteral("DepId") });
                QFAIL("took a row whose department another desk changed");
            } catch (const ConflictError &e) {
                QCOMPARE(lines(e),
                    QStringList {
                        "DepId: " + Seed::id(1) + " -> " + Seed::id(2) + " / " + Seed::id(1) });
            }
        }
        QVERIFY(TableRecord::forKey(other, kEmployees, Seed::id(11)).remove());
        Transaction tx(conn);
        QVERIFY(!emp.take());
    }

    // A row a transaction only rests on is held shared: on a server another desk resting on
    // it, or changing its other columns, goes on at once; its delete waits. (On an
    // embedded file the transaction holds the whole file from its begin.)
    void sharedHoldLetsOthersRestOnTheRow()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("an embedded file is held whole by the transaction");
        const QString dep = Seed::id(2);
        otherWaitsBriefly();
        Transaction tx(conn);
        QVERIFY(TableRecord::forKey(conn, QStringLiteral("Departments"), dep).hold());
        {
            Transaction theirs(other);
            QVERIFY(TableRecord::forKey(other, QStringLiteral("Departments"), dep).hold());
            // A column no unique index covers (a change of the name waits too: the name is
            // part of the siblings' unique index, which a server counts as a key).
            TableRecord renamed = TableRecord::forKey(other, QStringLiteral("Departments"), dep);
            renamed.setValue(QStringLiteral("Describes"), QStringLiteral("新说明"));
            QVERIFY(renamed.save());
            theirs.commit();
        }
        {
            // Taken (a delete to follow) it waits, here past its lock timeout.
            Transaction theirs(other);
            QVERIFY_THROWS_EXCEPTION(
                DbError, TableRecord::forKey(other, QStringLiteral("Departments"), dep).take());
        }
        QVERIFY_THROWS_EXCEPTION(
            DbError, TableRecord::forKey(other, QStringLiteral("Departments"), dep).remove());
        tx.commit();
        QVERIFY(TableRecord::forKey(other, QStringLiteral("Departments"), dep).remove());
    }

    // An embedded file is held from the start of a transaction, so two desks that both read
    // first and then write never fail half-way: the second waits at its begin.
    void embeddedTransactionHoldsTheFileFromItsBegin()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("a server holds rows, not the database");
        otherWaitsBriefly();
        Transaction tx(conn);
        QVERIFY_THROWS_EXCEPTION(DbError, other.begin());
        QVERIFY(!other.inTransaction());
    }

    // After a conflict the record is read again: the form keeps what the user typed where
    // the other desk left the field alone, and shows the other desk's value elsewhere; the
    // next save is checked against the row as read again.
    void reloadKeepsTypingWhereItDoesNotCollide()
    {
        TableRecord mine = TableRecord::byKey(conn, kEmployees, kEmpId, Seed::id(11));
        otherSets(QStringLiteral("Memo1"), QStringLiteral("their memo"));
        otherSets(QStringLiteral("Mobile"), QStringLiteral("139"));
        const ColumnValues typed {
            { QStringLiteral("EmpName"), QStringLiteral("李四") }, // only we changed it
            { QStringLiteral("Memo1"), QStringLiteral("note") }, // only they changed it
            { QStringLiteral("Mobile"), QStringLiteral("138") }, // both changed it
            { QStringLiteral("Salary"), 3000.5 }, // neither
        };
        mine.setValues(typed);
        QVERIFY_THROWS_EXCEPTION(ConflictError, mine.save());
        ColumnValues merged;
        QVERIFY(mine.reload(typed, &merged));
        QStringList shown;
        for (const ColumnValue &v : merged)
            shown << v.column + QLatin1Char('=') + v.value.toString();
        QCOMPARE(shown,
            QStringList({ "EmpName=李四", "Memo1=their memo", "Mobile=139", "Salary=3000.5" }));
        mine.setValues(merged);
        QVERIFY(mine.save());
        QCOMPARE(stored(QStringLiteral("EmpName")).toString(), QStringLiteral("李四"));
        QCOMPARE(stored(QStringLiteral("Mobile")).toString(), QStringLiteral("139"));
        QVERIFY(TableRecord::forKey(other, kEmployees, Seed::id(11)).remove());
        QVERIFY(!mine.reload(typed, &merged));
    }

    // A row set that writes its rows checks them against what it read, and leaves its rows
    // in memory as they were when the check refuses.
    void updatableRowSetChecksWhatItRead()
    {
        const QString famId = Seed(conn).family(Seed::id(11), QStringLiteral("王五"),
            { { QStringLiteral("Relationship"), QStringLiteral("父亲") } });
        UpdatableRowSet rs;
        rs.open(conn, QStringLiteral("Family"), kEmpId, Seed::id(11));
        QCOMPARE(rs.count(), 1);
        TableRecord theirs = TableRecord::forKey(other, QStringLiteral("Family"), famId);
        theirs.setValue(QStringLiteral("Relationship"), QStringLiteral("母亲"));
        QVERIFY(theirs.save());

        QVERIFY_THROWS_EXCEPTION(ConflictError,
            rs.updateCurrent({ { QStringLiteral("Relationship"), QStringLiteral("兄弟") } }));
        QCOMPARE(rs.value(QStringLiteral("Relationship")).toString(), QStringLiteral("父亲"));
        QVERIFY_THROWS_EXCEPTION(ConflictError, rs.deleteCurrent());
        QCOMPARE(rs.count(), 1);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT Relationship FROM Family")).toString(),
            QStringLiteral("母亲"));
        // A field the other desk did not touch is written, and then the row follows.
        QVERIFY(rs.updateCurrent({ { QStringLiteral("Age"), 60 } }));
        QVERIFY(rs.updateCurrent({ { QStringLiteral("Age"), 61 } }));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT Age FROM Family")).toInt(), 61);
    }

    // The question's lines: captions the forms use, values quoted, long values cut, no
    // stored bytes or password digests.
    void conflictTextNamesFieldsAsTheFormsDo()
    {
        const QVector<FieldChange> changes {
            { QStringLiteral("DepName"), QStringLiteral("A"), QStringLiteral("B"),
                QStringLiteral("C") },
            { QStringLiteral("Describes"), QVariant(), QString(50, QLatin1Char('x')), QVariant() },
        };
        QCOMPARE(ConflictError::describe(QStringLiteral("Departments"), changes),
            QStringList({ "部门名称：其他用户改为“B”，您的是“C”",
                "描述：其他用户改为“" + QString(40, QLatin1Char('x')) + "…”，您的是（空）" }));
        QCOMPARE(ConflictError::describe(QStringLiteral("Users"),
                     { { QStringLiteral("UserPwd"), QStringLiteral("$argon2id$a"),
                         QStringLiteral("$argon2id$b"), QStringLiteral("$argon2id$c") } }),
            QStringList { "密码：其他用户改为（已更改），您的是（已更改）" });
        QCOMPARE(ConflictError::describe(kEmployees,
                     { { QStringLiteral("Photo"), QByteArray("a"), QByteArray("b"), QVariant() } }),
            QStringList { "照片：其他用户改为（图片数据），您的是（空）" });
    }

    // Departments: a change and a delete rest on what the user was shown; an add below a
    // parent another desk deleted adds nothing.
    void departmentsRestOnWhatTheUserSaw()
    {
        TableRecord sales = Departments::row(conn, Seed::id(1));
        sales.expect(QStringLiteral("DepName"), QStringLiteral("Sales"));
        TableRecord renamed
            = TableRecord::forKey(other, QStringLiteral("Departments"), Seed::id(1));
        renamed.setValue(QStringLiteral("DepName"), QStringLiteral("Market"));
        QVERIFY(renamed.save());
        QVERIFY_THROWS_EXCEPTION(ConflictError,
            Departments::change(sales,
                { { QStringLiteral("DepName"), QStringLiteral("Sales 2") },
                    { QStringLiteral("Describes"), QString() } }));
        try {
            Departments::remove(conn, Seed::id(1), QStringLiteral("Sales"));
            QFAIL("deleted a department renamed since the user saw it");
        } catch (const ConflictError &e) {
            QCOMPARE(lines(e), QStringList { "DepName: Sales -> Market / Sales" });
        }
        QCOMPARE(conn.scalar(QStringLiteral("SELECT DepName FROM Departments WHERE DepId = ?"),
                         { Seed::id(1) })
                     .toString(),
            QStringLiteral("Market"));
        QVERIFY(!conn.inTransaction());

        QCOMPARE(Departments::remove(conn, Seed::id(2), QStringLiteral("Support")),
            Departments::Removal::Deleted);
        QString depId;
        QCOMPARE(Departments::add(conn,
                     { { QStringLiteral("DepName"), QStringLiteral("Orphan") },
                         { QStringLiteral("Describes"), QString() } },
                     Seed::id(2), &depId),
            Departments::Saved::Missing);
        QVERIFY(depId.isEmpty());
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE UpperId = ?"),
                         { Seed::id(2) })
                     .toInt(),
            0);
    }
};

QTEST_GUILESS_MAIN(TestConflicts)
#include "tst_conflicts.moc"
