/*
 * Runs the start of the program against a real test database and checks which window, message or
 * exit comes out of it. Some tests prepare config.txt, tessaline.ini or the database and then call
 * gui.startProgram(); the others open FrmDatabase directly, type into it and press its buttons.
 * Message boxes and exits are recorded and not carried out, so a test can read them and go on in
 * the same process. The records add up within a test, so one that expects a second message clears
 * the earlier ones first.
 */
#include "Windows.h"
#include "app/FrmDatabase.h"
#include "app/FrmLogin.h"
#include "app/SessionController.h"
#include "core/AppExit.h"
#include "core/ConfigFile.h"
#include "core/PrivateFiles.h"
#include "core/Settings.h"
#include "core/SingleInstance.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "support/Gui.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QTest>

using namespace tess;
using tess::test::GuiCase;

// Lets a ConnSettings be a column of a test table. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(tess::ConnSettings)

namespace {

// A failing QVERIFY in a helper leaves only the helper: the test is marked as failed but its next
// lines still run.
void writeConfig(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The texts come in the order server, database, user, password, which is also the order of the
// lines in config.txt.
QStringList boxTexts(QWidget *dialog)
{
    QStringList out;
    for (const char *name : { "txtServer", "txtDb", "txtUserID", "txtPassword" })
        out << TESS_CONTROL(QLineEdit, dialog, name)->text();
    return out;
}

void typeSettings(QWidget *dialog, const ConnSettings &s)
{
    TESS_TYPE(dialog, "txtServer", s.server);
    TESS_TYPE(dialog, "txtDb", s.database);
    TESS_TYPE(dialog, "txtUserID", s.userId);
    TESS_TYPE(dialog, "txtPassword", s.password);
}

} // namespace

// The one message of a failed connection: "数据库连接失败", then the reason on a second line,
// beginning with `reason` (any reason when empty), never holding the password.
void requireConnectionFailure(const QString &reason, const QString &password)
{
    const QStringList texts = MsgBox::recordedTexts();
    // Checked first, since first() below needs a list that is not empty.
    QCOMPARE(texts.size(), 1);
    const QStringList lines = texts.first().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("数据库连接失败"));
    // Every text starts with an empty one, so an empty reason accepts whatever the line says, as
    // long as it says something.
    QVERIFY2(!lines.at(1).isEmpty() && lines.at(1).startsWith(reason), qPrintable(lines.at(1)));
    // An empty password is contained in every text, so the check would fail without cause.
    if (!password.isEmpty())
        QVERIFY(!lines.at(1).contains(password));
}

// Each test starts with the shared connection closed, so an open one at the end was opened by
// start-up or by the dialog. What a test prepares must be in place before startProgram() or the
// click that reads it.
class TestStartup : public QObject
{
    Q_OBJECT

    GuiCase gui;

    // Settings that reach the test database with a password holding what a typed value may
    // hold: on the server a login of the test's own, whose password the test cluster checks.
    ConnSettings workingSettings() const
    {
        // The blanks at both ends, the comma, the quotes and the semicolon would be lost or
        // misread by code that trims the password or pastes it unquoted into a connection string.
        return gui.db().settingsWithPassword(QStringLiteral(" p,w \"q\"; "));
    }

    FrmDatabase *openSettingsDialog()
    {
        // Opens the dialog without a start before it, so no failed connection has left a message
        // in the record.
        return gui.show(new FrmDatabase(gui.settings(), gui.controller()));
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        // Start-up opens the connection itself.
        DbConn::shared().close();
    }
    void cleanup() { gui.cleanup(); }

    void secondCopyIsRefusedBeforeAnythingElse()
    {
        // A lock still held by this process would make the tryLock() below fail.
        SingleInstance::release();
        QLockFile other(SingleInstance::lockFilePath());
        QVERIFY(other.tryLock(0));
        // A file that start-up would refuse with a message of its own, had it read it.
        writeConfig(gui.configPath(), "a\r\nb\r\n");

        gui.startProgram();

        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("程序已运行") });
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Warning);
        // The exit is only recorded, so the test can start the program again further down.
        QCOMPARE(AppExit::recorded().size(), 1);
        QVERIFY(!DbConn::shared().isOpen());
        QCOMPARE(test::visibleTopLevels(), 0);

        // Once the other copy has gone, start-up goes on (and reaches the short file).
        other.unlock();
        MsgBox::clearRecorded();
        gui.startProgram();
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        QVERIFY(MsgBox::recordedTexts().at(0) != QStringLiteral("程序已运行"));
        // Two in all, because clearRecorded() empties only the messages: one exit from the refused
        // copy and one from the short config.txt.
        QCOMPARE(AppExit::recorded().size(), 2);
    }

    void workingSettingsOpenTheLogin()
    {
        // Written before the start, since start-up takes the connection from this file.
        ConfigFile::SaveConnSettings(gui.dir(), gui.db().settings());
        gui.startProgram();
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QVERIFY(DbConn::shared().isOpen());
        QVERIFY(gui.shownWindow<FrmLogin>());
        QVERIFY(!gui.shownWindow<FrmDatabase>());
        // The login is the only window; the settings dialog was not left open behind it.
        QCOMPARE(test::visibleTopLevels(), 1);
        QCOMPARE(AppExit::recorded().size(), 0);
    }

    // A backend that tessaline.ini names and the program does not know ends the start with
    // a message naming the value, before any connection: it is not taken for the embedded
    // database.
    void unknownBackendEndsTheStartNamingIt()
    {
        // These settings would connect, so the refusal can come only from the name of the backend.
        ConfigFile::SaveConnSettings(gui.dir(), gui.db().settings());
        Settings(gui.dir()).setValue(Settings::DatabaseBackend, QStringLiteral("mysql"));
        gui.startProgram();
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList { QStringLiteral("设置文件 %1 中 database/backend 的值“mysql”不是程序认识"
                                         "的数据库类型（可用的值：sqlite、postgresql），程序没有"
                                         "连接任何数据库。请改正这个设置。")
                              .arg(Settings::fileName(gui.dir())) });
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Warning);
        // Ends with exit code 1 and not with the settings dialog, which has no box for the
        // backend.
        QCOMPARE(AppExit::recorded(), QVector<int> { 1 });
        QVERIFY(!DbConn::shared().isOpen());
        QCOMPARE(test::visibleTopLevels(), 0);
    }

    // config.txt and tessaline.ini found open to others are made owner-only at start, each
    // with a warning in the log; the start goes on.
    void filesOpenToOthersAreMadeOwnerOnly()
    {
        ConfigFile::SaveConnSettings(gui.dir(), gui.db().settings());
        Settings(gui.dir()).writeDefaults();
        const QString ini = Settings::fileName(gui.dir());
        // This is mode 0644, and the ini file below gets 0620, so the two files are open in
        // different ways and each warning must name its own mode.
        QFile::setPermissions(gui.configPath(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup);
        // Both warnings are announced before the start; the test fails if either does not come, or
        // comes with other words.
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("%1 was open to other users (mode 0644); it is now 0600")
                           .arg(gui.configPath())));
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(
                QStringLiteral("%1 was open to other users (mode 0620); it is now 0600").arg(ini)));
        gui.startProgram();
        for (const QString &f : { gui.configPath(), ini })
            QCOMPARE(QFile::permissions(f), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(gui.shownWindow<FrmLogin>());
        QCOMPARE(MsgBox::recordedTexts(), QStringList());

        // Owner-only files are left as they are, without a word.
        const QStringList none = tightenPrivateFiles(gui.dir());
        QCOMPARE(none, QStringList());
    }

    // A database of another structure version is named as such, before the login, instead of
    // the summary every other connection failure gets.
    void databaseOfAnotherVersionIsRefusedInItsOwnWords()
    {
        // init() closed the shared connection, and it is needed for a moment to change the
        // version.
        gui.db().reopen();
        // One above the 8 this program works with, so the message must say that the database is
        // newer.
        DbConn::shared().exec(QStringLiteral("UPDATE SchemaVersion SET Version = 9"));
        // Closed again so that start-up has to open the database itself and meets the changed
        // version.
        DbConn::shared().close();
        ConfigFile::SaveConnSettings(gui.dir(), gui.db().settings());
        gui.startProgram();
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList {
                QStringLiteral("数据库的结构版本为 9，比本程序（版本 8）新，程序不能使用它。"
                               "请使用新版本的程序。") });
        QVERIFY(!DbConn::shared().isOpen());
        QVERIFY(!gui.shownWindow<FrmLogin>());
        // The program does not end: the settings dialog opens, as after other failed connections.
        QVERIFY(gui.shownWindow<FrmDatabase>());
    }

    void failedConnectionOpensTheSettingsDialog_data()
    {
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<ConnSettings>("saved");
        QTest::addColumn<QStringList>("shown");
        // The second line of the message, as it begins, by backend (empty: any reason).
        QTest::addColumn<QString>("sqliteReason");
        QTest::addColumn<QString>("serverReason");

        // Without a file the boxes show the program's defaults, and the password is the one the
        // test puts into tessaline.ini.
        QTest::newRow("no config.txt")
            << false << ConnSettings {}
            << QStringList { QStringLiteral("127.0.0.1"), QStringLiteral("Velmora"),
                   QStringLiteral("sa"), QStringLiteral("dflt") }
            << QStringLiteral("未指定数据库文件") << QStringLiteral("未指定服务器");
        // The password is not ASCII, so the row also shows that such text comes back from
        // config.txt unchanged, and that it stays out of the message.
        const ConnSettings noDb { QStringLiteral("127.0.0.1"), QStringLiteral("no_such_db"),
            QStringLiteral("sa"), QStringLiteral("口令") };
        QTest::newRow("database that does not exist")
            << true << noDb
            << QStringList { noDb.server, noDb.database, noDb.userId, noDb.password }
            << QStringLiteral("数据库文件不存在：") << QString();
        // A file that exists is shown as it is: four empty lines give four empty boxes, not the
        // defaults of the first row.
        QTest::newRow("four empty lines")
            << true << ConnSettings {} << QStringList { QString(), QString(), QString(), QString() }
            << QStringLiteral("未指定数据库文件") << QStringLiteral("未指定服务器");
    }

    void failedConnectionOpensTheSettingsDialog()
    {
        QFETCH(bool, writeFile);
        QFETCH(ConnSettings, saved);
        QFETCH(QStringList, shown);
        QFETCH(QString, sqliteReason);
        QFETCH(QString, serverReason);
        // Set in every row but shown only where config.txt is missing; the other rows prove that
        // it does not replace a saved password, not even an empty one.
        Settings(gui.dir()).setValue(Settings::DefaultDbPassword, QStringLiteral("dflt"));
        if (writeFile)
            ConfigFile::SaveConnSettings(gui.dir(), saved);

        gui.startProgram();

        // The reason depends on the backend the tests run on, so each row carries one for each
        // kind.
        requireConnectionFailure(
            gui.db().backend() == Backend::Sqlite ? sqliteReason : serverReason, saved.password);
        QVERIFY(!DbConn::shared().isOpen());
        QCOMPARE(AppExit::recorded().size(), 0);
        FrmDatabase *dialog = gui.shownWindow<FrmDatabase>();
        QVERIFY(dialog);
        QVERIFY(!gui.shownWindow<FrmLogin>());
        QCOMPARE(boxTexts(dialog), shown);
        // A failed start neither creates config.txt nor removes it.
        QCOMPARE(QFile::exists(gui.configPath()), writeFile);
    }

    void unreadableSettingsEndTheProgram_data()
    {
        QTest::addColumn<bool>("directory");
        // The message, with %1 for config.txt's path; a folder's reason is the system's own
        // text, after the prefix.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("prefixOnly");
        // A file that is cut short is an error that ends the program, unlike one with four empty
        // lines, which leads to the settings dialog.
        QTest::newRow("three lines")
            << false << QStringLiteral("读取 %1 失败：输入超出文件尾（只有 3 行，需要 4 行）")
            << false;
        QTest::newRow("config.txt is a folder") << true << QStringLiteral("无法读取 %1：") << true;
    }

    void unreadableSettingsEndTheProgram()
    {
        QFETCH(bool, directory);
        QFETCH(QString, message);
        QFETCH(bool, prefixOnly);
        // A folder under the name of the file exists but cannot be read as one, which tells a read
        // error apart from a missing file.
        if (directory)
            QVERIFY(QDir(gui.dir()).mkdir(QStringLiteral("config.txt")));
        else
            writeConfig(gui.configPath(), "127.0.0.1\r\nVelmora\r\nsa\r\n");

        gui.startProgram();

        const QString expected = message.arg(gui.configPath());
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        const QString shown = MsgBox::recordedTexts().at(0);
        // The system's text varies, so only its presence is checked: the message must be longer
        // than the prefix.
        if (prefixOnly)
            QVERIFY2(
                shown.startsWith(expected) && shown.size() > expected.size(), qPrintable(shown));
        else
            QCOMPARE(shown, expected);
        QCOMPARE(AppExit::recorded().size(), 1);
        // The code must tell the caller of the program that it failed; value(0) also copes with an
        // empty list.
        QVERIFY(AppExit::recorded().value(0) != 0);
        QVERIFY(!DbConn::shared().isOpen());
        QCOMPARE(test::visibleTopLevels(), 0);
    }

    void settingsDialogShowsItsControls()
    {
        FrmDatabase *d = openSettingsDialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("SQL Server连接设置"));
        QVERIFY(
            !(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        // The server box has room for "host,port"; the others take 20 characters.
        QCOMPARE(textLimit(TESS_CONTROL(QLineEdit, d, "txtServer")), 259);
        for (const char *name : { "txtDb", "txtUserID", "txtPassword" })
            QCOMPARE(textLimit(TESS_CONTROL(QLineEdit, d, name)), 20);
        auto *pwd = TESS_CONTROL(QLineEdit, d, "txtPassword");
        QCOMPARE(pwd->echoMode(), QLineEdit::Password);
        // Asks the style the way the box itself does when it paints, so the character tested is
        // the one the user sees.
        QStyleOptionFrame opt;
        opt.initFrom(pwd);
        QCOMPARE(
            pwd->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, pwd), int('*'));
        QVERIFY(TESS_CONTROL(QPushButton, d, "Cmd_Ok")->isDefault());
        QCOMPARE(TESS_CONTROL(QPushButton, d, "Cmd_Ok")->text(), QStringLiteral("确 定"));
        QCOMPARE(TESS_CONTROL(QPushButton, d, "Cmd_Cancel")->text(), QStringLiteral("取 消"));
        // Without a context menu and dragging, neither can be used to take text out of the
        // password box.
        QCOMPARE(pwd->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!pwd->dragEnabled());
        // Without a setting the password box starts empty.
        QCOMPARE(pwd->text(), QString());
    }

    void passwordIsWipedWhenTheDialogCloses_data()
    {
        QTest::addColumn<bool>("connects");
        QTest::newRow("connected") << true;
        QTest::newRow("cancelled") << false;
    }

    void passwordIsWipedWhenTheDialogCloses()
    {
        QFETCH(bool, connects);
        FrmDatabase *d = openSettingsDialog();
        // Kept after closing, so that what it still holds can be read.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        typeSettings(d, workingSettings());
        // The click works on a dialog that outlives it, since closing no longer deletes it.
        QVERIFY(TESS_CLICK(d, connects ? "Cmd_Ok" : "Cmd_Cancel"));
        QVERIFY(!d->isVisible());
        auto *pwd = TESS_CONTROL(QLineEdit, d, "txtPassword");
        QCOMPARE(pwd->text(), QString());
        // An empty box is not enough: with an undo step left, the password could be brought back.
        QVERIFY(!pwd->isUndoAvailable());
        QCOMPARE(bool(gui.shownWindow<FrmLogin>()), connects);
        // With deletion on close switched off, the test has to delete the dialog itself.
        delete d;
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
        // The earlier file holds settings that fail, so the file compared at the end can hold the
        // good ones only if it was replaced.
        if (hadFile)
            ConfigFile::SaveConnSettings(gui.dir(), gui.db().refusedSettings());
        const QByteArray before = gui.configBytes();
        FrmDatabase *d = openSettingsDialog();

        // Settings that fail: one message, nothing written, the dialog keeps the texts.
        typeSettings(d, gui.db().refusedSettings());
        const QStringList typed = boxTexts(d);
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        // On a server the reason names the user that was refused; the embedded database has no
        // users, so there the missing file is the reason.
        requireConnectionFailure(gui.db().backend() == Backend::Sqlite
                ? QStringLiteral("数据库文件不存在：")
                : QStringLiteral("服务器上没有用户“no_such_login”"),
            gui.db().refusedSettings().password);
        QCOMPARE(gui.configBytes(), before);
        QVERIFY(!DbConn::shared().isOpen());
        QVERIFY(d->isVisible());
        QCOMPARE(boxTexts(d), typed);
        QVERIFY(!gui.shownWindow<FrmLogin>());

        // Corrected settings: connected, written exactly as typed, on to the login. The
        // password reached the server whole: one character less is refused.
        const ConnSettings good = workingSettings();
        // Only where the backend checks passwords; elsewhere a shortened one would connect and the
        // failure expected here would not come.
        if (gui.db().checksPassword()) {
            // requireConnectionFailure() accepts exactly one message, so the one from the first
            // attempt has to go.
            MsgBox::clearRecorded();
            ConnSettings cut = good;
            // Removes just the blank at the end, leaving a password that ends in the semicolon. If
            // the program trimmed what was typed, the full password would be refused further down.
            cut.password.chop(1);
            typeSettings(d, cut);
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
            requireConnectionFailure(
                QStringLiteral("用户“%1”的密码不对").arg(good.userId), cut.password);
            // Still the bytes from before the dialog opened: a second failure writes nothing
            // either.
            QCOMPARE(gui.configBytes(), before);
        }
        MsgBox::clearRecorded();
        typeSettings(d, good);
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QVERIFY(DbConn::shared().isOpen());
        // Four lines in UTF-8, each ended by CRLF, the last one too. The blanks and quotes of the
        // password stand there without escaping.
        QCOMPARE(gui.configBytes(),
            (good.server + QStringLiteral("\r\n") + good.database + QStringLiteral("\r\n")
                + good.userId + QStringLiteral("\r\n") + good.password + QStringLiteral("\r\n"))
                .toUtf8());
        // Reading the file back gives equal settings, so the blanks around the password survive
        // the way to the file and back.
        ConnSettings back;
        QVERIFY(ConfigFile::LoadConnSettings(gui.dir(), &back));
        QCOMPARE(back, good);
        QVERIFY(!d->isVisible());
        QVERIFY(gui.shownWindow<FrmLogin>());
        QCOMPARE(AppExit::recorded().size(), 0);
    }

    void failedSaveKeepsTheDialogAndTheConnection()
    {
        FrmDatabase *d = openSettingsDialog();
        // Something that cannot be replaced by a file stands where config.txt goes.
        QVERIFY(QDir(gui.dir()).mkpath(QStringLiteral("config.txt/x")));
        typeSettings(d, workingSettings());
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        // The message comes from saving, not from connecting: it names config.txt, and the
        // connection made just before stays open.
        QVERIFY(MsgBox::recordedTexts().at(0) != QStringLiteral("数据库连接失败"));
        QVERIFY(MsgBox::recordedTexts().at(0).contains(QStringLiteral("config.txt")));
        QVERIFY(DbConn::shared().isOpen());
        QVERIFY(d->isVisible());
        QVERIFY(!gui.shownWindow<FrmLogin>());

        // Once the obstacle is gone, a second OK reconnects and saves.
        QVERIFY(QDir(gui.configPath()).removeRecursively());
        MsgBox::clearRecorded();
        // The texts are still in the boxes, so nothing is typed again; the connection left open by
        // the first OK does not stand in the way.
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QVERIFY(QFileInfo(gui.configPath()).isFile());
        QVERIFY(gui.shownWindow<FrmLogin>());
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
            ConfigFile::SaveConnSettings(gui.dir(), gui.db().refusedSettings());
        // Taken before the dialog opens, so any write by the dialog or by closing it would show.
        const QByteArray before = gui.configBytes();
        FrmDatabase *d = openSettingsDialog();
        // These settings would connect and be saved on OK, so an unchanged file shows that
        // cancelling does neither.
        typeSettings(d, workingSettings());
        // Esc must take the same path as the button, with one exit recorded and nothing saved.
        if (escape)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            QVERIFY(TESS_CLICK(d, "Cmd_Cancel"));
        QCOMPARE(AppExit::recorded().size(), 1);
        QCOMPARE(gui.configBytes(), before);
        QVERIFY(!DbConn::shared().isOpen());
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        // No window is left, so neither the dialog nor the login stays open after the exit was
        // asked for.
        QCOMPARE(test::visibleTopLevels(), 0);
    }
};

// The tests need widgets, so this main sets up a GUI application, unlike the guiless one used for
// tests without windows.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
