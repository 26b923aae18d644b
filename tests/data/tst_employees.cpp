#include "data/ArrivingBytes.h"
#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "data/Photo.h"
#include "data/RowSet.h"
#include "data/TableRecord.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

namespace {

QByteArray randomBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

} // namespace

// Sales(1): 甲 (10) with a family member, a transfer, a reward and an evaluation;
//           乙 (11), who evaluated 甲 and whose superior is 甲.
class TestEmployees : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir files;

    int count(const QString &table, const QString &empId)
    {
        return conn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EmpId = ?").arg(table), { empId })
            .toInt();
    }
    TableRecord employee(const QString &empId)
    {
        return TableRecord::byKey(
            conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), empId);
    }
    QString path(const char *name) { return files.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        db = std::make_unique<TestDatabase>(conn);
        Seed seed(conn);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, Seed::id(1));
        seed.employee(Seed::id(1), QStringLiteral("10"), QStringLiteral("甲"), {}, Seed::id(10));
        seed.employee(Seed::id(1), QStringLiteral("11"), QStringLiteral("乙"),
            { { QStringLiteral("UpperId"), Seed::id(10) } }, Seed::id(11));
        seed.family(Seed::id(10), QStringLiteral("母亲"));
        seed.transfer(Seed::id(10), Seed::id(1), Seed::id(1), QDate(2020, 1, 2));
        seed.reward(Seed::id(10), QDate(2020, 2, 3), 0, QStringLiteral("好"));
        seed.evaluation(Seed::id(10), QDate(2020, 3, 4), QStringLiteral("年度"), 90, Seed::id(11));
        seed.evaluation(Seed::id(11), QDate(2020, 3, 4), QStringLiteral("年度"), 80, Seed::id(10));
    }
    void cleanup() { db.reset(); }

    void detailNamesTheSuperior()
    {
        RowSet rows;
        Employees::openDetail(rows, conn, Seed::id(11));
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.value(0, QStringLiteral("UpperEmpName")).toString(), QStringLiteral("甲"));
        Employees::openDetail(rows, conn, Seed::id(10));
        QVERIFY(rows.value(0, QStringLiteral("UpperEmpName")).isNull());
        Employees::openDetail(rows, conn, Seed::id(99));
        QCOMPARE(rows.count(), 0);
    }

    void deleteTakesTheEmployeesOwnRowsOnly()
    {
        QVERIFY(Employees::remove(conn, Seed::id(10)));
        for (const char *table : { "Employees", "Family", "DepTrans", "Prize", "Evaluation" })
            QCOMPARE(count(QLatin1String(table), Seed::id(10)), 0);
        // Rows of others that point to the deleted employee stay as they are.
        QCOMPARE(count(QStringLiteral("Evaluation"), Seed::id(11)), 1);
        QCOMPARE(employee(Seed::id(11)).value(QStringLiteral("UpperId")).toString(), Seed::id(10));
        QVERIFY(!Employees::remove(conn, Seed::id(10)));
    }

    // The last of the employee's tables cannot be read: the delete stops after its first
    // statements, and every row is still there.
    void deleteInterruptedHalfWayDeletesNothing()
    {
        conn.exec(QStringLiteral("DROP TABLE Evaluation"));
        QVERIFY_THROWS_EXCEPTION(DbError, Employees::remove(conn, Seed::id(10)));
        QVERIFY(!conn.inTransaction());
        for (const char *table : { "Employees", "Family", "DepTrans", "Prize" })
            QCOMPARE(count(QLatin1String(table), Seed::id(10)), 1);
    }

    // Another desk adds the badge between the editor's check and its write: the badge index
    // refuses, and the outcome is the editor's own "already there".
    void badgeAddedByAnotherDeskIsRefusedByTheIndex()
    {
        QVERIFY(!Employees::badgeTaken(conn, QStringLiteral("12")));
        DbConn other(QStringLiteral("other"));
        other.open(db->backend(), db->settings(), db->programDir());
        Seed(other).employee(Seed::id(1), QStringLiteral("12"), QStringLiteral("丙"));

        QString empId;
        QCOMPARE(Employees::add(conn,
                     { { QStringLiteral("BadgeID"), QStringLiteral("12") },
                         { QStringLiteral("EmpName"), QStringLiteral("丁") } },
                     Seed::id(1), &empId),
            Employees::Saved::BadgeTaken);
        QVERIFY(empId.isEmpty());
        TableRecord row = employee(Seed::id(11));
        QCOMPARE(Employees::change(row, { { QStringLiteral("BadgeID"), QStringLiteral("12") } }),
            Employees::Saved::BadgeTaken);
        QCOMPARE(employee(Seed::id(11)).value(QStringLiteral("BadgeID")).toString(),
            QStringLiteral("11"));
        // A change of a row another desk deleted writes nothing.
        other.exec(QStringLiteral("DELETE FROM Employees WHERE EmpId = ?"), { Seed::id(11) });
        QCOMPARE(Employees::change(row, { { QStringLiteral("EmpName"), QStringLiteral("戊") } }),
            Employees::Saved::Missing);
        QCOMPARE(count(QStringLiteral("Employees"), Seed::id(11)), 0);
    }

    void textsAtTheirLimitsAreStoredExactly()
    {
        // 15 characters each, counted as a user sees them: a character outside the Basic
        // Multilingual Plane is one.
        const QString badge = QStringLiteral("'%_\\\";--𠀀😀ab"); // 13, and 2 more below
        const QString name = QStringLiteral("O'Brien%_😀\\x");
        const QString memo
            = QString(QStringLiteral("😀')); DROP TABLE Employees; --%_\\")).repeated(3).left(100);
        QString empId;
        QCOMPARE(Employees::add(conn,
                     { { QStringLiteral("BadgeID"), badge + QStringLiteral("cd") },
                         { QStringLiteral("EmpName"), name }, { QStringLiteral("Memo1"), memo } },
                     Seed::id(1), &empId),
            Employees::Saved::Written);
        RowSet rows;
        Employees::openDetail(rows, conn, empId);
        QCOMPARE(rows.value(0, QStringLiteral("BadgeID")).toString(), badge + QStringLiteral("cd"));
        QCOMPARE(rows.value(0, QStringLiteral("EmpName")).toString(), name);
        QCOMPARE(rows.value(0, QStringLiteral("Memo1")).toString(), memo);
        QVERIFY(Employees::badgeTaken(conn, badge + QStringLiteral("cd")));
        QVERIFY(!Employees::badgeTaken(conn, QStringLiteral("%")));
    }

    void photoStoredAndWrittenBackIsTheSameFile_data()
    {
        QTest::addColumn<int>("size");
        for (int n : { 1, 50, 99, 100, 200, 250, 1000, 123457 })
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void photoStoredAndWrittenBackIsTheSameFile()
    {
        QFETCH(int, size);
        const QByteArray bytes = randomBytes(size);
        writeFile(path("in.bin"), bytes);
        TableRecord row = employee(Seed::id(10));
        QCOMPARE(LoadFileToField(path("in.bin"), row, QStringLiteral("Photo")), FileLoad::Stored);
        QCOMPARE(Employees::photo(conn, Seed::id(10)), bytes);
        // Written over a longer file, which leaves no trace of its tail.
        writeFile(path("out.bin"), QByteArray(size + 500, 'x'));
        SaveFieldToFile(path("out.bin"), employee(Seed::id(10)), QStringLiteral("Photo"));
        QCOMPARE(readFile(path("out.bin")), bytes);
    }

    // The photo is read apart from the detail, on a server in its binary form: every byte
    // value comes back as stored, inside a transaction too, and an employee without a photo
    // or without a row gives none.
    void thePhotoIsReadApartAsItIsStored()
    {
        QByteArray every;
        for (int i = 0; i < 256; ++i)
            every.append(char(i));
        const QByteArray big = randomBytes(3 * 1024 * 1024) + every;
        TableRecord row = employee(Seed::id(10));
        row.setValue(QStringLiteral("Photo"), big);
        QVERIFY(row.save());
        QCOMPARE(Employees::photo(conn, Seed::id(10)), big);
        {
            Transaction tx(conn);
            QCOMPARE(Employees::photo(conn, Seed::id(10)), big);
            tx.commit();
        }
        QVERIFY(Employees::photo(conn, Seed::id(11)).isEmpty());
        QVERIFY(Employees::photo(conn, Seed::id(99)).isEmpty());

        RowSet whole, apart;
        Employees::openDetail(whole, conn, Seed::id(10));
        Employees::openDetailWithoutPhoto(apart, conn, Seed::id(10));
        QCOMPARE(apart.columnIndex(QStringLiteral("Photo")), -1);
        QCOMPARE(apart.columnCount(), whole.columnCount() - 1);
        for (const QString &column : apart.columns())
            QCOMPARE(apart.value(0, column), whole.value(0, column));
    }

    // Read in pieces as it arrives (on a server by two connections at once, every other
    // piece each), the photo is every byte as stored, inside a transaction too; none for an
    // employee without a photo or without a row.
    void thePhotoIsReadInPiecesAsItIsStored()
    {
        QByteArray every;
        for (int i = 0; i < 256; ++i)
            every.append(char(i));
        // Pieces of 512 kB: the last one short.
        const QByteArray big = randomBytes(3 * 1024 * 1024 + 1000) + every;
        TableRecord row = employee(Seed::id(10));
        row.setValue(QStringLiteral("Photo"), big);
        QVERIFY(row.save());
        DbConn helper(QStringLiteral("tst-employees-helper"));
        helper.openAlike(conn.connectionName(), conn.backend());
        for (DbConn *second : { static_cast<DbConn *>(nullptr), &helper }) {
            ArrivingBytes in;
            const quint64 before = conn.statementCount();
            const quint64 helperBefore = helper.statementCount();
            QVERIFY(Employees::photoInPieces(conn, Seed::id(10), in, second));
            QCOMPARE(in.available(), big.size());
            QVERIFY(in.whole() == big);
            if (conn.backend() == Backend::PostgreSql) {
                // The length, then the pieces each its own statement: on this connection
                // all seven, or every other one and the helper the others.
                QCOMPARE(conn.statementCount() - before, second ? 1u + 4u : 1u + 7u);
                QCOMPARE(helper.statementCount() - helperBefore, second ? 3u : 0u);
            }
            ArrivingBytes none, gone;
            QVERIFY(Employees::photoInPieces(conn, Seed::id(11), none, second));
            QCOMPARE(none.total(), qsizetype(0));
            QVERIFY(Employees::photoInPieces(conn, Seed::id(99), gone, second));
            QCOMPARE(gone.total(), qsizetype(0));
        }
        {
            Transaction tx(conn);
            ArrivingBytes in;
            QVERIFY(Employees::photoInPieces(conn, Seed::id(10), in, &helper));
            QVERIFY(in.whole() == big);
            tx.commit();
        }
        helper.close();
    }

    void noPhotoWritesNoFile()
    {
        writeFile(path("keep.bin"), "earlier");
        SaveFieldToFile(path("keep.bin"), employee(Seed::id(10)), QStringLiteral("Photo"));
        QCOMPARE(readFile(path("keep.bin")), QByteArray("earlier"));
        TableRecord row = employee(Seed::id(10));
        row.setValue(QStringLiteral("Photo"), QByteArray(""));
        QVERIFY(row.save());
        SaveFieldToFile(path("none.bin"), employee(Seed::id(10)), QStringLiteral("Photo"));
        QVERIFY(!QFile::exists(path("none.bin")));
    }

    void filesThatCannotBeStoredLeaveThePhotoAsItWas()
    {
        const QByteArray stored = randomBytes(300);
        writeFile(path("photo.jpg"), stored);
        TableRecord row = employee(Seed::id(10));
        QCOMPARE(
            LoadFileToField(path("photo.jpg"), row, QStringLiteral("Photo")), FileLoad::Stored);

        writeFile(path("empty.jpg"), {});
        row = employee(Seed::id(10));
        QCOMPARE(LoadFileToField(path("empty.jpg"), row, QStringLiteral("Photo")), FileLoad::Empty);
        QCOMPARE(
            LoadFileToField(path("missing.jpg"), row, QStringLiteral("Photo")), FileLoad::Empty);
        // A folder is no file.
        QVERIFY_THROWS_EXCEPTION(
            Error, LoadFileToField(files.path(), row, QStringLiteral("Photo")));
        // Larger than a photo may be: refused before a byte is read.
        {
            QFile big(path("big.jpg"));
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(Photo::kMaxBytes + 1));
        }
        try {
            LoadFileToField(path("big.jpg"), row, QStringLiteral("Photo"));
            QFAIL("a file above the limit was stored");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("大于 32 MB")), qPrintable(e.text()));
        }
        QCOMPARE(Employees::photo(conn, Seed::id(10)), stored);
        // Exactly at the limit is stored.
        {
            QFile big(path("big.jpg"));
            QVERIFY(big.open(QIODevice::ReadWrite));
            QVERIFY(big.resize(Photo::kMaxBytes));
        }
        QCOMPARE(LoadFileToField(path("big.jpg"), row, QStringLiteral("Photo")), FileLoad::Stored);
        QCOMPARE(Employees::photo(conn, Seed::id(10)).size(), Photo::kMaxBytes);
        // A row deleted meanwhile is not written.
        conn.exec(QStringLiteral("DELETE FROM Employees WHERE EmpId = ?"), { Seed::id(10) });
        QCOMPARE(LoadFileToField(path("photo.jpg"), row, QStringLiteral("Photo")), FileLoad::Gone);
    }
};

QTEST_GUILESS_MAIN(TestEmployees)
#include "tst_employees.moc"
