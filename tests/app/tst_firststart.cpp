/*
 * Runs the program's start-up through tess::Main() and checks the window it ends in and the files
 * it leaves behind. init() lays out the folders and points the environment at them; start() queues
 * the answer to the question, runs Main() and keeps the controller it returns. The tests then look
 * at what was recorded on the way (dialogs, message boxes, exit codes), at the shared connection
 * and at the disk.
 */
#include "Windows.h"
#include "app/FrmDatabase.h"
#include "app/FrmFirstStart.h"
#include "app/FrmLogin.h"
#include "app/SessionController.h"
#include "core/AppExit.h"
#include "core/ConfigFile.h"
#include "core/FileLocations.h"
#include "core/Settings.h"
#include "core/SingleInstance.h"
#include "data/DbConn.h"
#include "data/Schema.h"
#include "support/Gui.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;
using tess::test::GuiCase;

// The first start of an installed copy (its program in <tmp>/usr/bin beside
// <tmp>/usr/share/tessaline, the user's folders and the office's under <tmp>): with no
// connection settings anywhere it asks, and creates nothing before the user has chosen.
class TestFirstStart : public QObject
{
    Q_OBJECT

    GuiCase gui;
    std::unique_ptr<QTemporaryDir> m_tmp;
    // Keeps what Main() returned alive after start(), while the test looks at the windows;
    // cleanup() releases it.
    std::unique_ptr<SessionController> m_controller;

    QString at(const QString &relative) const { return m_tmp->filePath(relative); }
    QString bin() const { return at(QStringLiteral("usr/bin")); }
    // The "data" here and the "config" below must match the XDG folders set in init(); the program
    // adds tessaline to each.
    QString dataDir() const { return at(QStringLiteral("data/tessaline")); }
    QString configDir() const { return at(QStringLiteral("config/tessaline")); }

    // Starts the program, answering the question with the button `button` (none: closes
    // it), and returns the dialog's text of the new file.
    QString start(const char *button)
    {
        // Filled by the handler through a reference while Main() runs, and left empty if no dialog
        // comes up.
        QString shown;
        // Queued before Main(), since the question is modal and is answered from inside that call.
        // The label is read before the click, which ends the dialog.
        Modal::queueHandler([&](QDialog *d) {
            shown = d->findChild<QLabel *>(QStringLiteral("lblNewFile"))->text();
            if (button)
                d->findChild<QPushButton *>(QLatin1String(button))->click();
            else
                d->reject();
        });
        m_controller = tess::Main(bin(), programWindows(), DbConn::shared());
        return shown;
    }

private Q_SLOTS:
    void init()
    {
        gui.init(GuiCase::NoDatabase);
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        QDir().mkpath(at(QStringLiteral("usr/share/tessaline")));
        QDir().mkpath(bin());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(at(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(at(QStringLiteral("data"))));
        qputenv("TESSALINE_SYSTEM_CONFIG_DIR", QFile::encodeName(at(QStringLiteral("etc"))));
        // Keeps the lock inside the test's own folder, so a copy of the program in use on the same
        // machine does not get in the way.
        SingleInstance::setLockFilePath(at(QStringLiteral("instance.lock")));
    }
    void cleanup()
    {
        gui.cleanup();
        m_controller.reset();
        // Closed before the temporary folder is removed, because the open register, Velmora.db,
        // lies in it.
        DbConn::shared().close();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("TESSALINE_SYSTEM_CONFIG_DIR");
        m_tmp.reset();
    }

    void closingTheQuestionEndsTheProgramAndCreatesNothing()
    {
        start(nullptr);
        // The whole list is compared, so a second dialog after the question would fail as well.
        QCOMPARE(
            Modal::recorded(), QStringList { QStringLiteral("tess::FrmFirstStart/FrmFirstStart") });
        QCOMPARE(AppExit::recorded(), QVector<int> { 0 });
        QVERIFY(!QFileInfo::exists(dataDir()));
        QVERIFY(!QFileInfo::exists(configDir() + QStringLiteral("/config.txt")));
        QCOMPARE(tess::test::visibleTopLevels(), 0);
    }

    void newRegisterIsMadeInTheUsersFoldersAndTheLoginShown()
    {
        const QString file = dataDir() + QStringLiteral("/Velmora.db");
        QVERIFY(start("Cmd_New").endsWith(QDir::toNativeSeparators(file)));
        QVERIFY(AppExit::recorded().isEmpty());
        QVERIFY(QFileInfo(file).isFile());
        // Mode 0600 passes; 0644 fails through its two read bits.
        QVERIFY(!(QFileInfo(file).permissions()
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
        ConnSettings saved;
        // Read back through the program's folder, as a later start would do it.
        QVERIFY(ConfigFile::LoadConnSettings(bin(), &saved));
        QCOMPARE(ConfigFile::path(bin()), configDir() + QStringLiteral("/config.txt"));
        // Only the file name is saved, although the register lies in dataDir().
        QCOMPARE(saved.database, QStringLiteral("Velmora.db"));
        QCOMPARE(Settings(bin()).values().backend, Backend::Sqlite);
        QVERIFY(gui.shownWindow<FrmLogin>());
        // The register is this version's, with the Admin account only.
        QVERIFY(DbConn::shared().isOpen());
        QCOMPARE(Schema::version(DbConn::shared()), Schema::kVersion);
        QCOMPARE(DbConn::shared().scalar(QStringLiteral("SELECT UserName FROM Users")).toString(),
            QStringLiteral("Admin"));
        QVERIFY(!QFileInfo::exists(bin() + QStringLiteral("/config.txt")));
        QVERIFY(MsgBox::recorded().isEmpty());
    }

    void anExistingFileIsTakenNotReplaced()
    {
        // A register whose settings were removed: choosing a new one must not destroy it.
        QDir().mkpath(dataDir());
        // The same path at which the test above finds a new register, so the choice is bound to
        // meet this file.
        const QString file = dataDir() + QStringLiteral("/Velmora.db");
        {
            // A connection of its own, gone at the end of the block, before the program opens the
            // file through the shared one.
            DbConn setup(QStringLiteral("earlier"));
            setup.open(Backend::Sqlite, { QStringLiteral("local"), file, QString(), QString() },
                dataDir(), DbConn::OpenMode::Create);
            Schema::create(setup, false);
            setup.exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd, EmpId) VALUES "
                                      "('Admin', 'x', NULL), ('clerk', 'y', NULL)"));
        }
        start("Cmd_New");
        QVERIFY(gui.shownWindow<FrmLogin>());
        // A new register would hold Admin alone and give 1; the count of 2 shows that the old rows
        // are still there.
        QCOMPARE(DbConn::shared().scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 2);
    }

    void serverChoiceOpensTheConnectionSettings()
    {
        start("Cmd_Server");
        auto *dialog = gui.shownWindow<FrmDatabase>();
        QVERIFY(dialog);
        // The backend is already stored when the dialog opens, before any connection has been
        // entered.
        QCOMPARE(Settings(bin()).values().backend, Backend::PostgreSql);
        // No folder for a local register is made on this path.
        QVERIFY(!QFileInfo::exists(dataDir()));
        // The dialog names the user's files.
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("lblFiles"))
                    ->text()
                    .contains(configDir() + QStringLiteral("/config.txt")));
    }

    void officeSettingsMeanNoQuestion()
    {
        // An administrator's config.txt for every desk: the program connects with it (here
        // to a file that is not there, so the connection settings dialog follows).
        QDir().mkpath(at(QStringLiteral("etc")));
        QFile f(at(QStringLiteral("etc/config.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("local\r\nmissing.db\r\nsa\r\n\r\n");
        f.close();
        // start() is not used: no question is expected, so its handler would stay queued with
        // references to locals that are gone.
        m_controller = tess::Main(bin(), programWindows(), DbConn::shared());
        QVERIFY(Modal::recorded().isEmpty());
        // value(0) gives an empty string when no message was recorded, so the comparison fails
        // instead of reading past the end. section() keeps the text before the first line break;
        // the details after it are not compared.
        QCOMPARE(MsgBox::recordedTexts().value(0).section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("数据库连接失败"));
        // This message was expected and has been checked, so it is taken off the record.
        MsgBox::clearRecorded();
        QVERIFY(gui.shownWindow<FrmDatabase>());
    }
};

// Real widgets are shown, which needs a full application object.
QTEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
