#include "support/AppCase.h"

#include "app/FrmDatabase.h"
#include "app/FrmLogin.h"
#include "app/Startup.h"
#include "data/Error.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QTest>

using namespace tess;
using tess::test::AppCase;

Q_DECLARE_METATYPE(tess::ConnSettings)

namespace {

void writeConfig(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList boxTexts(QWidget *dialog)
{
    QStringList out;
    for (const char *name : { "txtServer", "txtDb", "txtUserID", "txtPassword" })
        out << test::control<QLineEdit>(dialog, name)->text();
    return out;
}

void typeSettings(QWidget *dialog, const ConnSettings &s)
{
    test::typeInto(dialog, "txtServer", s.server);
    test::typeInto(dialog, "txtDb", s.database);
    test::typeInto(dialog, "txtUserID", s.userId);
    test::typeInto(dialog, "txtPassword", s.password);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    AppCase app;

    // Settings that reach the test database; the password is ignored by both test servers,
    // so it can hold what a typed value may hold.
    ConnSettings workingSettings() const
    {
        ConnSettings s = app.db->settings();
        s.password = QStringLiteral(" p,w \"q\"; ");
        return s;
    }

    FrmDatabase *openSettingsDialog()
    {
        auto *d = new FrmDatabase(app.dir());
        d->show();
        return d;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        app.start();
        // Start-up opens the connection itself.
        DbConn::shared().close();
    }
    void cleanup()
    {
        app.end();
        QCOMPARE(test::visibleTopLevels(), 0);
    }

    void secondCopyIsRefusedBeforeAnythingElse()
    {
        SingleInstance::release();
        QLockFile other(SingleInstance::lockFilePath());
        QVERIFY(other.tryLock(0));
        // A file that start-up would refuse with a message of its own, had it read it.
        writeConfig(app.configPath(), "a\r\nb\r\n");

        tess::Main(app.dir());

        QCOMPARE(MsgBox::shownTexts(), QStringList { QStringLiteral("程序已运行") });
        QCOMPARE(MsgBox::shown().at(0).kind, MsgBox::Kind::Warning);
        QCOMPARE(AppExit::calls(), 1);
        QVERIFY(!DbConn::shared().isOpen());
        QCOMPARE(test::visibleTopLevels(), 0);

        // Once the other copy has gone, start-up goes on (and reaches the short file).
        other.unlock();
        MsgBox::clearShown();
        tess::Main(app.dir());
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QVERIFY(MsgBox::shownTexts().at(0) != QStringLiteral("程序已运行"));
        QCOMPARE(AppExit::calls(), 2);
    }

    void workingSettingsOpenTheLogin()
    {
        ConfigFile::SaveConnSettings(app.dir(), app.db->settings());
        tess::Main(app.dir());
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        QVERIFY(DbConn::shared().isOpen());
        QVERIFY(AppCase::shownWindow<FrmLogin>());
        QVERIFY(!AppCase::shownWindow<FrmDatabase>());
        QCOMPARE(test::visibleTopLevels(), 1);
        QCOMPARE(AppExit::calls(), 0);
    }

    void failedConnectionOpensTheSettingsDialog_data()
    {
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<ConnSettings>("saved");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("no config.txt")
            << false << ConnSettings {}
            << QStringList { QStringLiteral("127.0.0.1"), QStringLiteral("Velmora"),
                   QStringLiteral("sa"), QStringLiteral("dflt") };
        const ConnSettings noDb { QStringLiteral("127.0.0.1"), QStringLiteral("no_such_db"),
            QStringLiteral("sa"), QStringLiteral("x") };
        QTest::newRow("database that does not exist")
            << true << noDb
            << QStringList { noDb.server, noDb.database, noDb.userId, noDb.password };
        QTest::newRow("four empty lines")
            << true << ConnSettings {}
            << QStringList { QString(), QString(), QString(), QString() };
    }

    void failedConnectionOpensTheSettingsDialog()
    {
        QFETCH(bool, writeFile);
        QFETCH(ConnSettings, saved);
        QFETCH(QStringList, shown);
        Settings(app.dir()).setValue(Settings::DefaultDbPassword, QStringLiteral("dflt"));
        if (writeFile)
            ConfigFile::SaveConnSettings(app.dir(), saved);

        tess::Main(app.dir());

        QCOMPARE(MsgBox::shownTexts(), QStringList { QStringLiteral("数据库连接失败") });
        QVERIFY(!DbConn::shared().isOpen());
        QCOMPARE(AppExit::calls(), 0);
        FrmDatabase *dialog = AppCase::shownWindow<FrmDatabase>();
        QVERIFY(dialog);
        QVERIFY(!AppCase::shownWindow<FrmLogin>());
        QCOMPARE(boxTexts(dialog), shown);
        QCOMPARE(QFile::exists(app.configPath()), writeFile);
    }

    void unreadableSettingsEndTheProgram_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::newRow("three lines") << false;
        QTest::newRow("config.txt is a folder") << true;
    }

    void unreadableSettingsEndTheProgram()
    {
        QFETCH(bool, directory);
        if (directory)
            QVERIFY(QDir(app.dir()).mkdir(QStringLiteral("config.txt")));
        else
            writeConfig(app.configPath(), "127.0.0.1\r\nVelmora\r\nsa\r\n");
        QString expected;
        try {
            ConnSettings s;
            ConfigFile::LoadConnSettings(app.dir(), &s);
        } catch (const Error &e) {
            expected = e.text();
        }
        QVERIFY(!expected.isEmpty());

        tess::Main(app.dir());

        QCOMPARE(MsgBox::shownTexts(), QStringList { expected });
        QCOMPARE(AppExit::calls(), 1);
        QVERIFY(AppExit::lastCode() != 0);
        QVERIFY(!DbConn::shared().isOpen());
        QCOMPARE(test::visibleTopLevels(), 0);
    }

    void settingsDialogShowsItsControls()
    {
        FrmDatabase *d = openSettingsDialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("SQL Server连接设置"));
        QVERIFY(
            !(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d->minimumSize(), d->maximumSize());
        // The server box has room for "host,port"; the others take 20 characters.
        QCOMPARE(textLimit(test::control<QLineEdit>(d, "txtServer")), 259);
        for (const char *name : { "txtDb", "txtUserID", "txtPassword" })
            QCOMPARE(textLimit(test::control<QLineEdit>(d, name)), 20);
        auto *pwd = test::control<QLineEdit>(d, "txtPassword");
        QCOMPARE(pwd->echoMode(), QLineEdit::Password);
        QStyleOptionFrame opt;
        opt.initFrom(pwd);
        QCOMPARE(
            pwd->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, pwd), int('*'));
        QVERIFY(test::control<QPushButton>(d, "Cmd_Ok")->isDefault());
        QCOMPARE(test::control<QPushButton>(d, "Cmd_Ok")->text(), QStringLiteral("确 定"));
        QCOMPARE(test::control<QPushButton>(d, "Cmd_Cancel")->text(), QStringLiteral("取 消"));
        // Without a setting the password box starts empty.
        QCOMPARE(pwd->text(), QString());
    }

    void settingsAreSavedOnlyAfterTheyConnected_data()
    {
        QTest::addColumn<bool>("hadFile");
        QTest::newRow("earlier config.txt") << true;
        QTest::newRow("no config.txt") << false;
    }

    void settingsAreSavedOnlyAfterTheyConnected()
    {
        QFETCH(bool, hadFile);
        if (hadFile)
            ConfigFile::SaveConnSettings(app.dir(), app.db->refusedSettings());
        const QByteArray before = app.configBytes();
        FrmDatabase *d = openSettingsDialog();

        // Settings that fail: one message, nothing written, the dialog keeps the texts.
        typeSettings(d, app.db->refusedSettings());
        const QStringList typed = boxTexts(d);
        QVERIFY(test::click(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::shownTexts(), QStringList { QStringLiteral("数据库连接失败") });
        QCOMPARE(app.configBytes(), before);
        QVERIFY(!DbConn::shared().isOpen());
        QVERIFY(d->isVisible());
        QCOMPARE(boxTexts(d), typed);
        QVERIFY(!AppCase::shownWindow<FrmLogin>());

        // Corrected settings: connected, written exactly as typed, on to the login.
        MsgBox::clearShown();
        const ConnSettings good = workingSettings();
        typeSettings(d, good);
        QVERIFY(test::click(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        QVERIFY(DbConn::shared().isOpen());
        QCOMPARE(app.configBytes(),
            (good.server + QStringLiteral("\r\n") + good.database + QStringLiteral("\r\n")
                + good.userId + QStringLiteral("\r\n") + good.password + QStringLiteral("\r\n"))
                .toUtf8());
        ConnSettings back;
        QVERIFY(ConfigFile::LoadConnSettings(app.dir(), &back));
        QCOMPARE(back, good);
        QVERIFY(!d->isVisible());
        QVERIFY(AppCase::shownWindow<FrmLogin>());
        QCOMPARE(AppExit::calls(), 0);
    }

    void failedSaveKeepsTheDialogAndTheConnection()
    {
        FrmDatabase *d = openSettingsDialog();
        // Something that cannot be replaced by a file stands where config.txt goes.
        QVERIFY(QDir(app.dir()).mkpath(QStringLiteral("config.txt/x")));
        typeSettings(d, workingSettings());
        QVERIFY(test::click(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QVERIFY(MsgBox::shownTexts().at(0) != QStringLiteral("数据库连接失败"));
        QVERIFY(MsgBox::shownTexts().at(0).contains(QStringLiteral("config.txt")));
        QVERIFY(DbConn::shared().isOpen());
        QVERIFY(d->isVisible());
        QVERIFY(!AppCase::shownWindow<FrmLogin>());

        // Once the obstacle is gone, a second OK reconnects and saves.
        QVERIFY(QDir(app.configPath()).removeRecursively());
        MsgBox::clearShown();
        QVERIFY(test::click(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        QVERIFY(QFileInfo(app.configPath()).isFile());
        QVERIFY(AppCase::shownWindow<FrmLogin>());
    }

    void cancelEndsWithoutSaving_data()
    {
        QTest::addColumn<bool>("hadFile");
        QTest::addColumn<bool>("escape");
        QTest::newRow("button, earlier file") << true << false;
        QTest::newRow("button, no file") << false << false;
        QTest::newRow("Esc, earlier file") << true << true;
    }

    void cancelEndsWithoutSaving()
    {
        QFETCH(bool, hadFile);
        QFETCH(bool, escape);
        if (hadFile)
            ConfigFile::SaveConnSettings(app.dir(), app.db->refusedSettings());
        const QByteArray before = app.configBytes();
        FrmDatabase *d = openSettingsDialog();
        typeSettings(d, workingSettings());
        if (escape)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            QVERIFY(test::click(d, "Cmd_Cancel"));
        QCOMPARE(AppExit::calls(), 1);
        QCOMPARE(app.configBytes(), before);
        QVERIFY(!DbConn::shared().isOpen());
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        QCOMPARE(test::visibleTopLevels(), 0);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
