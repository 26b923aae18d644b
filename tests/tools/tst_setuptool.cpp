#include "core/Passwords.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "support/TestDb.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::TestDatabase;

class TestSetupTool : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;

    // Runs the tool on the test database; returns its exit status, output in *out.
    int tool(const QStringList &command, QString *out = nullptr)
    {
        const ConnSettings s = db->settings();
        QStringList args = { QStringLiteral("--driver"), backendName(db->backend()),
            QStringLiteral("--server"), s.server, QStringLiteral("--database"), s.database,
            QStringLiteral("--user"), s.userId, QStringLiteral("--password"), s.password,
            QStringLiteral("--dir"), db->programDir() };
        QProcess p;
        p.start(QStringLiteral(TESSALINE_DB_TOOL), args + command);
        if (!p.waitForFinished(120000))
            return -1;
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // An empty database: the tool lays the tables itself. It works on its own connection,
        // so ours is closed while it runs.
        db = std::make_unique<TestDatabase>(conn, false);
        conn.close();
    }
    void cleanup() { db.reset(); }

    void initCreatesTablesAndAdminWithTheConfiguredPassword()
    {
        QSettings ini(db->programDir() + QStringLiteral("/tessaline.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("login/initialPassword"), QStringLiteral("654321"));
        ini.sync();
        QString out;
        QCOMPARE(tool({ QStringLiteral("init") }, &out), 0);
        db->reopen();
        Schema::verify(conn);
        RowSet users;
        users.open(conn, QStringLiteral("SELECT UserName, UserPwd, EmpId FROM Users"));
        QCOMPARE(users.count(), 1);
        QCOMPARE(users.value(QStringLiteral("UserName")).toString(), QStringLiteral("Admin"));
        QVERIFY(users.value(QStringLiteral("EmpId")).isNull());
        const QString stored = users.value(QStringLiteral("UserPwd")).toString();
        QVERIFY(isPasswordHash(stored));
        QVERIFY(CheckPassword(stored, QStringLiteral("654321")).match);
        QVERIFY(!CheckPassword(stored, QStringLiteral("123456")).match);
    }

    void initRefusesAnExistingSchemaUnlessForced()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        db->reopen();
        conn.exec(QStringLiteral(
            "INSERT INTO Departments (DepId, DepName, UpperId) VALUES ('1', 'x', '0')"));
        conn.close();
        QString out;
        QCOMPARE(tool({ QStringLiteral("init") }, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("--force")), qPrintable(out));
        db->reopen();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 1);
        conn.close();
        QCOMPARE(tool({ QStringLiteral("init"), QStringLiteral("--force") }), 0);
        db->reopen();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 0);
    }

    void demoFillsAConsistentOrganisationOnce()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        QString out;
        QCOMPARE(tool({ QStringLiteral("demo") }, &out), 0);
        db->reopen();
        const auto count
            = [this](const char *sql) { return conn.scalar(QString::fromUtf8(sql)).toInt(); };
        QVERIFY(count("SELECT COUNT(*) FROM Departments WHERE UpperId <> '0'") > 5);
        QVERIFY(count("SELECT COUNT(*) FROM Employees") >= 30);
        QVERIFY(count("SELECT COUNT(*) FROM Family") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM Evaluation") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM Prize WHERE TypeId = 1") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM Employees WHERE Photo IS NULL") == 0);
        // Every employee sits in an existing department, and a transferred employee in the
        // target department of the latest transfer.
        QCOMPARE(count("SELECT COUNT(*) FROM Employees e WHERE NOT EXISTS "
                       "(SELECT 1 FROM Departments d WHERE d.DepId = e.DepId)"),
            0);
        QCOMPARE(
            count("SELECT COUNT(*) FROM DepTrans t, Employees e WHERE t.EmpId = e.EmpId "
                  "AND t.TransDate = (SELECT MAX(t2.TransDate) FROM DepTrans t2 WHERE t2.EmpId = "
                  "e.EmpId) "
                  "AND e.DepId <> t.NewDepId AND NOT EXISTS (SELECT 1 FROM DepTrans t3 "
                  "WHERE t3.EmpId = e.EmpId AND t3.TransDate = t.TransDate AND t3.ID <> t.ID)"),
            0);
        conn.close();
        // A second demo would double the organisation: refused, nothing added.
        QCOMPARE(tool({ QStringLiteral("demo") }, &out), 1);
        db->reopen();
        QVERIFY(count("SELECT COUNT(*) FROM Employees") < 100);
    }

    void exportWritesTheRegisterOrFailsWithoutAFile()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        QCOMPARE(tool({ QStringLiteral("demo") }), 0);
        for (const char *name : { "register.xls", "register.xlsx" }) {
            const QString file = db->programDir() + QLatin1Char('/') + QLatin1String(name);
            QCOMPARE(tool({ QStringLiteral("export"), file }), 0);
            QVERIFY(QFileInfo(file).size() > 4096);
        }
        const QString bad = db->programDir() + QStringLiteral("/no/such/folder/x.xls");
        QString out;
        QCOMPARE(tool({ QStringLiteral("export"), bad }, &out), 1);
        QVERIFY(!QFile::exists(bad));
        QCOMPARE(tool({ QStringLiteral("export") }), 2);
    }

    void badCommandsFailWithAMessage_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("status");
        QTest::newRow("none") << QStringList() << 2;
        QTest::newRow("unknown") << QStringList { QStringLiteral("frobnicate") } << 2;
        QTest::newRow("demo without tables") << QStringList { QStringLiteral("demo") } << 1;
    }

    void badCommandsFailWithAMessage()
    {
        QFETCH(QStringList, command);
        QFETCH(int, status);
        QString out;
        QCOMPARE(tool(command, &out), status);
        QVERIFY(out.contains(QStringLiteral("tessaline-db")));
    }
};

QTEST_GUILESS_MAIN(TestSetupTool)
#include "tst_setuptool.moc"
