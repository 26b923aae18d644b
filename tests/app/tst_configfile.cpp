#include "core/ConfigFile.h"
#include "data/Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

Q_DECLARE_METATYPE(tess::ConnSettings)

class TestConfigFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void cleanup() { QFile::remove(ConfigFile::path(dir.path())); }

    void savedValuesReadBackExactly_data()
    {
        QTest::addColumn<ConnSettings>("settings");
        const QString s = QStringLiteral("127.0.0.1");
        const QString d = QStringLiteral("Velmora");
        QTest::newRow("plain") << ConnSettings { s, d, QStringLiteral("sa"), QStringLiteral("pw") };
        QTest::newRow("all empty") << ConnSettings {};
        QTest::newRow("server with port")
            << ConnSettings { QStringLiteral("10.0.0.5,1433"), d, QStringLiteral("sa"), QString() };
        QTest::newRow("commas, quotes, semicolons") << ConnSettings { s, QStringLiteral("a,b"),
            QStringLiteral("\"sa\""), QStringLiteral("p'w;Password = x; \"q\"") };
        QTest::newRow("leading and trailing blanks") << ConnSettings { QStringLiteral("  host"),
            QStringLiteral(" db "), QStringLiteral("\tsa"), QStringLiteral("pw  ") };
        QTest::newRow("non-ASCII") << ConnSettings { s, QStringLiteral("人事档案"),
            QStringLiteral("管理员"), QStringLiteral("密码ü€") };
        QTest::newRow("very long") << ConnSettings { QString(5000, QLatin1Char('s')),
            QString(70000, QLatin1Char('d')), QStringLiteral("sa"), QString(300, QChar(0x5BC6)) };
    }

    void savedValuesReadBackExactly()
    {
        QFETCH(ConnSettings, settings);
        ConfigFile::SaveConnSettings(dir.path(), settings);

        // Four values, each followed by CR LF, nothing else.
        const QByteArray bytes = readAll(ConfigFile::path(dir.path()));
        QCOMPARE(bytes.count("\r\n"), 4);
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.split('\n').size(), 5);

        ConnSettings back;
        QVERIFY(ConfigFile::LoadConnSettings(dir.path(), &back));
        QCOMPARE(back.server, settings.server);
        QCOMPARE(back.database, settings.database);
        QCOMPARE(back.userId, settings.userId);
        QCOMPARE(back.password, settings.password);
    }

    void readingTakesTheFirstFourLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("values"); // empty: a read error

        const QStringList abcd = { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
            QStringLiteral("d") };
        QTest::newRow("as written") << QByteArray("a\r\nb\r\nc\r\nd\r\n") << abcd;
        QTest::newRow("extra lines ignored") << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\nf") << abcd;
        QTest::newRow("last line without line end") << QByteArray("a\r\nb\r\nc\r\nd") << abcd;
        QTest::newRow("bare LF line ends") << QByteArray("a\nb\nc\nd\n") << abcd;
        QTest::newRow("blank lines are values")
            << QByteArray("\r\n\r\nc\r\n\r\n")
            << QStringList { QString(), QString(), QStringLiteral("c"), QString() };
        QTest::newRow("three lines") << QByteArray("a\r\nb\r\nc\r\n") << QStringList();
        QTest::newRow("one line") << QByteArray("127.0.0.1") << QStringList();
        QTest::newRow("empty file") << QByteArray() << QStringList();
    }

    void readingTakesTheFirstFourLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, values);
        writeRaw(ConfigFile::path(dir.path()), content);
        const ConnSettings untouched { QStringLiteral("x"), QStringLiteral("x"),
            QStringLiteral("x"), QStringLiteral("x") };
        ConnSettings got = untouched;
        if (values.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Error, ConfigFile::LoadConnSettings(dir.path(), &got));
            QCOMPARE(got, untouched);
            return;
        }
        QVERIFY(ConfigFile::LoadConnSettings(dir.path(), &got));
        QCOMPARE((QStringList { got.server, got.database, got.userId, got.password }), values);
    }

    void missingFileIsNoFileNotAnError()
    {
        ConnSettings got { QStringLiteral("x"), {}, {}, {} };
        QVERIFY(!ConfigFile::LoadConnSettings(dir.path(), &got));
        QCOMPARE(got.server, QStringLiteral("x"));
    }

    void fileIsReadableByItsOwnerOnly()
    {
        // An earlier file readable by all is replaced by one that is not.
        const QString path = ConfigFile::path(dir.path());
        writeRaw(path, "old\r\n");
        QFile::setPermissions(path,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther);
        ConfigFile::SaveConnSettings(dir.path(),
            { QStringLiteral("s"), QStringLiteral("d"), QStringLiteral("u"), QStringLiteral("p") });
        QCOMPARE(QFile::permissions(path),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser);
        QCOMPARE(readAll(path), QByteArray("s\r\nd\r\nu\r\np\r\n"));
    }

    void connectionStringIsThePlainConcatenation()
    {
        QCOMPARE(ConfigFile::BuildConnString({ QStringLiteral("127.0.0.1"),
                     QStringLiteral("Velmora"), QStringLiteral("sa"), QStringLiteral("s3cret") }),
            QStringLiteral("Provider=SQLOLEDB.1; Password = s3cret; User ID = sa; "
                           "Initial Catalog = Velmora; Data Source = 127.0.0.1"));
        QCOMPARE(ConfigFile::BuildConnString({}),
            QStringLiteral("Provider=SQLOLEDB.1; Password = ; User ID = ; "
                           "Initial Catalog = ; Data Source = "));
    }
};

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
