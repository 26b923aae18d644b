/*
 * Checks the register workbook in both directions: a database is written out as sheets plus a
 * folder of photos, and such workbooks are read back through Import::readFile and Import::run. The
 * helpers at the top turn a workbook, a photo folder or a database table into plain values that
 * can be compared as a whole, while sheetRows builds small sheets by hand for the import tests. A
 * test first makes a DbConn and then a TestDatabase on it, so the database object goes away before
 * its connection. The test functions share one temporary folder and keep apart by using different
 * subfolders.
 */
#include "Demo.h"
#include "ExportCommand.h"
#include "data/DbConn.h"
#include "data/ExcelExport.h"
#include "data/Import.h"
#include "data/RegisterWorkbook.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/SheetReader.h"
#include "data/TextValue.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

using namespace tess;
using tess::test::TestDatabase;

namespace {

// Every sheet of a workbook, every cell as "kind:value", row by row.
QStringList workbookCells(const QString &file)
{
    // The kind goes in front of the value so that the number 90 ("n:90") and the text "90"
    // ("t:90") count as different. Sheet names are part of the list, so a moved or renamed sheet
    // shows up too.
    QStringList out;
    for (const QString &name : sheetNames(file)) {
        out << QStringLiteral("== ") + name;
        for (const auto &cells : readSpreadsheet(file, name).rows) {
            QStringList line;
            for (const ReadCell &c : cells) {
                switch (c.kind) {
                // A blank cell still takes its place in the line: a blank followed by the number
                // 90 gives "|n:90", so values that slip into another column are noticed.
                case ReadCell::Blank:
                    line << QString();
                    break;
                case ReadCell::Number:
                    // Seventeen significant digits are enough to tell any two doubles apart; fewer
                    // could print two different numbers alike.
                    line << QStringLiteral("n:") + QString::number(c.number, 'g', 17);
                    break;
                case ReadCell::Date:
                    line << QStringLiteral("d:") + c.date.toString(Qt::ISODate);
                    break;
                default:
                    line << QStringLiteral("t:") + c.text;
                }
            }
            out << line.join(u'|');
        }
    }
    return out;
}

// The files of a folder and their bytes.
QMap<QString, QByteArray> folderFiles(const QString &dir)
{
    // A file that cannot be opened is left out, so it appears as a missing name when two maps or
    // their sizes are compared.
    QMap<QString, QByteArray> out;
    for (const QString &name : QDir(dir).entryList(QDir::Files)) {
        QFile f(QDir(dir).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out.insert(name, f.readAll());
    }
    return out;
}

// A table's rows as a clerk reads them, without record identifiers: references by the badge
// or the department's path, in a fixed order.
QStringList tableRows(DbConn &conn, const QString &table)
{
    // Maps the identifiers of employees and of departments to what a reader would recognise, so
    // one lookup serves references to either table.
    QHash<QString, QString> names;
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT EmpId, BadgeID FROM Employees"));
        while (q.next())
            names.insert(q.value(0).toString(), q.value(1).toString());
        // Departments by their path.
        QHash<QString, std::pair<QString, QString>> deps;
        // The departments are all loaded before a path is built, because a parent may come later
        // in the result than its child.
        QSqlQuery d = conn.run(QStringLiteral("SELECT DepId, DepName, UpperId FROM Departments"));
        while (d.next())
            deps.insert(d.value(0).toString(), { d.value(1).toString(), d.value(2).toString() });
        for (auto it = deps.cbegin(); it != deps.cend(); ++it) {
            QString path = it.value().first;
            // Climbs from a department to the top, putting each parent's name in front: "销售部"
            // below "总部" becomes "总部/销售部". The climb ends at an UpperId that is no department's
            // key, such as "0", and so relies on a tree without cycles.
            for (QString up = it.value().second; deps.contains(up); up = deps.value(up).second)
                path = deps.value(up).first + u'/' + path;
            names.insert(it.key(), path);
        }
    }
    const TableDef &t = Schema::requireTable(table);
    QStringList rows;
    QSqlQuery q = conn.run(QStringLiteral("SELECT * FROM %1").arg(table));
    while (q.next()) {
        QStringList line;
        for (const ColumnDef &c : t.columns) {
            const QVariant v = q.value(QLatin1String(c.name));
            // Two databases may give the same row different identifiers, so the key would make
            // equal rows look unequal.
            if (c.key)
                continue;
            // An empty reference stays empty, but one that leads nowhere becomes "?", so a
            // dangling link is not mistaken for a missing one. Blobs are shortened to a hash, and
            // NULL is spelled out to keep it apart from an empty text.
            if (c.meaning == ColumnDef::Reference)
                line << (v.toString().isEmpty() ? QString() : names.value(v.toString(), QStringLiteral("?")));
            else if (c.kind == ColumnDef::Blob)
                line << QString::number(qHash(v.toByteArray()));
            else
                line << (v.isNull() ? QStringLiteral("NULL") : textOf(v));
        }
        rows << line.join(u'|');
    }
    // The query has no ORDER BY, so the database promises no order; sorting makes the lists of two
    // databases comparable.
    rows.sort();
    return rows;
}

// Fills a sheet by position: the first value of a line goes under the first heading, and so on.
// The columns must be set before the rows because setValue finds its cell by heading. A line
// shorter than the headings gives invalid variants for the rest, and surplus values are ignored.
void sheetRows(RowSet &rows, const QStringList &headings, const QVector<QVariantList> &lines)
{
    rows.setColumns(headings);
    for (const QVariantList &line : lines) {
        const int r = rows.addRow();
        for (int c = 0; c < headings.size(); ++c)
            rows.setValue(r, headings.at(c), line.value(c));
    }
}

} // namespace

// Runs the export and import tests against real workbook files. The temporary folder lives as long
// as the test object, so files of earlier test functions are still there when later ones run, and
// a new test should pick an unused subfolder.
class TestRegisterWorkbook : public QObject
{
    Q_OBJECT

    QTemporaryDir files;

    // Makes the folders above the name first, so a test can write to "a/register.xlsx" directly.
    // The file itself is not created.
    QString path(const QString &name)
    {
        QDir().mkpath(QFileInfo(files.filePath(name)).absolutePath());
        return files.filePath(name);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row.
    void init() { TESS_REQUIRE_BACKEND(); }

    // The demo register written, imported into an empty database and written again gives
    // the same workbook cell for cell and the same photo files, and the two databases hold
    // the same rows in every table (the department tree included).
    void demoRegisterComesBackWhole()
    {
        // The two connections need different names because both are open at the same time.
        DbConn source(QStringLiteral("source"));
        TestDatabase sourceDb(source);
        fillDemo(source, QDate(2026, 12, 1), QStringLiteral("demo-pass"));
        const QString first = path(QStringLiteral("a/register.xlsx"));
        const RegisterWorkbook::Written w = RegisterWorkbook::write(source, first);
        // Without some rows of each sort and at least one photo, the comparisons below could pass
        // on empty sheets and prove nothing.
        QVERIFY(w.employees > 0 && w.family > 0 && w.transfers > 0 && w.evaluations > 0
            && w.prizes > 0 && w.photos > 0);

        // Every column of Employees but its key has its heading in the employees sheet.
        const ReadSheet employees = readSpreadsheet(first, QStringLiteral("员工"));
        QStringList headings;
        for (const ReadCell &c : employees.rows.first())
            headings << c.text;
        // Works in both directions: a column that is no key must have its heading, and the key's
        // heading must be absent.
        for (const ColumnDef &c : Schema::requireTable(QStringLiteral("Employees")).columns)
            QCOMPARE(headings.contains(RegisterWorkbook::heading(c)), !c.key);
        // The comparison covers the order of the sheets as well as their names.
        QCOMPARE(sheetNames(first),
            (QStringList { QStringLiteral("员工"), QStringLiteral("部门"),
                QStringLiteral("社会关系"), QStringLiteral("部门调转"), QStringLiteral("员工考评"),
                QStringLiteral("员工奖罚") }));

        DbConn target(QStringLiteral("target"));
        TestDatabase targetDb(target);
        // The target starts without departments, so the import has to be allowed to create the
        // ones the workbook names.
        Import::Options o;
        o.createDepartments = true;
        const Import::Result r = Import::run(target, Import::readFile(first), o);
        QVERIFY2(r.written, qPrintable(Import::reportLines(r).join(u'\n')));
        QCOMPARE(r.employees, w.employees);

        const QString second = path(QStringLiteral("b/register.xlsx"));
        RegisterWorkbook::write(target, second);
        QCOMPARE(workbookCells(second), workbookCells(first));
        const QMap<QString, QByteArray> photos
            = folderFiles(RegisterWorkbook::photoFolder(first));
        // Checked against the count the writer reported, so photos missing from both folders could
        // not pass as equal.
        QCOMPARE(photos.size(), w.photos);
        QCOMPARE(folderFiles(RegisterWorkbook::photoFolder(second)), photos);

        for (const char *table : { "Departments", "Employees", "Family", "DepTrans", "Evaluation",
                 "Prize" })
            QCOMPARE(tableRows(target, QLatin1String(table)), tableRows(source, QLatin1String(table)));
        // The tree is not flattened.
        QVERIFY(target.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE UpperId <> '0'"))
                    .toInt()
            > 0);
    }

    // A register workbook whose rows break a rule is refused whole: nothing is written.
    void refusedRowsWriteNothing_data()
    {
        // The expected text is the start of the first refused line, put together as row, column
        // and reason. An empty photo leaves that cell without a file name.
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("familyBadge");
        QTest::addColumn<QString>("expected");
        // The workbook is saved in "sub", so this name leads to the secret.jpg one folder up. That
        // file exists, which means the refusal must come from its place and not from its absence.
        QTest::newRow("photo outside the folder")
            << QStringLiteral("../secret.jpg") << QStringLiteral("E1")
            << QStringLiteral("2|照片|照片“../secret.jpg”不在工作簿所在的文件夹里");
        // This name stays below the workbook's folder, so here it is the absent file that causes
        // the refusal.
        QTest::newRow("photo missing") << QStringLiteral("w_照片/none.jpg") << QStringLiteral("E1")
                                       << QStringLiteral("2|照片|找不到照片文件");
        QTest::newRow("family of nobody")
            << QString() << QStringLiteral("E9")
            << QStringLiteral("2|社会关系：员工工号|找不到工号为“E9”的员工");
    }
    void refusedRowsWriteNothing()
    {
        QFETCH(QString, photo);
        QFETCH(QString, familyBadge);
        QFETCH(QString, expected);
        DbConn conn(QStringLiteral("test"));
        TestDatabase db(conn);
        QFile secret(path(QStringLiteral("secret.jpg")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("\xFF\xD8\xFF");
        secret.close();

        RowSet deps, emps, family;
        // Both departments are valid in all three cases, which lets the final count show that good
        // rows are held back together with the bad one.
        sheetRows(deps, { QStringLiteral("部门"), QStringLiteral("描述") },
            { { QStringLiteral("总部"), QStringLiteral("") },
                { QStringLiteral("总部/销售部"), QStringLiteral("卖东西") } });
        sheetRows(emps, { QStringLiteral("所在部门"), QStringLiteral("工号"),
                                          QStringLiteral("姓名"), QStringLiteral("照片") },
            { { QStringLiteral("总部/销售部"), QStringLiteral("E1"), QStringLiteral("张三"), photo } });
        sheetRows(family, { QStringLiteral("员工工号"), QStringLiteral("姓名") },
            { { familyBadge, QStringLiteral("李四") } });
        const QString file = path(QStringLiteral("sub/w.xlsx"));
        QVERIFY(ExportWorkbook({ { QStringLiteral("员工"), &emps }, { QStringLiteral("部门"), &deps },
                                   { QStringLiteral("社会关系"), &family } },
            file));

        Import::Options o;
        o.createDepartments = true;
        const Import::Result r = Import::run(conn, Import::readFile(file), o);
        QVERIFY(!r.written);
        QStringList lines;
        // Problems that do not refuse a row are passed over. A kept one reads like "2|照片|找不到照片文件",
        // where row 2 is the first row below the headings.
        for (const Import::Problem &p : r.problems) {
            if (p.refused)
                lines << QStringLiteral("%1|%2|%3").arg(p.row).arg(p.column, p.reason);
        }
        // Only the beginning is compared, so the reason may go on after the expected words.
        QVERIFY2(!lines.isEmpty() && lines.first().startsWith(expected),
            qPrintable(lines.join(u'\n')));
        // A family member of a refused employee says so, not that there is no such employee.
        if (!photo.isEmpty())
            QCOMPARE(lines.value(1),
                QStringLiteral("2|社会关系：员工工号|工号为“E1”的员工在员工表中被拒绝"));
        for (const char *table : { "Departments", "Employees", "Family" })
            QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                         .toInt(),
                0);
    }

    // Stopped while the photos or the rows are written, no workbook is left; the steps count
    // the photos and every sheet's rows.
    void stoppedLeavesNoWorkbook()
    {
        DbConn conn(QStringLiteral("test"));
        TestDatabase db(conn);
        fillDemo(conn, QDate(2026, 12, 1), QStringLiteral("demo-pass"));
        // The callback answers false once the count reaches the limit: 1 stops at the first
        // counted step, 60 lets 59 pass. Both lie well below the total, which must exceed 50 + 21
        // + 75 = 146.
        for (const int stopAt : { 1, 60 }) {
            // A path of its own for each limit keeps the second check independent of what the
            // first run did.
            const QString file = path(QStringLiteral("stop%1/r.xlsx").arg(stopAt));
            bool stopped = false;
            int total = 0;
            RegisterWorkbook::write(
                conn, file,
                [&](int done, int all) {
                    total = all;
                    return done < stopAt;
                },
                &stopped);
            QVERIFY(stopped);
            QVERIFY(!QFile::exists(file));
            QVERIFY(total > 50 + 21 + 75); // photos, employees, departments, family, …
        }
    }

    // Into a database that has rows already: the other sheets' rows may name its departments
    // and employees by path and badge.
    void rowsMayNameWhatTheDatabaseHolds()
    {
        DbConn conn(QStringLiteral("test"));
        TestDatabase db(conn);
        tess::test::Seed seed(conn);
        // "0" as the parent puts the department at the top of the tree. The employee E0 gets a
        // known identifier, id(10), which the check on the evaluator relies on.
        seed.department(QStringLiteral("总部"), QStringLiteral("0"), {}, tess::test::Seed::id(1));
        seed.employee(tess::test::Seed::id(1), QStringLiteral("E0"), QStringLiteral("王五"), {},
            tess::test::Seed::id(10));
        RowSet emps, evaluations;
        sheetRows(emps, { QStringLiteral("所在部门"), QStringLiteral("工号"), QStringLiteral("姓名") },
            { { QStringLiteral("总部"), QStringLiteral("E1"), QStringLiteral("张三") } });
        // One row needs both sources: E1 is found only in the workbook's employees sheet, E0 only
        // in the database.
        sheetRows(evaluations,
            { QStringLiteral("员工工号"), QStringLiteral("考评日期"), QStringLiteral("考评主题"),
                QStringLiteral("考评分数"), QStringLiteral("考评人工号") },
            { { QStringLiteral("E1"), QStringLiteral("2026-03-07"), QStringLiteral("季度考评"), 90,
                QStringLiteral("E0") } });
        // The departments sheet has headings but no rows, so "总部" can be resolved only from the
        // database.
        RowSet deps;
        sheetRows(deps, { QStringLiteral("部门"), QStringLiteral("描述") }, {});
        const QString file = path(QStringLiteral("held/w.xlsx"));
        QVERIFY(ExportWorkbook({ { QStringLiteral("员工"), &emps }, { QStringLiteral("部门"), &deps },
                                   { QStringLiteral("员工考评"), &evaluations } },
            file));
        const Import::Result r = Import::run(conn, Import::readFile(file), {});
        QVERIFY2(r.written, qPrintable(Import::reportLines(r).join(u'\n')));
        // The sheet gives the evaluator as badge E0, while the table must hold that employee's
        // identifier.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT EvaEmpId FROM Evaluation")).toString(),
            tess::test::Seed::id(10));
        // The identifier the import gave E1 is not known here, so the evaluated employee is
        // checked through a join on the badge.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT e.BadgeID FROM Evaluation v, Employees e "
                                            "WHERE e.EmpId = v.EmpId"))
                     .toString(),
            QStringLiteral("E1"));
    }

    // The setup tool's "export --register": an .xlsx name only, an existing photo folder
    // needs --force, and the summary names what was written.
    void setupToolWritesTheRegister()
    {
        DbConn conn(QStringLiteral("test"));
        TestDatabase db(conn);
        fillDemo(conn, QDate(2026, 12, 1), QStringLiteral("demo-pass"));
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        ExportCommandOptions options { db.programDir(), false, true };

        QCOMPARE(runExportCommand(conn, path(QStringLiteral("t/r.xls")), options, out, err), 1);
        QVERIFY2(errText.contains(QStringLiteral(".xlsx")), qPrintable(errText));

        const QString file = path(QStringLiteral("t/r.xlsx"));
        // Only the photo folder is made, not the workbook, so the refusal must be caused by the
        // folder alone.
        QDir().mkpath(RegisterWorkbook::photoFolder(file));
        // Emptied so that the next check cannot be met by the message of the previous run.
        errText.clear();
        QCOMPARE(runExportCommand(conn, file, options, out, err), 1);
        QVERIFY2(errText.contains(QStringLiteral("--force")), qPrintable(errText));
        QVERIFY(!QFile::exists(file));

        // The same call with the same folder now succeeds, which pins the earlier refusal to the
        // missing force. The option stays on, so the last run may write over the files of this
        // one.
        options.force = true;
        QCOMPARE(runExportCommand(conn, file, options, out, err), 0);
        QVERIFY2(outText.contains(QStringLiteral("名员工")), qPrintable(outText));
        QVERIFY(Import::readFile(file).isRegister);

        // An employee whose department is gone is written without one, and the summary says
        // that the import will refuse the row.
        conn.exec(QStringLiteral("UPDATE Employees SET DepId = '99' WHERE BadgeID = '0001'"));
        outText.clear();
        QCOMPARE(runExportCommand(conn, file, options, out, err), 0);
        QVERIFY2(outText.contains(QStringLiteral("其中 1 名员工的所在部门已不存在")), qPrintable(outText));
    }
};

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestRegisterWorkbook)
#include "tst_registerworkbook.moc"
