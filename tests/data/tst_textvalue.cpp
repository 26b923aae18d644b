/*
 * Pins down how a text is read as a number, by its longest leading numeric part or 0 if there is
 * none, and how values turn into text for showing and storing.
 */
#include "data/TextValue.h"

#include <QTest>

#include <limits>

using namespace tess;

class TestTextValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Blanks drop out first, then the first character that cannot continue the number ends it:
        // "1,000" stops at the comma and gives 1, "1e+" has no exponent digits and keeps only the
        // 1.
        const struct
        {
            const char *text;
            double value;
        } cases[] = {
            { "", 0 }, { "  ", 0 }, { "0", 0 }, { "12.5", 12.5 }, { " 12.5abc", 12.5 },
            { "1,000", 1 }, { "1e3", 1000 }, { "1E-2", 0.01 }, { "1e", 1 }, { "1e+", 1 },
            { "2.5e3x", 2500 }, { "-5", -5 }, { "+7", 7 }, { ".5", 0.5 }, { "-.5", -0.5 },
            { "5.", 5 }, { "1.2.3", 1.2 }, { "abc", 0 }, { "e5", 0 }, { ".", 0 }, { "-", 0 },
            { "+-3", 0 }, { "inf", 0 }, { "nan", 0 }, { "0x10", 0 },
            { "1 000", 1000 }, // blanks are skipped wherever they stand
            { "\t3\u30004", 34 }, // tabs and the ideographic space are blanks too
            { "3500元", 3500 }, { "１２", 0 }, // full-width digits are no digits of the rule
            { "1e999", 0 }, // beyond a double
        };
        for (const auto &c : cases)
            QTest::newRow(c.text[0] ? c.text : "(empty)") << QString::fromUtf8(c.text) << c.value;
    }

    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The slot hides the free function of the same name, hence the qualification.
        QCOMPARE(tess::numericValue(text), value);
    }

    void nullShowsAsEmptyAndEmptyIsStoredAsText()
    {
        // QCOMPARE takes null and empty strings as equal, so isNull() needs its own check.
        QVERIFY(!textOf(QVariant()).isNull());
        QCOMPARE(textOf(QVariant()), QString());
        QVERIFY(!textOf(QVariant(QMetaType(QMetaType::QString))).isNull());
        QCOMPARE(textOf(QVariant(3500.0)), QStringLiteral("3500"));
        QCOMPARE(textOf(QVariant(0.1)), QStringLiteral("0.1"));
        // Six significant digits, Qt's default for doubles, would give 1.23457e+06 here.
        QCOMPARE(textOf(QVariant(1234567.25)), QStringLiteral("1234567.25"));
        QCOMPARE(textOf(QVariant(QDate(2006, 3, 7))), QStringLiteral("2006-03-07"));
        QCOMPARE(textOf(QVariant(qint16(6))), QStringLiteral("6"));
        QVERIFY(!storedText(QString()).isNull());
        QCOMPARE(storedText(QStringLiteral(" a ")), QStringLiteral(" a "));
    }
};

QTEST_GUILESS_MAIN(TestTextValue)
#include "tst_textvalue.moc"
