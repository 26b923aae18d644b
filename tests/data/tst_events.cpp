/*
 * Exercises the month lists, saves and deletes of transfers, evaluations and rewards against a
 * live database on either backend. Before a test function or data row runs, init builds a
 * TestDatabase on the shared connection and seeds three departments and three employees; cleanup
 * drops it again. Tests plant event rows through Seed or plain SQL, call Transfers, Evaluations or
 * Rewards, then read the result back through a RowSet list or through count, placeOf and
 * transferRows, which query the tables directly. Failures are caught as Error and compared by
 * their text, usually together with a check that the tables did not change.
 */
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/TextValue.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

namespace {

// The same number yields the same key in seeding and in assertions, so keys need not be kept in
// variables. Numbers that init does not seed, such as 98 and 99, serve as employees who are gone.
QString id(int n)
{
    return Seed::id(n);
}

// A column of every row as text, in the row set's order.
QStringList column(const RowSet &rows, const QString &name)
{
    QStringList out;
    for (int i = 0; i < rows.count(); ++i)
        out << textOf(rows.value(i, name));
    return out;
}

// Runs f at once and hands back the text of the Error it throws. Other exception types pass
// through. A normal return gives a marker instead of an empty text, so a comparison with an
// expected message fails when nothing was thrown.
QString failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.text();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// Sales(1)  Tech(2)  Tech/Dev(3)
// 甲(11) in Sales, title "组长"; 乙(12) in Tech; 丙(13) in Dev
class TestEvents : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Declared after conn, so it is destroyed before the connection it was built with. The pointer
    // lets init and cleanup replace the database between tests while conn stays the same object.
    std::unique_ptr<TestDatabase> db;

    int count(const QString &table)
    {
        // A table name cannot be a bound parameter, so it is joined into the SQL; pass literal
        // names.
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // "DepId|Title" of an employee.
    QString placeOf(const QString &empId)
    {
        QSqlQuery q = conn.run(
            QStringLiteral("SELECT DepId, Title FROM Employees WHERE EmpId = ?"), { empId });
        // next() must succeed before the values are read. A missing employee gives "<gone>", which
        // differs from an employee with an empty title, such as id(1) followed by a bare "|".
        return q.next() ? textOf(q.value(0)) + QLatin1Char('|') + textOf(q.value(1))
                        : QStringLiteral("<gone>");
    }
    QStringList transferRows()
    {
        QStringList rows;
        // The fixed order by ID makes two snapshots of the table comparable as lists, so a
        // before-and-after comparison reveals added, removed and altered rows alike.
        QSqlQuery q = conn.run(QStringLiteral("SELECT ID, EmpId, OrgDepId, NewDepId, Title, "
                                              "Reason, TransDate FROM DepTrans ORDER BY ID"));
        while (q.next()) {
            QStringList cols;
            // The bound equals the number of columns selected above; change both together.
            for (int i = 0; i < 7; ++i)
                cols << textOf(q.value(i));
            rows << cols.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Builds a complete, valid set of values with a fixed title, reason and date. Tests that need
    // something else overwrite single fields afterwards, so the expected row texts below depend on
    // these constants.
    Transfers::Values transfer(const QString &empId, const QString &from, const QString &to)
    {
        Transfers::Values v;
        v.empId = empId;
        v.orgDepId = from;
        v.newDepId = to;
        v.title = QStringLiteral("经理");
        v.reason = QStringLiteral("需要");
        // A transfer carries its day as a QDate, whereas evaluation and reward values carry it as
        // typed text that save has to interpret.
        v.transDate = QDate(2006, 3, 7);
        return v;
    }

    // Makes every later write to DepTrans fail inside its statement: on the server the
    // connection is cut from within (the session ends itself), on the embedded file the
    // statement is aborted.
    void breakTransferWrites()
    {
        if (db->backend() == Backend::PostgreSql) {
            // The session signals its own termination, and the sleep gives the server a point at
            // which to act on it while the statement is still running. RETURN NULL alone would not
            // do: in a BEFORE trigger it skips the row without an error.
            conn.exec(QStringLiteral(
                "CREATE FUNCTION tess_cut() RETURNS trigger AS $$ BEGIN "
                "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
                "RETURN NULL; END $$ LANGUAGE plpgsql"));
            // Being a row trigger, it fires when a statement touches a row; an update or delete
            // that matches nothing would still succeed. Modify and delete tests therefore need an
            // existing transfer.
            conn.exec(QStringLiteral("CREATE TRIGGER tess_cut BEFORE INSERT OR UPDATE OR DELETE "
                                     "ON DepTrans FOR EACH ROW EXECUTE FUNCTION tess_cut()"));
        } else {
            // An SQLite trigger takes a single event, hence three triggers; %1 is filled in twice,
            // giving "tess_cut_INSERT BEFORE INSERT". RAISE(ABORT) undoes the failing statement
            // but leaves the transaction open, so undoing an earlier move of the employee is up to
            // the code under test.
            for (const char *op : { "INSERT", "UPDATE", "DELETE" }) {
                conn.exec(QStringLiteral("CREATE TRIGGER tess_cut_%1 BEFORE %1 ON DepTrans "
                                         "BEGIN SELECT RAISE(ABORT, 'cut'); END")
                              .arg(QLatin1String(op)));
            }
        }
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // Qt Test calls this before each test function and again for each data row, so changes
        // made by one row do not reach the next.
        db = std::make_unique<TestDatabase>(conn);
        Seed seed(conn);
        // "0" as parent puts a department at the top level. Dev gets Tech's key instead, which the
        // evaluation filter test relies on.
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
        seed.department(QStringLiteral("Tech"), QStringLiteral("0"), {}, id(2));
        seed.department(QStringLiteral("Dev"), id(2), {}, id(3));
        // The one employee seeded with a title, so tests can tell a kept title from a cleared or
        // replaced one.
        seed.employee(id(1), QStringLiteral("01"), QStringLiteral("甲"),
            { { QStringLiteral("Title"), QStringLiteral("组长") } }, id(11));
        seed.employee(id(2), QStringLiteral("02"), QStringLiteral("乙"), {}, id(12));
        seed.employee(id(3), QStringLiteral("03"), QStringLiteral("丙"), {}, id(13));
    }
    // The reset must come before the next init: make_unique builds the new database before the
    // assignment destroys the old one, and both would then share one connection.
    void cleanup() { db.reset(); }

    // Each kind's description matches its table and its list: the fields are the table's
    // columns but the key, so a save and a checked delete miss none; the list's rows hold
    // exactly the columns the description names.
    void eventKindsDescribeTheirTablesAndLists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("transfers") << 0;
        QTest::newRow("evaluations") << 1;
        QTest::newRow("rewards") << 2;
    }
    void eventKindsDescribeTheirTablesAndLists()
    {
        QFETCH(int, kind);
        // Values other than 0 and 1 fall through to rewards, so a further kind needs a branch here
        // as well as a data row.
        const EventKind &k = kind == 0 ? Transfers::kind()
            : kind == 1                ? Evaluations::kind()
                                       : Rewards::kind();
        // PostgreSQL folds unquoted names to lower case, so names are compared without regard to
        // case. The list is taken by value, leaving the kind's own names untouched.
        const auto lower = [](QStringList names) {
            for (QString &n : names)
                n = n.toLower();
            return names;
        };
        QStringList tableColumns;
        for (const ColumnDef &c : Schema::requireTable(k.table).columns)
            tableColumns << QString::fromLatin1(c.name);
        // The list comparison is sensitive to order: ID has to be the table's first column and the
        // fields have to follow in the schema's order.
        QCOMPARE(lower(QStringList { QStringLiteral("ID") } + k.fields), lower(tableColumns));
        QVERIFY(lower(k.fields).contains(k.dateColumn.toLower()));
        RowSet rows;
        EventFilter filter;
        filter.month = monthRange(2006, 3);
        // No events are seeded here, so the list is empty; its column names must be available even
        // without rows.
        k.open(conn, rows, filter);
        QCOMPARE(lower(rows.columns()), lower(k.columns()));
    }

    void monthRangeEndsBeforeTheNextMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The range is half-open: "to" is the first day after the month. December therefore
        // carries into the next year, and February needs no leap-year case for its end.
        QTest::newRow("March") << 2006 << 3 << QDate(2006, 3, 1) << QDate(2006, 4, 1);
        QTest::newRow("December") << 2006 << 12 << QDate(2006, 12, 1) << QDate(2007, 1, 1);
        QTest::newRow("leap February") << 2028 << 2 << QDate(2028, 2, 1) << QDate(2028, 3, 1);
    }
    void monthRangeEndsBeforeTheNextMonth()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const MonthRange r = monthRange(year, month);
        QCOMPARE(r.from, from);
        QCOMPARE(r.to, to);
        // The parts are joined as typed, without padding. This is the form in which evaluation and
        // reward values receive their day in the tests below.
        QCOMPARE(eventDateText(QStringLiteral("2006"), QStringLiteral("3"), QStringLiteral("7")),
            QStringLiteral("2006-3-7"));
    }

    // The month's first and last day belong to it, the next month's first day does not, and
    // the rows come newest first, on both backends.
    void monthListsHoldTheMonthAndNothingElse()
    {
        Seed seed(conn);
        // Within March the days go in as 1, 31, 15, while the lists must show 31, 15, 1. Neither
        // insertion order nor its reverse matches that, so the check depends on real sorting by
        // date.
        for (const QDate &d : { QDate(2006, 2, 28), QDate(2006, 3, 1), QDate(2006, 3, 31),
                 QDate(2006, 4, 1), QDate(2006, 3, 15) }) {
            seed.evaluation(id(11), d, d.toString(Qt::ISODate), 80, id(12));
            seed.reward(id(11), d, 0, d.toString(Qt::ISODate));
        }
        RowSet rows;
        Evaluations::openMonth(conn, rows, monthRange(2006, 3), QString());
        QCOMPARE(column(rows, QStringLiteral("EvaDate")),
            QStringList({ "2006-03-31", "2006-03-15", "2006-03-01" }));
        // The names come from joining the evaluator's key, id(12), to the employees table.
        QCOMPARE(column(rows, QStringLiteral("EvaEmpName")), QStringList({ "乙", "乙", "乙" }));
        // The same RowSet is opened again for another list, so opening has to replace both the
        // columns and the rows of the previous one.
        Rewards::openMonth(conn, rows, monthRange(2006, 3));
        QCOMPARE(column(rows, QStringLiteral("PDate")),
            QStringList({ "2006-03-31", "2006-03-15", "2006-03-01" }));

        // December runs up to, not into, the next January.
        seed.reward(id(11), QDate(2006, 12, 31), 0, QStringLiteral("年末"));
        seed.reward(id(11), QDate(2007, 1, 1), 0, QStringLiteral("新年"));
        Rewards::openMonth(conn, rows, monthRange(2006, 12));
        QCOMPARE(column(rows, QStringLiteral("PReason")), QStringList({ "年末" }));
    }

    // The filter is the evaluated employee's department now; sub-departments are not in it.
    // Rows whose employee or evaluator is gone are not listed.
    void evaluationFilterAndJoins()
    {
        Seed seed(conn);
        const QDate d(2006, 3, 7);
        seed.evaluation(id(11), d, QStringLiteral("Sales 甲"), 1, id(12));
        seed.evaluation(id(12), d, QStringLiteral("Tech 乙"), 2, id(11));
        seed.evaluation(id(13), d, QStringLiteral("Dev 丙"), 3, id(11));
        seed.evaluation(id(99), d, QStringLiteral("employee gone"), 4, id(11));
        seed.evaluation(id(11), d, QStringLiteral("evaluator gone"), 5, id(98));
        RowSet rows;
        // Dev lies under Tech, yet 丙's evaluation stays out: the filter matches the department
        // itself.
        Evaluations::openMonth(conn, rows, monthRange(2006, 3), id(2));
        QCOMPARE(column(rows, QStringLiteral("Subject")), QStringList({ "Tech 乙" }));
        Evaluations::openMonth(conn, rows, monthRange(2006, 3), QString());
        // Without a department, three of the five rows remain; the joins drop the one lacking its
        // employee and the one lacking its evaluator.
        QCOMPARE(rows.count(), 3);
        // 乙 moves to Sales: the filter follows.
        conn.exec(
            QStringLiteral("UPDATE Employees SET DepId = ? WHERE EmpId = ?"), { id(1), id(12) });
        Evaluations::openMonth(conn, rows, monthRange(2006, 3), id(1));
        // Sales now holds 甲 and 乙, giving the first two evaluations. The one with the missing
        // evaluator also concerns 甲 but remains unlisted, so the result is 2, not 3.
        QCOMPARE(column(rows, QStringLiteral("Subject")).size(), 2);
    }

    void rewardTypeNamesAndJoins()
    {
        Seed seed(conn);
        const QDate d(2006, 3, 7);
        seed.reward(id(11), d, 0, QStringLiteral("r0"));
        seed.reward(id(11), d, 1, QStringLiteral("r1"));
        // Type 0 is named 奖励; 7 shows that other values share the name of type 1.
        seed.reward(id(11), d, 7, QStringLiteral("r7"));
        seed.reward(id(99), d, 0, QStringLiteral("employee gone"));
        RowSet rows;
        Rewards::openMonth(conn, rows, monthRange(2006, 3));
        QStringList got;
        for (int i = 0; i < rows.count(); ++i)
            got << textOf(rows.value(i, "PReason")) + QLatin1Char('=')
                    + textOf(rows.value(i, "PTypeName"));
        // All rows have the same date, so they are sorted here instead of relying on the list's
        // order. The row of the missing employee must not appear.
        got.sort();
        QCOMPARE(got, QStringList({ "r0=奖励", "r1=惩罚", "r7=惩罚" }));
    }

    // A day the month lacks fails the save and writes nothing; another day then saves.
    void impossibleDaysWriteNothing_data()
    {
        QTest::addColumn<QString>("date");
        // One day past a short month, 29 February in an ordinary year, and 30 February in a leap
        // year, which does have a 29th.
        QTest::newRow("31 April") << "2006-4-31";
        QTest::newRow("29 February 2027") << "2027-2-29";
        QTest::newRow("30 February 2028") << "2028-2-30";
    }
    void impossibleDaysWriteNothing()
    {
        QFETCH(QString, date);
        Evaluations::Values e { id(11), date, QStringLiteral("主题"), QString(), 90, id(12) };
        TableRecord eva = Evaluations::newRecord(conn);
        // The message has to quote the day as it was typed.
        QVERIFY(failureOf([&] { Evaluations::save(conn, eva, e); }).contains(date));
        Rewards::Values r { id(11), date, 0, QStringLiteral("原因"), QString() };
        TableRecord prize = Rewards::newRecord(conn);
        QVERIFY(failureOf([&] { Rewards::save(conn, prize, r); }).contains(date));
        QCOMPARE(count(QStringLiteral("Evaluation")), 0);
        QCOMPARE(count(QStringLiteral("Prize")), 0);
        // A rejected save must not leave a transaction open, or the saves below would run inside
        // it.
        QVERIFY(!conn.inTransaction());

        // The same records and values are reused with only the day changed, so a failed save must
        // leave a new record still able to be inserted.
        e.evaDate = r.pDate = QStringLiteral("2028-2-29");
        Evaluations::save(conn, eva, e);
        // A successful save of a reward returns a non-empty text; goneRowsWriteNothing shows the
        // empty one for a record that has disappeared.
        QVERIFY(!Rewards::save(conn, prize, r).isEmpty());
        RowSet rows;
        Evaluations::openMonth(conn, rows, monthRange(2028, 2), QString());
        // Typed without padding, the day comes back from storage in padded ISO form.
        QCOMPARE(column(rows, QStringLiteral("EvaDate")), QStringList({ "2028-02-29" }));
        Rewards::openMonth(conn, rows, monthRange(2028, 2));
        QCOMPARE(column(rows, QStringLiteral("PDate")), QStringList({ "2028-02-29" }));
    }

    // Quotes, %, SQL fragments and texts at their limits are stored exactly.
    void textsAreStoredAsTyped()
    {
        // Spliced into a statement, the quote would end the literal and the rest would run as SQL.
        // The employee count below would reveal a successful DELETE.
        const QString nasty = QStringLiteral("O'Brien \"%_\" '); DELETE FROM Employees; --");
        const QString subject = QString(200, QChar(0x8BC4));
        Evaluations::Values e { id(11), QStringLiteral("2006-3-7"), subject, nasty,
            999999999999999.0, id(12) };
        TableRecord eva = Evaluations::newRecord(conn);
        Evaluations::save(conn, eva, e);
        Rewards::Values r { id(11), QStringLiteral("2006-3-7"), 1, nasty,
            QString(15, QLatin1Char('%')) };
        TableRecord prize = Rewards::newRecord(conn);
        Rewards::save(conn, prize, r);
        TableRecord trans = Transfers::newRecord(conn);
        Transfers::Values t = transfer(id(11), id(1), id(2));
        t.title = nasty;
        t.reason = nasty + QStringLiteral("\n第二行");
        Transfers::save(conn, trans, t);

        QCOMPARE(count(QStringLiteral("Employees")), 3);
        RowSet rows;
        Evaluations::openMonth(conn, rows, monthRange(2006, 3), QString());
        QCOMPARE(rows.value(0, "Subject").toString(), subject);
        QCOMPARE(rows.value(0, "Result").toString(), nasty);
        // Fifteen nines lie below 2^53, so a double represents the number exactly before it is
        // stored.
        QCOMPARE(rows.value(0, "Score").toDouble(), 999999999999999.0);
        Rewards::openMonth(conn, rows, monthRange(2006, 3));
        QCOMPARE(rows.value(0, "PReason").toString(), nasty);
        QCOMPARE(rows.value(0, "PDetail").toString(), QString(15, QLatin1Char('%')));
        Transfers::openList(conn, rows);
        QCOMPARE(rows.value(0, "Title").toString(), nasty);
        QCOMPARE(rows.value(0, "Reason").toString(), t.reason);
        // Saving a transfer also copies its title to the employee, so the awkward text passes
        // through a second statement.
        QCOMPARE(placeOf(id(11)), id(2) + QLatin1Char('|') + nasty);
    }

    // Saving moves the employee; modifying again sets this transfer's target and title even
    // after later moves; deleting moves back to the origin with no title.
    void transfersMoveTheEmployee()
    {
        TableRecord row = Transfers::newRecord(conn);
        Transfers::save(conn, row, transfer(id(11), id(1), id(2)));
        // The key is read after the save, when the record stands for a stored row.
        const QString transId = row.key().toString();
        QCOMPARE(placeOf(id(11)), id(2) + QStringLiteral("|经理"));
        QCOMPARE(transferRows(),
            QStringList(
                { transId + "|" + id(11) + "|" + id(1) + "|" + id(2) + "|经理|需要|2006-03-07" }));

        // Stands in for a later move to Dev with another title, made without a transfer row.
        // Saving the transfer again must override both.
        conn.exec(QStringLiteral("UPDATE Employees SET DepId = ?, Title = 'x' WHERE EmpId = ?"),
            { id(3), id(11) });
        TableRecord again = Transfers::record(conn, transId);
        Transfers::Values v = transfer(id(11), id(1), id(2));
        v.title = QString();
        Transfers::save(conn, again, v);
        QCOMPARE(placeOf(id(11)), id(2) + QStringLiteral("|"));
        // A record loaded by key updates its row; a second row here would mean it was inserted
        // anew.
        QCOMPARE(count(QStringLiteral("DepTrans")), 1);

        conn.exec(
            QStringLiteral("UPDATE Employees SET DepId = ? WHERE EmpId = ?"), { id(3), id(11) });
        // The employee is in Dev at this point, but the delete uses the origin passed in, id(1),
        // not the current department.
        QCOMPARE(Transfers::remove(conn, transId, id(11), id(1)), Transfers::Removal::Deleted);
        QCOMPARE(placeOf(id(11)), id(1) + QStringLiteral("|"));
        QCOMPARE(count(QStringLiteral("DepTrans")), 0);
    }

    // Rows another desk deleted between opening the editor and saving: nothing half-written.
    void goneRowsWriteNothing()
    {
        const QString before = placeOf(id(11));
        // The transfer itself (modify).
        Seed seed(conn);
        // Seeding writes the transfer row but leaves the employee where it is, so the place noted
        // in "before" still holds.
        const QString transId = seed.transfer(id(11), id(1), id(2), QDate(2006, 3, 1));
        // The record is loaded first and its row deleted afterwards, as when an editor is open
        // during the deletion. The other way round, loading and not saving would be tested.
        TableRecord row = Transfers::record(conn, transId);
        conn.exec(QStringLiteral("DELETE FROM DepTrans WHERE ID = ?"), { transId });
        QCOMPARE(failureOf([&] { Transfers::save(conn, row, transfer(id(11), id(1), id(2))); }),
            QStringLiteral("要修改的记录已不存在（可能已被其他用户删除），没有保存"));
        // The target department.
        conn.exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { id(3) });
        TableRecord fresh = Transfers::newRecord(conn);
        QCOMPARE(failureOf([&] { Transfers::save(conn, fresh, transfer(id(11), id(1), id(3))); }),
            QStringLiteral("调往部门已不存在（可能已被其他用户删除），请重新选择调往部门"));
        // The employee.
        conn.exec(QStringLiteral("DELETE FROM Employees WHERE EmpId = ?"), { id(12) });
        // The record from the failed save above is used again; target id(1) still exists, so the
        // missing employee is the cause reported.
        QCOMPARE(failureOf([&] { Transfers::save(conn, fresh, transfer(id(12), id(2), id(1))); }),
            QStringLiteral("所选员工已不存在（可能已被其他用户删除），请重新选择员工"));
        QCOMPARE(placeOf(id(11)), before);
        QCOMPARE(count(QStringLiteral("DepTrans")), 0);

        // The origin a deleted transfer would move the employee back to.
        const QString back = seed.transfer(id(11), id(3), id(1), QDate(2006, 3, 1));
        QVERIFY(failureOf([&] {
            Transfers::remove(conn, back, id(11), id(3));
        }).startsWith(QStringLiteral("这次调转的原部门已不存在")));
        // The refusal has to come without deleting the transfer, or its history would be lost
        // while the employee stayed put.
        QCOMPARE(count(QStringLiteral("DepTrans")), 1);
        // A transfer deleted meanwhile: the employee stays where it is.
        conn.exec(QStringLiteral("DELETE FROM DepTrans"));
        // Origin id(2) exists, unlike id(3) above, so the outcome is due to the missing transfer.
        // This case is a return value, not an Error.
        QCOMPARE(Transfers::remove(conn, back, id(11), id(2)), Transfers::Removal::Gone);
        QCOMPARE(placeOf(id(11)), before);

        // Evaluations and rewards: the record, the employee, the evaluator.
        const QString evaId
            = seed.evaluation(id(11), QDate(2006, 3, 1), QStringLiteral("s"), 1, id(13));
        TableRecord eva = Evaluations::record(conn, evaId);
        const QString prizeId = seed.reward(id(11), QDate(2006, 3, 1), 0, QStringLiteral("r"));
        TableRecord prize = Rewards::record(conn, prizeId);
        conn.exec(QStringLiteral("DELETE FROM Evaluation"));
        conn.exec(QStringLiteral("DELETE FROM Prize"));
        Evaluations::Values e { id(11), QStringLiteral("2006-3-2"), QStringLiteral("s"), QString(),
            2, id(13) };
        QCOMPARE(failureOf([&] { Evaluations::save(conn, eva, e); }),
            QStringLiteral("要修改的记录已不存在（可能已被其他用户删除），没有保存"));
        Rewards::Values r { id(11), QStringLiteral("2006-3-2"), 1, QStringLiteral("r"), QString() };
        // A vanished reward is reported by an empty return value, whereas the evaluation just
        // above throws; callers have to check the result.
        QCOMPARE(Rewards::save(conn, prize, r), QString());
        TableRecord newEva = Evaluations::newRecord(conn);
        // 乙 was deleted earlier in this test. First 乙 is the evaluator with a living employee,
        // then the employee with a living evaluator, so each message can be tied to its own cause.
        e.evaEmpId = id(12);
        QCOMPARE(failureOf([&] { Evaluations::save(conn, newEva, e); }),
            QStringLiteral("所选考评人已不存在（可能已被其他用户删除），请重新选择考评人"));
        e.empId = id(12);
        e.evaEmpId = id(13);
        QCOMPARE(failureOf([&] { Evaluations::save(conn, newEva, e); }),
            QStringLiteral("所选员工已不存在（可能已被其他用户删除），请重新选择员工"));
        TableRecord newPrize = Rewards::newRecord(conn);
        r.empId = id(12);
        QCOMPARE(failureOf([&] { Rewards::save(conn, newPrize, r); }),
            QStringLiteral("所选员工已不存在（可能已被其他用户删除），请重新选择员工"));
        QCOMPARE(count(QStringLiteral("Evaluation")), 0);
        QCOMPARE(count(QStringLiteral("Prize")), 0);
    }

    // The transfer's own statement fails after the employee was moved (on the server: the
    // connection is lost there): the employee keeps department and title, and the transfers
    // are as they were.
    void failureHalfwayThroughATransferChangesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("add") << "add";
        QTest::newRow("modify") << "modify";
        QTest::newRow("delete") << "delete";
    }
    void failureHalfwayThroughATransferChangesNothing()
    {
        QFETCH(QString, command);
        Seed seed(conn);
        // From Tech to Sales, matching where 甲 is now. Deleting it would move 甲 to Tech, so a move
        // that was not undone would show.
        const QString transId = seed.transfer(id(11), id(2), id(1), QDate(2006, 3, 1));
        const QStringList rowsBefore = transferRows();
        TableRecord existing = Transfers::record(conn, transId);
        // Has to follow the seeding and the loading of the record: the seed's own insert would
        // otherwise hit the trigger.
        breakTransferWrites();
        const QString failure = failureOf([&] {
            if (command == QLatin1String("add")) {
                TableRecord row = Transfers::newRecord(conn);
                Transfers::save(conn, row, transfer(id(11), id(1), id(3)));
            } else if (command == QLatin1String("modify")) {
                Transfers::save(conn, existing, transfer(id(11), id(1), id(3)));
            } else {
                Transfers::remove(conn, transId, id(11), id(2));
            }
        });
        QVERIFY2(failure != QLatin1String("<no failure>"), qPrintable(failure));
        if (db->backend() == Backend::PostgreSql)
            QVERIFY2(failure.startsWith(QStringLiteral("与数据库服务器的连接已断开")),
                qPrintable(failure));
        // The checks from here on use the same connection object, so after the server ended its
        // session it has to be usable again and outside a transaction.
        QVERIFY(!conn.inTransaction());
        // Add and modify aim at Dev and delete at Tech, so still being in Sales with the title 组长
        // proves the move was rolled back in all three cases.
        QCOMPARE(placeOf(id(11)), id(1) + QStringLiteral("|组长"));
        QCOMPARE(transferRows(), rowsBefore);
    }
};

// Runs the slots with a core application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEvents)
#include "tst_events.moc"
