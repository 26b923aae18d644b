#include "SheetCheck.h"

#include "ExportCommand.h"
#include "data/DbConn.h"
#include "data/EmployeeQuery.h"
#include "data/RowSet.h"
#include "support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

using namespace tess;
using tess::test::TestDatabase;

Q_DECLARE_METATYPE(tess::EmployeeCriteria)

namespace {

const QVariant kNoSalary = QVariant(QMetaType::fromType<double>());
int lastId = 0;

void addDepartment(DbConn &c, const QString &id, const QString &name, const QString &upper)
{
    c.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                          "VALUES (?, ?, ?, '')"),
        { id, name, upper });
}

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
        QTest::addColumn<QVariant>("average");
        auto with = [](auto set) {
            EmployeeCriteria c;
            set(c);
            return c;
        };
        const QStringList all { "01", "0123", "1012" };
        QTest::newRow("no criterion") << EmployeeCriteria() << all << QVariant(4000.25);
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
        QTest::newRow("department without its sub-departments")
            << with([](auto &c) { c.depId = "D1"; }) << QStringList { "0123" } << QVariant(3000.0);
        QTest::newRow("dangling department")
            << with([](auto &c) { c.depId = "D9"; }) << QStringList() << QVariant();
        QTest::newRow("born on or before, the day itself included")
            << with([](auto &c) { c.birthTo = QDate(1980, 12, 31); }) << QStringList { "0123" }
            << QVariant(3000.0);
        QTest::newRow("born on or after")
            << with([](auto &c) { c.birthFrom = QDate(1980, 12, 31); })
            << QStringList { "01", "0123" } << QVariant(3000.0);
        QTest::newRow("from after to") << with([](auto &c) {
            c.birthFrom = QDate(1981, 1, 1);
            c.birthTo = QDate(1980, 12, 31);
        }) << QStringList() << QVariant();
        QTest::newRow("hired between, both days included") << with([](auto &c) {
            c.hireFrom = QDate(2001, 5, 1);
            c.hireTo = QDate(2001, 5, 2);
        }) << QStringList { "01", "0123" } << QVariant(3000.0);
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
        QVERIFY(!q.sql.contains(QStringLiteral("01")) && !q.sql.contains(QStringLiteral("伟")));
        rs.open(conn, q.sql, q.params);
        QCOMPARE(rs.columns(), employeeQueryColumns());
        QCOMPARE(badges(rs), expected);
        const Statement avg = employeeAverageSalaryStatement(criteria);
        RowSet a;
        a.open(conn, avg.sql, avg.params);
        QCOMPARE(a.columns(), QStringList { QStringLiteral("AVGSalary") });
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
        const Statement e = employeeQueryEmptyStatement();
        empty.open(conn, e.sql, e.params);
        QCOMPARE(empty.columns(), names);
        QCOMPARE(empty.count(), 0);

        RowSet rs;
        const Statement q = employeeQueryStatement({});
        rs.open(conn, q.sql, q.params);
        QCOMPARE(rs.count(), 3);
        QCOMPARE(rs.value(0, QStringLiteral("状态")).toString(), QStringLiteral("兼职人员"));
        QCOMPARE(rs.value(1, QStringLiteral("状态")).toString(), QStringLiteral("在职人员"));
        QCOMPARE(rs.value(2, QStringLiteral("状态")).toString(), QStringLiteral("退休人员"));
        QCOMPARE(rs.value(1, QStringLiteral("所在部门")).toString(), QStringLiteral("财务部"));
        QCOMPARE(rs.value(1, QStringLiteral("出生日期")).toString(), QStringLiteral("1980-12-31"));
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
        QCOMPARE(badges(rs), QStringList { QStringLiteral("x'; DROP TABLE Employees; --") });
        c = {};
        c.badgeId = QStringLiteral("_1");
        q = employeeQueryStatement(c);
        rs.open(conn, q.sql, q.params);
        QCOMPARE(badges(rs), (QStringList { QStringLiteral("01"), QStringLiteral("0123") }));
    }

    void exportCommandWritesEveryEmployee_data()
    {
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
        QTextStream out(&outText), err(&errText);
        QCOMPARE(runExportCommand(conn, file, { dir.path() }, out, err), 0);
        QVERIFY2(errText.isEmpty(), qPrintable(errText));
        QVERIFY(outText.contains(file));

        RowSet expected;
        const Statement q = employeeQueryStatement({});
        expected.open(conn, q.sql, q.params);
        QCOMPARE(badges(expected), (QStringList { "01", "0123", "1012" }));
        const QString problems = test::sheetProblems(test::checkSheet(file, &expected), expected);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void exportCommandFailsClearly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("missing/employees.xls"));
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QVERIFY(runExportCommand(conn, file, { dir.path() }, out, err) != 0);
        QVERIFY2(errText.contains(file), qPrintable(errText));
        QVERIFY(!QFile::exists(file));

        conn.exec(QStringLiteral("DROP TABLE Departments"));
        errText.clear();
        QVERIFY(
            runExportCommand(conn, dir.filePath(QStringLiteral("e.xls")), { dir.path() }, out, err)
            != 0);
        QVERIFY(!errText.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("e.xls"))));
    }
};

QTEST_GUILESS_MAIN(TestEmployeeQuery)
#include "tst_employeequery.moc"
