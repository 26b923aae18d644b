#include "core/Language.h"
#include "data/Error.h"
#include "data/SheetReader.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

// The reader program: text encodings, the budget of cells and text, far cells and merged
// blocks, and a reader that crashes, overruns its limits or sends nonsense.
class TestSheetReader : public QObject
{
    Q_OBJECT

    QTemporaryDir files;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(files.filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qWarning("cannot write %s", qPrintable(name));
        return f.fileName();
    }

    QString fixture(const char *kind, const QString &name)
    {
        const QString out = files.filePath(name);
        QProcess p;
        p.start(qEnvironmentVariable("TESS_PYTHON", QStringLiteral("/usr/bin/python3")),
            { QStringLiteral(TESS_IMPORT_FIXTURES), QLatin1String(kind), out });
        if (!p.waitForFinished(300000) || p.exitCode() != 0)
            qWarning("fixture %s: %s", kind, p.readAllStandardError().constData());
        return out;
    }

    // A reader program that is a shell script.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString file = writeFile(name, "#!/bin/sh\n" + body + "\n");
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }

    static QString failure(const QString &file, const ReadOptions &o = {})
    {
        try {
            readSpreadsheet(file, o);
        } catch (const Error &e) {
            return e.text();
        }
        return {};
    }

    static QByteArray encode(const char *encoding, const QString &text)
    {
        QStringEncoder e(encoding);
        return e.encode(text);
    }

private Q_SLOTS:
    void cleanup() { setReaderSetup({}); }

    // Text in UTF-16 with a byte order mark is read without being asked; other text that is
    // not UTF-8 only in the encoding named, and refused when that decoding gives no plausible
    // text.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("name"); // the second row's second cell, or
        QTest::addColumn<QString>("refusal"); // part of the refusal
        const QString big5Text = QStringLiteral("a,b\nE1,張國榮\nE2,梅艷芳\n");
        const QString gbText = QStringLiteral("a,b\nE1,张国荣\nE2,梅艳芳\n");
        const QString latin = QStringLiteral("a,b\nE1,Müller\nE2,Çelik\n");
        const QString sjis = QStringLiteral("a,b\nE1,山田太郎\nE2,鈴木花子\n");
        const QString tabbed = QStringLiteral("a\tb\r\nE1\t张三\r\n");
        QTest::newRow("UTF-16 LE, tabs") << QByteArray("\xFF\xFE") + encode("UTF-16LE", tabbed)
                                         << QString() << QStringLiteral("张三") << QString();
        QTest::newRow("UTF-16 BE, commas")
            << QByteArray("\xFE\xFF") + encode("UTF-16BE", gbText) << QString()
            << QStringLiteral("张国荣") << QString();
        QTest::newRow("GB18030 unnamed")
            << encode("GB18030", gbText) << QString() << QString()
            << QStringLiteral("不是 UTF-8 编码的文本。请选择文件的编码：命令行用 --encoding");
        QTest::newRow("GB18030") << encode("GB18030", gbText) << QStringLiteral("GB18030")
                                 << QStringLiteral("张国荣") << QString();
        QTest::newRow("Big5") << encode("Big5", big5Text) << QStringLiteral("Big5")
                              << QStringLiteral("張國榮") << QString();
        QTest::newRow("Big5 as GB18030")
            << encode("Big5", big5Text) << QStringLiteral("GB18030") << QString()
            << QStringLiteral("按“GB18030”编码读出的文字不像正常的文字");
        QTest::newRow("GB18030 as Big5")
            << encode("GB18030", gbText) << QStringLiteral("Big5") << QString()
            << QStringLiteral("按“Big5”编码读出的文字不像正常的文字");
        QTest::newRow("Windows-1252") << encode("Windows-1252", latin)
                                      << QStringLiteral("Windows-1252") << QStringLiteral("Müller")
                                      << QString();
        QTest::newRow("Windows-1252 as GB18030")
            << encode("Windows-1252", latin) << QStringLiteral("GB18030") << QString()
            << QStringLiteral("文件大概是别的编码");
        QTest::newRow("Shift_JIS") << encode("Shift_JIS", sjis) << QStringLiteral("Shift_JIS")
                                   << QStringLiteral("山田太郎") << QString();
        QTest::newRow("Shift_JIS as GB18030")
            << encode("Shift_JIS", sjis) << QStringLiteral("GB18030") << QString()
            << QStringLiteral("少见字");
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        const QString file = writeFile(QStringLiteral("t.csv"), bytes);
        ReadOptions o;
        o.encoding = encoding;
        if (!refusal.isEmpty()) {
            const QString text = failure(file, o);
            QVERIFY2(text.contains(refusal), qPrintable(text));
            if (encoding.isEmpty()) {
                QVERIFY_THROWS_EXCEPTION(EncodingNeeded, readSpreadsheet(file, o));
            }
            return;
        }
        const ReadSheet sheet = readSpreadsheet(file, o);
        QCOMPARE(sheet.rows.size(), encoding.isEmpty() && name == QStringLiteral("张三") ? 2 : 3);
        QCOMPARE(sheet.rows.at(1).at(1).text, name);
        QCOMPARE(sheet.rows.at(1).at(0).text, QStringLiteral("E1"));
    }

    // The window's preview: the first lines in the encoding chosen.
    void preview()
    {
        const QString file = writeFile(
            QStringLiteral("p.csv"), encode("Big5", QStringLiteral("工號,姓名\nE1,張國榮\nE2,梅艷芳\n")));
        QCOMPARE(previewText(file, QStringLiteral("Big5"), 2),
            QStringList({ QStringLiteral("工號,姓名"), QStringLiteral("E1,張國榮") }));
        QVERIFY(!textEncodings().isEmpty());
        QCOMPARE(textEncodings().first(), QStringLiteral("GB18030"));
    }

    // Only the named columns are kept: a value at the last cell a sheet has and a merged block
    // to it cost nothing; a merged block whose last column is past every sheet's is filled
    // inside the sheet.
    void farCellsAndMerges()
    {
        ReadSheet sheet = readSpreadsheet(fixture("far", QStringLiteral("far.xlsx")));
        QCOMPARE(sheet.rows.size(), 2);
        QCOMPARE(sheet.rows.at(0).size(), 3);
        QCOMPARE(sheet.rows.at(1).size(), 3);
        QCOMPARE(sheet.unnamedColumns, QVector<int> { 16383 });
        QCOMPARE(sheet.rows.at(1).at(2).text, QStringLiteral("Sales"));

        sheet = readSpreadsheet(fixture("xls-widemerge", QStringLiteral("wide.xls")));
        QCOMPARE(sheet.rows.size(), 4);
        QCOMPARE(sheet.rows.at(3).size(), 3);
        QCOMPARE(sheet.rows.at(3).at(2).text, QStringLiteral("Sales"));
        QCOMPARE(sheet.rows.at(3).at(1).text, QStringLiteral("王五"));

        // The same in a text file: a value 16,383 commas out and a million lines down.
        QByteArray csv("a,b\n1,2\n");
        csv += QByteArray(1048574 - 2, '\n') + QByteArray(16383, ',') + "far\n";
        sheet = readSpreadsheet(writeFile(QStringLiteral("far.csv"), csv));
        QCOMPARE(sheet.rows.size(), 2);
        QCOMPARE(sheet.unnamedColumns, QVector<int> { 16383 });
    }

    // Beyond the budget of cells the file is refused with its size; a sheet of every row
    // Excel allows, in a few columns, is read whole.
    void budget()
    {
        QByteArray wide("a,b,c,d,e,f,g,h,i\n");
        wide += QByteArray(1048574, '\n') + "x\n";
        QCOMPARE(failure(writeFile(QStringLiteral("wide.csv"), wide)),
            QStringLiteral("文件太大：1048576 行 × 9 列，超过导入的上限（8388608 个单元格）"));

        QByteArray tall("工号,姓名,所在部门\n");
        tall.reserve(30 << 20);
        for (int i = 1; i < kMaxSheetRows; ++i)
            tall += "N" + QByteArray::number(i) + ",名,Sales\n";
        const ReadSheet sheet = readSpreadsheet(writeFile(QStringLiteral("tall.csv"), tall));
        QCOMPARE(sheet.rows.size(), kMaxSheetRows);
        QCOMPARE(sheet.rows.last().at(0).text, QStringLiteral("N%1").arg(kMaxSheetRows - 1));

        // Text beyond the budget, in a few cells.
        QByteArray text("a\n");
        const QByteArray field = "\"" + QByteArray(2000000, 'x') + "\"\n";
        for (int i = 0; i < 70; ++i)
            text += field;
        QCOMPARE(failure(writeFile(QStringLiteral("text.csv"), text)),
            QStringLiteral("文件太大：单元格中的文字超过导入的上限（256 MB）"));

        // One cell of 9 million characters, refused as it is unpacked.
        const QString file = fixture("longtext", QStringLiteral("long.xlsx"));
        QVERIFY2(failure(file).endsWith(
                     QStringLiteral("文件太大：一个单元格的文字超过 2097088 个字符，超过导入的上限")),
            qPrintable(failure(file)));
    }

    // A reader that crashes, runs out of its memory, runs past its time or sends what is no
    // record is reported, and the next file is read as before.
    void readerThatFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("crash") << QByteArray("kill -SEGV $$")
                               << QStringLiteral("这个文件无法读取（读取程序异常退出）");
        // Within the limit this reader would send a well-formed, empty sheet.
        QTest::newRow("memory") << QByteArray(
            "exec /usr/bin/python3 -c 'import sys; b = bytearray(3 << 30); "
            "sys.stdout.buffer.write(b\"\\1\\0\\0\\0D\")'")
                                << QStringLiteral("这个文件无法读取（读取程序异常退出）");
        QTest::newRow("time") << QByteArray("exec sleep 60")
                              << QStringLiteral("这个文件无法读取（读取程序异常退出）");
        QTest::newRow("nonsense") << QByteArray("printf '\\005\\000\\000\\000ZZZZZ'")
                                  << QStringLiteral("这个文件无法读取（读取程序送回的数据不完整）");
    }
    void readerThatFails()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const QString file = writeFile(QStringLiteral("ok.csv"), "a,b\n1,2\n");
        ReaderSetup setup;
        setup.program = script(QStringLiteral("reader.sh"), body);
        setup.seconds = 2;
        setReaderSetup(setup);
        QCOMPARE(failure(file), expected);
        setReaderSetup({});
        QCOMPARE(readSpreadsheet(file).rows.size(), 2);
    }

    // The reader program gives its reasons in the interface's language, which it is told.
    void reasonsInTheInterfacesLanguage()
    {
        const QString file = writeFile(QStringLiteral("broken.xlsx"), "PK\003\004 not a zip");
        const QString chinese = failure(file);
        Language::install(QStringLiteral("en"));
        const QString english = failure(file);
        Language::install(QStringLiteral("zh_CN"));
        QCOMPARE(chinese.left(chinese.indexOf(QStringLiteral("（"))),
            QStringLiteral(
                "无法读取文件 %1：工作簿已损坏：文件不完整或内容有误，不能作为 Excel 工作簿")
                .arg(file));
        QCOMPARE(english.left(english.indexOf(QStringLiteral(" ("))),
            QStringLiteral(
                "Cannot read the file %1: The workbook is damaged: the file is incomplete "
                "or wrong and cannot be read as an Excel workbook")
                .arg(file));
    }

    // A mutated workbook (from a run of bench/fuzz_import.py) on which FreeXL 1.0.6 crashes
    // inside freexl_open: the reader program ends, this program does not. A FreeXL that
    // refuses the file instead gives its refusal.
    void workbookThatCrashesFreeXL()
    {
        const QString text = failure(QStringLiteral(TESS_DATA_FIXTURES "/freexl-crash.xls"));
        QVERIFY2(text == QStringLiteral("这个文件无法读取（读取程序异常退出）")
                || text.startsWith(QStringLiteral("无法读取文件")),
            qPrintable(text));
        QCOMPARE(readSpreadsheet(writeFile(QStringLiteral("after.csv"), "a\n1\n")).rows.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
