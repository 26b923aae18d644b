#include "data/Error.h"
#include "data/RecordId.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <cmath>
#include <thread>
#include <vector>

using namespace tess;

class TestRecordId : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutOfAMorningKey()
    {
        const QDateTime t(QDate(2026, 2, 3), QTime(9, 5, 7));
        QCOMPARE(recordIdFor(t, 0.0f), QStringLiteral("20260203090507100000"));
    }

    void randomPartStaysInRange_data()
    {
        QTest::addColumn<float>("r");
        QTest::addColumn<QString>("tail");
        QTest::newRow("zero") << 0.0f << "100000";
        QTest::newRow("half") << 0.5f << "550000";
        // The largest float below 1 must not round up to a seven-digit number.
        QTest::newRow("just below one") << std::nextafter(1.0f, 0.0f) << "999999";
    }

    void randomPartStaysInRange()
    {
        QFETCH(float, r);
        QFETCH(QString, tail);
        const QString id = recordIdFor(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), r);
        QCOMPARE(id.size(), 20);
        QCOMPARE(id.right(6), tail);
    }

    void newIdsAreTwentyDigitsAndDiffer()
    {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{14}[1-9][0-9]{5}$"));
        const QString before
            = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        QSet<QString> seen;
        for (int i = 0; i < 2000; ++i) {
            const QString id = NewRecordId();
            QVERIFY2(digits.match(id).hasMatch(), qPrintable(id));
            QVERIFY(id.left(14) >= before);
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 2000);
    }

    // Many threads drawing many identifiers within a few seconds (where chance alone would
    // repeat thousands) never get one twice: a row added and deleted within the second
    // would otherwise hand its identifier on to another row.
    void identifiersAreNeverDrawnTwice()
    {
        constexpr int kThreads = 4;
        constexpr int kEach = 50000;
        std::vector<QStringList> drawnBy(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&drawnBy, t] {
                drawnBy[t].reserve(kEach);
                for (int i = 0; i < kEach; ++i)
                    drawnBy[t] << NewRecordId();
            });
        }
        for (auto &th : threads)
            th.join();
        QSet<QString> seen;
        for (const QStringList &ids : drawnBy) {
            for (const QString &id : ids)
                seen.insert(id);
        }
        QCOMPARE(seen.size(), kThreads * kEach);
    }

    // A batch never hands out an identifier twice nor one it was told is taken, even from a
    // source that repeats itself; a source that gives nothing new ends with an error.
    void batchNeverRepeats()
    {
        const QStringList draws = { QStringLiteral("20240101000000100001"),
            QStringLiteral("20240101000000100001"), QStringLiteral("20240101000000100002"),
            QStringLiteral("20240101000000100001"), QStringLiteral("20240101000000100003") };
        int i = 0;
        setRecordIdSource([&] { return draws.at(qMin(i++, int(draws.size()) - 1)); });
        RecordIdBatch batch;
        batch.reserve(QStringLiteral("20240101000000100002"));
        QCOMPARE(batch.next(), QStringLiteral("20240101000000100001"));
        QCOMPARE(batch.next(), QStringLiteral("20240101000000100003"));
        QVERIFY_THROWS_EXCEPTION(Error, batch.next());
        setRecordIdSource({});
    }
};

QTEST_GUILESS_MAIN(TestRecordId)
#include "tst_recordid.moc"
