/*
 * Checks that connection settings survive a save and a load unchanged, that unsuitable files are
 * refused, and that a failed save leaves the earlier file as it was. Most cases share one
 * temporary folder, whose settings file is removed after each test function and each data row, so
 * no row sees the file of the one before. The helpers go round ConfigFile and handle raw bytes, so
 * the format on disk is checked apart from the code that writes it.
 */
#include "core/ConfigFile.h"
#include "data/Error.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tess;

namespace {

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of passing by accident.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is opened without the Text flag, so CR LF and bare LF reach the disk exactly as the
// test row gives them.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Test tables store their columns by meta-type, so ConnSettings must be declared here, at global
// scope, before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(tess::ConnSettings)

class TestConfigFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    // The result is ignored because some cases leave no file. QFile::remove does not delete a
    // folder, so a case that makes one has to clear it itself.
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
        // These characters would break a format that separates or quotes its values; here they
        // must come back as plain text.
        QTest::newRow("commas, quotes, semicolons") << ConnSettings { s, QStringLiteral("a,b"),
            QStringLiteral("\"sa\""), QStringLiteral("p'w;Password = x; \"q\"") };
        QTest::newRow("leading and trailing blanks") << ConnSettings { QStringLiteral("  host"),
            QStringLiteral(" db "), QStringLiteral("\tsa"), QStringLiteral("pw  ") };
        QTest::newRow("non-ASCII") << ConnSettings { s, QStringLiteral("人事档案"),
            QStringLiteral("管理员"), QStringLiteral("密码ü€") };
        // 5000 + 7000 + 2 + 300 = 12302 characters, which both the save and the load must still
        // accept.
        QTest::newRow("long") << ConnSettings { QString(5000, QLatin1Char('s')),
            QString(7000, QLatin1Char('d')), QStringLiteral("sa"), QString(300, QChar(0x5BC6)) };
    }

    void savedValuesReadBackExactly()
    {
        QFETCH(ConnSettings, settings);
        ConfigFile::SaveConnSettings(dir.path(), settings);

        // Four values, each followed by CR LF, nothing else.
        const QByteArray bytes = readAll(ConfigFile::path(dir.path()));
        QCOMPARE(bytes.count("\r\n"), 4);
        QVERIFY(bytes.endsWith("\r\n"));
        // Splitting at LF gives the four lines plus the empty piece after the last LF, so 5. A
        // stray LF inside a value would make it 6.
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
        // The fourth value counts even though the file ends right after it.
        QTest::newRow("last line without line end") << QByteArray("a\r\nb\r\nc\r\nd") << abcd;
        QTest::newRow("bare LF line ends") << QByteArray("a\nb\nc\nd\n") << abcd;
        QTest::newRow("blank lines are values")
            << QByteArray("\r\n\r\nc\r\n\r\n")
            << QStringList { QString(), QString(), QStringLiteral("c"), QString() };
        // The final line end does not begin a fourth, empty value: three lines stay three and are
        // refused.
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
        // Filled with "x" beforehand, so that a failed load which had already stored some values
        // would show.
        ConnSettings got = untouched;
        if (values.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Error, ConfigFile::LoadConnSettings(dir.path(), &got));
            QCOMPARE(got, untouched);
            return;
        }
        QVERIFY(ConfigFile::LoadConnSettings(dir.path(), &got));
        QCOMPARE((QStringList { got.server, got.database, got.userId, got.password }), values);
    }

    void onlyASmallRegularFileIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("larger than a settings file") << "large";
    }
    void onlyASmallRegularFileIsRead()
    {
        // Each is the "cannot read" error at once: no hang on the FIFO, no endless read.
        QFETCH(QString, kind);
        const QString file = ConfigFile::path(dir.path());
        // The large file begins with four good lines (12 bytes) and goes on for kMaxSize more, so
        // only its size can be the reason for refusing it.
        if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("config.txt")));
        else
            writeRaw(
                file, QByteArray("a\r\nb\r\nc\r\nd\r\n") + QByteArray(ConfigFile::kMaxSize, 'x'));
        ConnSettings got;
        try {
            ConfigFile::LoadConnSettings(dir.path(), &got);
            QFAIL("an unreadable settings file was read");
        } catch (const Error &e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("无法读取 ") + file), qPrintable(e.text()));
        }
        // rmdir succeeds for the folder only; for the other kinds it fails and remove takes over.
        // Removing the link leaves /dev/zero itself alone.
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("config.txt")) || QFile::remove(file));
    }

    void tooLongSettingsAreRefusedAndTheEarlierFileKept()
    {
        const ConnSettings good { QStringLiteral("s"), QStringLiteral("d"), QStringLiteral("u"),
            QStringLiteral("p") };
        ConfigFile::SaveConnSettings(dir.path(), good);
        // The server alone has kMaxSize characters, so the line ends already take the content past
        // the limit.
        QVERIFY_THROWS_EXCEPTION(Error,
            ConfigFile::SaveConnSettings(
                dir.path(), { QString(ConfigFile::kMaxSize, QLatin1Char('s')), {}, {}, {} }));
        QCOMPARE(readAll(ConfigFile::path(dir.path())), QByteArray("s\r\nd\r\nu\r\np\r\n"));
    }

    void fullDiskFailsTheSaveAndKeepsTheEarlierFile()
    {
        test::SmallDisk disk(256 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        // This save must come before the disk is filled: it makes the earlier file that the failed
        // save has to leave intact.
        ConfigFile::SaveConnSettings(disk.path(),
            { QStringLiteral("127.0.0.1"), QStringLiteral("Velmora"), QStringLiteral("sa"),
                QStringLiteral("old") });
        QVERIFY(disk.fillLeaving(0));
        QVERIFY_THROWS_EXCEPTION(Error,
            ConfigFile::SaveConnSettings(disk.path(),
                { QStringLiteral("10.0.0.5,1433"), QStringLiteral("人事档案"),
                    QStringLiteral("tessaline"), QStringLiteral("new") }));
        QCOMPARE(readAll(ConfigFile::path(disk.path())),
            QByteArray("127.0.0.1\r\nVelmora\r\nsa\r\nold\r\n"));
        // The failed save must not leave a partly written file beside the settings.
        QCOMPARE(disk.entries(), QStringList { QStringLiteral("config.txt") });
    }

    void missingFileIsNoFileNotAnError()
    {
        ConnSettings got { QStringLiteral("x"), {}, {}, {} };
        QVERIFY(!ConfigFile::LoadConnSettings(dir.path(), &got));
        // The caller's values stay as they were when there is no file; an empty file, by contrast,
        // is an error.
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
        // Qt reports the owner's rights a second time as the User flags, since the test runs as
        // the owner. Together the four flags mean mode 0600.
        QCOMPARE(QFile::permissions(path),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser);
        QCOMPARE(readAll(path), QByteArray("s\r\nd\r\nu\r\np\r\n"));
    }

    void connectionStringIsThePlainConcatenation()
    {
        // The parts come in the order password, user, database, server, which is the reverse of
        // the order in ConnSettings.
        QCOMPARE(ConfigFile::BuildConnString({ QStringLiteral("127.0.0.1"),
                     QStringLiteral("Velmora"), QStringLiteral("sa"), QStringLiteral("s3cret") }),
            QStringLiteral("Provider=SQLOLEDB.1; Password = s3cret; User ID = sa; "
                           "Initial Catalog = Velmora; Data Source = 127.0.0.1"));
        // Empty values keep their keywords and separators; no part is dropped.
        QCOMPARE(ConfigFile::BuildConnString({}),
            QStringLiteral("Provider=SQLOLEDB.1; Password = ; User ID = ; "
                           "Initial Catalog = ; Data Source = "));
    }
};

// Needs no display: the cases use files and strings, not widgets.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
