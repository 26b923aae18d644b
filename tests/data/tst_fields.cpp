/*
 * Checks the text that Fields::readable gives for a table, a column and a value, and that the
 * schema has a caption for each column. One scratch database is built before the first test and
 * shared by the rest, which only read it. The table-driven test passes the connection so that
 * identifiers can turn into names; the last test leaves it out.
 */
#include "data/DbConn.h"
#include "data/Fields.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

// Sales (1) with Lee (badge 001, emp 10); emp 11 never existed.
class TestFields : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Declared after conn, so it is destroyed first even if cleanupTestCase has not reset it.
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase()
    {
        TESS_REQUIRE_BACKEND();
        db = std::make_unique<TestDatabase>(conn);
        Seed seed(conn);
        // Seeded before the employee, whose row refers to department 1.
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, Seed::id(1));
        seed.employee(Seed::id(1), QStringLiteral("001"), QStringLiteral("Lee"), {}, Seed::id(10));
    }
    void cleanupTestCase() { db.reset(); }

    // What a clerk reads for a stored value, or for the change log's text of it.
    void readable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("state code") << "Employees" << "State" << QVariant(3) << "试用人员";
        // The change log holds values as text, so "3" must read the same as the number 3.
        QTest::newRow("state as logged") << "Employees" << "State" << QVariant("3") << "试用人员";
        // There are six states counted from 1; 9 is past the end and reads as the last one.
        QTest::newRow("state off the list") << "Employees" << "State" << QVariant("9") << "退休人员";
        QTest::newRow("reward") << "Prize" << "TypeId" << QVariant("0") << "奖励";
        QTest::newRow("punishment") << "Prize" << "TypeId" << QVariant("1") << "惩罚";
        QTest::newRow("department") << "DepTrans" << "NewDepId" << QVariant(Seed::id(1)) << "Sales";
        QTest::newRow("top of the tree") << "Departments" << "UpperId" << QVariant("0") << "部门信息";
        QTest::newRow("evaluator") << "Evaluation" << "EvaEmpId" << QVariant(Seed::id(10))
                                   << "001 Lee";
        QTest::newRow("superior") << "Employees" << "UpperId" << QVariant(Seed::id(10)) << "001 Lee";
        // Employee 11 was not seeded, so the lookup finds nothing and the identifier itself comes
        // back.
        QTest::newRow("no such employee")
            << "DepTrans" << "EmpId" << QVariant(Seed::id(11)) << Seed::id(11);
        QTest::newRow("no superior") << "Employees" << "UpperId" << QVariant("") << "";
        QTest::newRow("photo bytes") << "Employees" << "Photo" << QVariant(QByteArray(5, 'x'))
                                     << "5 字节";
        // Text already made for the log passes through unchanged; only raw bytes are turned into a
        // size.
        QTest::newRow("photo as logged") << "Employees" << "Photo"
                                         << QVariant("5 字节，SHA-256 ab12") << "5 字节，SHA-256 ab12";
        // The digest itself must not appear, only a note that a password is set.
        QTest::newRow("password digest") << "Users" << "UserPwd"
                                         << QVariant("$argon2id$v=19$m=1,t=1,p=1$c2FsdA$ZGln")
                                         << "（已设置）";
        QTest::newRow("password changed") << "Users" << "UserPwd" << QVariant("（已更改）")
                                          << "（已更改）";
        QTest::newRow("salary") << "Employees" << "Salary" << QVariant(12500.0) << "12500";
        // A null stays blank and does not fall to the last state as 9 does.
        QTest::newRow("null") << "Employees" << "State" << QVariant() << "";
    }
    void readable()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(Fields::readable(table, column, value, &conn), expected);
    }

    // Without a connection a reference stays its identifier; every column of the register's
    // tables has a caption the change log can show.
    void withoutConnectionAndCaptions()
    {
        QCOMPARE(Fields::readable(QStringLiteral("DepTrans"), QStringLiteral("NewDepId"), Seed::id(1)),
            Seed::id(1));
        // Walks the schema itself, so a column added later without a caption fails here, named as
        // table.column.
        for (const TableDef &t : Schema::tables()) {
            for (const ColumnDef &c : t.columns)
                QVERIFY2(c.caption, qPrintable(QStringLiteral("%1.%2").arg(t.name, c.name)));
        }
    }
};

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
