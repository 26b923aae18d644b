/*
 * Checks what Settings reads from, defaults for and writes to the ini file of a folder. The tests
 * work in temporary folders: a plain QSettings plants keys in the file, a Settings on the same
 * folder reads them, and results are compared with literal values. The language and permission
 * tests take their rows from the matching _data slots, and their loops and branches replay one
 * scenario with different inputs. A planted file has to be flushed before Settings looks at it,
 * which is why the writing QSettings objects live in blocks of their own.
 */
#include "core/Settings.h"
#include "data/Error.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tess;

namespace {

// Any of these bits in a file's permissions means that someone other than the owner has some
// access.
constexpr QFile::Permissions kGroupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesAreReadInOneGoWithTheirDefaults()
    {
        QTemporaryDir dir;
        // The folder is still empty here, so what comes back is the built-in defaults, with no
        // error for the missing file.
        const AppSettings none = Settings(dir.path()).values();
        QCOMPARE(none.programDir, dir.path());
        QCOMPARE(none.backend, Backend::Sqlite);
        QCOMPARE(none.initialPassword, QStringLiteral("123456"));
        QCOMPARE(none.makerLine, QStringLiteral("Tessaline 人事档案管理系统"));
        QCOMPARE(none.defaultDbPassword, QString());

        {
            // QSettings writes pending changes at the latest when it is destroyed, so this block
            // must end before Settings reads the file.
            QSettings ini(Settings::fileName(dir.path()), QSettings::IniFormat);
            ini.setValue(QStringLiteral("database/backend"), QStringLiteral("postgresql"));
            ini.setValue(QStringLiteral("login/initialPassword"), QStringLiteral("654321"));
            ini.setValue(QStringLiteral("mainwindow/makerLine"), QStringLiteral("某某公司"));
            // A blank and a semicolon have a meaning in ini syntax, so this value shows that the
            // text comes back whole and is not cut at the semicolon.
            ini.setValue(QStringLiteral("connection/defaultPassword"), QStringLiteral("s e;c"));
        }
        const AppSettings set = Settings(dir.path()).values();
        QCOMPARE(set.backend, Backend::PostgreSql);
        QCOMPARE(set.initialPassword, QStringLiteral("654321"));
        QCOMPARE(set.makerLine, QStringLiteral("某某公司"));
        QCOMPARE(set.defaultDbPassword, QStringLiteral("s e;c"));

        // A backend the program does not know is refused, naming it, never taken for the
        // embedded database; a name in other letter case or with blanks is known, an empty
        // one is the default.
        const auto backendOf = [&](const QString &value) {
            {
                QSettings ini(Settings::fileName(dir.path()), QSettings::IniFormat);
                // Each call overwrites the same key, so the file keeps the value of the last call.
                ini.setValue(QStringLiteral("database/backend"), value);
            }
            return Settings(dir.path()).values().backend;
        };
        QCOMPARE(backendOf(QStringLiteral(" PostgreSQL ")), Backend::PostgreSql);
        QCOMPARE(backendOf(QString()), Backend::Sqlite);
        const QString refused = QStringLiteral("设置文件 %1 中 database/backend 的值“oracle”不是"
                                               "程序认识的数据库类型（可用的值：sqlite、"
                                               "postgresql），程序没有连接任何数据库。请改正这个设置。")
                                    .arg(Settings::fileName(dir.path()));
        // Both ways to the backend, values() and backend(), must refuse with the same text. The
        // order matters: the first entry writes "oracle" into the file, and the second only reads
        // what the first left there.
        for (const auto &read : std::initializer_list<std::function<void()>> {
                 [&] { backendOf(QStringLiteral("oracle")); },
                 [&] { Settings(dir.path()).backend(); } }) {
            try {
                read();
                QFAIL("an unknown backend was taken");
            } catch (const Error &e) {
                QCOMPARE(e.text(), refused);
            }
        }
    }

    // ui/language: Chinese when the file names no language or one the program does not have
    // (a typing mistake must not keep the program from starting); a locale-style name is
    // taken for its language.
    void languageIsReadAndDefaulted_data()
    {
        QTest::addColumn<QString>("written"); // null: no key in the file
        QTest::addColumn<QString>("language");
        QTest::newRow("no key") << QString() << QStringLiteral("zh_CN");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("en");
        QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << QStringLiteral("zh_CN");
        QTest::newRow("en_GB.UTF-8") << QStringLiteral("en_GB.UTF-8") << QStringLiteral("en");
        // A value of blanks only counts as no language, so it gives the default and no error.
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("zh_CN");
        QTest::newRow("unknown") << QStringLiteral("klingon") << QStringLiteral("zh_CN");
    }

    void languageIsReadAndDefaulted()
    {
        QFETCH(QString, written);
        QFETCH(QString, language);
        QTemporaryDir dir;
        // The null string stands for a missing key, so in that row no file is written before the
        // first read.
        if (!written.isNull()) {
            QSettings ini(Settings::fileName(dir.path()), QSettings::IniFormat);
            ini.setValue(QStringLiteral("ui/language"), written);
        }
        // values() and the single getter must agree on the language.
        QCOMPARE(Settings(dir.path()).values().language, language);
        QCOMPARE(Settings(dir.path()).language(), language);
        // The defaults the program writes name the language too.
        Settings(dir.path()).writeDefaults();
        const QSettings ini(Settings::fileName(dir.path()), QSettings::IniFormat);
        // writeDefaults() fills in a missing key but leaves an existing one alone, even one that
        // is not usable: with "klingon" in the file the program runs in zh_CN, yet the file still
        // says "klingon".
        QCOMPARE(ini.value(QStringLiteral("ui/language")).toString(),
            written.isNull() ? QStringLiteral("zh_CN") : written);
    }

    void theFileIsOwnerOnlyAfterEveryWrite_data()
    {
        QTest::addColumn<bool>("existing"); // a file from before, readable by all
        QTest::addColumn<bool>("defaults"); // written by writeDefaults(), else setValue()
        QTest::newRow("new file, one value") << false << false;
        QTest::newRow("new file, defaults") << false << true;
        QTest::newRow("world-readable file, one value") << true << false;
        QTest::newRow("world-readable file, defaults") << true << true;
    }

    void theFileIsOwnerOnlyAfterEveryWrite()
    {
        QFETCH(bool, existing);
        QFETCH(bool, defaults);
        QTemporaryDir dir;
        const QString file = Settings::fileName(dir.path());
        if (existing) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[database]\nbackend=sqlite\n");
            f.close();
            // Sets the mode to 0644 explicitly, since the mode of a newly created file depends on
            // the umask of the process.
            QVERIFY(QFile::setPermissions(
                file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        Settings s(dir.path());
        // Two rounds, because the first write may create the file while the second changes one
        // that is already there; both must end owner-only. With setValue() the rounds write "pw0"
        // and then "pw1", so "pw1" is expected at the end.
        for (int write = 0; write < 2; ++write) {
            if (defaults)
                s.writeDefaults();
            else
                s.setValue(Settings::DefaultDbPassword, QStringLiteral("pw%1").arg(write));
            const QFile::Permissions p = QFile::permissions(file);
            QVERIFY2(!(p & kGroupOrOther), qPrintable(QString::number(int(p), 16)));
            // The owner must keep access, or a mode of 0 would pass the check above.
            QVERIFY(p & QFile::ReadOwner);
            QVERIFY(p & QFile::WriteOwner);
        }
        // What was written is there.
        if (defaults)
            QCOMPARE(s.text(Settings::InitialPassword), QStringLiteral("123456"));
        else
            QCOMPARE(s.text(Settings::DefaultDbPassword), QStringLiteral("pw1"));
        // Holds in all four rows: the planted file and writeDefaults() supply the value, and where
        // neither did, text() falls back to the default.
        QCOMPARE(s.text(Settings::DatabaseBackend), QStringLiteral("sqlite"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
