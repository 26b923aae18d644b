#include "data/Backup.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/LogChain.h"
#include "data/LogCheckpoints.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

// Checkpoints of the change log against what the owner of the database can do to it: cut
// entries off its end (which leaves a chain that matches), edit or remove an entry and compute
// the chain anew; and against a restore of an older backup, which shortens the log rightly.
class TestLogCheckpoints : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;
    int seeded = 0;

    // A few more entries: one department each.
    void addEntries(int departments = 2)
    {
        Seed seed(conn);
        for (int i = 0; i < departments; ++i, ++seeded)
            seed.department(QStringLiteral("部门%1").arg(seeded), QStringLiteral("0"), {},
                Seed::id(100 + seeded));
    }

    QString databaseFile() const
    {
        return QFileInfo(conn.database().databaseName()).absoluteFilePath();
    }

    void asOwner(const QString &sql) { tess::test::changeLogAsOwner(conn, sql); }

    QString key() const
    {
        const Backup::Location where = Backup::locationOf(conn);
        return LogCheckpoints::databaseKey(where.backend, where.settings);
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        db = std::make_unique<TestDatabase>(conn);
        seeded = 0;
    }
    void cleanup() { db.reset(); }

    // Two checkpoints written to the checkpoint file and read back, then what the owner did
    // after the second. The chain alone finds none of these (they leave it matching); the
    // second checkpoint finds every one but the intact log, the first still matches where
    // the change lies after it, and bounds where the change lies.
    void checkpointFindsWhatTheChainCannot_data()
    {
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<QString>("found"); // empty: the log is whole
        QTest::addColumn<int>("matched");
        QTest::newRow("intact, entries added since") << "none"
                                                     << "" << 2;
        QTest::newRow("tail cut") << "cut"
                                  << "之后的记录被删除了" << 1;
        QTest::newRow("every entry cut") << "all"
                                         << "现在一条也没有，全部记录被删除了" << 0;
        QTest::newRow("edited, chain recomputed") << "edit"
                                                  << "的记录与现在的不同" << 1;
        QTest::newRow("checkpoint's entry removed, chain recomputed") << "remove"
                                                                      << "的记录已不在" << 1;
    }
    void checkpointFindsWhatTheChainCannot()
    {
        QFETCH(QString, tamper);
        QFETCH(QString, found);
        QFETCH(int, matched);
        const QString file = LogCheckpoints::file(db->programDir());
        addEntries(1);
        LogCheckpoints::Checkpoint early = LogCheckpoints::take(conn);
        early.source = QStringLiteral("较早");
        LogCheckpoints::append(file, key(), early);
        addEntries(3);
        LogCheckpoints::Checkpoint taken = LogCheckpoints::take(conn);
        taken.source = QStringLiteral("测试");
        QVERIFY(taken.entries >= early.entries + 3);
        LogCheckpoints::append(file, key(), taken);
        addEntries();
        const qint64 last = taken.lastId;
        QVERIFY(last - 2 > early.lastId);
        if (tamper == QLatin1String("cut"))
            asOwner(QStringLiteral("DELETE FROM ChangeLog WHERE ID >= %1").arg(last - 1));
        else if (tamper == QLatin1String("all"))
            asOwner(QStringLiteral("DELETE FROM ChangeLog"));
        else if (tamper == QLatin1String("edit"))
            asOwner(QStringLiteral("UPDATE ChangeLog SET NewValue = '改过' WHERE ID = %1")
                        .arg(last - 2));
        else if (tamper == QLatin1String("remove"))
            asOwner(QStringLiteral("DELETE FROM ChangeLog WHERE ID = %1").arg(last));
        if (tamper == QLatin1String("edit") || tamper == QLatin1String("remove")) {
            Transaction tx(conn);
            LogChain::chainAll(conn);
            tx.commit();
        }
        QVERIFY2(LogChain::verify(conn).whole, "the owner's change left a chain that matches");

        QStringList problems;
        const QVector<LogCheckpoints::Checkpoint> known
            = LogCheckpoints::read(file, key(), &problems);
        QCOMPARE(problems, QStringList());
        QCOMPARE(known.size(), 2);
        QCOMPARE(known.at(1).hash, taken.hash);
        const LogCheckpoints::Result r = LogCheckpoints::verify(conn, known);
        QCOMPARE(r.matched, matched);
        if (found.isEmpty()) {
            QVERIFY2(r.whole, qPrintable(r.text));
            QCOMPARE(r.text, QStringLiteral("记录完整（与 2 个检查点相符）"));
            return;
        }
        QVERIFY(!r.whole);
        const QString named = QStringLiteral("记录不完整：检查点（%1，测试）")
                                  .arg(LogCheckpoints::timeText(taken.taken));
        QString problem;
        for (const QString &p : r.problems) {
            if (p.startsWith(named))
                problem = p;
        }
        QVERIFY2(problem.contains(found), qPrintable(r.problems.join(QLatin1Char('\n'))));
        QVERIFY2(problem.contains(QString::number(last)), qPrintable(problem));
        if (tamper == QLatin1String("edit"))
            QVERIFY2(problem.contains(QStringLiteral("编号 %1 之后、编号 %2 及以前的记录被改写")
                                          .arg(early.lastId)
                                          .arg(last)),
                qPrintable(problem));
    }

    // A backup records its checkpoint. Restored later, after a checkpoint of more entries was
    // taken, it makes the log rightly shorter: that is said, naming the restore, and is no
    // fault; a cut made after the restore is still found.
    void restoreOfAnOlderBackupIsNamedAndHidesNoCut()
    {
        addEntries(3);
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("older.bak"));
        LogCheckpoints::Checkpoint fromBackup;
        QVERIFY(LogCheckpoints::fromBackup(Backup::write(conn, backup), backup, &fromBackup));
        QVERIFY(fromBackup.entries >= 3);
        addEntries(3);
        LogCheckpoints::Checkpoint later = LogCheckpoints::take(conn);
        later.source = QStringLiteral("较晚的检查点");
        QVERIFY(later.entries > fromBackup.entries);
        conn.close();
        Backup::restore(
            Backup::locationOf(db->backend(), db->settings(), db->programDir()), backup);
        db->reopen();
        QCOMPARE(LogCheckpoints::take(conn).entries, fromBackup.entries + 1); // and the restore's

        LogCheckpoints::Result r = LogCheckpoints::verify(conn, { fromBackup, later });
        QVERIFY2(r.whole, qPrintable(r.problems.join(QLatin1Char('\n'))));
        QCOMPARE(r.matched, 1);
        QCOMPARE(r.notes.size(), 1);
        const QString note = r.notes.first();
        QVERIFY2(note.contains(QStringLiteral("较晚的检查点")), qPrintable(note));
        QVERIFY2(note.contains(QStringLiteral("从备份恢复，回到了 %1 条").arg(fromBackup.entries)),
            qPrintable(note));
        QVERIFY2(
            note.contains(
                QStringLiteral("从备份文件“%1”恢复").arg(QFileInfo(backup).absoluteFilePath())),
            qPrintable(note));

        // The restore's entry and the backup's last entries cut off: the backup's checkpoint
        // finds it.
        asOwner(QStringLiteral("DELETE FROM ChangeLog WHERE ID >= %1").arg(fromBackup.lastId - 1));
        QVERIFY(LogChain::verify(conn).whole);
        r = LogCheckpoints::verify(conn, { fromBackup, later });
        QVERIFY(!r.whole);
        QVERIFY2(
            r.text.contains(QStringLiteral("备份文件 %1").arg(QFileInfo(backup).absoluteFilePath()))
                && r.text.contains(QStringLiteral("之后的记录被删除了")),
            qPrintable(r.text));
    }

    // The daily copy beside an embedded database is a checkpoint where it lies.
    void dailyCopyIsACheckpoint()
    {
        if (!conn.dialect().usesFile())
            QSKIP("daily copies are made of the embedded file");
        addEntries(3);
        const QString copy = Backup::dailyCopy(conn, 3, QDate(2026, 12, 24));
        QVERIFY(!copy.isEmpty());
        addEntries();
        QStringList problems;
        QVector<LogCheckpoints::Checkpoint> copies
            = LogCheckpoints::dailyCopies(databaseFile(), &problems);
        QCOMPARE(problems, QStringList());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().source, QStringLiteral("每日备份 %1").arg(copy));
        QVERIFY(LogCheckpoints::verify(conn, copies).whole);
        asOwner(QStringLiteral("DELETE FROM ChangeLog WHERE ID >= %1").arg(copies.first().lastId));
        const LogCheckpoints::Result r = LogCheckpoints::verify(conn, copies);
        QVERIFY(!r.whole);
        QVERIFY2(r.text.contains(QStringLiteral("每日备份 %1").arg(copy)), qPrintable(r.text));
    }

    // One file holds the checkpoints of every database its user checked, readable by that user
    // only; a line that is not a checkpoint is named and skipped, never taken for one.
    void checkpointFileKeepsDatabasesApart()
    {
        addEntries();
        const QString file = LogCheckpoints::file(db->programDir());
        LogCheckpoints::Checkpoint c = LogCheckpoints::take(conn);
        c.source = QStringLiteral("这一个");
        LogCheckpoints::append(file, key(), c);
        c.source = QStringLiteral("另一个");
        LogCheckpoints::append(file, QStringLiteral("postgresql://elsewhere/other"), c);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            f.write("not a checkpoint\n{\"database\":\"x\",\"taken\":\"yesterday\"}\n");
        }
        LogCheckpoints::append(file, key(), c);
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
        QStringList problems;
        const QVector<LogCheckpoints::Checkpoint> mine
            = LogCheckpoints::read(file, key(), &problems);
        QCOMPARE(mine.size(), 2);
        QCOMPARE(mine.at(0).source, QStringLiteral("这一个"));
        QCOMPARE(mine.at(0).taken, c.taken);
        QCOMPARE(mine.at(1).source, QStringLiteral("另一个"));
        QCOMPARE(problems.size(), 2);
        QVERIFY2(
            problems.first().contains(QStringLiteral("第 3 行")), qPrintable(problems.first()));
    }
};

QTEST_MAIN(TestLogCheckpoints)

#include "tst_logcheckpoints.moc"
