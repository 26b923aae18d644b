// The real list windows, opened from the main window's menu and toolbar: each stands in the
// frame at the top-left corner, fixed in size without minimise or maximise button, opens
// only once, and closes from its own Back button.

#include "Windows.h"
#include "app/FrmMain.h"
#include "core/Session.h"
#include "data/DbConn.h"
#include "support/Gui.h"
#include "support/Seed.h"
#include "support/TestDb.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace tess;
using tess::test::GuiCase;

Q_DECLARE_METATYPE(tess::WindowId)

class TestFrameWindows : public QObject
{
    Q_OBJECT

    GuiCase gui;

    static QList<QMdiSubWindow *> children(FrmMain *main)
    {
        return main->findChild<QMdiArea *>()->subWindowList();
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init() { gui.init(); }
    void cleanup() { gui.cleanup(); }

    void listWindowsStandInTheFrame_data()
    {
        QTest::addColumn<WindowId>("id");
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("toolbarKey");
        QTest::addColumn<QString>("caption");
        const struct
        {
            WindowId id;
            const char *item, *key, *caption;
        } windows[] = {
            { WindowId::DepMan, "mnu_1_1", "Department", "部门管理" },
            { WindowId::DepTransMan, "mnu_2_1", "General", "部门调转管理" },
            { WindowId::EvaMan, "mnu_2_2", "Evaluation", "员工考评信息管理" },
            { WindowId::PrizeMan, "mnu_2_3", "Prize", "奖罚管理" },
        };
        for (const auto &w : windows) {
            if (programWindows().has(w.id))
                QTest::newRow(w.item) << w.id << QString::fromLatin1(w.item)
                                      << QString::fromLatin1(w.key) << QString::fromUtf8(w.caption);
        }
    }

    void listWindowsStandInTheFrame()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, toolbarKey);
        QFETCH(QString, caption);
        auto *main = new FrmMain(gui.session(), gui.settings(), programWindows());
        main->resize(1200, 900);
        gui.show(main);

        // A toolbar button, or an entry of the drop-down button's menu.
        if (auto *button = main->findChild<QToolButton *>(toolbarKey))
            button->click();
        else
            main->findChild<QAction *>(toolbarKey)->trigger();
        QCOMPARE(children(main).size(), 1);
        QMdiSubWindow *sub = children(main).first();
        QCOMPARE(sub->windowTitle(), caption);
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(sub->minimumSize(), sub->maximumSize());
        QCOMPARE(tess::MsgBox::recordedTexts(), QStringList());

        // Opening it again, from the menu this time, brings the same window forward.
        main->findChild<QAction *>(menuItem)->trigger();
        QCOMPARE(children(main).size(), 1);
        QCOMPARE(children(main).first(), sub);

        // Its Back button closes it, and the command opens a fresh one afterwards.
        QVERIFY(TESS_CLICK(sub->widget(), "Cmd_Back"));
        QApplication::processEvents();
        QTRY_COMPARE(children(main).size(), 0);
        main->findChild<QAction *>(menuItem)->trigger();
        QCOMPARE(children(main).size(), 1);
    }

    // Every window of the program works on the connection of the session it was made for:
    // with the shared connection closed, each is made on a session of another database and
    // shows that database's rows.
    void everyWindowWorksOnItsSessionsConnection()
    {
        DbConn other(QStringLiteral("other desk"));
        test::TestDatabase otherDb(other);
        test::Seed(other).department(
            QStringLiteral("别处"), QStringLiteral("0"), {}, test::Seed::id(7));
        test::Seed(other).user(QStringLiteral("Admin"), QStringLiteral("x"));
        DbConn::shared().close();
        const Session session(other, QStringLiteral("Admin"));
        const WindowRegistry windows = programWindows();
        int made = 0;
        for (WindowId id : { WindowId::DepMan, WindowId::EmpMan, WindowId::DepTransMan,
                 WindowId::EvaMan, WindowId::PrizeMan, WindowId::EmpQuery, WindowId::UserMan,
                 WindowId::PwdEdit, WindowId::Backup, WindowId::ChangeLog }) {
            if (!windows.has(id))
                continue;
            std::unique_ptr<QWidget> w(windows.create(id, session));
            QVERIFY2(w, qPrintable(QStringLiteral("window %1").arg(int(id))));
            ++made;
            if (id == WindowId::DepMan) {
                auto *tree = TESS_CONTROL(QTreeWidget, w.get(), "TreeView1");
                QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
                QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("别处"));
            }
        }
        QCOMPARE(made, 10);
        QVERIFY(!DbConn::shared().isOpen());
    }

    // The user manager, a window of its own, opens where it covers neither the frame's menu
    // nor its toolbar (a click meant for "退出系统" reaches the button), on the screen.
    void windowOfItsOwnLeavesTheMenuAndToolbarFree()
    {
        auto *main
            = new FrmMain(gui.session(QStringLiteral("Admin")), gui.settings(), programWindows());
        gui.adopt(main);
        main->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->findChild<QAction *>(QStringLiteral("mnu_4_1"))->trigger();
        QWidget *users = main->openWindow(WindowId::UserMan);
        QVERIFY(users && users->isWindow());
        gui.adopt(users);
        QVERIFY(QTest::qWaitForWindowExposed(users));
        const auto globalRect
            = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        const QRect menu = globalRect(main->menuBar());
        const QRect toolbar = globalRect(main->findChild<QToolBar *>(QStringLiteral("Toolbar1")));
        QVERIFY(!menu.isEmpty() && !toolbar.isEmpty());
        QVERIFY2(!users->frameGeometry().intersects(menu), "the user manager covers the menu");
        QVERIFY2(
            !users->frameGeometry().intersects(toolbar), "the user manager covers the toolbar");
        QVERIFY(main->screen()->availableGeometry().contains(users->frameGeometry()));
        users->close();
    }

    // While a window's modal dialog or file dialog runs, no close path closes the window (nor
    // frees it under the dialog's caller): its Back button and Esc, its close box, the
    // frame's closing of its children, the main window's close. Once the dialog has ended, it
    // closes as before.
    void windowStaysOpenWhileItsDialogRuns_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<WindowId>("id");
        QTest::addColumn<bool>("fileDialog"); // else a modal dialog
        QTest::addColumn<QString>("button"); // what opens the dialog
        QTest::newRow("employee manager, the import's file dialog")
            << "mnu_1_2" << WindowId::EmpMan << true << "Cmd_Import";
        QTest::newRow("department manager, its editor")
            << "mnu_1_1" << WindowId::DepMan << false << "Cmd_Add";
        QTest::newRow("user manager (a window of its own), its editor")
            << "mnu_4_1" << WindowId::UserMan << false << "Cmd_Add";
    }

    void windowStaysOpenWhileItsDialogRuns()
    {
        QFETCH(QString, menuItem);
        QFETCH(WindowId, id);
        QFETCH(bool, fileDialog);
        QFETCH(QString, button);
        auto *main
            = new FrmMain(gui.session(QStringLiteral("Admin")), gui.settings(), programWindows());
        gui.adopt(main);
        main->showMaximized();
        main->menuCommand(menuItem);
        QPointer<QWidget> w = main->openWindow(id);
        QVERIFY(w);
        gui.adopt(w->window());
        QPointer<QWidget> frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (!frame)
            frame = w.data();

        bool ran = false;
        const auto tryToClose = [&] {
            ran = true;
            QVERIFY(TESS_CLICK(w, "Cmd_Back"));
            QTest::keyClick(w, Qt::Key_Escape);
            frame->close();
            main->mdiArea()->closeAllSubWindows();
            QVERIFY(!main->close());
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(w && frame);
            QVERIFY(w->isVisible() && frame->isVisible());
            QVERIFY(main->isVisible());
        };
        if (fileDialog)
            FileDialogs::queueHandler([&] {
                tryToClose();
                return QString(); // cancelled
            });
        else
            Modal::queueHandler([&](QDialog *) { tryToClose(); });
        QVERIFY(TESS_CLICK(w, button.toLatin1().constData()));
        QVERIFY(ran);
        // Nothing asked meanwhile: no quit question.
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QVERIFY(w && w->isVisible());

        // The dialog has ended: the window closes again.
        QVERIFY(TESS_CLICK(w, "Cmd_Back"));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frame);
        QVERIFY(!main->openWindow(id));
    }

    // Every list window of the frame, opened from the menu in the main window as it stands
    // maximised on a 1024×768 screen under a window manager (its title bar above), lies
    // wholly inside the frame's area: nothing of it off screen.
    void everyListWindowFitsA1024By768Screen_data()
    {
        QTest::addColumn<QString>("menuItem");
        for (const char *item : { "mnu_1_1", "mnu_1_2", "mnu_2_1", "mnu_2_2", "mnu_2_3", "mnu_3" })
            QTest::newRow(item) << QString::fromLatin1(item);
    }
    void everyListWindowFitsA1024By768Screen()
    {
        QFETCH(QString, menuItem);
        auto *main
            = new FrmMain(gui.session(QStringLiteral("Admin")), gui.settings(), programWindows());
        main->resize(1024, 768 - 30);
        gui.show(main);
        main->findChild<QAction *>(menuItem)->trigger();
        QCOMPARE(tess::MsgBox::recordedTexts(), QStringList());
        QCOMPARE(children(main).size(), 1);
        QMdiSubWindow *sub = children(main).first();
        auto *area = main->findChild<QMdiArea *>();
        QVERIFY2(area->viewport()->rect().contains(sub->geometry()),
            qPrintable(QStringLiteral("%1 at %2×%3 in an area of %4×%5")
                           .arg(sub->windowTitle())
                           .arg(sub->width())
                           .arg(sub->height())
                           .arg(area->viewport()->width())
                           .arg(area->viewport()->height())));
        // Its own layout is not squeezed below what its controls need.
        QVERIFY(sub->widget()->width() >= sub->widget()->minimumSizeHint().width());
        QVERIFY(sub->widget()->height() >= sub->widget()->minimumSizeHint().height());
    }

    // A frame too small for a window shows scroll bars that reach all of it; the window
    // keeps its size, so no control is cut.
    void tooSmallAFrameScrollsToTheWholeWindow()
    {
        auto *main = new FrmMain(gui.session(), gui.settings(), programWindows());
        main->resize(640, 420);
        gui.show(main);
        main->findChild<QAction *>(QStringLiteral("mnu_3"))->trigger();
        QCOMPARE(children(main).size(), 1);
        QMdiSubWindow *sub = children(main).first();
        const QSize full = sub->size();
        auto *area = main->findChild<QMdiArea *>();
        QApplication::processEvents();
        QVERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->isVisible());
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QApplication::processEvents();
        QCOMPARE(sub->size(), full);
        const QRect shown = sub->geometry();
        QVERIFY2(shown.right() <= area->viewport()->width() - 1
                && shown.bottom() <= area->viewport()->height() - 1,
            qPrintable(QStringLiteral("window ends at %1,%2 in an area of %3×%4")
                           .arg(shown.right())
                           .arg(shown.bottom())
                           .arg(area->viewport()->width())
                           .arg(area->viewport()->height())));
        auto *back = sub->widget()->findChild<QWidget *>(QStringLiteral("Cmd_Back"));
        QVERIFY(back);
        QVERIFY(area->viewport()->rect().contains(
            QRect(back->mapTo(area->viewport(), QPoint(0, 0)), back->size())));
    }

    // The employee manager is larger than the frame's area at its default size and on a
    // 1024x768 screen: the area then scrolls, so that no button of the manager is cut off.
    void employeeManagerScrollsInASmallFrame_data()
    {
        QTest::addColumn<QSize>("frame"); // empty: the frame's default size
        QTest::newRow("default size") << QSize();
        QTest::newRow("1024x768") << QSize(1024, 768);
    }

    void employeeManagerScrollsInASmallFrame()
    {
        QFETCH(QSize, frame);
        auto *main = new FrmMain(gui.session(), gui.settings(), programWindows());
        if (frame.isValid())
            main->resize(frame);
        gui.show(main);
        main->findChild<QAction *>(QStringLiteral("mnu_1_2"))->trigger();
        QCOMPARE(children(main).size(), 1);
        QMdiSubWindow *sub = children(main).first();
        QCOMPARE(sub->windowTitle(), QStringLiteral("员工信息管理"));
        auto *area = main->findChild<QMdiArea *>();
        QApplication::processEvents();
        const QRect visible = area->viewport()->rect();
        const QRect needed = sub->geometry();
        // Whatever does not fit the area's width or height is reached through a scroll bar.
        QCOMPARE(area->horizontalScrollBar()->isVisible(), needed.right() > visible.right());
        QCOMPARE(area->verticalScrollBar()->isVisible(), needed.bottom() > visible.bottom());
        // Scrolled to its far end, the area shows the manager's bottom-right corner.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const QRect shown = sub->geometry();
        QVERIFY2(shown.right() <= visible.right() && shown.bottom() <= visible.bottom(),
            qPrintable(QStringLiteral("manager %1x%2 at %3,%4 in an area of %5x%6")
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(shown.x())
                           .arg(shown.y())
                           .arg(visible.width())
                           .arg(visible.height())));
    }
};

QTEST_MAIN(TestFrameWindows)
#include "tst_framewindows.moc"
