// The register workbook: a generated register of 5,000 employees (or the number given), each
// with a 20 KB photo, two family members, a transfer, two evaluations and a reward, in 50
// departments on two levels, written to a workbook and its photo folder, then read, checked
// and written by the import into an empty database. Runs on SQLite, and on PostgreSQL when
// TESS_TEST_PG_SERVER names a server ("host,port"). Usage: bench_register [employees]

#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/Fields.h"
#include "data/Import.h"
#include "data/RegisterWorkbook.h"
#include "data/TableRecord.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace tess;

namespace {

// Pads both numbers so that each key is 20 digits: key(2, 7) gives "2026", "02" and
// "00000000000007". The kind keeps the tables' keys apart, so every table can count its rows from
// zero.
QString key(int kind, int n)
{
    return QStringLiteral("2026%1%2").arg(kind, 2, 10, QChar(u'0')).arg(n, 14, 10, QChar(u'0'));
}

// Inserts rows so that whatever a row refers to is already there: departments first, then each
// employee followed by the rows that carry that employee's EmpId. Keep this order when adding
// tables.
void generate(DbConn &conn, int employees)
{
    // One transaction spans all the inserts; a commit for each row would make the set-up far
    // slower.
    Transaction tx(conn);
    // Departments 0 to 4 are the top level, with "0" as their UpperId; the others hang below them
    // by d % 5, so department 12 belongs to department 2.
    for (int d = 0; d < 50; ++d) {
        Fields::insertRow(conn, QStringLiteral("Departments"),
            Fields::rowOf(QStringLiteral("Departments"),
                { { QStringLiteral("DepId"), key(1, d) },
                    { QStringLiteral("DepName"), QStringLiteral("部门%1").arg(d) },
                    { QStringLiteral("UpperId"), d < 5 ? QStringLiteral("0") : key(1, d % 5) },
                    { QStringLiteral("Describes"), QStringLiteral("说明%1").arg(d) } }));
    }
    // One buffer of 20,480 bytes serves all employees. Only its first two bytes, FF D8, look like
    // the start of a JPEG; the rest is filler, not a picture that can be decoded.
    QByteArray photo(20 * 1024, 'p');
    photo[0] = char(0xFF);
    photo[1] = char(0xD8);
    const QDate day(2026, 3, 7);
    for (int e = 0; e < employees; ++e) {
        const QString emp = key(2, e);
        // Employees go only into the lower departments, 5 to 49: employee 47 lands in 5 + 2 = 7.
        // The superior is e / 10, always an earlier row, so employee 57 reports to 5; employee 0
        // has none.
        Fields::insertRow(conn, QStringLiteral("Employees"),
            Fields::rowOf(QStringLiteral("Employees"),
                { { QStringLiteral("EmpId"), emp }, { QStringLiteral("DepId"), key(1, 5 + e % 45) },
                    { QStringLiteral("BadgeID"), QStringLiteral("B%1").arg(e, 6, 10, QChar(u'0')) },
                    { QStringLiteral("EmpName"), QStringLiteral("员工%1").arg(e) },
                    { QStringLiteral("Sex"), QStringLiteral("男") }, { QStringLiteral("State"), 1 },
                    { QStringLiteral("Id_Card"), QStringLiteral("1101001980%1").arg(e, 8, 10, QChar(u'0')) },
                    { QStringLiteral("Salary"), 3000.0 + e },
                    { QStringLiteral("UpperId"), e > 0 ? key(2, e / 10) : QString() },
                    { QStringLiteral("Fillin_Person"), QStringLiteral("bench") },
                    { QStringLiteral("Fillin_Time"), QStringLiteral("2026-01-01 00:00") },
                    { QStringLiteral("Photo"), photo } }));
        // e * 2 + f keeps the IDs unique across employees: employee 3 gets 6 and 7.
        for (int f = 0; f < 2; ++f)
            Fields::insertRow(conn, QStringLiteral("Family"),
                Fields::rowOf(QStringLiteral("Family"),
                    { { QStringLiteral("ID"), key(3, e * 2 + f) }, { QStringLiteral("EmpId"), emp },
                        { QStringLiteral("Name"), QStringLiteral("家属%1").arg(f) },
                        { QStringLiteral("Age"), 30.0 + f } }));
        // The new department is the employee's present one and the old one is its neighbour,
        // wrapping at the end: employee 44 moves from 5 to 49.
        Fields::insertRow(conn, QStringLiteral("DepTrans"),
            Fields::rowOf(QStringLiteral("DepTrans"),
                { { QStringLiteral("ID"), key(4, e) }, { QStringLiteral("EmpId"), emp },
                    { QStringLiteral("OrgDepId"), key(1, 5 + (e + 1) % 45) },
                    { QStringLiteral("NewDepId"), key(1, 5 + e % 45) },
                    { QStringLiteral("TransDate"), QStringLiteral("2025-06-01") } }));
        // The dates pass through the dialect because the two backends take date values
        // differently, while TransDate above is plain text. Employee 0 is the evaluator
        // throughout, and is already inserted even for the first evaluation.
        for (int v = 0; v < 2; ++v)
            Fields::insertRow(conn, QStringLiteral("Evaluation"),
                Fields::rowOf(QStringLiteral("Evaluation"),
                    { { QStringLiteral("ID"), key(5, e * 2 + v) }, { QStringLiteral("EmpId"), emp },
                        { QStringLiteral("EvaDate"), conn.dialect().dateValue(day.addDays(v)) },
                        { QStringLiteral("Subject"), QStringLiteral("考评%1").arg(v) },
                        { QStringLiteral("Score"), 80.0 + v },
                        { QStringLiteral("EvaEmpId"), key(2, 0) } }));
        Fields::insertRow(conn, QStringLiteral("Prize"),
            Fields::rowOf(QStringLiteral("Prize"),
                { { QStringLiteral("ID"), key(6, e) }, { QStringLiteral("EmpId"), emp },
                    { QStringLiteral("PDate"), conn.dialect().dateValue(day) },
                    { QStringLiteral("TypeId"), e % 2 }, { QStringLiteral("PReason"), QStringLiteral("原因") } }));
    }
    tx.commit();
}

void run(int employees)
{
    QTemporaryDir files;
    DbConn source(QStringLiteral("source"));
    test::TestDatabase sourceDb(source);
    generate(source, employees);
    const QString file = files.filePath(QStringLiteral("register.xlsx"));

    QElapsedTimer t;
    // Started only after the register is generated, so the write figure leaves out the set-up.
    t.start();
    const RegisterWorkbook::Written w = RegisterWorkbook::write(source, file);
    const double writeSecs = t.elapsed() / 1000.0;

    DbConn target(QStringLiteral("target"));
    test::TestDatabase targetDb(target);
    // Restarted once the target database is ready, so that creating it is not counted as reading.
    t.restart();
    const Import::SheetFile sheets = Import::readFile(file);
    const double readSecs = t.elapsed() / 1000.0;
    Import::Options o;
    // The target starts without the register's departments, so the import has to create them.
    o.createDepartments = true;
    t.restart();
    const Import::Result r = Import::run(target, sheets, o);
    const double importSecs = t.elapsed() / 1000.0;
    // The size is that of the workbook file alone, in units of 1,000,000 bytes; at 5,000 employees
    // the photos beside it add about 102 MB. An import that wrote nothing still prints its times,
    // with a mark at the end of the line.
    std::printf("%-10s %6d employees, %6d family, %6d transfers, %6d evaluations, %6d rewards, "
                "%6d photos: write %.2f s (%.1f MB workbook); read %.2f s; check and write %.2f s%s\n",
        qPrintable(Dialect::forBackend(source.backend()).names().first()), w.employees, w.family,
        w.transfers, w.evaluations, w.prizes, w.photos, writeSecs,
        QFileInfo(file).size() / 1e6, readSecs, importSecs, r.written ? "" : " (NOT WRITTEN)");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0, which gives departments but no employees.
    const int employees = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    try {
        // Has to be set before run() creates its test databases, which take their backend from it.
        qputenv("TESS_TEST_BACKEND", "sqlite");
        run(employees);
        if (qEnvironmentVariableIsSet("TESS_TEST_PG_SERVER")) {
            qputenv("TESS_TEST_BACKEND", "postgresql");
            run(employees);
        }
    } catch (const Error &e) {
        // An error on SQLite ends the program before PostgreSQL is tried; one on PostgreSQL comes
        // after the SQLite line has been printed.
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
