/*
 * Runs the SQL statements built from employee search criteria against a real database and compares
 * the rows, columns and average salary with known data. Each test gets a fresh database with three
 * departments and four employees, one of them filed under a department that does not exist. A
 * statement is built as SQL text plus parameters, opened in a RowSet and read back by column name.
 * Further tests cover wildcard rules, the per-employee detail statements, and the export command,
 * whose file is compared with the same query.
 */
#include "SheetCheck.h"

#include "ExportCommand.h"
#include "data/DbConn.h"
#include "data/EmployeeQuery.h"
#include "data/RowSet.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

using namespace tess;
using tess::test::TestDatabase;

// Lets the criteria travel as a column of the test data table; it has to stand at global scope,
// before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(tess::EmployeeCriteria)

namespace {

// A null variant that still carries the type double, so the salary is bound as NULL and not as 0.
const QVariant kNoSalary = QVariant(QMetaType::fromType<double>());
// Keeps counting across tests, so no identifier repeats within a run.
int lastId = 0;

void addDepartment(DbConn &c, const QString &id, const QString &name, const QString &upper)
{
    c.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                          "VALUES (?, ?, ?, '')"),
        { id, name, upper });
}

// Inserts one employee with fixed values for the columns the tests do not vary. The bound values
// follow the column list, not the parameter list: culture goes in before hire, and swapping them
// would put a date into Culture_Level.
void addEmployee(DbConn &c, const QString &badge, const QString &name, const QString &sex,
    int state, const QString &dep, const QVariant &birth, const QVariant &hire,
    const QVariant &salary, const QString &culture)
{
    c.exec(QStringLiteral(
               "INSERT INTO Employees (EmpId, DepId, BadgeID, EmpName, Sex, State, Nationality, "
               "Birth, Political_Party, Culture_Level, HireDate, Position1, Title, Salary, Memo1) "
               "VALUES (?, ?, ?, ?, ?, ?, '汉族', ?, '群众', ?, ?, '职员', '科员', ?, '')"),
        { QStringLiteral("2006030700000000%1").arg(++lastId, 4, 10, QLatin1Char('0')), dep, badge,
            name, sex, state, birth, culture, hire, salary });
}

// Badge numbers of the rows, in order.
QStringList badges(const RowSet &rs)
{
    QStringList out;
    // Keeps the order of the result, so comparing the list also checks the sorting.
    for (int r = 0; r < rs.count(); ++r)
        out << rs.value(r, QStringLiteral("工号")).toString();
    return out;
}

} // namespace

class TestEmployeeQuery : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // D3 lies below D1, which lets a test tell a department from its subtree. The employees
        // are not inserted in badge order, so a sorted result cannot come from insertion order
        // alone.
        db = std::make_unique<TestDatabase>(conn);
        addDepartment(conn, QStringLiteral("D1"), QStringLiteral("财务部"), QStringLiteral("0"));
        addDepartment(conn, QStringLiteral("D2"), QStringLiteral("销售部"), QStringLiteral("0"));
        addDepartment(conn, QStringLiteral("D3"), QStringLiteral("会计科"), QStringLiteral("D1"));
        addEmployee(conn, QStringLiteral("0123"), QStringLiteral("张伟"), QStringLiteral("男"), 1,
            QStringLiteral("D1"), QStringLiteral("1980-12-31"), QStringLiteral("2001-05-01"),
            3000.0, QStringLiteral("大学本科"));
        addEmployee(conn, QStringLiteral("01"), QStringLiteral("李娜"), QStringLiteral("女"), 2,
            QStringLiteral("D2"), QStringLiteral("1981-01-01"), QStringLiteral("2001-05-02"),
            kNoSalary, QStringLiteral("硕士研究生"));
        // No birth date: any limit on the birth date leaves this employee out.
        addEmployee(conn, QStringLiteral("1012"), QStringLiteral("王伟"), QStringLiteral("男"), 7,
            QStringLiteral("D3"), QVariant(), QStringLiteral("2010-01-01"), 5000.5,
            QStringLiteral("大专"));
        // Filed under a department that does not exist: never listed.
        addEmployee(conn, QStringLiteral("0100"), QStringLiteral("赵伟"), QStringLiteral("女"), 1,
            QStringLiteral("D9"), QStringLiteral("1970-01-01"), QStringLiteral("2001-05-01"), 100.0,
            QStringLiteral("大学本科"));
    }
    void cleanup() { db.reset(); }

    void criteriaSelectTheRightEmployees_data()
    {
        QTest::addColumn<EmployeeCriteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        // An invalid QVariant here stands for an average of NULL, when no matching row has a
        // salary.
        QTest::addColumn<QVariant>("average");
        // Starts from empty criteria and lets the row set just the fields it is about.
        auto with = [](auto set) {
            EmployeeCriteria c;
            set(c);
            return c;
        };
        // Badges sort as text, so 0123 comes before 1012. The average over all is (3000 + 5000.5)
        // / 2 = 4000.25: the NULL salary is not counted as 0, and the 100 of the unlisted employee
        // is left out.
        const QStringList all { "01", "0123", "1012" };
        QTest::newRow("no criterion") << EmployeeCriteria() << all << QVariant(4000.25);
        // 1012 contains "01" but does not begin with it, so this row tells a prefix match from a
        // search anywhere in the badge.
        QTest::newRow("badge begins with 01") << with([](auto &c) { c.badgeId = "01"; })
                                              << QStringList { "01", "0123" } << QVariant(3000.0);
        QTest::newRow("badge trimmed") << with([](auto &c) { c.badgeId = "  01 "; })
                                       << QStringList { "01", "0123" } << QVariant(3000.0);
        QTest::newRow("blanks are no criterion") << with([](auto &c) {
            c.badgeId = "   ";
            c.empName = " ";
            c.cultureLevel = "  ";
        }) << all << QVariant(4000.25);
        QTest::newRow("name contains") << with([](auto &c) { c.empName = " 伟 "; })
                                       << QStringList { "0123", "1012" } << QVariant(4000.25);
        QTest::newRow("education contains") << with([](auto &c) { c.cultureLevel = "本科"; })
                                            << QStringList { "0123" } << QVariant(3000.0);
        QTest::newRow("sex, salaries all NULL")
            << with([](auto &c) { c.sex = "女"; }) << QStringList { "01" } << QVariant();
        QTest::newRow("state") << with([](auto &c) { c.state = 2; }) << QStringList { "01" }
                               << QVariant();
        // 1012 belongs to D3 below D1 and is not found.
        QTest::newRow("department without its sub-departments")
            << with([](auto &c) { c.depId = "D1"; }) << QStringList { "0123" } << QVariant(3000.0);
        // An employee with a salary of 100 is filed under D9, yet the average is NULL: the average
        // leaves out the same people as the list does.
        QTest::newRow("dangling department")
            << with([](auto &c) { c.depId = "D9"; }) << QStringList() << QVariant();
        QTest::newRow("born on or before, the day itself included")
            << with([](auto &c) { c.birthTo = QDate(1980, 12, 31); }) << QStringList { "0123" }
            << QVariant(3000.0);
        // 01 was born a day later and also matches, but has no salary, so the average stays at
        // 3000.
        QTest::newRow("born on or after")
            << with([](auto &c) { c.birthFrom = QDate(1980, 12, 31); })
            << QStringList { "01", "0123" } << QVariant(3000.0);
        // A reversed range finds nobody; the two dates are not swapped.
        QTest::newRow("from after to") << with([](auto &c) {
            c.birthFrom = QDate(1981, 1, 1);
            c.birthTo = QDate(1980, 12, 31);
        }) << QStringList() << QVariant();
        QTest::newRow("hired between, both days included") << with([](auto &c) {
            c.hireFrom = QDate(2001, 5, 1);
            c.hireTo = QDate(2001, 5, 2);
        }) << QStringList { "01", "0123" } << QVariant(3000.0);
        // All criteria must hold at once, and 0123 meets each of them.
        QTest::newRow("all together") << with([](auto &c) {
            c.badgeId = "0";
            c.empName = "张";
            c.cultureLevel = "大学";
            c.sex = "男";
            c.state = 1;
            c.depId = "D1";
            c.birthFrom = c.birthTo = QDate(1980, 12, 31);
            c.hireFrom = c.hireTo = QDate(2001, 5, 1);
        }) << QStringList { "0123" } << QVariant(3000.0);
    }
    void criteriaSelectTheRightEmployees()
    {
        QFETCH(EmployeeCriteria, criteria);
        QFETCH(QStringList, expected);
        QFETCH(QVariant, average);
        RowSet rs;
        const Statement q = employeeQueryStatement(criteria);
        // Typed text must reach the database as a parameter, not as part of the SQL. The check
        // needs the fixed SQL itself to be free of "01" as well.
        QVERIFY(!q.sql.contains(QStringLiteral("01")) && !q.sql.contains(QStringLiteral("伟")));
        rs.open(conn, q.sql, q.params);
        QCOMPARE(rs.columns(), employeeQueryColumns());
        QCOMPARE(badges(rs), expected);
        // Built from the same criteria as the list, so both must describe the same employees.
        const Statement avg = employeeAverageSalaryStatement(criteria);
        RowSet a;
        a.open(conn, avg.sql, avg.params);
        QCOMPARE(a.columns(), QStringList { QStringLiteral("AVGSalary") });
        // An aggregate without grouping returns one row even when nobody matches; its value is
        // then NULL.
        QCOMPARE(a.count(), 1);
        const QVariant got = a.value(0, 0);
        QCOMPARE(got.isNull(), average.isNull());
        if (!average.isNull())
            QCOMPARE(got.toDouble(), average.toDouble());
    }

    void resultHasTheFifteenColumnsAndStateNames()
    {
        const QStringList names { "EmpId", "工号", "姓名", "性别", "出生日期", "政治面貌", "民族",
            "文化程度", "到岗日期", "工作岗位", "职务", "基本工资", "备注", "所在部门", "状态" };
        QCOMPARE(employeeQueryColumns(), names);
        RowSet empty;
        // Gives the full set of columns without a single row.
        const Statement e = employeeQueryEmptyStatement();
        empty.open(conn, e.sql, e.params);
        QCOMPARE(empty.columns(), names);
        QCOMPARE(empty.count(), 0);

        RowSet rs;
        const Statement q = employeeQueryStatement({});
        rs.open(conn, q.sql, q.params);
        QCOMPARE(rs.count(), 3);
        // Rows come in badge order: 01 has state 2, 0123 has state 1 and 1012 has state 7. State 7
        // gets the same name as state 6 does in the dossier test.
        QCOMPARE(rs.value(0, QStringLiteral("状态")).toString(), QStringLiteral("兼职人员"));
        QCOMPARE(rs.value(1, QStringLiteral("状态")).toString(), QStringLiteral("在职人员"));
        QCOMPARE(rs.value(2, QStringLiteral("状态")).toString(), QStringLiteral("退休人员"));
        QCOMPARE(rs.value(1, QStringLiteral("所在部门")).toString(), QStringLiteral("财务部"));
        QCOMPARE(rs.value(1, QStringLiteral("出生日期")).toString(), QStringLiteral("1980-12-31"));
        // A salary that was not entered stays null and does not turn into 0.
        QVERIFY(rs.value(0, QStringLiteral("基本工资")).isNull());
        QCOMPARE(rs.value(2, QStringLiteral("基本工资")).toDouble(), 5000.5);
    }

    void userTextIsOnlyData()
    {
        // LIKE wildcards typed by the user act as wildcards; quotes are plain characters.
        addEmployee(conn, QStringLiteral("x'; DROP TABLE Employees; --"), QStringLiteral("O'Brien"),
            QStringLiteral("男"), 1, QStringLiteral("D1"), QVariant(), QVariant(), kNoSalary,
            QString());
        EmployeeCriteria c;
        c.empName = QStringLiteral("O'B");
        RowSet rs;
        Statement q = employeeQueryStatement(c);
        rs.open(conn, q.sql, q.params);
        // The badge comes back unchanged, so its SQL was stored as text and the table still
        // exists.
        QCOMPARE(badges(rs), QStringList { QStringLiteral("x'; DROP TABLE Employees; --") });
        // Clears the name criterion, which would otherwise still apply to the next query.
        c = {};
        // With the prefix match this finds any first character followed by 1: 01 and 0123, but not
        // 1012, whose second character is 0.
        c.badgeId = QStringLiteral("_1");
        q = employeeQueryStatement(c);
        rs.open(conn, q.sql, q.params);
        QCOMPARE(badges(rs), (QStringList { QStringLiteral("01"), QStringLiteral("0123") }));
    }

    void likeCriteriaMeanTheSameOnEveryBackend_data()
    {
        // "%" and "_" typed by the user are wildcards; a backslash is an ordinary character;
        // quotes and SQL are text. One rule on every backend.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QStringList>("expected");
        // The C++ literal holds one backslash. An empty string in the other column means that
        // criterion is not applied.
        QTest::newRow("backslash") << "\\"
                                   << "" << QStringList { "B1" };
        // Finds a backslash followed by anything, as in C:\temp. Were the backslash an escape
        // character, this would look for a percent sign and find B2.
        QTest::newRow("backslash before a wildcard") << "\\%"
                                                     << "" << QStringList { "B1" };
        // No name has two backslashes in a row. With escaping, the pair would mean one and B1
        // would be found.
        QTest::newRow("two backslashes") << "\\\\"
                                         << "" << QStringList();
        QTest::newRow("backslash then letter") << "\\t"
                                               << "" << QStringList { "B1" };
        QTest::newRow("percent is a wildcard")
            << "%"
            << "" << QStringList { "B1", "B2", "B3", "B4", "B5" };
        // "a_b" matches, while the name "ab" of B5 has no character between the two letters.
        QTest::newRow("underscore is one character") << "a_b"
                                                     << "" << QStringList { "B3" };
        QTest::newRow("a percent sign in the text") << "0%"
                                                    << "" << QStringList { "B2" };
        // B5 is stored with the badge \B5; the test removes the backslash before comparing. For
        // the same reason "B_" below does not find it.
        QTest::newRow("badge begins with a backslash") << ""
                                                       << "\\" << QStringList { "B5" };
        QTest::newRow("badge with an underscore") << ""
                                                  << "B_" << QStringList { "B1", "B2", "B3", "B4" };
        QTest::newRow("outside the BMP") << "\U00020000"
                                         << "" << QStringList { "B4" };
        QTest::newRow("one wildcard for a character outside the BMP") << "_明"
                                                                      << "" << QStringList { "B4" };
        QTest::newRow("SQL fragment") << "' OR '1'='1"
                                      << "" << QStringList();
        QTest::newRow("quote") << "'"
                               << "" << QStringList();
    }
    void likeCriteriaMeanTheSameOnEveryBackend()
    {
        QFETCH(QString, name);
        QFETCH(QString, badge);
        QFETCH(QStringList, expected);
        name.replace(QStringLiteral("\\U00020000"), QString::fromUcs4(U"\U00020000"));
        // The employees get a department of their own, and the criteria are limited to it, so the
        // rows from init() cannot turn up in the result.
        test::Seed seed(conn);
        const QString dep = seed.department(QStringLiteral("测试部"));
        seed.employee(dep, QStringLiteral("B1"), QStringLiteral("C:\\temp"));
        seed.employee(dep, QStringLiteral("B2"), QStringLiteral("100%"));
        seed.employee(dep, QStringLiteral("B3"), QStringLiteral("a_b"));
        seed.employee(dep, QStringLiteral("B4"), QString::fromUcs4(U"\U00020000明"));
        seed.employee(dep, QStringLiteral("\\B5"), QStringLiteral("ab"));
        EmployeeCriteria c;
        c.empName = name;
        c.badgeId = badge;
        c.depId = dep;
        RowSet rs;
        const Statement q = employeeQueryStatement(c);
        rs.open(conn, q.sql, q.params);
        QStringList got = badges(rs);
        // Brings \B5 to the form used in the expected lists. Sorting afterwards makes the
        // comparison independent of where a database places a backslash.
        got.replaceInStrings(QStringLiteral("\\B5"), QStringLiteral("B5"));
        got.sort();
        QCOMPARE(got, expected);
    }

    void dossierStatementsLookUpNames()
    {
        test::Seed seed(conn);
        const QString hq = seed.department(QStringLiteral("总部"));
        const QString gone = seed.department(QStringLiteral("撤销部"));
        const QString boss = seed.employee(hq, QStringLiteral("E1"), QStringLiteral("老板"));
        const QString emp = seed.employee(hq, QStringLiteral("E2"), QStringLiteral("员工"),
            { { QStringLiteral("UpperId"), boss }, { QStringLiteral("State"), 6 } });
        // State 9 is outside the states used elsewhere; below it must still give a name, the same
        // one as 6.
        const QString odd = seed.employee(
            hq, QStringLiteral("E3"), QStringLiteral("另一人"), { { QStringLiteral("State"), 9 } });
        seed.transfer(emp, gone, hq, QDate(2020, 1, 1));
        seed.transfer(emp, hq, gone, QDate(2022, 1, 1));
        // A transfer of someone else, which must not appear among those of emp.
        seed.transfer(boss, hq, gone, QDate(2023, 1, 1));
        seed.evaluation(emp, QDate(2021, 3, 1), QStringLiteral("年中"), 80, boss);
        seed.evaluation(emp, QDate(2021, 12, 1), QStringLiteral("年终"), 90, QStringLiteral("x"));
        seed.reward(emp, QDate(2019, 1, 1), 0, QStringLiteral("先进"));
        seed.reward(emp, QDate(2019, 6, 1), 1, QStringLiteral("迟到"));
        seed.reward(emp, QDate(2019, 9, 1), 7, QStringLiteral("其他"));
        seed.family(emp, QStringLiteral("家属"));
        // Deleted only now, so that the transfers above keep pointing to a department that no
        // longer exists.
        conn.exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { gone });

        auto open = [&](const Statement &s) {
            auto rs = std::make_unique<RowSet>();
            rs->open(conn, s.sql, s.params);
            return rs;
        };
        // Turns NULL into an empty string, so a test that cares about the difference has to ask
        // isNull() itself.
        auto column = [](const RowSet &rs, const char *name) {
            QStringList out;
            for (int r = 0; r < rs.count(); ++r)
                out << rs.value(r, QLatin1String(name)).toString();
            return out;
        };
        auto detail = open(employeeDetailStatement(emp));
        QCOMPARE(detail->count(), 1);
        QCOMPARE(detail->value(0, QStringLiteral("EmpName")).toString(), QStringLiteral("员工"));
        QCOMPARE(detail->value(0, QStringLiteral("DepName")).toString(), QStringLiteral("总部"));
        QCOMPARE(
            detail->value(0, QStringLiteral("StateName")).toString(), QStringLiteral("退休人员"));
        QCOMPARE(
            detail->value(0, QStringLiteral("UpperEmpName")).toString(), QStringLiteral("老板"));
        QVERIFY(detail->columnIndex(QStringLiteral("Photo")) >= 0);
        detail = open(employeeDetailStatement(boss));
        // Without a superior the row is still returned, with just the name left NULL.
        QVERIFY(detail->value(0, QStringLiteral("UpperEmpName")).isNull());
        QCOMPARE(
            detail->value(0, QStringLiteral("StateName")).toString(), QStringLiteral("在职人员"));
        QCOMPARE(
            open(employeeDetailStatement(odd))->value(0, QStringLiteral("StateName")).toString(),
            QStringLiteral("退休人员"));
        QCOMPARE(open(employeeDetailStatement(QStringLiteral("0")))->count(), 0);

        const auto trans = open(employeeTransfersStatement(emp));
        // Newest first. In 2022 the employee went from 总部 to the deleted department and in 2020
        // the other way round, so the empty name changes sides between the two rows.
        QCOMPARE(column(*trans, "TransDate"), (QStringList { "2022-01-01", "2020-01-01" }));
        QCOMPARE(column(*trans, "OrgDepName"), (QStringList { "总部", "" }));
        QCOMPARE(column(*trans, "NewDepName"), (QStringList { "", "总部" }));
        QVERIFY(trans->value(0, QStringLiteral("NewDepName")).isNull());

        const auto eva = open(employeeEvaluationsStatement(emp));
        QCOMPARE(column(*eva, "Subject"), (QStringList { "年终", "年中" }));
        // The evaluator "x" matches no employee; the evaluation is listed all the same, without a
        // name.
        QCOMPARE(column(*eva, "EvaEmpName"), (QStringList { "", "老板" }));

        const auto prizes = open(employeePrizesStatement(emp));
        QCOMPARE(column(*prizes, "PReason"), (QStringList { "其他", "迟到", "先进" }));
        // Type 0 is named 奖励, while 1 and also 7 are named 惩罚.
        QCOMPARE(column(*prizes, "TypeName"), (QStringList { "惩罚", "惩罚", "奖励" }));

        QCOMPARE(column(*open(employeeFamilyStatement(emp)), "Name"), QStringList { "家属" });
        // An identifier without an employee gives empty results, not an error.
        for (const Statement &s : { employeeFamilyStatement(QStringLiteral("0")),
                 employeeTransfersStatement(QStringLiteral("0")),
                 employeeEvaluationsStatement(QStringLiteral("0")),
                 employeePrizesStatement(QStringLiteral("0")) })
            QCOMPARE(open(s)->count(), 0);
    }

    void exportCommandWritesEveryEmployee_data()
    {
        // The two runs differ only in the extension of the file name.
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "employees.xls";
        QTest::newRow("xlsx") << "employees.xlsx";
    }
    void exportCommandWritesEveryEmployee()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        QString outText, errText;
        // Both streams write into strings, so the messages can be checked without a console.
        QTextStream out(&outText), err(&errText);
        QCOMPARE(runExportCommand(conn, file, { dir.path() }, out, err), 0);
        QVERIFY2(errText.isEmpty(), qPrintable(errText));
        QVERIFY(outText.contains(file));

        RowSet expected;
        const Statement q = employeeQueryStatement({});
        expected.open(conn, q.sql, q.params);
        // Makes sure the reference is not empty before the file is compared with it; otherwise an
        // empty sheet could pass.
        QCOMPARE(badges(expected), (QStringList { "01", "0123", "1012" }));
        const QString problems = test::sheetProblems(test::checkSheet(file, &expected), expected);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void exportCommandFailsClearly()
    {
        QTemporaryDir dir;
        // The folder "missing" is not created, so the file cannot be written there.
        const QString file = dir.filePath(QStringLiteral("missing/employees.xls"));
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QVERIFY(runExportCommand(conn, file, { dir.path() }, out, err) != 0);
        QVERIFY2(errText.contains(file), qPrintable(errText));
        QVERIFY(!QFile::exists(file));

        // The employee query needs this table, so now reading fails while the target folder is
        // fine.
        conn.exec(QStringLiteral("DROP TABLE Departments"));
        // Without this, the message of the first failure would satisfy the check on the second.
        errText.clear();
        QVERIFY(
            runExportCommand(conn, dir.filePath(QStringLiteral("e.xls")), { dir.path() }, out, err)
            != 0);
        QVERIFY(!errText.isEmpty());
        // A failed query must not leave a file behind.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("e.xls"))));
    }
};

// Runs the tests without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in a source file.
QTEST_GUILESS_MAIN(TestEmployeeQuery)
#include "tst_employeequery.moc"
