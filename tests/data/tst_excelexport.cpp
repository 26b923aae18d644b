#include "SheetCheck.h"
#include "support/SmallDisk.h"

#include "data/EmployeeQuery.h"
#include "data/Error.h"
#include "data/ExcelExport.h"
#include "data/RowSet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;
using tess::test::checkSheet;
using tess::test::sheetProblems;

namespace {

// A row set with the given columns and rows, built in memory.
void fill(RowSet &rs, const QStringList &columns, const QVector<QVariantList> &rows)
{
    rs.setColumns(columns);
    for (const QVariantList &values : rows) {
        const int r = rs.addRow();
        for (int c = 0; c < values.size(); ++c)
            rs.setValue(r, columns.at(c), values.at(c));
    }
}

// Employee-query results of `n` employees: Chinese texts, numbers, dates as text and as
// dates, NULL and empty values.
void employees(RowSet &rs, int n)
{
    QVector<QVariantList> rows;
    const QStringList names = { QStringLiteral("张伟"), QStringLiteral("李娜"),
        QStringLiteral("Zoë O'Brien"), QStringLiteral("欧阳 😀") };
    for (int i = 0; i < n; ++i) {
        rows << QVariantList {
            QStringLiteral("2006030712000000%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("0%1").arg(100 + i),
            names.at(i % names.size()),
            i % 2 ? QStringLiteral("女") : QStringLiteral("男"),
            i % 3 ? QVariant(QDate(1970, 1, 1).addDays(i * 97)) : QVariant(),
            QStringLiteral("中共党员"),
            QStringLiteral("汉族"),
            i % 4 ? QStringLiteral("大学本科") : QString(),
            QStringLiteral("2001-%1-01").arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
            QStringLiteral("会计"),
            QStringLiteral("科长"),
            i % 5 ? QVariant(2500.5 + i) : QVariant(QMetaType::fromType<double>()),
            i % 7 ? QStringLiteral("备注 %1").arg(i) : QString(),
            QStringLiteral("财务部"),
            QVariant(qlonglong(i % 6 + 1)),
        };
    }
    fill(rs, employeeQueryColumns(), rows);
}

// A row set of `n` records of 15 numbers whose first column is named with `nameLength`
// letters: its .xls stream grows by one byte per letter and a fixed size per record.
void numbers(RowSet &rs, int n, int nameLength)
{
    QStringList columns { QString(nameLength, QLatin1Char('n')) };
    for (int c = 1; c < 15; ++c)
        columns << QStringLiteral("c%1").arg(c);
    rs.setColumns(columns);
    for (int r = 0; r < n; ++r) {
        rs.addRow();
        for (int c = 0; c < 15; ++c)
            rs.setValue(r, columns.at(c), double(r * 15 + c));
    }
}

qint64 streamSize(const QString &file)
{
    return checkSheet(file).value(QStringLiteral("streamSize")).toInteger(-1);
}

// The first column of a workbook's first sheet as gnumeric reads it (ssconvert to CSV), one
// value per line; the texts compared here hold no separators or quotes.
QStringList gnumericColumn(const QString &file, QString *error)
{
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("sheet.csv"));
    QProcess p;
    p.start(QStringLiteral("ssconvert"),
        { QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), file, csv });
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("ssconvert failed: %1 %2")
                     .arg(p.errorString(), QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestExcelExport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void employeeResultReadsBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("format");
        QTest::newRow("xls, one employee") << "one.xls" << 1 << "xls";
        QTest::newRow("xls, 30 employees") << "thirty.xls" << 30 << "xls";
        QTest::newRow("other extension is xls") << "thirty.dat" << 30 << "xls";
        QTest::newRow("xls, header only") << "none.xls" << 0 << "xls";
        QTest::newRow("xlsx, one employee") << "one.xlsx" << 1 << "xlsx";
        QTest::newRow("xlsx in capitals") << "THIRTY.XLSX" << 30 << "xlsx";
        QTest::newRow("xlsx, header only") << "none.xlsx" << 0 << "xlsx";
    }
    void employeeResultReadsBack()
    {
        QFETCH(QString, name);
        QFETCH(int, records);
        QFETCH(QString, format);
        RowSet rs;
        employees(rs, records);
        ExportToExcel(rs, path(name));
        const QJsonObject s = checkSheet(path(name), &rs);
        const QString problems = sheetProblems(s, rs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QCOMPARE(s.value(QStringLiteral("format")).toString(), format);
        if (records == 30) {
            // Every kind of value arrived as its kind: blanks for NULL and empty texts.
            const QJsonObject types = s.value(QStringLiteral("types")).toObject();
            QCOMPARE(types.value(QStringLiteral("date")).toInt(), 20);
            QCOMPARE(types.value(QStringLiteral("number")).toInt(), 24 + 30);
            QCOMPARE(types.value(QStringLiteral("blank")).toInt(), 10 + 8 + 6 + 5);
        }
        if (format == QLatin1String("xls")) {
            // A small workbook is padded so that it is not kept in the short-stream area.
            QVERIFY(s.value(QStringLiteral("streamSize")).toInt() >= 4096);
        }
    }

    void datesKeepTheirDay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "dates.xls";
        QTest::newRow("xlsx") << "dates.xlsx";
    }
    void datesKeepTheirDay()
    {
        // The spreadsheet's day count has a 29 February 1900 that never was; days before
        // 1900 have no count at all and keep their date as text.
        QFETCH(QString, name);
        const QStringList columns { QStringLiteral("日期"), QStringLiteral("时间") };
        const QDateTime morning(QDate(2006, 3, 7), QTime(8, 30, 15));
        const QDate days[] = { QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1),
            QDate(1980, 12, 31), QDate(2099, 12, 31) };
        QVector<QVariantList> written, expected;
        for (const QDate &d : days) {
            written << QVariantList { d, morning };
            expected << QVariantList { d, morning };
        }
        written << QVariantList { QDate(1899, 12, 31), QDate() };
        expected << QVariantList { QStringLiteral("1899-12-31"), QVariant() };
        RowSet rs, want;
        fill(rs, columns, written);
        fill(want, columns, expected);
        ExportToExcel(rs, path(name));
        const QString problems = sheetProblems(checkSheet(path(name), &want), want);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void textsOfEveryLengthSurviveTheStringTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "texts.xls";
        QTest::newRow("xlsx") << "texts.xlsx";
    }
    void textsOfEveryLengthSurviveTheStringTable()
    {
        // Texts longer than one record (one-byte and two-byte characters), the longest a
        // cell holds, and thousands of short texts whose lengths shift the record boundaries
        // through every position of a string's header and characters.
        QFETCH(QString, name);
        QVector<QVariantList> rows;
        rows << QVariantList { QString(9000, QLatin1Char('a')), QString(5000, QChar(0x4E2D)) };
        rows << QVariantList { QString(32767, QLatin1Char('z')), QString(32767, QChar(0x6587)) };
        QString mixed;
        for (int i = 0; i < 8300; ++i)
            mixed += i % 3 ? QChar(QLatin1Char('x')) : QChar(0x5B57);
        rows << QVariantList { mixed, QStringLiteral("é") + QString(8300, QChar(0xE9)) };
        for (int i = 0; i < 3000; ++i) {
            const QString ascii = QString(i % 41, QLatin1Char('k')) + QString::number(i);
            const QString wide = QString(i % 23, QChar(0x5B57)) + QString::number(i);
            rows << QVariantList { ascii, wide };
        }
        RowSet rs;
        fill(rs, { QStringLiteral("甲"), QStringLiteral("乙") }, rows);
        ExportToExcel(rs, path(name));
        const QString problems = sheetProblems(checkSheet(path(name), &rs), rs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void charactersOutsideTheBmpStayWhole()
    {
        // Names of emoji, from a few to 16,000 of them, behind none to three other wide
        // characters: the string table's record boundaries fall on both halves of the pairs
        // and between them, and on the first character of a string. Every reader gets every
        // name back whole.
        const QString face = QStringLiteral("😀");
        QStringList names;
        for (int k = 0; k < 4; ++k)
            names << QString(k, QChar(0x5B57)) + face.repeated(16000);
        for (int i = 0; i < 3050; ++i)
            names << face.repeated(i % 9 + 1) + QStringLiteral("欧阳%1").arg(i)
                    + QStringLiteral("🀄").repeated(i % 4);
        QVector<QVariantList> rows;
        for (const QString &n : names)
            rows << QVariantList { n };
        RowSet rs;
        fill(rs, { QStringLiteral("姓名") }, rows);
        const QString file = path(QStringLiteral("emoji.xls"));
        ExportToExcel(rs, file);
        const QString problems = sheetProblems(checkSheet(file, &rs), rs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        QString error;
        const QStringList seen = gnumericColumn(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(seen.size(), names.size() + 1);
        QCOMPARE(seen.first(), QStringLiteral("姓名"));
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(seen.at(i + 1), names.at(i));
    }

    void controlCharactersAreExportedWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "controls.xls";
        QTest::newRow("xlsx") << "controls.xlsx";
    }
    void controlCharactersAreExportedWhole()
    {
        // NUL and the other characters XML cannot hold reach the cell whole, and a text
        // that looks like the escape for them reads back as typed.
        QFETCH(QString, name);
        const QStringList texts = { QStringLiteral("甲") + QChar(0) + QStringLiteral("乙"),
            QString(QChar(0)), QStringLiteral("a\x01b\x08c\x0B\x0C\x1Fd"),
            QStringLiteral("line\r\nbreak\rand\ttab"), QStringLiteral("_x0041_ and _x005F_"),
            QStringLiteral("_x00_ _xZZZZ_ _x0041"),
            QStringLiteral("end") + QChar(0xFFFE) + QChar(0xFFFF) };
        QVector<QVariantList> rows;
        for (const QString &t : texts)
            rows << QVariantList { t, t.size() };
        RowSet rs;
        fill(rs, { QStringLiteral("备注"), QStringLiteral("长度") }, rows);
        ExportToExcel(rs, path(name));
        const QString problems = sheetProblems(checkSheet(path(name), &rs), rs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void textLongerThanACellIsRefused()
    {
        RowSet rs;
        fill(rs, { QStringLiteral("备注") },
            { { QStringLiteral("ok") }, { QString(32768, QLatin1Char('x')) } });
        for (const QString &name : { QStringLiteral("long.xls"), QStringLiteral("long.xlsx") }) {
            try {
                ExportToExcel(rs, path(name));
                QFAIL("an over-long text was exported");
            } catch (const Error &e) {
                QVERIFY2(e.text().contains(QStringLiteral("第 3 行")), qPrintable(e.text()));
                QVERIFY2(e.text().contains(QStringLiteral("备注")), qPrintable(e.text()));
            }
            QVERIFY(!QFile::exists(path(name)));
        }
        QCOMPARE(
            QDir(dir.path()).entryList({ QStringLiteral("long.*") }, QDir::Files | QDir::Hidden),
            QStringList());
    }

    void xlsHoldsExactlyItsRowLimit()
    {
        QVector<QVariantList> rows;
        rows.reserve(kMaxXlsRecords);
        for (int i = 0; i < kMaxXlsRecords; ++i)
            rows << QVariantList { i, QStringLiteral("第%1行").arg(i) };
        RowSet rs;
        fill(rs, { QStringLiteral("序号"), QStringLiteral("文字") }, rows);
        ExportToExcel(rs, path(QStringLiteral("limit.xls")));
        const QJsonObject s = checkSheet(path(QStringLiteral("limit.xls")), &rs);
        const QString problems = sheetProblems(s, rs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QCOMPARE(s.value(QStringLiteral("nrows")).toInt(), 65536);
    }

    void resultsAboveTheLimitAreRefusedBeforeWriting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("suggestsXlsx");
        QTest::newRow("xls rows") << "big.xls" << kMaxXlsRecords + 1 << 1 << true;
        QTest::newRow("xls columns") << "wide.xls" << 1 << 257 << false;
        QTest::newRow("xlsx rows") << "big.xlsx" << kMaxXlsxRecords + 1 << 1 << false;
    }
    void resultsAboveTheLimitAreRefusedBeforeWriting()
    {
        QFETCH(QString, name);
        QFETCH(int, records);
        QFETCH(int, columns);
        QFETCH(bool, suggestsXlsx);
        RowSet rs;
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names << QStringLiteral("c%1").arg(c);
        rs.setColumns(names);
        for (int r = 0; r < records; ++r)
            rs.addRow();
        // An existing file of that name stays as it was.
        QFile old(path(name));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        try {
            ExportToExcel(rs, path(name));
            QFAIL("an over-large result was exported");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QString::number(columns > 256 ? 257 : records)),
                qPrintable(e.text()));
            QCOMPARE(e.text(), exportLimitProblem(rs, path(name)));
            QCOMPARE(
                e.text().contains(QStringLiteral("请改存为 Excel 工作簿（.xlsx）")), suggestsXlsx);
        }
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old content"));
        old.close();
        QVERIFY(old.remove());
    }

    void stoppedExportLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        for (const char *name : { "stop.xls", "stop.xlsx" }) {
            QTest::addRow("%s, new", name) << name << false;
            QTest::addRow("%s, replacing", name) << name << true;
        }
    }
    void stoppedExportLeavesNoFile()
    {
        // Stopped half-way through the records: no file of that name (or the earlier one as
        // it was), no temporary file beside it, and the progress was told in steps.
        QFETCH(QString, name);
        QFETCH(bool, existing);
        QTemporaryDir here;
        const QString file = here.filePath(name);
        if (existing) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        RowSet rs;
        employees(rs, 2000);
        QVector<int> told;
        const bool written = ExportToExcel(rs, file, [&](int done, int total) {
            told << done;
            return done < total / 2;
        });
        QVERIFY(!written);
        QVERIFY(told.size() > 1);
        QVERIFY(std::is_sorted(told.begin(), told.end()));
        QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden),
            existing ? QStringList { name } : QStringList());
        if (existing) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old content"));
        }
        // Carried on to the end, the same call writes the whole file.
        QVERIFY(ExportToExcel(rs, file, [](int, int) { return true; }));
        const QString problems = sheetProblems(checkSheet(file, &rs), rs);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void compoundFileAtTheSectorTableBoundary()
    {
        // The header of a compound file lists at most 109 sectors of its allocation table;
        // one more needs an extension sector. With 512-byte sectors the last stream that fits
        // 109 table sectors has 13,842 sectors (7,087,104 bytes). Probe how the stream grows,
        // then write that stream and the one a byte longer, and read both back whole.
        RowSet probe;
        numbers(probe, 20, 1);
        const QString probeFile = path(QStringLiteral("probe.xls"));
        ExportToExcel(probe, probeFile);
        const qint64 base = streamSize(probeFile);
        numbers(probe, 21, 1);
        ExportToExcel(probe, probeFile);
        const qint64 perRecord = streamSize(probeFile) - base;
        numbers(probe, 20, 2);
        ExportToExcel(probe, probeFile);
        QCOMPARE(streamSize(probeFile) - base, qint64(1));
        QVERIFY(base > 4096 && perRecord > 0);

        const qint64 lastIn109 = 13842 * 512;
        const struct
        {
            qint64 size;
            int fatSectors;
            int extensionSectors;
        } cases[] = { { lastIn109, 109, 0 }, { lastIn109 + 1, 110, 1 } };
        for (const auto &c : cases) {
            const int records = 20 + int((c.size - base - 1) / perRecord);
            const int nameLength = int(c.size - base - qint64(records - 20) * perRecord) + 1;
            RowSet rs;
            numbers(rs, records, nameLength);
            const QString file = path(QStringLiteral("boundary-%1.xls").arg(c.size));
            ExportToExcel(rs, file);
            const QJsonObject s = checkSheet(file, &rs);
            const QString problems = sheetProblems(s, rs);
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            QCOMPARE(s.value(QStringLiteral("streamSize")).toInteger(), c.size);
            QCOMPARE(s.value(QStringLiteral("fatSectors")).toInt(), c.fatSectors);
            QCOMPARE(s.value(QStringLiteral("difatSectors")).toInt(), c.extensionSectors);
            QVERIFY(QFile::remove(file));
        }
    }

    void unwritableTargetFailsAndLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls, missing folder") << "missing/out.xls";
        QTest::newRow("xlsx, missing folder") << "missing/out.xlsx";
        QTest::newRow("xls, folder is a file") << "plain.txt/out.xls";
        QTest::newRow("xlsx, folder is a file") << "plain.txt/out.xlsx";
    }
    void unwritableTargetFailsAndLeavesNoFile()
    {
        QFETCH(QString, name);
        QFile plain(path(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        RowSet rs;
        employees(rs, 3);
        try {
            ExportToExcel(rs, path(name));
            QFAIL("an export to an unwritable place succeeded");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(path(name)), qPrintable(e.text()));
        }
        QVERIFY(!QFile::exists(path(name)));
        QVERIFY(!QDir(path(QStringLiteral("missing"))).exists());
    }

    void fullDiskFailsAndKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("room"); // free pages left; -1: all the new file takes but one
        for (const char *name : { "register.xls", "register.xlsx" }) {
            QTest::addRow("%s, far too little room", name) << name << 3000 << 4;
            QTest::addRow("%s, one page short", name) << name << 3000 << -1;
            QTest::addRow("%s, small file, no room", name) << name << 50 << 0;
        }
    }
    void fullDiskFailsAndKeepsTheEarlierFile()
    {
        // A good earlier export, then a disk with room for a little but not for the new one
        // (or for all of it but its last page, so that only the last write fails): the export
        // fails, the earlier file is byte for byte what it was, nothing else is left behind,
        // and a new name on the full disk gets no file at all.
        QFETCH(QString, name);
        QFETCH(int, records);
        QFETCH(int, room);
        test::SmallDisk disk(2 * 1024 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        RowSet small, large;
        employees(small, 3);
        employees(large, records);
        const QString measure = path(QStringLiteral("measure-") + name);
        ExportToExcel(large, measure);
        const qint64 pages = (QFileInfo(measure).size() + 4095) / 4096;
        QVERIFY(pages > 1);
        QVERIFY(QFile::remove(measure));

        const QString target = disk.filePath(name);
        ExportToExcel(small, target);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QVERIFY(disk.fillLeaving((room < 0 ? pages - 1 : room) * 4096));

        const QString other = disk.filePath(QStringLiteral("new-") + name);
        for (const QString &file : { target, other }) {
            try {
                ExportToExcel(large, file);
                QFAIL(qPrintable(
                    QStringLiteral("an export to a full disk reported success: ") + file));
            } catch (const Error &e) {
                QVERIFY2(e.text().contains(file), qPrintable(e.text()));
            }
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        QCOMPARE(disk.entries(), QStringList { name });
        const QString problems = sheetProblems(checkSheet(target, &small), small);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void rowSetIsLeftAsItWas()
    {
        RowSet rs;
        employees(rs, 12);
        rs.setCurrentRow(7);
        QVector<RowSet::Row> before;
        for (int r = 0; r < rs.count(); ++r)
            before << rs.row(r);
        QSignalSpy resets(&rs, &RowSet::aboutToReset);
        QSignalSpy changes(&rs, &RowSet::rowChanged);
        QSignalSpy moves(&rs, &RowSet::currentRowChanged);
        ExportToExcel(rs, path(QStringLiteral("same1.xls")));
        ExportToExcel(rs, path(QStringLiteral("same1.xlsx")));
        ExportToExcel(rs, path(QStringLiteral("same2.xls")));
        QCOMPARE(rs.currentRow(), 7);
        QCOMPARE(rs.count(), before.size());
        for (int r = 0; r < rs.count(); ++r)
            QCOMPARE(rs.row(r), before.at(r));
        QCOMPARE(resets.count() + changes.count() + moves.count(), 0);
        // Two exports of the same rows are two files with the same content.
        QFile a(path(QStringLiteral("same1.xls"))), b(path(QStringLiteral("same2.xls")));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }
};

QTEST_GUILESS_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
