/*
 * Checks which folders and files the program settles on for its configuration and data, by
 * building small directory trees and asking FileLocations, ConfigFile and Settings about them.
 * Each test starts in init() with a new temporary folder, and with HOME and the system-wide folder
 * pointed into it, so that a case does not depend on the real user's files. The test then lays out
 * a program folder, writes the files its case needs, and compares paths, loaded values and
 * permissions. The environment decides the paths, so it has to be set up before FileLocations is
 * asked.
 */
#include "core/ConfigFile.h"
#include "core/FileLocations.h"
#include "core/PrivateFiles.h"
#include "core/Settings.h"
#include "data/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

namespace {

// A failed QVERIFY returns from this helper only: the test is marked as failed, but its body goes
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create its parent folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Where config.txt, tessaline.ini and the database are, for a copy beside writable files and
// for an installed tree, with the user's XDG folders and the system-wide folder of a case
// each under one temporary folder.
class TestFileLocations : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;

    // Usable between init() and cleanup() only, as m_tmp is null outside them.
    QString at(const QString &relative) const { return m_tmp->filePath(relative); }
    // A program in <tmp>/usr/bin with <tmp>/usr/share/tessaline beside it.
    QString installedBin() const
    {
        // The portable test makes no such folder: forProgram() reports installed as true for this
        // layout and false for that one, though neither holds a program file.
        QDir().mkpath(at(QStringLiteral("usr/share/tessaline")));
        QDir().mkpath(at(QStringLiteral("usr/bin")));
        return at(QStringLiteral("usr/bin"));
    }

private Q_SLOTS:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        qputenv("HOME", QFile::encodeName(at(QStringLiteral("home"))));
        // The rows of the installed-copy test set these two and cleanup() leaves them set. Without
        // the clearing here, a later test would inherit the folders of an earlier one.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qputenv("TESSALINE_SYSTEM_CONFIG_DIR", QFile::encodeName(at(QStringLiteral("etc"))));
    }
    void cleanup()
    {
        qunsetenv("TESSALINE_SYSTEM_CONFIG_DIR");
        // Deletes the folder with all that the test wrote, so the next one finds no leftover
        // config.txt or tessaline.ini.
        m_tmp.reset();
    }

    void portableCopyKeepsEverythingBesideTheProgram()
    {
        const QString dir = at(QStringLiteral("portable"));
        QDir().mkpath(dir);
        // Written before the lookup so that there is an office file to be picked up by mistake;
        // without it the path check below would prove little.
        writeFile(at(QStringLiteral("etc/config.txt")), "office\r\nVelmora\r\nsa\r\n\r\n");
        const FileLocations l = FileLocations::forProgram(dir);
        QVERIFY(!l.installed);
        QCOMPARE(l.configDir, dir);
        QCOMPARE(l.dataDir, dir);
        // The office's file is for installed copies only.
        QCOMPARE(ConfigFile::path(dir), dir + QStringLiteral("/config.txt"));
        QCOMPARE(Settings::fileName(dir), dir + QStringLiteral("/tessaline.ini"));
        QCOMPARE(Settings(dir).values().dataDir, dir);
    }

    void installedCopyUsesTheUsersFolders_data()
    {
        // Rows hold paths relative to the temporary folder because this function runs before
        // init(), when at() has no folder to work with. For the two inputs, an empty value leaves
        // the variable unset and a leading @ asks for a relative path.
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QString>("configDir");
        QTest::addColumn<QString>("dataDir");
        QTest::newRow("defaults") << QByteArray() << QByteArray()
                                  << QStringLiteral("home/.config/tessaline")
                                  << QStringLiteral("home/.local/share/tessaline");
        // Here XDG_CONFIG_HOME becomes <tmp>/xdg/config and the expected folder is
        // <tmp>/xdg/config/tessaline: the program adds its own folder to the base it is given.
        QTest::newRow("XDG folders")
            << QByteArray("xdg/config") << QByteArray("xdg/data")
            << QStringLiteral("xdg/config/tessaline") << QStringLiteral("xdg/data/tessaline");
        // The XDG rules ignore a relative folder.
        QTest::newRow("relative XDG folders ignored")
            << QByteArray("@relative") << QByteArray("@relative")
            << QStringLiteral("home/.config/tessaline")
            << QStringLiteral("home/.local/share/tessaline");
    }
    void installedCopyUsesTheUsersFolders()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, configDir);
        QFETCH(QString, dataDir);
        const auto setXdg = [this](const char *name, const QByteArray &value) {
            if (value.startsWith('@'))
                qputenv(name, "relative/folder");
            else if (!value.isEmpty())
                qputenv(name, QFile::encodeName(at(QString::fromLatin1(value))));
        };
        setXdg("XDG_CONFIG_HOME", configHome);
        setXdg("XDG_DATA_HOME", dataHome);
        const QString bin = installedBin();
        const FileLocations l = FileLocations::forProgram(bin);
        QVERIFY(l.installed);
        QCOMPARE(l.configDir, at(configDir));
        QCOMPARE(l.dataDir, at(dataDir));
        QCOMPARE(ConfigFile::path(bin), at(configDir) + QStringLiteral("/config.txt"));
        QCOMPARE(Settings(bin).values().dataDir, at(dataDir));

        // What is saved lands in the user's folder, made owner-only.
        ConfigFile::SaveConnSettings(bin,
            { QStringLiteral("h"), QStringLiteral("d"), QStringLiteral("u"), QStringLiteral("p") });
        QVERIFY(QFileInfo::exists(at(configDir) + QStringLiteral("/config.txt")));
        // One bit for group or others is enough to fail the check: a folder of mode 0700 leaves
        // nothing under this mask, one of mode 0750 leaves two bits.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(!(QFileInfo(at(configDir)).permissions() & others));
        QVERIFY(!QFileInfo::exists(bin + QStringLiteral("/config.txt")));
    }

    void systemFilesAreReadWhenTheUserHasNone()
    {
        const QString bin = installedBin();
        // The first line is loaded whole into server, the comma and what follows it included.
        writeFile(at(QStringLiteral("etc/config.txt")), "office,5432\r\nVelmora\r\nclerk\r\n\r\n");
        writeFile(at(QStringLiteral("etc/tessaline.ini")),
            "[database]\nbackend=postgresql\n[backup]\ndailyCopies=3\n");
        const FileLocations l = FileLocations::forProgram(bin);
        QVERIFY(l.readsSystemFile(QStringLiteral("config.txt")));
        ConnSettings s;
        QVERIFY(ConfigFile::LoadConnSettings(bin, &s));
        QCOMPARE(s.server, QStringLiteral("office,5432"));
        QCOMPARE(Settings(bin).values().backend, Backend::PostgreSql);
        QVERIFY(l.describe().contains(at(QStringLiteral("etc/config.txt"))));

        // The setup tool's defaults leave the office's settings in force.
        Settings(bin).writeDefaults();
        // writePath() names the user's own file whether or not it exists, even while reading goes
        // to the office's.
        QVERIFY(!QFileInfo::exists(l.writePath(QStringLiteral("tessaline.ini"))));

        // A value the user sets goes to a file of their own that starts from the office's.
        Settings(bin).setValue(Settings::MakerLine, QStringLiteral("本机"));
        QVERIFY(QFileInfo::exists(l.writePath(QStringLiteral("tessaline.ini"))));
        // Both sources have to show in one result: the maker line from setValue(), the backend and
        // the 3 daily copies from the office's ini.
        const AppSettings v = Settings(bin).values();
        QCOMPARE(v.makerLine, QStringLiteral("本机"));
        QCOMPARE(v.backend, Backend::PostgreSql);
        QCOMPARE(v.dailyCopies, 3);

        // Saving the connection writes the user's file; the office's stays as it was.
        ConfigFile::SaveConnSettings(
            bin, { QStringLiteral("mine"), QStringLiteral("d"), QStringLiteral("u"), QString() });
        // s still holds "office,5432" from the first load, so "mine" shows that the user's file
        // now comes before the system-wide one.
        QVERIFY(ConfigFile::LoadConnSettings(bin, &s));
        QCOMPARE(s.server, QStringLiteral("mine"));
        QFile office(at(QStringLiteral("etc/config.txt")));
        QVERIFY(office.open(QIODevice::ReadOnly));
        QVERIFY(office.readAll().startsWith("office,5432"));
    }

    void onlyTheUsersOwnFilesAreTightened()
    {
        const QString bin = installedBin();
        const QString office = at(QStringLiteral("etc/config.txt"));
        writeFile(office, "office\r\nVelmora\r\nclerk\r\n\r\n");
        QFile::setPermissions(
            office, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // The office's file is read by every desk's user: it stays as its administrator set it.
        QVERIFY(tightenPrivateFiles(bin).isEmpty());
        QVERIFY(QFileInfo(office).permissions() & QFile::ReadOther);

        // Asked before the file exists; it is then created at the very path the program would
        // write to.
        const QString own = FileLocations::forProgram(bin).writePath(QStringLiteral("config.txt"));
        writeFile(own, "mine\r\nVelmora\r\nclerk\r\n\r\n");
        // Mode 0604: a single stray bit, read for others, is enough to have the file tightened.
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        // Has to come before the call that warns. QTest fails the test if the message does not
        // arrive, so this also checks that the warning is given.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("config.txt was open")));
        // The office's file is still readable by others here, so a count of 1 shows that it was
        // passed over.
        QCOMPARE(tightenPrivateFiles(bin).size(), 1);
        QVERIFY(!(QFileInfo(own).permissions() & QFile::ReadOther));
        QVERIFY(QFileInfo(office).permissions() & QFile::ReadOther);
    }

    void userFolderThatCannotBeMadeIsReported()
    {
        // init() has unset XDG_CONFIG_HOME, so the program will want home/.config/tessaline. A
        // file in the way stops even root, whom a read-only folder would not.
        const QString bin = installedBin();
        // ~/.config is a file: no folder can be made under it.
        writeFile(at(QStringLiteral("home/.config")), "not a folder");
        QVERIFY_THROWS_EXCEPTION(Error,
            ConfigFile::SaveConnSettings(
                bin, { QStringLiteral("h"), QString(), QString(), QString() }));
    }
};

// No window is opened here, so the test runs without a display.
QTEST_GUILESS_MAIN(TestFileLocations)
#include "tst_filelocations.moc"
