/*
 * Drives the backup and restore window, and the copy made at program start, against a seeded
 * database and the test directory. File names, answers and modal handlers are queued before the
 * click or menu command that uses them, since the window runs through its questions within that
 * one call. Afterwards the recorded texts, the files on disk and the rows are compared. Steps of a
 * test share the connection from DbConn::shared(), and the department count tells which data is in
 * place: 2 after the change that follows a backup, 1 once that backup is restored.
 */
#include "Windows.h"
#include "app/FrmLogin.h"
#include "app/FrmMain.h"
#include "app/SessionController.h"
#include "backup/FrmBackup.h"
#include "core/ConfigFile.h"
#include "core/Const.h"
#include "core/Settings.h"
#include "data/Backup.h"
#include "data/DailyCopy.h"
#include "data/DbConn.h"
#include "data/LogCheckpoints.h"
#include "data/Schema.h"
#include "support/Gui.h"
#include "support/Seed.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tess;
using tess::test::GuiCase;
using tess::test::Seed;

// Qt Test runs init() before and cleanup() after every test function, so a test must seed what it
// needs itself and may not rely on files or rows of an earlier one.
class TestFrmBackup : public QObject
{
    Q_OBJECT
    GuiCase gui;

    // Asks DbConn::shared() anew on every call, so after a restore the count comes from the
    // connection that is open then.
    qint64 departments()
    {
        return DbConn::shared()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM Departments"))
            .toLongLong();
    }
    // Joins the names only; nothing is created or checked on disk.
    QString path(const QString &name) const { return QDir(gui.dir()).filePath(name); }

    // A backup of a register with one department, then a second department added after it.
    QString backupThenChange()
    {
        Seed s(DbConn::shared());
        s.department(QStringLiteral("总部"));
        s.user(QStringLiteral("Admin"));
        const QString file = path(QStringLiteral("saved.bak"));
        // The backup has to be written between the two departments: the file then holds 1 and the
        // live database 2, which is how the restore tests tell them apart.
        Backup::write(DbConn::shared(), file);
        s.department(QStringLiteral("后来的部门"));
        return file;
    }

private Q_SLOTS:
    void init() { gui.init(); }
    void cleanup() { gui.cleanup(); }

    // Follows one backup from the click to its message, the file itself and the checkpoint noted
    // for it, then tries the same name a second time.
    void backupWritesTheChosenFile()
    {
        Seed(DbConn::shared()).department(QStringLiteral("总部"));
        auto *w = gui.show(new FrmBackup(gui.session(), gui.dir()));
        const QString file = path(QStringLiteral("today.bak"));
        // The name must be waiting before the click, because the window asks for it while the
        // click is handled.
        FileDialogs::queueFileName(file);
        QVERIFY(TESS_CLICK(w, "Cmd_Backup"));
        // Comparing the whole list also proves that no question or second message came up for a
        // new file name.
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList { QStringLiteral("数据库已备份到“%1”").arg(file) });
        QCOMPARE(FileDialogs::recorded().first().defaultSuffix, QStringLiteral("bak"));
        const Backup::Info info = Backup::check(file, DbConn::shared().backend());
        QCOMPARE(info.schemaVersion, Schema::kVersion);
        QVERIFY(DbConn::shared().isOpen());
        // The backup is noted as a checkpoint of the log in the user's checkpoint file.
        const Backup::Location where = Backup::locationOf(DbConn::shared());
        // The key is built from the backend and settings of the connection, so only checkpoints
        // noted for this database are read back.
        const QVector<LogCheckpoints::Checkpoint> noted
            = LogCheckpoints::read(LogCheckpoints::file(gui.dir()),
                LogCheckpoints::databaseKey(where.backend, where.settings));
        QCOMPARE(noted.size(), 1);
        QCOMPARE(noted.first().source, QStringLiteral("备份文件 %1").arg(file));
        // A log without entries would let the comparison of counts below pass at 0 and prove
        // little; the seeded department makes sure there is something to count.
        QVERIFY(info.logEntries > 0);
        QCOMPARE(noted.first().entries, info.logEntries);
        QCOMPARE(noted.first().hash, info.logHead);
        QVERIFY(TESS_CONTROL(QPushButton, w, "Cmd_Backup")->isEnabled());

        // The same name again: replaced only when the user agrees.
        const QByteArray first = [&] {
            // Keeps the bytes of the first backup; a file that cannot be opened gives an empty
            // array, which then differs from the content read at the end.
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Drops the success text of the first backup, so that the list below holds just the
        // question. With the answer no, a second success text would make the comparison fail.
        MsgBox::clearRecorded();
        FileDialogs::queueFileName(file);
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(w, "Cmd_Backup"));
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList { QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(file) });
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), first);
    }

    void backupNeverReplacesTheProgramsOwnFiles()
    {
        auto *w = gui.show(new FrmBackup(gui.session(), gui.dir()));
        const QString ini = path(QStringLiteral("tessaline.ini"));
        // No answer is queued here: the single text expected is the refusal, not the question
        // whether to replace the file.
        FileDialogs::queueFileName(ini);
        QVERIFY(TESS_CLICK(w, "Cmd_Backup"));
        QCOMPARE(MsgBox::recorded().size(), 1);
        QVERIFY2(MsgBox::recordedTexts().first().contains(QStringLiteral("是本程序正在使用的文件")),
            qPrintable(MsgBox::recordedTexts().first()));
    }

    void restoreRefusesABadFileBeforeAsking()
    {
        Seed(DbConn::shared()).department(QStringLiteral("总部"));
        auto *w = gui.show(new FrmBackup(gui.session(), gui.dir()));
        const QString bad = path(QStringLiteral("notes.bak"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a backup");
        // Closing flushes the text to disk before the window reads the file.
        f.close();
        FileDialogs::queueFileName(bad);
        QVERIFY(TESS_CLICK(w, "Cmd_Restore"));
        // One text means that the refusal was the whole conversation: the question about restoring
        // did not follow it.
        QCOMPARE(MsgBox::recorded().size(), 1);
        QVERIFY2(MsgBox::recordedTexts().first().contains(QStringLiteral("不是本程序的备份文件")),
            qPrintable(MsgBox::recordedTexts().first()));
        QVERIFY(DbConn::shared().isOpen());
        QVERIFY(!w->returnsToLogin());
        QCOMPARE(departments(), 1);
    }

    void restoreAnsweredNoChangesNothing()
    {
        const QString file = backupThenChange();
        auto *w = gui.show(new FrmBackup(gui.session(), gui.dir()));
        FileDialogs::queueFileName(file);
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(w, "Cmd_Restore"));
        QCOMPARE(MsgBox::recorded().size(), 1);
        // Only the start is compared, because the time of writing that follows differs from run to
        // run.
        QVERIFY(MsgBox::recordedTexts().first().startsWith(
            QStringLiteral("恢复将用备份“saved.bak”（写于 ")));
        QVERIFY(DbConn::shared().isOpen());
        QVERIFY(w->isVisible());
        // Both departments are still there, so the later one was not lost to the backup.
        QCOMPARE(departments(), 2);
    }

    void restoreFromTheMenuClosesEveryWindowAndShowsTheLogin()
    {
        ConfigFile::SaveConnSettings(gui.dir(), gui.db().settings());
        const QString file = backupThenChange();
        // The seeded user is "Admin"; the other spelling shows that the letter case of the name
        // does not matter for opening the backup window. The QPointer turns null when the frame is
        // destroyed, which is checked further down.
        QPointer<FrmMain> main = gui.controller().openMain(gui.session(QStringLiteral("aDMIN")));
        gui.adopt(main);
        // Puts a child window into the frame, so that the restore has something to close besides
        // the frame itself.
        main->menuCommand(QStringLiteral("mnu_1_1"));
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);

        FileDialogs::queueFileName(file);
        MsgBox::queueAnswer(true);
        // Runs in place of a user while the dialog is open inside menuCommand(). A failed check in
        // here leaves just this handler; the test is marked as failed but goes on.
        Modal::queueHandler([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("数据备份与恢复"));
            QVERIFY(TESS_CLICK(d, "Cmd_Restore"));
        });
        main->menuCommand(QStringLiteral("mnu_4_backup"));
        QCOMPARE(Modal::recorded(), QStringList { QStringLiteral("tess::FrmBackup/FrmBackup") });
        // The two texts are the question answered with yes and the closing message.
        QCOMPARE(MsgBox::recordedTexts().size(), 2);
        QVERIFY2(MsgBox::recordedTexts().last().startsWith(QStringLiteral("数据已从备份恢复")),
            qPrintable(MsgBox::recordedTexts().last()));
        // Runs the event loop until the frame is gone, since it need not be destroyed by the time
        // menuCommand() returns.
        QTRY_VERIFY(main.isNull());
        QVERIFY(gui.shownWindow<FrmLogin>());
        // Nobody is logged in on the connection made again until the login.
        QCOMPARE(DbConn::shared().actingUser(), QString());
        // Nobody is logged in on the connection made again until the login.
        QCOMPARE(DbConn::shared().actingUser(), QString());
        QVERIFY(DbConn::shared().isOpen());
        QCOMPARE(departments(), 1);
    }

    // With 3 copies to keep and today as day 10, files for days 6 to 9 exist beforehand. An SQLite
    // database ends with days 8, 9 and 10: one copy made, two old ones removed. Another backend
    // makes no copy and removes none, so days 6 to 9 stay.
    void startMakesTheDailyCopyOfTheEmbeddedDatabase()
    {
        ConfigFile::SaveConnSettings(gui.dir(), gui.db().settings());
        Settings(gui.dir()).setValue(Settings::DailyCopies, 3);
        const QDate today = QDate::currentDate();
        // Copies of earlier days, as earlier starts left them.
        for (int back = 1; back <= 4; ++back) {
            QFile old(path(
                QStringLiteral("test.db.%1.bak").arg(today.addDays(-back).toString(Qt::ISODate))));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        gui.startProgram();
        QVERIFY(gui.shownWindow<FrmLogin>());
        // The copy is made in the background once the login window shows.
        if (Backup::DailyCopyRun *run = gui.controller().dailyCopyRun())
            QVERIFY(run->wait(30000));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QStringList expected;
        if (gui.db().backend() == Backend::Sqlite) {
            // Counts down so that the oldest name comes first, the order in which entryList()
            // sorts ISO dates by name. The last entry is therefore today's copy, the one file here
            // with real content; the older ones were created empty.
            for (int back = 2; back >= 0; --back)
                expected << QStringLiteral("test.db.%1.bak")
                                .arg(today.addDays(-back).toString(Qt::ISODate));
            QCOMPARE(Backup::check(path(expected.last()), Backend::Sqlite).schemaVersion, Schema::kVersion);
        } else {
            for (int back = 4; back >= 1; --back)
                expected << QStringLiteral("test.db.%1.bak")
                                .arg(today.addDays(-back).toString(Qt::ISODate));
        }
        QCOMPARE(QDir(gui.dir()).entryList({ QStringLiteral("*.bak") }, QDir::Files, QDir::Name),
            expected);
    }

    // A copy that cannot be made is told once, in the status bar of the main window; the
    // login is not held up and no message box interrupts it.
    void aFailedDailyCopyIsToldOnceInTheStatusBar()
    {
        if (gui.db().backend() != Backend::Sqlite)
            QSKIP("only an embedded database gets the daily copy");
        ConfigFile::SaveConnSettings(gui.dir(), gui.db().settings());
        // Today's name is a link into a folder that is not there.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QVERIFY(QFile::link(
            path(QStringLiteral("gone/x")), path(QStringLiteral("test.db.%1.bak").arg(today))));
        gui.startProgram();
        QVERIFY(gui.shownWindow<FrmLogin>());
        Backup::DailyCopyRun *run = gui.controller().dailyCopyRun();
        QVERIFY(run);
        // The run has to be over before its report can be delivered by the event loop on the next
        // line.
        QVERIFY(run->wait(30000));
        QCoreApplication::processEvents(); // its report
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        gui.shownWindow<FrmLogin>()->close();

        // A missing or hidden panel counts as no notice. isVisibleTo() asks whether the label
        // would show if the frame did, so the result does not depend on the frame being on screen.
        const auto notice = [](FrmMain *main) {
            auto *panel = main->findChild<QLabel *>(QStringLiteral("pnlNotice"));
            return panel && panel->isVisibleTo(main) ? panel->text() : QString();
        };
        FrmMain *first = gui.controller().openMain(gui.session());
        gui.adopt(first);
        QVERIFY2(notice(first).startsWith(QStringLiteral("今天的自动备份没有完成：")),
            qPrintable(notice(first)));
        delete first;
        // A second frame from the same controller, as after another login: the notice was used up
        // by the first one.
        FrmMain *second = gui.controller().openMain(gui.session());
        gui.adopt(second);
        QCOMPARE(notice(second), QString());
        delete second;
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    void onlyAdminMayOpenIt()
    {
        auto *main = gui.show(
            new FrmMain(gui.session(QStringLiteral("renshi")), gui.settings(), programWindows()));
        // The menu entry stays enabled for other users; the refusal comes when the command is run,
        // and the empty modal list shows that the window was not opened first.
        QVERIFY(main->findChild<QAction *>(QStringLiteral("mnu_4_backup"))->isEnabled());
        main->menuCommand(QStringLiteral("mnu_4_backup"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("您无权执行该项操作") });
        QCOMPARE(Modal::recorded(), QStringList());
    }
};

// The generated moc code is included below because the class with Q_OBJECT is declared in this
// .cpp and not in a header.
QTEST_MAIN(TestFrmBackup)
#include "tst_frmbackup.moc"
