/*
 * Checks how passwords are hashed and compared, without a window or a database. New hashes have to
 * be recognised, verify only with their own password and differ from one another through the salt.
 * Old values stored as plain text have to match exactly and be marked as legacy, which is the sign
 * that a stored value is not yet hashed.
 */
#include "core/Passwords.h"

#include <QTest>

using namespace tess;

class TestPasswords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hashIsSelfDescribingAndVerifies_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("six digits") << QStringLiteral("123456");
        QTest::newRow("empty") << QString();
        QTest::newRow("non-ASCII and quotes") << QStringLiteral("密码'\"; --");
        QTest::newRow("twenty characters") << QString(20, QLatin1Char('x'));
    }

    void hashIsSelfDescribingAndVerifies()
    {
        QFETCH(QString, password);
        const QString hash = HashPassword(password);
        QVERIFY(hash.size() > 20);
        QVERIFY2(hash.startsWith(QLatin1String("$argon2id$v=19$m=")), qPrintable(hash));
        // Every string contains the empty one, so the check that the password does not show in its
        // hash is waived for the empty password.
        QVERIFY(!hash.contains(password) || password.isEmpty());
        QVERIFY(isPasswordHash(hash));

        const PasswordCheck right = CheckPassword(hash, password);
        QVERIFY(right.match);
        QVERIFY(!right.legacy);
        // The added character gives a wrong password in each row, the empty one included, where it
        // becomes "!".
        const PasswordCheck wrong = CheckPassword(hash, password + QLatin1Char('!'));
        QVERIFY(!wrong.match);
        QVERIFY(!wrong.legacy);
    }

    void everyHashHasAFreshSalt()
    {
        const QString a = HashPassword(QStringLiteral("123456"));
        const QString b = HashPassword(QStringLiteral("123456"));
        QVERIFY(a != b);
        // The salt is the part before the digest.
        QVERIFY(a.section(QLatin1Char('$'), 4, 4) != b.section(QLatin1Char('$'), 4, 4));
        QVERIFY(CheckPassword(a, QStringLiteral("123456")).match);
        QVERIFY(CheckPassword(b, QStringLiteral("123456")).match);
    }

    void legacyValuesMatchExactly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");

        QTest::newRow("same text") << QStringLiteral("Secret") << QStringLiteral("Secret") << true;
        QTest::newRow("case differs")
            << QStringLiteral("secret") << QStringLiteral("SECRET") << false;
        QTest::newRow("trailing blank differs")
            << QStringLiteral("pw") << QStringLiteral("pw ") << false;
        QTest::newRow("NULL accepts empty") << QString() << QString() << true;
        QTest::newRow("NULL refuses text") << QString() << QStringLiteral("x") << false;
        QTest::newRow("empty accepts empty") << QStringLiteral("") << QStringLiteral("") << true;
        // A short value that merely looks like a scheme name is still a plain password.
        QTest::newRow("short lookalike")
            << QStringLiteral("$argon2id$") << QStringLiteral("$argon2id$") << true;
    }

    void legacyValuesMatchExactly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        QVERIFY(!isPasswordHash(stored));
        const PasswordCheck c = CheckPassword(stored, typed);
        QCOMPARE(c.match, match);
        // Legacy is set only together with a match, so a wrong password never looks like a reason
        // to store a new hash.
        QCOMPARE(c.legacy, match);
    }
};

QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"
