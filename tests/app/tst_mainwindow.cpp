/*
 * Opens the main window with a registry of small substitute windows and drives it through its
 * menus, toolbar buttons and close paths. The factories in the registry count what they make and
 * note the session they were given, while closing windows write to a shared log, so the tests can
 * tell what was opened, how often and in what order things shut down. Message boxes, modal dialogs
 * and the program end are recorded or answered from queues. Windows therefore have to be
 * registered before the main window is built, and answers or dialog handlers queued before the
 * command that needs them.
 */
#include "app/FrmMain.h"
#include "app/WindowRegistry.h"
#include "core/AppExit.h"
#include "core/Const.h"
#include "core/Settings.h"
#include "core/Version.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Schema.h"
#include "support/Gui.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace tess;
using tess::test::GuiCase;

// Lets WindowId travel through QVariant, which the data columns and QFETCH of the toolbar test
// rely on. It has to stand outside any namespace and before the first such use.
Q_DECLARE_METATYPE(tess::WindowId)

namespace {

const WindowId kAllIds[] = { WindowId::DepMan, WindowId::EmpMan, WindowId::DepTransMan,
    WindowId::EvaMan, WindowId::PrizeMan, WindowId::EmpQuery, WindowId::UserMan, WindowId::PwdEdit,
    WindowId::ChangeLog, WindowId::Stats };

// What the stand-in windows saw while they closed.
struct CloseLog
{
    int closed = 0;
    bool connectionWasOpen = false;
    // Starts at -1 so that a later 0 means a window did close and no program end had been recorded
    // by then; 0 as the start could not tell that from no close at all.
    int endsBefore = -1;
};

// A list window reduced to its closing. It writes to a log it does not own, so the log must
// outlive it; the test case keeps one CloseLog member and resets it by assignment, which leaves
// the address valid.
class StandIn : public QWidget
{
public:
    explicit StandIn(CloseLog *log)
        : m_log(log)
    {
        resize(300, 200);
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++m_log->closed;
        // Overwritten at each close, so after several windows have closed the log describes the
        // last of them, while the count covers them all.
        m_log->connectionWasOpen = DbConn::shared().isOpen();
        m_log->endsBefore = AppExit::recorded().size();
        QWidget::closeEvent(e);
    }

private:
    CloseLog *m_log;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    GuiCase gui;
    WindowRegistry windows; // what the next main window opens
    // Keyed by the id as an int. Reading with value() gives 0 for a window that was not made and
    // adds no entry.
    QHash<int, int> made; // windows each factory made
    QString handedTo; // the user of the session the last factory was given
    const DbConn *handedDb = nullptr; // and its connection
    CloseLog closeLog;

    // Gives the user manager a window of its own and makes the password change modal; the
    // remaining ids become children of the frame.
    static WindowKind kindOf(WindowId id)
    {
        return id == WindowId::UserMan ? WindowKind::OwnWindow
            : id == WindowId::PwdEdit  ? WindowKind::Modal
                                       : WindowKind::FrameChild;
    }

    // Every window as a stand-in that counts how often it was made.
    void registerStandIns()
    {
        for (WindowId id : kAllIds) {
            // The factory runs later, when a command opens the window, so the id is captured by
            // value; a reference to the loop variable would be dangling by then.
            windows.add(id, kindOf(id), [this, id](const Session &session) -> QWidget * {
                ++made[int(id)];
                handedTo = session.userName();
                handedDb = &session.db();
                // A modal window has to be a QDialog. This one does not write to the close log, so
                // closing it never adds to the closed count.
                if (id == WindowId::PwdEdit) {
                    auto *d = new QDialog;
                    d->setObjectName(QStringLiteral("standInPwdEdit"));
                    return d;
                }
                auto *w = new StandIn(&closeLog);
                // The id goes into name and title, which keeps the substitutes apart, for instance
                // when a frame title is compared with its window's title.
                w->setObjectName(QStringLiteral("standIn%1").arg(int(id)));
                w->setWindowTitle(QStringLiteral("窗口 %1").arg(int(id)));
                return w;
            });
        }
    }

    // Uses the registry as it stands at the call, so tests fill it first. Called without arguments
    // it opens the window for a session with an empty user name.
    FrmMain *openMain(const QString &userName = QString(), const QString &empName = QString())
    {
        return gui.show(
            new FrmMain(gui.session(userName, QString(), empName), gui.settings(), windows));
    }

    static QAction *item(FrmMain *main, const char *name)
    {
        return main->findChild<QAction *>(QLatin1String(name));
    }

    static QToolButton *button(FrmMain *main, const char *key)
    {
        return main->findChild<QToolButton *>(QLatin1String(key));
    }

    // Finds an entry by the key in its data, not by its caption, looking through the menu of
    // General and then that of Query. The comparison is exact, and a key in neither menu gives
    // null.
    static QAction *dropDownEntry(FrmMain *main, const char *key)
    {
        for (const char *face : { "General", "Query" }) {
            for (QAction *a : button(main, face)->menu()->actions()) {
                if (a->data().toString() == QLatin1String(key))
                    return a;
            }
        }
        return nullptr;
    }

    // The window opened by the last command: the one the factory made.
    int madeCount() const
    {
        // Adds up the counts of all ids. A total of 1 together with a count of 1 for the expected
        // id proves that no other window was made.
        int n = 0;
        for (int v : made)
            n += v;
        return n;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        // Qt Test runs every test function and data row on the same object, so registrations,
        // counts and the log would otherwise carry over into the next case.
        windows = WindowRegistry();
        made.clear();
        closeLog = CloseLog();
    }
    void cleanup() { gui.cleanup(); }

    void menusAndToolbarAreAsDesigned()
    {
        FrmMain *main = openMain();
        QCOMPARE(main->windowTitle(), QStringLiteral("Tessaline"));
        QStringList bar;
        for (QAction *a : main->menuBar()->actions())
            bar << a->text();
        // Comparing whole lists checks the captions, their order and that nothing extra is on the
        // bar.
        QCOMPARE(bar,
            (QStringList { QStringLiteral("基本信息管理"), QStringLiteral("综合人事管理"),
                QStringLiteral("综合信息查询"), QStringLiteral("统计分析"),
                QStringLiteral("系统用户管理"), QStringLiteral("关于"),
                QStringLiteral("退出系统") }));
        // mnu_3, the statistics, "关于" and mnu_5 are commands on the bar itself.
        QVERIFY(!item(main, "mnu_3_stats")->menu());
        QVERIFY(!item(main, "mnu_about")->menu());
        QVERIFY(!item(main, "mnu_3")->menu());
        QVERIFY(!item(main, "mnu_5")->menu());
        QCOMPARE(main->findChild<QMenu *>(QStringLiteral("mnu_2"))->actions().size(), 3);

        QStringList captions;
        for (const char *key : { "Department", "Employee", "General", "Query", "Exit" })
            captions << button(main, key)->text();
        QCOMPARE(captions,
            (QStringList { QStringLiteral("部门管理"), QStringLiteral("员工管理"),
                QStringLiteral("综合管理"), QStringLiteral("综合查询"),
                QStringLiteral("退出系统") }));
        // MenuButtonPopup splits the button: the face triggers the button's own command and only
        // the arrow opens the menu. The toolbar test below depends on that split for General and
        // Query.
        QCOMPARE(button(main, "General")->popupMode(), QToolButton::MenuButtonPopup);
        QStringList entries;
        // Joins key and caption, as in "Prize=员工奖罚管理", so one comparison covers the key the
        // program acts on, the text the user sees and the order.
        for (QAction *a : button(main, "General")->menu()->actions())
            entries << a->data().toString() + QLatin1Char('=') + a->text();
        QCOMPARE(entries,
            (QStringList { QStringLiteral("DepTrans=部门调转管理"),
                QStringLiteral("Evaluation=员工考评管理"), QStringLiteral("Prize=员工奖罚管理") }));
        // The query button's face opens the query; its arrow the query and the statistics.
        QCOMPARE(button(main, "Query")->popupMode(), QToolButton::MenuButtonPopup);
        entries.clear();
        for (QAction *a : button(main, "Query")->menu()->actions())
            entries << a->data().toString() + QLatin1Char('=') + a->text();
        QCOMPARE(entries,
            (QStringList {
                QStringLiteral("EmpQuery=员工信息查询"), QStringLiteral("Statistics=统计分析") }));
    }

    void aboutNamesVersionDatabaseStructureAndQt()
    {
        FrmMain *main = openMain();
        QStringList texts;
        // Queued before the command is triggered, because the labels can only be read while the
        // dialog exists. The texts are copied out by the handler and checked afterwards.
        Modal::queueHandler([&](QDialog *d) {
            for (const char *name : { "lblVersion", "lblDatabase", "lblSchema", "lblQt" })
                texts << d->findChild<QLabel *>(QLatin1String(name))->text();
            d->findChild<QPushButton *>(QStringLiteral("Cmd_Ok"))->click();
        });
        item(main, "mnu_about")->trigger();
        QCOMPARE(Modal::recorded(), QStringList { QStringLiteral("tess::FrmAbout/FrmAbout") });
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts.at(0), QStringLiteral("版本：") + programVersion());
        // The version in the program has to agree with the one the build hands to this test, so a
        // change in only one place shows up here.
        QCOMPARE(programVersion(), QStringLiteral(TESS_TEST_PROJECT_VERSION));
        // The expected name is taken from the open connection, which keeps the check valid for
        // either kind of database.
        const QString database = DbConn::shared().database().databaseName();
        QVERIFY2(
            texts.at(1).startsWith(QStringLiteral("数据库：")) && texts.at(1).contains(database),
            qPrintable(texts.at(1)));
        QCOMPARE(texts.at(2), QStringLiteral("数据结构版本：%1").arg(Schema::kVersion));
        QVERIFY(texts.at(3).startsWith(QStringLiteral("Qt 版本：") + QLatin1String(qVersion())));
    }

    void statusBarShowsMakerUserKeysAndDate_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("empName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with employee") << QStringLiteral("zhang") << QStringLiteral("张三")
                                       << QStringLiteral("登录用户：张三");
        // Without an employee name the panel shows "Admin" whoever is logged in: user "guest"
        // gives "登录用户：Admin".
        QTest::newRow("no employee, not Admin")
            << QStringLiteral("guest") << QString() << QStringLiteral("登录用户：Admin");
    }

    void statusBarShowsMakerUserKeysAndDate()
    {
        QFETCH(QString, userName);
        QFETCH(QString, empName);
        QFETCH(QString, shown);
        // Written before the main window is opened, so the text is already there when the status
        // bar is filled.
        Settings(gui.dir()).setValue(Settings::MakerLine, QStringLiteral("某某软件公司"));
        FrmMain *main = openMain(userName, empName);
        auto *bar = main->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
        QVERIFY(bar);
        QStringList order;
        // Direct children only, so labels nested inside other widgets of the bar do not get into
        // the list. They come in child order, which is what the comparison checks.
        for (QLabel *l : bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            order << l->objectName();
        QCOMPARE(order,
            (QStringList { QStringLiteral("project"), QStringLiteral("user"),
                QStringLiteral("pnlCaps"), QStringLiteral("pnlNum"), QStringLiteral("pnlIns"),
                QStringLiteral("pnlScrl"), QStringLiteral("pnlDate") }));
        QCOMPARE(TESS_CONTROL(QLabel, main, "project")->text(), QStringLiteral("某某软件公司"));
        QCOMPARE(TESS_CONTROL(QLabel, main, "user")->text(), shown);
        QCOMPARE(TESS_CONTROL(QLabel, main, "pnlDate")->text(),
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

        // The Insert panel follows the key, wherever in the program it is pressed.
        auto *ins = TESS_CONTROL(QLabel, main, "pnlIns");
        // The starting state is read, not assumed. The first press must flip it and the second
        // bring it back, so the panel is left as it was found.
        const bool before = ins->isEnabled();
        // Sent to the native window and not to a widget, so it takes the way of a real key press
        // and no particular control has to have the focus.
        QTest::keyClick(main->windowHandle(), Qt::Key_Insert);
        QCOMPARE(ins->isEnabled(), !before);
        QTest::keyClick(main->windowHandle(), Qt::Key_Insert);
        QCOMPARE(ins->isEnabled(), before);
    }

    void unregisteredWindowsHaveTheirCommandsDisabled()
    {
        // The only registration in this test. It leaves mnu_2_2 and the Evaluation entry as the
        // commands with a window to open, beside the ways out of the program.
        windows.add(WindowId::EvaMan, WindowKind::FrameChild, [this](const Session &) -> QWidget * {
            ++made[int(WindowId::EvaMan)];
            return new StandIn(&closeLog);
        });
        FrmMain *main = openMain();
        for (const char *name : { "mnu_1_1", "mnu_1_2", "mnu_2_1", "mnu_2_3", "mnu_3",
                 "mnu_3_stats", "mnu_4_1", "mnu_4_2" })
            QVERIFY2(!item(main, name)->isEnabled(), name);
        QVERIFY(item(main, "mnu_2_2")->isEnabled());
        QVERIFY(item(main, "mnu_5")->isEnabled());
        for (const char *key : { "Department", "Employee", "Query" })
            QVERIFY2(!button(main, key)->isEnabled(), key);
        QVERIFY(button(main, "Exit")->isEnabled());
        // The drop-down button offers the one list that exists; its face has nothing to open.
        QVERIFY(button(main, "General")->isEnabled());
        QVERIFY(!dropDownEntry(main, "DepTrans")->isEnabled());
        QVERIFY(dropDownEntry(main, "Evaluation")->isEnabled());
        // The face stands for the department transfers, which are not registered here, so a click
        // has to pass without a window and without a message, although the button is enabled for
        // the sake of its menu.
        button(main, "General")->click();
        QCOMPARE(madeCount(), 0);
        dropDownEntry(main, "Evaluation")->trigger();
        QCOMPARE(made.value(int(WindowId::EvaMan)), 1);
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    void toolbarDoesWhatItsMenuItemsDo_data()
    {
        // The key names either a toolbar button or a drop-down entry; the dropDown column says
        // which, since "General" exists only as a button and "Prize" only as an entry.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("dropDown");
        QTest::addColumn<WindowId>("window");
        QTest::newRow("Department") << QStringLiteral("Department") << false << WindowId::DepMan;
        QTest::newRow("Employee") << QStringLiteral("Employee") << false << WindowId::EmpMan;
        QTest::newRow("General face")
            << QStringLiteral("General") << false << WindowId::DepTransMan;
        QTest::newRow("Query") << QStringLiteral("Query") << false << WindowId::EmpQuery;
        QTest::newRow("DepTrans entry")
            << QStringLiteral("DepTrans") << true << WindowId::DepTransMan;
        QTest::newRow("Evaluation entry")
            << QStringLiteral("Evaluation") << true << WindowId::EvaMan;
        QTest::newRow("Prize entry") << QStringLiteral("Prize") << true << WindowId::PrizeMan;
        QTest::newRow("EmpQuery entry") << QStringLiteral("EmpQuery") << true << WindowId::EmpQuery;
        QTest::newRow("Statistics entry")
            << QStringLiteral("Statistics") << true << WindowId::Stats;
    }

    void toolbarDoesWhatItsMenuItemsDo()
    {
        QFETCH(QString, key);
        QFETCH(bool, dropDown);
        QFETCH(WindowId, window);
        registerStandIns();
        FrmMain *main = openMain();
        // An entry is triggered directly, without opening the menu, which would wait for input.
        if (dropDown)
            dropDownEntry(main, key.toLatin1().constData())->trigger();
        else
            button(main, key.toLatin1().constData())->click();
        QCOMPARE(madeCount(), 1);
        QCOMPARE(made.value(int(window)), 1);
        // Returns the window that is already open and makes none, so the counts checked above
        // still hold after it.
        QWidget *w = main->openWindow(window);
        QVERIFY(w);
        // A list window sits in the frame, at the top-left of the client area, fixed in size,
        // with a close box only.
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), main->mdiArea());
        QCOMPARE(sub->pos(), QPoint(0, 0));
        // Equal minimum and maximum sizes are what leave the user no room to resize it.
        QCOMPARE(sub->minimumSize(), sub->maximumSize());
        QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(
            !(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(sub->windowTitle(), w->windowTitle());
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    void unknownOrMiscasedKeysDoNothing()
    {
        registerStandIns();
        FrmMain *main = openMain();
        // "Prize" is a valid menu key but no button key, just as "General" below is a button key
        // but no menu key. Each handler knows its own set, and the comparison respects case:
        // "EXIT" must not close the window.
        for (const QString &key : { QStringLiteral("department"), QStringLiteral("Prize"),
                 QStringLiteral(""), QStringLiteral("EXIT") })
            main->ButtonClick(key);
        for (const QString &key :
            { QStringLiteral("General"), QStringLiteral("prize"), QStringLiteral("Exit") })
            main->ButtonMenuClick(key);
        QCOMPARE(madeCount(), 0);
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QVERIFY(main->isVisible());
    }

    void eachWindowOpensOnce()
    {
        registerStandIns();
        FrmMain *main = openMain();
        // Opens the department window, then the employee window in front of it. Two more requests
        // for the first leave its count at 1 and the frame at two children, with the first one
        // active again.
        item(main, "mnu_1_1")->trigger();
        QWidget *first = main->openWindow(WindowId::DepMan);
        item(main, "mnu_1_2")->trigger();
        QCOMPARE(main->mdiArea()->activeSubWindow()->widget(), main->openWindow(WindowId::EmpMan));
        // The frame places each child at its top-left corner, also when another holds it.
        QCOMPARE(main->openWindow(WindowId::EmpMan)->parentWidget()->pos(), QPoint(0, 0));
        // Again: the open one comes to the front, no second one is made.
        item(main, "mnu_1_1")->trigger();
        button(main, "Department")->click();
        QCOMPARE(made.value(int(WindowId::DepMan)), 1);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
        QCOMPARE(main->mdiArea()->activeSubWindow()->widget(), first);

        // Closed, it is made afresh next time.
        main->mdiArea()->activeSubWindow()->close();
        QCOMPARE(closeLog.closed, 1);
        // Closing left one child in the frame. Opening again brings the count of made windows to 2
        // and the children back to two, so a closed window is not kept for reuse.
        item(main, "mnu_1_1")->trigger();
        QCOMPARE(made.value(int(WindowId::DepMan)), 2);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
    }

    void userManagerIsAWindowOfItsOwnAndPasswordChangeIsModal()
    {
        registerStandIns();
        // The user manager opens for the administrator only, so any other name would end in a
        // refusal here.
        FrmMain *main = openMain(QStringLiteral("Admin"));
        item(main, "mnu_4_1")->trigger();
        // Made for the main window's session.
        QCOMPARE(handedTo, QStringLiteral("Admin"));
        // Compares addresses: the window has to work on the shared connection itself, not on a
        // second one to the same database.
        QCOMPARE(handedDb, &DbConn::shared());
        item(main, "mnu_4_1")->trigger();
        QCOMPARE(made.value(int(WindowId::UserMan)), 1);
        QWidget *users = main->openWindow(WindowId::UserMan);
        // The window has no parent that would delete it, so it is handed to the fixture.
        gui.adopt(users);
        QVERIFY(users && users->isWindow() && users->isVisible());
        QVERIFY(!users->parentWidget());
        QVERIFY(main->mdiArea()->subWindowList().isEmpty());

        QString ran;
        Modal::queueHandler([&](QDialog *d) { ran = d->objectName(); });
        item(main, "mnu_4_2")->trigger();
        QCOMPARE(ran, QStringLiteral("standInPwdEdit"));
        // Nothing left in the queue shows the handler was used by this dialog. The search below
        // then shows that the dialog does not linger as a child of the main window.
        QCOMPARE(Modal::pending(), 0);
        QVERIFY(!main->findChild<QDialog *>(QStringLiteral("standInPwdEdit")));
    }

    void eachWindowOpensAsItsKindSays_data()
    {
        // The kind travels as an int because only WindowId is declared as a metatype here; the
        // test casts it back.
        QTest::addColumn<int>("kind");
        QTest::newRow("frame child") << int(WindowKind::FrameChild);
        QTest::newRow("own window") << int(WindowKind::OwnWindow);
        QTest::newRow("modal") << int(WindowKind::Modal);
    }

    void eachWindowOpensAsItsKindSays()
    {
        QFETCH(int, kind);
        // The query registered as each kind in turn: the registry, not the id, decides.
        windows.add(WindowId::EmpQuery, WindowKind(kind), [this](const Session &) -> QWidget * {
            ++made[int(WindowId::EmpQuery)];
            // One QDialog serves all three cases: it is a widget, so it can sit in the frame or
            // stand alone, and it is a dialog, so it can run modally.
            auto *d = new QDialog;
            d->setObjectName(QStringLiteral("standInQuery"));
            return d;
        });
        FrmMain *main = openMain();
        QString ran;
        // Queued only when a modal dialog will appear; in the other cases nothing would use the
        // handler and it would stay in the queue.
        if (WindowKind(kind) == WindowKind::Modal)
            Modal::queueHandler([&](QDialog *d) { ran = d->objectName(); });
        item(main, "mnu_3")->trigger();
        QCOMPARE(made.value(int(WindowId::EmpQuery)), 1);
        QWidget *w = main->openWindow(WindowId::EmpQuery);
        switch (WindowKind(kind)) {
        case WindowKind::FrameChild:
            QVERIFY(w && qobject_cast<QMdiSubWindow *>(w->parentWidget()));
            break;
        case WindowKind::OwnWindow:
            QVERIFY(w && w->isWindow() && w->isVisible() && !w->parentWidget());
            gui.adopt(w);
            break;
        case WindowKind::Modal:
            QCOMPARE(ran, QStringLiteral("standInQuery"));
            // A modal dialog is finished by the time the command returns, so there is no open
            // window to find, though the factory did run once.
            QVERIFY(!w);
            break;
        }
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    void modalThatIsNoDialogIsReported()
    {
        // The registry accepts any widget for any kind, so the mismatch shows only when the window
        // is opened. It has to end in a message and leave the main window usable.
        windows.add(
            WindowId::PwdEdit, WindowKind::Modal, [](const Session &) { return new QWidget; });
        FrmMain *main = openMain();
        item(main, "mnu_4_2")->trigger();
        QCOMPARE(
            MsgBox::recordedTexts(), QStringList { QStringLiteral("该窗口不是对话框，无法打开") });
        QVERIFY(main->isVisible());
    }

    void onlyAdminManagesUsers_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("Admin") << QStringLiteral("Admin") << true;
        // Case does not matter in the administrator's name, but every character counts: "Admin "
        // with a blank and "Administrator" are refused.
        QTest::newRow("admin") << QStringLiteral("admin") << true;
        QTest::newRow("aDMIN") << QStringLiteral("aDMIN") << true;
        QTest::newRow("Admin with blank") << QStringLiteral("Admin ") << false;
        QTest::newRow("other user") << QStringLiteral("zhang") << false;
        QTest::newRow("Administrator") << QStringLiteral("Administrator") << false;
    }

    void onlyAdminManagesUsers()
    {
        QFETCH(QString, userName);
        QFETCH(bool, allowed);
        registerStandIns();
        FrmMain *main = openMain(userName);
        item(main, "mnu_4_1")->trigger();
        QCOMPARE(made.value(int(WindowId::UserMan)), allowed ? 1 : 0);
        QCOMPARE(bool(main->openWindow(WindowId::UserMan)), allowed);
        // For a refused user this passes null, as no window was opened.
        gui.adopt(main->openWindow(WindowId::UserMan));
        QCOMPARE(MsgBox::recordedTexts(),
            allowed ? QStringList() : QStringList { QStringLiteral("您无权执行该项操作") });
        // The record of every change is the administrator's too.
        item(main, "mnu_4_3")->trigger();
        QCOMPARE(made.value(int(WindowId::ChangeLog)), allowed ? 1 : 0);
        QCOMPARE(bool(main->openWindow(WindowId::ChangeLog)), allowed);
        // The recorded texts add up, so a refused user has one message for the user manager and a
        // second for the change log.
        QCOMPARE(MsgBox::recordedTexts().size(), allowed ? 0 : 2);
        // No other command is restricted.
        Modal::queueHandler([](QDialog *) {});
        item(main, "mnu_4_2")->trigger();
        item(main, "mnu_3")->trigger();
        QCOMPARE(made.value(int(WindowId::PwdEdit)), 1);
        QCOMPARE(made.value(int(WindowId::EmpQuery)), 1);
    }

    void failureToOpenIsReportedAndTheFrameCarriesOn_data()
    {
        QTest::addColumn<bool>("ownError");
        QTest::newRow("program error") << true;
        QTest::newRow("other exception") << false;
    }

    void failureToOpenIsReportedAndTheFrameCarriesOn()
    {
        QFETCH(bool, ownError);
        registerStandIns();
        // Registered after the substitutes, so it takes the place of the one for EmpMan while the
        // other windows stay available for the last step.
        windows.add(
            WindowId::EmpMan, WindowKind::FrameChild, [ownError](const Session &) -> QWidget * {
                if (ownError)
                    throw DbError(QStringLiteral("数据库连接已关闭"));
                throw std::runtime_error("out of handles");
            });
        FrmMain *main = openMain();
        item(main, "mnu_1_2")->trigger();
        // The second attempt goes through the toolbar and has to report again: a failed opening
        // must not leave the window marked as open.
        button(main, "Employee")->click();
        const QString text
            = ownError ? QStringLiteral("数据库连接已关闭") : QStringLiteral("out of handles");
        QCOMPARE(MsgBox::recordedTexts(), (QStringList { text, text }));
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Warning);
        QVERIFY(!main->openWindow(WindowId::EmpMan));
        QVERIFY(main->isVisible());
        // Other commands still work.
        item(main, "mnu_1_1")->trigger();
        QVERIFY(main->openWindow(WindowId::DepMan));
    }

    void quitQuestionOnEveryWayOfClosing_data()
    {
        QTest::addColumn<int>("way");
        // The number selects the branch in closeMain: 0 triggers the menu item, 1 clicks the
        // toolbar button and 2 closes the window directly.
        QTest::newRow("menu item") << 0;
        QTest::newRow("Exit button") << 1;
        QTest::newRow("close box") << 2;
    }

    void quitQuestionOnEveryWayOfClosing()
    {
        QFETCH(int, way);
        registerStandIns();
        FrmMain *main = openMain(QStringLiteral("Admin"));
        item(main, "mnu_1_1")->trigger();
        item(main, "mnu_4_1")->trigger();
        // Quitting may delete the user manager. QPointer turns null in that case, so the last
        // check accepts a deleted window as well as a hidden one.
        QPointer<QWidget> users = main->openWindow(WindowId::UserMan);
        auto closeMain = [&] {
            if (way == 0)
                item(main, "mnu_5")->trigger();
            else if (way == 1)
                button(main, "Exit")->click();
            else
                main->close();
        };

        // No: everything stays as it was.
        MsgBox::queueAnswers({ false });
        closeMain();
        QCOMPARE(
            MsgBox::recordedTexts(), QStringList { QStringLiteral("确实要退出“Tessaline”吗？") });
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Question);
        QVERIFY(main->isVisible());
        QVERIFY(main->openWindow(WindowId::DepMan)->isVisible());
        QVERIFY(users->isVisible());
        QVERIFY(DbConn::shared().isOpen());
        QCOMPARE(closeLog.closed, 0);
        QCOMPARE(AppExit::recorded().size(), 0);

        // Yes: the list windows close while the connection is still open, then the
        // connection, then the program ends; the user manager goes with it.
        MsgBox::queueAnswers({ true });
        closeMain();
        // One question for each attempt: the refused one is still in the record, and the second
        // way out asks only once even though several windows close.
        QCOMPARE(MsgBox::recordedTexts().size(), 2);
        QCOMPARE(closeLog.closed, 2); // the list window and the user manager
        // This is the state at the last close, so the connection outlived both windows. The count
        // of 0 in the next check says that no program end had been recorded by then either.
        QVERIFY(closeLog.connectionWasOpen);
        QCOMPARE(closeLog.endsBefore, 0);
        QVERIFY(!DbConn::shared().isOpen());
        // The end of the program is recorded and not carried out, which lets the checks after it
        // run.
        QCOMPARE(AppExit::recorded().size(), 1);
        QVERIFY(!main->isVisible());
        QVERIFY(!users || !users->isVisible());
    }

    void listWindowThatRefusesToCloseKeepsTheProgram()
    {
        windows.add(WindowId::DepMan, WindowKind::FrameChild, [](const Session &) -> QWidget * {
            struct Stubborn : QWidget
            {
                // An ignored close event makes Qt keep the window open, as a list with unsaved
                // input might do.
                void closeEvent(QCloseEvent *e) override { e->ignore(); }
            };
            return new Stubborn;
        });
        FrmMain *main = openMain();
        item(main, "mnu_1_1")->trigger();
        // The question is answered with yes, so only the refusing window can stop the exit. The
        // connection must not have been closed by then, or the window left open would have no
        // database.
        MsgBox::queueAnswer(true);
        main->close();
        QVERIFY(main->isVisible());
        QVERIFY(DbConn::shared().isOpen());
        QCOMPARE(AppExit::recorded().size(), 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
