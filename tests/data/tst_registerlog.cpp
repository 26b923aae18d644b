/*
 * Runs adds, changes and deletes of employees, transfers, evaluations, rewards and accounts
 * against a fresh test database, and compares the ChangeLog rows they leave with expected lines of
 * text. Before a test, init() seeds departments and employees, sets the acting user and stores the
 * highest log ID in mark. entries() reads what was logged after mark, moves mark on and returns
 * one line per logged column; of() narrows such a list to one action on one row. Since reading
 * uses the entries up, a step's entries must be collected once, and before the next step writes.
 */
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Events.h"
#include "data/TableRecord.h"
#include "data/Users.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

// Every statement module of the windows writes the change log: one add, one change and one
// delete each, with the entries they leave.
//
// Sales(1), Works(2)
//   Lee(emp 10, badge 001, in Sales)  Kim(emp 11, badge 002, in Works)
class TestRegisterLog : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Declared after conn, so it is destroyed before the connection it was built on.
    std::unique_ptr<TestDatabase> db;
    // Highest ChangeLog ID already read. It must not be NULL when entries() runs, as "ID > NULL"
    // selects no row; the seeding in init() has logged rows by the time it is set.
    QVariant mark;

    // These identifiers are fixed, so the expected lines can be built without querying for them.
    QString sales() const { return Seed::id(1); }
    QString works() const { return Seed::id(2); }
    QString lee() const { return Seed::id(10); }
    QString kim() const { return Seed::id(11); }

    // The entries written since the last mark, oldest first: "action table key emp column:
    // old -> new", NULL as "-". Then marks the end.
    QStringList entries()
    {
        QStringList out;
        QSqlQuery q = conn.run(QStringLiteral("SELECT Action, TableName, RecordKey, EmpId, "
                                              "ColumnName, OldValue, NewValue, UserName, ID "
                                              "FROM ChangeLog WHERE ID > ? ORDER BY ID"),
            { mark });
        const auto shown
            = [](const QVariant &v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
        while (q.next()) {
            out << QStringLiteral("%1 %2 %3 %4 %5: %6 -> %7")
                       .arg(q.value(0).toString(), q.value(1).toString(), shown(q.value(2)),
                           shown(q.value(3)), q.value(4).toString(), shown(q.value(5)),
                           shown(q.value(6)));
            // A row logged under another name than the one init() set adds a line of its own,
            // which breaks the comparisons of the whole list or its size.
            if (q.value(7).toString() != QLatin1String("clerk"))
                out << QStringLiteral("entry by %1").arg(q.value(7).toString());
            // Moved row by row, so it ends on the last ID read and stays as it was when nothing
            // new was logged.
            mark = q.value(8);
        }
        return out;
    }
    // The entries of one action on one row, as "column: old -> new".
    static QStringList of(const QStringList &lines, const QString &prefix)
    {
        // The order of the lines is kept and the prefix cut off. Callers end the prefix with a
        // space, so that a key cannot match a longer one beginning with it. Lines of other rows
        // are dropped silently: to show that nothing else was written, compare the full list or
        // its size as well.
        QStringList out;
        for (const QString &l : lines) {
            if (l.startsWith(prefix))
                out << l.mid(prefix.size());
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        db = std::make_unique<TestDatabase>(conn);
        Seed s(conn);
        s.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, sales());
        s.department(QStringLiteral("Works"), QStringLiteral("0"), {}, works());
        s.employee(sales(), QStringLiteral("001"), QStringLiteral("Lee"), {}, lee());
        s.employee(works(), QStringLiteral("002"), QStringLiteral("Kim"), {}, kim());
        conn.setActingUser(QStringLiteral("clerk"));
        // Taken after the seeding, so the seeded rows' own entries stay out of what the tests
        // compare.
        mark = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM ChangeLog"));
    }
    void cleanup()
    {
        // conn outlives the test's database, so the acting user is cleared here and the next
        // init() seeds without it.
        conn.setActingUser(QString());
        db.reset();
    }

    void employeeEditorAndDelete()
    {
        // The length is given explicitly: one byte for \x89 and 14 for the text make the 15 bytes
        // that the log line reports beside the digest.
        const QByteArray photo("\x89PNG-not-really", 15);
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(photo, QCryptographicHash::Sha256).toHex());
        QString id;
        QCOMPARE(
            Employees::add(conn,
                { { QStringLiteral("BadgeID"), QStringLiteral("003") },
                    { QStringLiteral("EmpName"), QStringLiteral("王") },
                    { QStringLiteral("Salary"), QStringLiteral("5000") },
                    { QStringLiteral("Mobile"), QString() }, { QStringLiteral("Photo"), photo } },
                sales(), &id),
            Employees::Saved::Written);
        // The identifier stands twice because an employee's row key is also the employee the entry
        // concerns.
        const QString row = "新增 Employees " + id + " " + id + " ";
        // Mobile was passed empty and leaves no entry. The photo is logged as its size and digest,
        // not its bytes.
        QCOMPARE(of(entries(), row),
            QStringList({ "DepId: - -> " + sales(), "BadgeID: - -> 003", "EmpName: - -> 王",
                "Salary: - -> 5000", "Photo: - -> 15 字节，SHA-256 " + digest,
                "EmpId: - -> " + id }));

        TableRecord loaded
            = TableRecord::byKey(conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), id);
        // 5000.0 is the same amount as the stored 5000, so Salary must leave no entry; the empty
        // photo clears the column and is logged as going to NULL.
        QCOMPARE(Employees::change(loaded,
                     { { QStringLiteral("EmpName"), QStringLiteral("王五") },
                         { QStringLiteral("Salary"), QStringLiteral("5000.0") },
                         { QStringLiteral("Photo"), QByteArray() } }),
            Employees::Saved::Written);
        QCOMPARE(entries(),
            QStringList({ "修改 Employees " + id + " " + id + " EmpName: 王 -> 王五",
                "修改 Employees " + id + " " + id + " Photo: 15 字节，SHA-256 " + digest
                    + " -> -" }));

        // The employee goes with its dependent rows, each logged.
        const QString member = Seed(conn).family(
            id, QStringLiteral("妻"), { { QStringLiteral("Sex"), QStringLiteral("女") } });
        // Discards the entries of seeding the family member, so that gone holds the deletion
        // alone.
        entries();
        QVERIFY(Employees::remove(conn, id));
        const QStringList gone = entries();
        QCOMPARE(of(gone, "删除 Family " + member + " " + id + " "),
            QStringList({ "ID: " + member + " -> -", "EmpId: " + id + " -> -", "Name: 妻 -> -",
                "Sex: 女 -> -" }));
        const QStringList employee = of(gone, "删除 Employees " + id + " " + id + " ");
        QVERIFY(employee.contains(QStringLiteral("EmpName: 王五 -> -")));
        QVERIFY(employee.contains(QStringLiteral("Salary: 5000 -> -")));
        // Four Family entries plus the employee's own make up the whole deletion; anything further
        // logged would fail here.
        QCOMPARE(gone.size(), 4 + employee.size());
    }

    void transferMovesTheEmployeeAndBothAreLogged()
    {
        TableRecord row = Transfers::newRecord(conn);
        Transfers::save(conn, row,
            { lee(), sales(), works(), QStringLiteral("组长"), QStringLiteral("调整"),
                QDate(2026, 3, 7) });
        // Read after the save, since the expected lines need the key of the row as written.
        const QString id = row.key().toString();
        const QStringList added = entries();
        QCOMPARE(of(added, "修改 Employees " + lee() + " " + lee() + " "),
            QStringList({ "DepId: " + sales() + " -> " + works(), "Title: - -> 组长" }));
        QCOMPARE(of(added, "新增 DepTrans " + id + " " + lee() + " "),
            QStringList({ "EmpId: - -> " + lee(), "OrgDepId: - -> " + sales(),
                "NewDepId: - -> " + works(), "Title: - -> 组长", "Reason: - -> 调整",
                "TransDate: - -> 2026-03-07", "ID: - -> " + id }));
        // Two columns changed on the employee plus seven filled on the transfer: 2 + 7 = 9, so no
        // other entry was written.
        QCOMPARE(added.size(), 9);

        TableRecord loaded = Transfers::record(conn, id);
        Transfers::save(conn, loaded,
            { lee(), sales(), works(), QStringLiteral("组长"), QStringLiteral("工作需要"),
                QDate(2026, 3, 7) });
        // Only the reason differs, so saving the transfer again logs one line and nothing for the
        // employee, who is already in Works with that title.
        QCOMPARE(entries(),
            QStringList({ "修改 DepTrans " + id + " " + lee() + " Reason: 调整 -> 工作需要" }));

        // Deleting the transfer also takes Lee back to Sales and empties the title, which was NULL
        // before. The entries again number 2 + 7 = 9.
        QCOMPARE(Transfers::remove(conn, id, lee(), sales()), Transfers::Removal::Deleted);
        const QStringList removed = entries();
        QCOMPARE(of(removed, "修改 Employees " + lee() + " " + lee() + " "),
            QStringList({ "DepId: " + works() + " -> " + sales(), "Title: 组长 -> -" }));
        QCOMPARE(of(removed, "删除 DepTrans " + id + " " + lee() + " ").size(), 7);
        QCOMPARE(removed.size(), 9);
    }

    void evaluationEditorAndDelete()
    {
        TableRecord row = Evaluations::newRecord(conn);
        Evaluations::save(conn, row,
            { lee(), QStringLiteral("2026-2-28"), QStringLiteral("年度"), QStringLiteral("良"), 88,
                kim() });
        const QString id = row.key().toString();
        // The entries are filed under Lee, who is evaluated; Kim, the evaluator, appears only as
        // the value of EvaEmpId.
        const QStringList added = of(entries(), "新增 Evaluation " + id + " " + lee() + " ");
        // The six values saved and the row's key make seven entries.
        QCOMPARE(added.size(), 7);
        QVERIFY(added.contains(QStringLiteral("Score: - -> 88")));
        QVERIFY(added.contains("EvaEmpId: - -> " + kim()));

        TableRecord loaded = Evaluations::record(conn, id);
        Evaluations::save(conn, loaded,
            { lee(), QStringLiteral("2026-2-28"), QStringLiteral("年度"), QStringLiteral("优"),
                90.5, kim() });
        // Result and Score alone differ between the two saves, so the four values passed again
        // unchanged must not appear.
        QCOMPARE(entries(),
            QStringList({ "修改 Evaluation " + id + " " + lee() + " Result: 良 -> 优",
                "修改 Evaluation " + id + " " + lee() + " Score: 88 -> 90.5" }));

        QVERIFY(Evaluations::remove(conn, id));
        const QStringList removed = of(entries(), "删除 Evaluation " + id + " " + lee() + " ");
        QCOMPARE(removed.size(), 7);
        QVERIFY(removed.contains(QStringLiteral("Score: 90.5 -> -")));
    }

    void rewardEditorAndDelete()
    {
        TableRecord row = Rewards::newRecord(conn);
        const QString id = Rewards::save(conn, row,
            { kim(), QStringLiteral("2026-1-5"), 0, QStringLiteral("全勤"),
                QStringLiteral("500") });
        QVERIFY(!id.isEmpty());
        const QStringList added = of(entries(), "新增 Prize " + id + " " + kim() + " ");
        QVERIFY(added.contains(QStringLiteral("PReason: - -> 全勤")));
        QVERIFY(added.contains(QStringLiteral("PDetail: - -> 500")));
        // TypeId 0 is a value, not an empty one.
        QVERIFY2(added.contains(QStringLiteral("TypeId: - -> 0")), qPrintable(added.join('\n')));

        TableRecord loaded = Rewards::record(conn, id);
        // Saving a loaded record returns the identifier it already had, so the change is made to
        // the same row.
        QCOMPARE(Rewards::save(conn, loaded,
                     { kim(), QStringLiteral("2026-1-5"), 1, QStringLiteral("迟到"),
                         QStringLiteral("500") }),
            id);
        QCOMPARE(entries(),
            QStringList({ "修改 Prize " + id + " " + kim() + " TypeId: 0 -> 1",
                "修改 Prize " + id + " " + kim() + " PReason: 全勤 -> 迟到" }));

        QVERIFY(Rewards::remove(conn, id));
        const QStringList removed = of(entries(), "删除 Prize " + id + " " + kim() + " ");
        // The change replaced values without emptying a column, so the deletion logs as many
        // columns as the add did.
        QCOMPARE(removed.size(), added.size());
        QVERIFY(removed.contains(QStringLiteral("PReason: 迟到 -> -")));
    }

    void accountsAreLoggedWithoutTheirPasswords()
    {
        QCOMPARE(Users::add(conn, QStringLiteral("zhang"), QStringLiteral("stored-hash-1"), lee()),
            Users::Saved::Written);
        // The log says only that a password was set, in place of the value. The row key of an
        // account is its user name.
        QCOMPARE(entries(),
            QStringList({ "新增 Users zhang " + lee() + " UserName: - -> zhang",
                "新增 Users zhang " + lee() + " UserPwd: - -> （已设置）",
                "新增 Users zhang " + lee() + " EmpId: - -> " + lee() }));

        TableRecord account = Users::account(conn, QStringLiteral("zhang"));
        account.setValue(QStringLiteral("UserPwd"), QStringLiteral("stored-hash-2"));
        account.setValue(QStringLiteral("EmpId"), kim());
        QCOMPARE(Users::change(conn, account), Users::Saved::Written);
        // Both lines carry Kim as the employee, though the account was Lee's until this change:
        // the entry takes the new EmpId. The password's old side stays NULL, so not even the
        // former value is hinted at.
        QCOMPARE(entries(),
            QStringList({ "修改 Users zhang " + kim() + " UserPwd: - -> （已更改）",
                "修改 Users zhang " + kim() + " EmpId: " + lee() + " -> " + kim() }));

        QVERIFY(Users::remove(conn, QStringLiteral("zhang")));
        // The deletion has no UserPwd line at all.
        QCOMPARE(entries(),
            QStringList({ "删除 Users zhang " + kim() + " UserName: zhang -> -",
                "删除 Users zhang " + kim() + " EmpId: " + kim() + " -> -" }));
        // Searches the whole log, not just the entries after mark, and both value columns, for
        // either of the two password texts used above.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE OldValue LIKE "
                                            "'%stored-hash%' OR NewValue LIKE '%stored-hash%'"))
                     .toInt(),
            0);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestRegisterLog)
#include "tst_registerlog.moc"
