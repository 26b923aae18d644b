// The .xls file written while a statement's rows are read (ExportQueryToXls) against the one
// ExportToExcel writes for a row set opened on the same statement: byte for byte the same,
// and the same refusals.

#include "data/DbConn.h"
#include "data/Error.h"
#include "data/ExcelExport.h"
#include "data/RowSet.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::TestDatabase;

namespace {

bool onServer()
{
    return test::backendUnderTest() != Backend::Sqlite;
}

// Rows 1 to `n` of a statement that both backends run: `i` is the row's number.
QString numbered(int n, const QString &columns)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) SELECT %2 FROM n ORDER BY i")
        .arg(n)
        .arg(columns);
}

QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestStreamedExport : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // The row set's export of the statement, for comparing.
    QByteArray rowSetExport(const QString &sql, const QVariantList &params,
        const QStringList &headings = {})
    {
        RowSet rows;
        rows.open(conn, sql, params);
        const QString file = path(QStringLiteral("rowset.xls"));
        ExportToExcel(rows, file, {}, headings);
        return contentOf(file);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TESS_REQUIRE_BACKEND();
        QVERIFY(dir.isValid());
    }
    void init() { db = std::make_unique<TestDatabase>(conn); }
    void cleanup() { db.reset(); }

    void sameFileAsTheRowSetsExport_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        const QString longText = QString(1500, QChar(0x4E2D)); // beyond the texts kept by bytes
        const QString cell = QString(32767, QLatin1Char('x')); // the most a cell holds
        const QString outsideBmp = QStringLiteral("欧阳 😀 𠀀");
        const QString bom = QString(QChar(0xFEFF)) + QStringLiteral("开头");
        const QString nonCharacter = QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFDD0);
        // Repeated and unique texts, a text repeated in another column, empty texts, NULL,
        // whole and floating numbers: enough rows for several batches and pieces of the
        // sheet, and for a column of unique texts to be no longer looked up by its bytes.
        QTest::newRow("register")
            << numbered(3000,
                   QStringLiteral(
                       "'E' || CAST(i AS TEXT) AS \"编号\", "
                       "CASE i % 7 WHEN 0 THEN '张伟' WHEN 1 THEN '李娜' ELSE '王' || "
                       "CAST(i % 40 AS TEXT) END AS \"姓名\", "
                       "CASE i % 3 WHEN 0 THEN '张伟' ELSE '' END AS \"别名\", "
                       "CASE WHEN i % 5 = 0 THEN NULL ELSE i * 3 END AS \"数\", "
                       "CAST(i AS DOUBLE PRECISION) / 8 AS \"工资\", "
                       "CASE WHEN i % 4 = 0 THEN NULL ELSE CAST(i AS DOUBLE PRECISION) END "
                       "AS \"备注\", "
                       "'部门' || CAST(i % 300 AS TEXT) AS \"部门\", "
                       "CASE WHEN i % 2 = 0 THEN 'zoë' ELSE 'Zoë' END AS \"名\""))
            << QVariantList {};
        QTest::newRow("texts by parameter")
            << numbered(1200,
                   QStringLiteral("CASE i % 5 WHEN 0 THEN CAST(? AS TEXT) WHEN 1 THEN CAST(? AS "
                                  "TEXT) WHEN 2 THEN CAST(? AS TEXT) WHEN 3 THEN CAST(? AS TEXT) "
                                  "ELSE CAST(? AS TEXT) END AS \"文本\""))
            << QVariantList { longText, cell, outsideBmp, bom, nonCharacter };
        QTest::newRow("no rows") << numbered(3, QStringLiteral("i AS \"甲\", 'x' AS \"乙\""))
                                        .replace(QLatin1String("ORDER BY i"),
                                            QLatin1String("WHERE i > 5 ORDER BY i"))
                                 << QVariantList {};
        if (onServer()) {
            // Kinds the server names apart: dates, truth values, bytes, exact numbers, times.
            QTest::newRow("server kinds")
                << numbered(500,
                       QStringLiteral("CAST('2006-03-07' AS DATE) + i AS \"日期\", "
                                      "i % 2 = 0 AS \"真假\", decode('00ff41', 'hex') AS \"字节\", "
                                      "CAST(i AS NUMERIC(10, 2)) / 3 AS \"精确\", "
                                      "CAST('08:30' AS TIME) AS \"时间\", "
                                      "CAST(i AS BIGINT) * -1000000 AS \"大数\", "
                                      "CAST('Infinity' AS DOUBLE PRECISION) AS \"无穷\""))
                << QVariantList {};
        } else {
            // Bytes that are no UTF-8 read as texts: two such values that Qt reads as the
            // same characters are one entry of the string table.
            QTest::newRow("embedded kinds")
                << numbered(500,
                       QStringLiteral("CASE i % 3 WHEN 0 THEN CAST(x'ff41' AS TEXT) WHEN 1 THEN "
                                      "CAST(x'fe41' AS TEXT) ELSE CAST(x'c0af' AS TEXT) END "
                                      "AS \"坏\", x'00ff41' AS \"字节\", 1e308 * 10 AS \"无穷\""))
                << QVariantList {};
        }
    }
    void sameFileAsTheRowSetsExport()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        const QByteArray expected = rowSetExport(sql, params);
        QVERIFY(expected.size() > 0);
        const QString file = path(QStringLiteral("streamed.xls"));
        RowSet rows;
        rows.open(conn, sql, params);
        QCOMPARE(ExportQueryToXls(conn, sql, params, file), qint64(rows.count()));
        const QByteArray written = contentOf(file);
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

    void headingsNameTheColumns()
    {
        const QString sql = numbered(10, QStringLiteral("i AS \"甲\", 'x' AS \"乙\""));
        const QStringList headings { QStringLiteral("A"), QStringLiteral("B") };
        const QByteArray expected = rowSetExport(sql, {}, headings);
        const QString file = path(QStringLiteral("headings.xls"));
        ExportQueryToXls(conn, sql, {}, file, headings);
        QVERIFY(contentOf(file) == expected);

        const QString other = path(QStringLiteral("one-heading.xls"));
        try {
            ExportQueryToXls(conn, sql, {}, other, { QStringLiteral("A") });
            QFAIL("one heading for two columns was taken");
        } catch (const Error &e) {
            QCOMPARE(e.text(), QStringLiteral("表头有 1 个，而数据有 2 列"));
        }
        QVERIFY(!QFileInfo::exists(other));
    }

    // What ExportToExcel refuses for a row set, refused alike, and no file is left: a result
    // above the format's limit (its rows counted to the end for the message), a text longer
    // than a cell in the middle of the result (found on the thread that makes the cells), a
    // statement that fails.
    void refusalsLeaveNoFile_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("message");
        QTest::newRow("65,536 records")
            << numbered(65536, QStringLiteral("i"))
            << QVariantList {} << exportLimitProblem(65536, 1, QStringLiteral("x.xls"));
        QTest::newRow("text longer than a cell")
            << numbered(3000,
                   QStringLiteral("i AS \"号\", CASE WHEN i = 2000 THEN CAST(? AS TEXT) ELSE "
                                  "'短' END AS \"文本\""))
            << QVariantList { QString(32768, QLatin1Char('y')) }
            << QStringLiteral("第 2001 行“文本”列的文本有 32768 个字符，超过了电子表格单元格最多 "
                              "32767 个字符的限制，无法导出");
        QTest::newRow("failing statement")
            << QStringLiteral("SELECT NoSuchColumn FROM Employees") << QVariantList {}
            << QString();
    }
    void refusalsLeaveNoFile()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, message);
        const QString file = path(QStringLiteral("refused.xls"));
        try {
            ExportQueryToXls(conn, sql, params, file);
            QFAIL("the export was not refused");
        } catch (const Error &e) {
            if (!message.isEmpty())
                QCOMPARE(e.text(), message);
        }
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral(".refused*") }, QDir::Hidden | QDir::Files),
            QStringList());
    }

    void holdsExactlyTheFormatsLimit()
    {
        const QString sql = numbered(65535, QStringLiteral("i AS \"号\""));
        const QString file = path(QStringLiteral("limit.xls"));
        QCOMPARE(ExportQueryToXls(conn, sql, {}, file), qint64(65535));
        QVERIFY(contentOf(file) == rowSetExport(sql, {}));
    }
};

QTEST_GUILESS_MAIN(TestStreamedExport)
#include "tst_streamedexport.moc"
