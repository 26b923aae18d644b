/*
 * Checks that parseSqlDate reads year-month-day text, padded or not, or throws DbError, and that
 * shortDateText writes text it reads back to the same date.
 */
#include "data/Error.h"
#include "data/SqlDate.h"

#include <QTest>

using namespace tess;

class TestSqlDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("short") << "2006-3-7" << QDate(2006, 3, 7);
        QTest::newRow("padded") << "2006-03-07" << QDate(2006, 3, 7);
        QTest::newRow("leap day") << "2008-2-29" << QDate(2008, 2, 29);
        QTest::newRow("month end") << "2006-12-31" << QDate(2006, 12, 31);
        // Dates that do not exist, and texts that are no dates, fail like the server does.
        QTest::newRow("30 February") << "2006-2-30" << QDate();
        QTest::newRow("no leap day") << "2007-2-29" << QDate();
        QTest::newRow("month 13") << "2006-13-1" << QDate();
        QTest::newRow("empty") << "" << QDate();
        // Starts with a real date, so a parser that stopped after the day would wrongly accept it.
        QTest::newRow("words") << "2006-3-7'; DROP TABLE Prize" << QDate();
    }

    void parses()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // An invalid QDate in the row means the text must be refused.
        if (date.isValid()) {
            QCOMPARE(parseSqlDate(text), date);
            QCOMPARE(parseSqlDate(shortDateText(date)), date);
        } else {
            QVERIFY_THROWS_EXCEPTION(DbError, parseSqlDate(text));
        }
    }

    void shortFormHasNoLeadingZeros()
    {
        // The round trip in parses() would also pass with "2006-03-07", so the exact text is
        // pinned here.
        QCOMPARE(shortDateText(QDate(2006, 3, 7)), QStringLiteral("2006-3-7"));
    }
};

QTEST_GUILESS_MAIN(TestSqlDate)
#include "tst_sqldate.moc"
