/*
 * Checks the year, month and day combo boxes that DateSelectors sets up, once as a list's month
 * filter and once as an editor's date fields. Each list test pins today's date before setup,
 * because setup selects the opening month from it and loads at once. The reload callback writes
 * down the month range shown, so the tests can compare both how often and with what range the list
 * was loaded.
 */
#include "support/Gui.h"
#include "widgets/DateSelectors.h"

#include <QComboBox>
#include <QTest>
#include <QWidget>

using namespace tess;

class TestDateSelectors : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;

    // A stand-alone list window. The boxes are declared after their parent and so are destroyed
    // before it; in the other order the parent would delete members it does not own. The callback
    // keeps `this`, so a List must not be moved or copied after setup().
    struct List
    {
        QWidget window;
        QComboBox year { &window };
        QComboBox month { &window };
        QStringList loads; // the month shown at each reload
        void setup()
        {
            DateSelectors::setupMonth(&year, &month, &window, [this] {
                const MonthRange r = DateSelectors::shownMonth(&year, &month);
                loads << r.from.toString(Qt::ISODate) + QLatin1Char('/')
                        + r.to.toString(Qt::ISODate);
            });
        }
    };

    // setCurrentIndex does not emit activated, which Qt sends for a user's choice only, so it is
    // emitted here, also when the index stays the same.
    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

private Q_SLOTS:
    void init() { gui.init(tess::test::GuiCase::NoDatabase); }
    void cleanup()
    {
        // The pinned day outlives a test, so it is cleared here and does not reach the next one.
        DateSelectors::setToday({});
        gui.cleanup();
    }

    // Opening on 15 March 2006 selects 2006 and 3 and loads once; every choice reloads, the
    // item already shown too; December runs to 1 January of the next year.
    void listSelectorsLoadOnceThenOnEveryChoice()
    {
        DateSelectors::setToday(QDate(2006, 3, 15));
        List l;
        l.setup();
        // 1999 to 2100 with both ends: 2100 - 1999 + 1 = 102.
        QCOMPARE(l.year.count(), 102);
        QCOMPARE(l.year.itemText(0), QStringLiteral("1999"));
        QCOMPARE(l.year.itemText(101), QStringLiteral("2100"));
        QCOMPARE(l.month.count(), 12);
        QCOMPARE(l.month.itemText(0), QStringLiteral("1"));
        QVERIFY(!l.year.isEditable() && !l.month.isEditable());
        QCOMPARE(l.year.currentText(), QStringLiteral("2006"));
        QCOMPARE(l.month.currentText(), QStringLiteral("3"));
        QCOMPARE(l.loads, QStringList({ "2006-03-01/2006-04-01" }));

        // Index 2 is March, already shown, and index 11 is December; with the year chosen again
        // that makes three reloads after the opening one.
        choose(&l.month, 2);
        choose(&l.month, 11);
        choose(&l.year, l.year.currentIndex());
        QCOMPARE(l.loads,
            QStringList({ "2006-03-01/2006-04-01", "2006-03-01/2006-04-01", "2006-12-01/2007-01-01",
                "2006-12-01/2007-01-01" }));
    }

    void yearsOutsideTheListSelectTheNearestEnd_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        QTest::newRow("before") << QDate(1990, 7, 1) << "1999";
        QTest::newRow("after") << QDate(2200, 7, 1) << "2100";
    }
    void yearsOutsideTheListSelectTheNearestEnd()
    {
        QFETCH(QDate, today);
        QFETCH(QString, year);
        DateSelectors::setToday(today);
        List l;
        l.setup();
        QCOMPARE(l.year.currentText(), year);
        // Falling back to an end of the list must not cause a second load.
        QCOMPARE(l.loads.size(), 1);
    }

    // An editor's selectors: the list's year and month, disabled; 31 days for every month.
    void editorSelectors()
    {
        QWidget w;
        QComboBox y(&w), m(&w), d(&w);
        DateSelectors::setupDay(&y, &m, &d, QStringLiteral("2027"), QStringLiteral("2"), 31);
        QVERIFY(!y.isEnabled() && !m.isEnabled());
        QVERIFY(y.isEditable() && m.isEditable());
        // The year box has no items; its text stands in the edit field alone, which is why it has
        // to be editable although disabled.
        QCOMPARE(y.count(), 0);
        QCOMPARE(d.count(), 31);
        QVERIFY(!d.isEditable());
        QCOMPARE(d.currentText(), QStringLiteral("31"));
        // The text is put together without checking the calendar or padding: 31 February passes,
        // and index 6 gives "7", not "07".
        QCOMPARE(DateSelectors::dateText(&y, &m, &d), QStringLiteral("2027-2-31"));
        d.setCurrentIndex(6);
        QCOMPARE(DateSelectors::dateText(&y, &m, &d), QStringLiteral("2027-2-7"));
    }
};

QTEST_MAIN(TestDateSelectors)
#include "tst_dateselectors.moc"
