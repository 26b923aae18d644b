#include "Demo.h"
#include "ImportCommand.h"
#include "data/DbConn.h"
#include "data/EmployeeQuery.h"
#include "data/Error.h"
#include "data/ExcelExport.h"
#include "data/Import.h"
#include "data/LogChain.h"
#include "data/RecordId.h"
#include "data/RowSet.h"
#include "data/TableRecord.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

namespace {

// "row|column|reason|refused" for each problem, to compare with a table of expectations.
QStringList problemLines(const Import::Result &r)
{
    QStringList lines;
    for (const Import::Problem &p : r.problems)
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(p.row)
                     .arg(p.column, p.reason,
                         p.refused ? QStringLiteral("拒绝") : QStringLiteral("提醒"));
    return lines;
}

// Every cell of the first sheet but the first column (EmpId), as text.
QStringList cellsBeyondEmpId(const QString &file)
{
    const ReadSheet sheet = readSpreadsheet(file);
    QStringList rows;
    for (const auto &cells : sheet.rows) {
        QStringList line;
        for (int c = 1; c < cells.size(); ++c) {
            const ReadCell &cell = cells.at(c);
            line << (cell.kind == ReadCell::Number ? QString::number(cell.number, 'g', 15)
                    : cell.kind == ReadCell::Date  ? cell.date.toString(Qt::ISODate)
                                                   : cell.text);
        }
        rows << line.join(u'|');
    }
    return rows;
}

} // namespace

// Sales (1) with employee "E1"; two departments named 软件部 below 中心 (2) and 分部 (3).
class TestImport : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir files;

    // A new empty database in place of the one open.
    void fresh()
    {
        db.reset();
        db = std::make_unique<TestDatabase>(conn);
    }

    QString path(const QString &name) { return files.filePath(name); }

    QString fixture(const char *kind, const QString &name)
    {
        const QString out = path(name);
        QProcess p;
        p.start(qEnvironmentVariable("TESS_PYTHON", QStringLiteral("/usr/bin/python3")),
            { QStringLiteral(TESS_IMPORT_FIXTURES), QLatin1String(kind), out });
        if (!p.waitForFinished(300000) || p.exitCode() != 0)
            qWarning("fixture %s: %s", kind, p.readAllStandardError().constData());
        return out;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qWarning("cannot write %s", qPrintable(name));
        return f.fileName();
    }

    Import::Result import(const QString &file, Import::Options o = {})
    {
        o.fillinPerson = QStringLiteral("导入员");
        return Import::run(conn, Import::readFile(file), o);
    }

    int employees()
    {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt();
    }

    TableRecord byBadge(const QString &badge)
    {
        return TableRecord::byKey(
            conn, QStringLiteral("Employees"), QStringLiteral("BadgeID"), badge);
    }

    // The text of a file's first failure to read, or "" when it reads.
    static QString readFailure(const QString &file)
    {
        try {
            Import::readFile(file);
            return QString();
        } catch (const Error &e) {
            return e.text();
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        TESS_REQUIRE_BACKEND();
        QVERIFY(files.isValid());
    }
    void init()
    {
        fresh();
        Seed seed(conn);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, Seed::id(1));
        seed.department(QStringLiteral("中心"), QStringLiteral("0"), {}, Seed::id(2));
        seed.department(QStringLiteral("分部"), QStringLiteral("0"), {}, Seed::id(3));
        seed.department(QStringLiteral("软件部"), Seed::id(2), {}, Seed::id(4));
        seed.department(QStringLiteral("软件部"), Seed::id(3), {}, Seed::id(5));
        seed.employee(
            Seed::id(1), QStringLiteral("E1"), QStringLiteral("老员工"), {}, Seed::id(10));
    }
    void cleanup()
    {
        setRecordIdSource({});
        db.reset();
    }

    // Export the demo register, import it into a fresh database, export again: the two
    // files hold the same cells apart from the new record identifiers.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << QStringLiteral("xls");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
    }
    void roundTrip()
    {
        QFETCH(QString, suffix);
        fresh();
        fillDemo(conn, QDate(2024, 6, 1), QStringLiteral("pw"));
        RowSet rows;
        Statement q = employeeQueryStatement({});
        rows.open(conn, q.sql, q.params);
        const QString first = path(QStringLiteral("first.") + suffix);
        ExportToExcel(rows, first);

        fresh();
        Import::Options o;
        o.createDepartments = true;
        const Import::Result r = import(first, o);
        QVERIFY2(r.written, qPrintable(problemLines(r).join(u'\n')));
        QCOMPARE(r.employees, rows.count());

        rows.open(conn, q.sql, q.params);
        const QString second = path(QStringLiteral("second.") + suffix);
        ExportToExcel(rows, second);
        const QStringList before = cellsBeyondEmpId(first);
        QCOMPARE(before.size(), r.employees + 1);
        QCOMPARE(cellsBeyondEmpId(second), before);
    }

    // Each of the editor's checks, the stored lengths and the department rules refuse the
    // row with its row number, column and reason, and nothing at all is written.
    void refusedRowsWriteNothing()
    {
        const QString longName = QString(16, QChar(u'长'));
        const QByteArray csv = QStringLiteral(
            "工号,姓名,性别,出生日期,所在部门,状态,不认识\n"
            "N1,甲,男,2006-3-7,Sales,在职人员,x\n" // fine
            ",乙,男,,Sales,在职人员,\n" // 3: no badge
            "N3,  ,男,,Sales,在职人员,\n" // 4: blank name
            "e1,丙,男,,Sales,在职人员,\n" // 5: badge in the table (any letter case)
            "n1,丁,男,,Sales,在职人员,\n" // 6: badge earlier in the file
            "N6,戊,男,2006-2-30,Sales,在职人员,\n" // 7: no such date
            "N7,己,男,,Sales,在职,\n" // 8: not a state
            "N8,%1,男,,Sales,在职人员,\n" // 9: 16 characters
            "N9,庚,男,,软件部,在职人员,\n" // 10: two departments have the name
            "N10,辛,男,,没有的部门,在职人员,\n" // 11: no such department
            "N11,壬,其他,,中心/软件部,在职人员,\n" // 12: the path is fine, the sex is not
            "N12,癸,女,,分部/软件部,在职人员,\n") // fine
                                   .arg(longName)
                                   .toUtf8();
        const Import::Result r = import(writeFile(QStringLiteral("checks.csv"), csv));
        QVERIFY(!r.written);
        QCOMPARE(r.refusedRows, 10);
        QCOMPARE(problemLines(r),
            QStringList({
                QStringLiteral("1|不认识|无法识别的列，已忽略|提醒"),
                QStringLiteral("3|工号|请输入工号|拒绝"),
                QStringLiteral("4|姓名|请输入姓名|拒绝"),
                QStringLiteral("5|工号|工号 e1 已经存在|拒绝"),
                QStringLiteral("6|工号|工号 n1 与第 2 行重复|拒绝"),
                QStringLiteral(
                    "7|出生日期|“2006-2-30”不是有效的日期（可写作 2006-3-7、2006/03/07 或 "
                    "20060307）|拒绝"),
                QStringLiteral(
                    "8|状态|“在职”不是员工状态（应为 "
                    "在职人员、兼职人员、试用人员、离职人员、返聘人员、退休人员 之一）|拒绝"),
                QStringLiteral("9|姓名|有 16 个字符，超过了 15 个字符|拒绝"),
                QStringLiteral(
                    "10|所在部门|有 2 个部门都叫“软件部”，请写出它的路径，例如“中心/软件部”|拒绝"),
                QStringLiteral("11|所在部门|部门“没有的部门”不存在|拒绝"),
                QStringLiteral("12|性别|“其他”不是“男”或“女”|拒绝"),
            }));
        QCOMPARE(r.missingDepartments, QStringList { QStringLiteral("没有的部门") });
        QCOMPARE(employees(), 1);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 5);
    }

    // Dates as date cells, day counts and texts in several forms; blanks around texts;
    // badges that became numbers; the salary rule; a character beyond the BMP.
    void cellForms()
    {
        const Import::Result r = import(fixture("forms", QStringLiteral("forms.xlsx")));
        QVERIFY2(r.written, qPrintable(problemLines(r).join(u'\n')));
        const auto birth = [&](const char *badge) {
            return byBadge(QLatin1String(badge)).value(QStringLiteral("Birth"));
        };
        const auto hire = [&](const char *badge) {
            return byBadge(QLatin1String(badge)).value(QStringLiteral("HireDate"));
        };
        for (const char *b : { "A1", "A2", "A3" }) {
            QCOMPARE(birth(b).toString(), QStringLiteral("2006-03-07"));
            QCOMPARE(hire(b).toString(), QStringLiteral("2006-03-07"));
        }
        QVERIFY(birth("A4").isNull());
        const TableRecord a4 = byBadge(QStringLiteral("A4"));
        QVERIFY(a4.exists());
        QCOMPARE(a4.value(QStringLiteral("EmpName")).toString(), QStringLiteral("赵六"));
        QCOMPARE(a4.value(QStringLiteral("DepId")).toString(), Seed::id(1));
        QCOMPARE(a4.value(QStringLiteral("State")).toInt(), 4);
        QCOMPARE(a4.value(QStringLiteral("Memo1")).toString(), QStringLiteral("𠀀𠀁"));
        QVERIFY(a4.value(QStringLiteral("Salary")).isNull());
        QCOMPARE(byBadge(QStringLiteral("A1")).value(QStringLiteral("Salary")).toDouble(), 3500.0);
        QCOMPARE(byBadge(QStringLiteral("A2")).value(QStringLiteral("Salary")).toDouble(), 3500.0);
        QVERIFY(byBadge(QStringLiteral("1")).exists());
        QVERIFY(byBadge(QStringLiteral("7")).exists());
        QCOMPARE(byBadge(QStringLiteral("A1")).value(QStringLiteral("Fillin_Person")).toString(),
            QStringLiteral("导入员"));
        const QStringList lines = problemLines(r);
        QVERIFY(lines.contains(QStringLiteral("5|工号|去掉了首尾的空格：“A4”|提醒")));
        QVERIFY(lines.contains(QStringLiteral(
            "6|工号|工号存成了数字，读作“1”；如果原来有前导零，已经丢失，请核对|提醒")));
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QStringLiteral("基本工资")), qPrintable(line));
    }

    // A salary written with digit groups is the number it writes; a text that is no number
    // refuses its row (and so the whole file), naming the row and the column.
    void salaryTexts_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QVariant>("stored"); // invalid: the row is refused
        QTest::newRow("groups") << QStringLiteral("12,500") << QVariant(12500.0);
        QTest::newRow("groups and decimals") << QStringLiteral("1,234,567.25") << QVariant(1234567.25);
        QTest::newRow("full-width comma") << QStringLiteral("12，500") << QVariant(12500.0);
        QTest::newRow("blanks around") << QStringLiteral(" 3500.5 ") << QVariant(3500.5);
        QTest::newRow("blank") << QStringLiteral(" ") << QVariant(QMetaType(QMetaType::Double));
        QTest::newRow("zero") << QStringLiteral("0") << QVariant(QMetaType(QMetaType::Double));
        QTest::newRow("misplaced comma") << QStringLiteral("12,50") << QVariant();
        QTest::newRow("letters") << QStringLiteral("abc") << QVariant();
        QTest::newRow("unit after") << QStringLiteral("3500元") << QVariant();
    }

    void salaryTexts()
    {
        QFETCH(QString, cell);
        QFETCH(QVariant, stored);
        const QByteArray csv = QStringLiteral("工号,姓名,所在部门,基本工资\nS1,甲,Sales,\"%1\"\n")
                                   .arg(cell)
                                   .toUtf8();
        const Import::Result r = import(writeFile(QStringLiteral("salary.csv"), csv));
        if (!stored.isValid()) {
            QVERIFY(!r.written);
            QCOMPARE(r.refusedRows, 1);
            const QString refusal
                = QStringLiteral("2|基本工资|“%1”不是数字（可写作 12500 或 12,500）|拒绝")
                      .arg(cell.trimmed());
            QVERIFY2(problemLines(r).contains(refusal), qPrintable(problemLines(r).join(u'\n')));
            QVERIFY(!byBadge(QStringLiteral("S1")).exists());
            return;
        }
        QVERIFY2(r.written, qPrintable(problemLines(r).join(u'\n')));
        const QVariant salary = byBadge(QStringLiteral("S1")).value(QStringLiteral("Salary"));
        QCOMPARE(salary.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(salary.toDouble(), stored.toDouble());
    }

    // Formulas give their cached results, and a merged department cell names every row it
    // covers.
    void formulasAndMergedCells_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << QStringLiteral("formulas.xlsx");
        QTest::newRow("xls") << QStringLiteral("formulas.xls");
    }
    void formulasAndMergedCells()
    {
        QFETCH(QString, name);
        const Import::Result r = import(fixture("formulas", name));
        QVERIFY2(r.written, qPrintable(problemLines(r).join(u'\n')));
        QCOMPARE(r.employees, 3);
        QCOMPARE(byBadge(QStringLiteral("B2")).value(QStringLiteral("EmpName")).toString(),
            QStringLiteral("吴二"));
        QCOMPARE(byBadge(QStringLiteral("B2")).value(QStringLiteral("Salary")).toDouble(), 2000.0);
        QCOMPARE(byBadge(QStringLiteral("B3")).value(QStringLiteral("Salary")).toDouble(), 3000.0);
        QCOMPARE(
            byBadge(QStringLiteral("B3")).value(QStringLiteral("DepId")).toString(), Seed::id(1));
    }

    // Text files: UTF-8 with and without a byte order mark, UTF-16 with one, GB18030 when
    // named, and quoted fields.
    void textEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        const QString text = QStringLiteral(
            "工号,姓名,所在部门,备注\r\nT1,\"欧阳, 娜\",Sales,\"说\"\"好\"\"\n两行\"\r\n");
        QTest::newRow("utf-8") << text.toUtf8() << QString();
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << QString();
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        QString tabbed = text;
        tabbed.replace(QStringLiteral(",Sales,"), QStringLiteral("\tSales\t"))
            .replace(QStringLiteral("号,姓名,所在部门,"), QStringLiteral("号\t姓名\t所在部门\t"))
            .replace(QStringLiteral("T1,"), QStringLiteral("T1\t"));
        QTest::newRow("utf-16 with bom, tabs")
            << QByteArray("\xFF\xFE") + QByteArray(utf16.encode(tabbed)) << QString();
        QStringEncoder gb("GB18030");
        QVERIFY(gb.isValid());
        const QByteArray encoded = gb.encode(text);
        QVERIFY(encoded != text.toUtf8());
        QTest::newRow("gb18030") << encoded << QStringLiteral("GB18030");
    }
    void textEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        ReadOptions read;
        read.encoding = encoding;
        Import::Options o;
        o.fillinPerson = QStringLiteral("导入员");
        const Import::Result r
            = Import::run(conn, Import::readFile(writeFile(QStringLiteral("enc.csv"), bytes), read), o);
        QVERIFY2(r.written, qPrintable(problemLines(r).join(u'\n')));
        const TableRecord t1 = byBadge(QStringLiteral("T1"));
        QCOMPARE(t1.value(QStringLiteral("EmpName")).toString(), QStringLiteral("欧阳, 娜"));
        QCOMPARE(t1.value(QStringLiteral("Memo1")).toString(), QStringLiteral("说\"好\"\n两行"));
    }

    // Files that cannot be imported say why, and nothing is written.
    void badFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("picture named .xlsx")
            << QStringLiteral("p.xlsx") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
            << QStringLiteral("这不是电子表格文件（只能导入 .xlsx、.xls 或 .csv 文件）");
        QTest::newRow("text named .xls")
            << QStringLiteral("t.xls") << QByteArray("工号,姓名\n1,2\n")
            << QStringLiteral("这不是电子表格文件（只能导入 .xlsx、.xls 或 .csv 文件）");
        QTest::newRow("binary named .csv")
            << QStringLiteral("b.csv") << QByteArray("a\0b\0c", 5)
            << QStringLiteral("这不是电子表格文件（只能导入 .xlsx、.xls 或 .csv 文件）");
        QTest::newRow("truncated zip")
            << QStringLiteral("z.xlsx") << QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10)
            << QStringLiteral("：工作簿已损坏：文件不完整或内容有误，不能作为 Excel 工作簿（.xlsx）"
                              "读取（Not a zip archive）");
        // The library's code follows a sentence that says what it means.
        QByteArray compound(1024, '\x5A');
        compound.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        QTest::newRow("damaged .xls")
            << QStringLiteral("d.xls") << compound
            << QStringLiteral("：工作簿已损坏或不完整，不能作为 Excel 97-2003 工作簿（.xls）读取"
                              "（FreeXL 错误 ");
        // A workbook saved with an opening password is a compound document holding the
        // encrypted package instead of a workbook stream.
        QByteArray encrypted(4096, '\0');
        encrypted.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        const QString stream = QStringLiteral("EncryptedPackage");
        encrypted.replace(1024, stream.size() * 2,
            QByteArray(reinterpret_cast<const char *>(stream.utf16()), stream.size() * 2));
        QTest::newRow("encrypted workbook")
            << QStringLiteral("e.xlsx") << encrypted
            << QStringLiteral(
                   "工作簿已加密或设置了打开密码，请先在电子表格程序中取消密码，另存后再导入");
    }
    void badFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString text = readFailure(writeFile(name, bytes));
        QVERIFY2(text.contains(expected), qPrintable(text));
        QVERIFY2(text.contains(name), qPrintable(text));
    }

    // Workbooks made to break the reader: a value at the last cell a sheet has with a merged
    // block to it, a merged block past the last column, a text with NUL inside, a text with a
    // lone surrogate. Each is read within the budget and imported or refused with a message.
    void hostileWorkbooks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("problem");
        QTest::newRow("far cell")
            << "far" << QStringLiteral("far.xlsx") << 1
            << QStringLiteral("1|XFD|第 XFD 列没有列名，已忽略|提醒");
        QTest::newRow("merge past the last column")
            << "xls-widemerge" << QStringLiteral("wide.xls") << 3 << QString();
        QTest::newRow("NUL in a text")
            << "xls-nul" << QStringLiteral("nul.xls") << 0
            << QStringLiteral("2|姓名|含有空字符（U+0000）|拒绝");
    }
    void hostileWorkbooks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(int, written);
        QFETCH(QString, problem);
        const Import::Result r = import(fixture(kind.toLatin1().constData(), name));
        QCOMPARE(r.written, written > 0);
        if (written > 0) {
            QCOMPARE(employees(), 1 + written);
            QCOMPARE(byBadge(written == 1 ? QStringLiteral("F1") : QStringLiteral("P3"))
                         .value(QStringLiteral("DepId"))
                         .toString(),
                Seed::id(1));
        }
        if (!problem.isEmpty())
            QVERIFY2(problemLines(r).contains(problem), qPrintable(problemLines(r).join(u'\n')));
    }

    void loneSurrogateInAWorkbook()
    {
        const QString text = readFailure(fixture("xls-surrogate", QStringLiteral("s.xls")));
        QVERIFY2(text.endsWith(QStringLiteral(
                     "单元格 B2 的文字含有不成对的代理码（U+D800），这不是有效的文字，文件可能已损"
                     "坏；请在电子表格程序中改正后另存再导入")),
            qPrintable(text));
    }

    void emptySheetAndHeaderOnly()
    {
        Import::Result r = import(fixture("empty", QStringLiteral("empty.xlsx")));
        QCOMPARE(problemLines(r),
            QStringList { QStringLiteral("0||工作表是空的，没有可导入的内容|拒绝") });
        r = import(writeFile(QStringLiteral("h.csv"), "工号,姓名,所在部门\n\n"));
        QCOMPARE(
            problemLines(r), QStringList { QStringLiteral("1||文件中只有列名，没有员工|拒绝") });
        r = import(writeFile(QStringLiteral("m.csv"), "姓名,姓名,部门\n甲,乙,Sales\n"));
        QCOMPARE(problemLines(r),
            QStringList({ QStringLiteral("1|姓名|与第 A 列是同一项，不知道该用哪一列|拒绝"),
                QStringLiteral("1||缺少“工号”列（第一行应当是列名）|拒绝") }));
        QVERIFY(r.hasRefusals());
        QCOMPARE(employees(), 1);
    }

    // 70,000 rows are all checked; one bad row at the end keeps every row out.
    void manyRowsOneBad()
    {
        const Import::Result r = import(fixture("rows70000", QStringLiteral("many.xlsx")));
        QCOMPARE(r.employees, 70001);
        QCOMPARE(r.refusedRows, 1);
        QCOMPARE(problemLines(r).mid(2),
            QStringList({ QStringLiteral("70002|工号|工号 N069999 与第 70001 行重复|拒绝"),
                QStringLiteral("70002|出生日期|“1980-02-30”不是有效的日期（可写作 "
                               "2006-3-7、2006/03/07 或 20060307）|拒绝") }));
        QVERIFY(!r.written);
        QCOMPARE(employees(), 1);
    }

    // Cancelling while rows are written rolls everything back.
    void cancelWritesNothing()
    {
        QByteArray csv("工号,姓名,所在部门\n");
        for (int i = 0; i < 1000; ++i)
            csv += QStringLiteral("C%1,名%1,新部门\n").arg(i).toUtf8();
        Import::Options o;
        o.createDepartments = true;
        int calls = 0;
        o.progress = [&calls](int done, int total) {
            ++calls;
            return done < total * 3 / 4;
        };
        const Import::Result r = import(writeFile(QStringLiteral("c.csv"), csv), o);
        QVERIFY(r.cancelled);
        QVERIFY(!r.written);
        QVERIFY(calls > 5);
        QCOMPARE(employees(), 1);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 5);
    }

    // Another desk writes the badge of a row far into the file after the checks found it free:
    // the write is refused whole, naming that row, and the entries of the rows written before
    // it in the same transaction are gone with them.
    void badgeTakenMeanwhileNamesItsRow()
    {
        QByteArray csv("工号,姓名,所在部门\n");
        for (int i = 0; i < 450; ++i)
            csv += QStringLiteral("R%1,名%1,Sales\n").arg(i).toUtf8();
        const auto entries = [this] {
            return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt();
        };
        int entriesBefore = -1;
        DbConn other(QStringLiteral("other desk"));
        other.open(db->backend(), db->settings(), db->programDir());
        Import::Options o;
        bool written = false;
        o.progress = [&](int, int) {
            if (!written) {
                Seed(other).employee(Seed::id(1), QStringLiteral("R345"), QStringLiteral("别人"));
                entriesBefore = entries();
                written = true;
            }
            return true;
        };
        try {
            import(writeFile(QStringLiteral("race.csv"), csv), o);
            QFAIL("the import was not refused");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("第 347 行的工号或记录号已被占用")),
                qPrintable(e.text()));
        }
        QVERIFY(written);
        QCOMPARE(employees(), 2);
        QCOMPARE(entries(), entriesBefore);
        QVERIFY(LogChain::verify(conn).whole);
    }

    // Thousands of rows drawn in one second from a source that repeats itself, and that
    // hands out a key already in the table, still get distinct identifiers.
    void identifiersNeverCollide()
    {
        int n = 0;
        setRecordIdSource([&n] {
            ++n;
            // Every draw comes twice, and the first is the seeded employee's key.
            return n == 1
                ? Seed::id(10)
                : QStringLiteral("2024010203040%1").arg(100000 + n / 2, 7, 10, QChar(u'0'));
        });
        QByteArray csv("工号,姓名,所在部门\n");
        for (int i = 0; i < 3000; ++i)
            csv += QStringLiteral("K%1,名%1,中心/软件部\n").arg(i).toUtf8();
        const Import::Result r = import(writeFile(QStringLiteral("k.csv"), csv));
        QVERIFY2(r.written, qPrintable(problemLines(r).join(u'\n')));
        QCOMPARE(employees(), 3001);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT EmpId) FROM Employees")).toInt(),
            3001);
        QCOMPARE(byBadge(QStringLiteral("E1")).value(QStringLiteral("EmpName")).toString(),
            QStringLiteral("老员工"));
    }

    // The superior is named by badge (in the file or the table) or by a unique name;
    // departments named by a path are created below existing ones.
    void superiorsAndNewDepartments()
    {
        const QByteArray csv = QStringLiteral("工号,姓名,所在部门,上级员工\n"
                                              "S1,上司,中心/软件部/新组,E1\n"
                                              "S2,下属,中心/软件部/新组,S1\n"
                                              "S3,同事,新中心,上司\n")
                                   .toUtf8();
        Import::Options o;
        o.dryRun = true;
        o.createDepartments = true;
        Import::Result r = import(writeFile(QStringLiteral("s.csv"), csv), o);
        QVERIFY2(!r.hasRefusals(), qPrintable(problemLines(r).join(u'\n')));
        QCOMPARE(r.newDepartments,
            QStringList({ QStringLiteral("中心/软件部/新组"), QStringLiteral("新中心") }));
        QCOMPARE(employees(), 1);
        o.dryRun = false;
        r = import(path(QStringLiteral("s.csv")), o);
        QVERIFY2(r.written, qPrintable(problemLines(r).join(u'\n')));
        const QString s1 = byBadge(QStringLiteral("S1")).value(QStringLiteral("EmpId")).toString();
        QCOMPARE(byBadge(QStringLiteral("S1")).value(QStringLiteral("UpperId")).toString(),
            Seed::id(10));
        QCOMPARE(byBadge(QStringLiteral("S2")).value(QStringLiteral("UpperId")).toString(), s1);
        QCOMPARE(byBadge(QStringLiteral("S3")).value(QStringLiteral("UpperId")).toString(), s1);
        const QString group
            = byBadge(QStringLiteral("S1")).value(QStringLiteral("DepId")).toString();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT UpperId FROM Departments WHERE DepId = ?"),
                         { group })
                     .toString(),
            Seed::id(4));
    }

    // The command line: refusals on the error stream and exit status 1; a dry run writes
    // nothing; the import itself prints what it did.
    void command()
    {
        const QString file
            = writeFile(QStringLiteral("cmd.csv"), "工号,姓名,所在部门\nX1,甲,新部门\n");
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(runImportCommand(conn, file, { false, false, QStringLiteral("me"), {} }, out, err), 1);
        QVERIFY2(errText.contains(QStringLiteral("拒绝 第 2 行“所在部门”列：部门“新部门”不存在")),
            qPrintable(errText));
        QVERIFY(errText.contains(QStringLiteral("--create-departments")));
        QCOMPARE(runImportCommand(conn, file, { true, true, QStringLiteral("me"), {} }, out, err), 0);
        QCOMPARE(employees(), 1);
        QCOMPARE(runImportCommand(conn, file, { false, true, QStringLiteral("me"), {} }, out, err), 0);
        out.flush();
        QVERIFY2(outText.endsWith(QStringLiteral("已导入 1 名员工，新建部门：新部门\n")),
            qPrintable(outText));
        QCOMPARE(byBadge(QStringLiteral("X1")).value(QStringLiteral("Fillin_Person")).toString(),
            QStringLiteral("me"));
        QCOMPARE(
            conn.scalar(QStringLiteral("SELECT DISTINCT UserName FROM ChangeLog WHERE EmpId = ?"),
                    { byBadge(QStringLiteral("X1")).value(QStringLiteral("EmpId")) })
                .toString(),
            QStringLiteral("me"));
        QCOMPARE(runImportCommand(conn, path(QStringLiteral("none.csv")), {}, out, err), 1);

        // A text file that is not UTF-8: refused with how to name its encoding, then read in it.
        QStringEncoder gb("GB18030");
        const QString gbFile = writeFile(QStringLiteral("gb.csv"),
            gb.encode(QStringLiteral("工号,姓名,所在部门\nX2,乙,新部门\n")));
        errText.clear();
        QCOMPARE(runImportCommand(conn, gbFile, { true, true, QStringLiteral("me"), {} }, out, err), 1);
        err.flush();
        QVERIFY2(errText.contains(QStringLiteral("不是 UTF-8 编码的文本")), qPrintable(errText));
        QVERIFY2(errText.contains(QStringLiteral("可用的编码：GB18030、Big5")), qPrintable(errText));
        QCOMPARE(runImportCommand(
                     conn, gbFile, { false, true, QStringLiteral("me"), QStringLiteral("GB18030") }, out, err),
            0);
        QCOMPARE(byBadge(QStringLiteral("X2")).value(QStringLiteral("EmpName")).toString(),
            QStringLiteral("乙"));
    }
};

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
