/*
 * Exercises the account manager's window: listing, unlocking, deleting, refreshing and closing,
 * and who may open it from the main window. Tests select a grid row, queue the answers that
 * message boxes will need, click a button and then compare the grid, the accounts table and the
 * recorded boxes. Several of them change accounts over a second connection after the window has
 * loaded, so that the list on screen is out of date when the button is pressed. Grid lines are
 * written as name|employee|department, with a trailing star on the current row.
 */
#include "UserFixture.h"

#include "Windows.h"
#include "app/FrmMain.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/LoginFailures.h"
#include "data/RowSet.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "users/FrmPwdEdit.h"
#include "users/FrmUserMan.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tess;
using namespace usertest;

// Slots ending in _data feed rows to the test of the same name, and the set-up and clean-up slots
// run around each of those rows.
class TestUserMan : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;

    // Seeds and checks go through this shared connection; other users' changes use a connection of
    // their own.
    DbConn &conn() { return DbConn::shared(); }

    FrmUserMan *openMan() { return gui.show(new FrmUserMan(gui.session())); }
    static QTableView *grid(FrmUserMan *w) { return TESS_CONTROL(QTableView, w, "DataGrid1"); }
    // Makes a row current the way a click would. The buttons act on the current row, so row
    // numbers here refer to the list as it is sorted at that moment.
    static void select(FrmUserMan *w, int row) { grid(w)->selectRow(row); }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    // Preparing the environment comes before the seeding, which writes through the shared
    // connection. Tests below count on exactly three accounts afterwards: Admin, bob and carl.
    void init()
    {
        gui.init();
        seedAccounts(conn());
    }
    void cleanup() { gui.cleanup(); }

    // Adds two accounts with incomplete data to the seeded ones, then checks the window's look and
    // the complete list in order.
    void listsEveryAccountByName()
    {
        // One account whose employee is gone, one whose employee has no department.
        tess::test::Seed seed(conn());
        seed.employee(id(9), QStringLiteral("009"), QStringLiteral("孙七"), {}, id(19));
        // Employee 19 exists but has no department, so Ann shows a name and an empty last column.
        seed.user(QStringLiteral("Ann"), QVariant(), id(19));
        // No employee has id 99. The account must still be listed, with both employee columns
        // empty, just like Admin, who has no employee at all.
        seed.user(QStringLiteral("zed"), QVariant(), id(99));
        FrmUserMan *w = openMan();
        QCOMPARE(w->windowTitle(), QStringLiteral("系统用户管理"));
        // The window can be minimized but not maximized, and the equal size limits checked next
        // keep it at a fixed size.
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QTableView *g = grid(w);
        QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        QStringList captions;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            captions << g->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions,
            QStringList({ QStringLiteral("用户名"), QStringLiteral("员工姓名"),
                QStringLiteral("部门名称") }));
        // The star on Admin shows that the first row is current as soon as the window opens.
        QCOMPARE(gridLines(g),
            QStringList({ QStringLiteral("Admin|| *"), QStringLiteral("Ann|孙七|"),
                QStringLiteral("bob|张三|Sales"), QStringLiteral("carl|王五|Support"),
                QStringLiteral("zed||") }));
        QStringList buttons;
        for (const char *b : { "Cmd_Add", "Cmd_Modi", "Cmd_Del", "Cmd_Unlock", "Cmd_Back" })
            buttons << TESS_CONTROL(QPushButton, w, b)->text();
        QCOMPARE(buttons,
            QStringList({ QStringLiteral("添加用户"), QStringLiteral("修改用户"),
                QStringLiteral("删除用户"), QStringLiteral("解除锁定"), QStringLiteral("返 回") }));
    }

    // With no accounts there is no current row, so each of the three buttons has to say so with
    // its own message instead of acting on nothing.
    void emptyListHasNothingToModifyOrDelete()
    {
        conn().exec(QStringLiteral("DELETE FROM Users"));
        FrmUserMan *w = openMan();
        QVERIFY(TESS_CLICK(w, "Cmd_Modi"));
        QVERIFY(TESS_CLICK(w, "Cmd_Del"));
        QVERIFY(TESS_CLICK(w, "Cmd_Unlock"));
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ QStringLiteral("没有可修改的记录"), QStringLiteral("没有可删除的记录"),
                QStringLiteral("没有可解除锁定的记录") }));
        // No dialog was recorded, which shows that the modify button stopped at its message and
        // did not open the editor.
        QCOMPARE(Modal::recorded(), QStringList());
    }

    // 解除锁定 lifts the selected account's lock at once and forgets its failed logins, with
    // an entry naming Admin; an account with a few failures has them forgotten; one without
    // any is said to be not locked, and nothing is written. The login then checks its password.
    void unlockLiftsTheSelectedAccountsLock()
    {
        // One fixed time for all simulated failures keeps their spacing independent of how fast
        // the test runs.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Records failed logins one second apart, all before `now` and oldest first: for 10
        // failures the offsets run from -10 to -1 seconds.
        const auto fail = [&](const QString &name, int times) {
            for (int n = 0; n < times; ++n)
                LoginFailures::recordFailure(conn(),
                    { name, name, QStringLiteral("密码错误"), QString(), QString() },
                    now.addSecs(n - times));
        };
        // Ten failures are enough to lock bob, while carl's two are not. Admin gets none, so the
        // three accounts cover the three outcomes.
        fail(QStringLiteral("bob"), 10);
        fail(QStringLiteral("carl"), 2);
        // The session is opened as Admin because the log entries counted below carry the name of
        // the user who did the unlocking, not of the account unlocked.
        FrmUserMan *w = gui.show(new FrmUserMan(gui.session(QStringLiteral("Admin"))));
        select(w, 1); // bob
        QVERIFY(TESS_CLICK(w, "Cmd_Unlock"));
        select(w, 2); // carl
        QVERIFY(TESS_CLICK(w, "Cmd_Unlock"));
        select(w, 0); // Admin
        QVERIFY(TESS_CLICK(w, "Cmd_Unlock"));
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ QStringLiteral("已解除用户 bob 的锁定"),
                QStringLiteral("用户 carl 没有被锁定，已清除其连续 2 次登录失败的记录"),
                QStringLiteral("用户 Admin 没有被锁定") }));
        for (const MsgBox::Shown &m : MsgBox::recorded())
            QCOMPARE(m.kind, MsgBox::Kind::Information);
        QCOMPARE(LoginFailures::state(conn(), QStringLiteral("bob")).failures, 0);
        QCOMPARE(LoginFailures::state(conn(), QStringLiteral("carl")).failures, 0);
        // Two entries are expected, for bob and carl. The third click, on an account without
        // failures, must not add one.
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE Action = ? "
                                            "AND UserName = ?"),
                         { QStringLiteral("解除锁定"), QStringLiteral("Admin") })
                     .toInt(),
            2);
        // Unlocking must not drop or add any rows in the list.
        QCOMPARE(gridLines(grid(w)).size(), 3);
    }

    // Rows differ in how the name is written in the table, since the protection has to hold for
    // any letter case.
    void adminIsNeverDeleted_data()
    {
        QTest::addColumn<QString>("stored");
        for (const char *name : { "Admin", "admin", "ADMIN", "aDmIn" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void adminIsNeverDeleted()
    {
        QFETCH(QString, stored);
        // Renames the seeded account to the row's spelling before the window opens, so the list is
        // loaded with that spelling. It stays in row 0.
        conn().exec(
            QStringLiteral("UPDATE Users SET UserName = ? WHERE UserName = 'Admin'"), { stored });
        FrmUserMan *w = openMan();
        select(w, 0);
        QVERIFY(TESS_CLICK(w, "Cmd_Del"));
        // Refused before any question.
        QCOMPARE(MsgBox::recorded().size(), 1);
        // The single box is the refusal, not the usual question, so no answer is queued in this
        // test. The text uses the fixed spelling Admin whatever is stored.
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Warning);
        QCOMPARE(MsgBox::recorded().at(0).text, QStringLiteral("Admin用户不能删除"));
        QCOMPARE(accounts(conn()).size(), 3);
        QCOMPARE(gridLines(grid(w)).size(), 3);
    }

    // Admin, bob, carl, dave: deleting the middle row makes the next one current, deleting
    // the last row the new last one; the Admin row stays to the end.
    void deleteMovesToTheNextRow()
    {
        // A fourth account gives the list a row that is neither first nor last after the first
        // deletion.
        tess::test::Seed(conn()).user(QStringLiteral("dave"), QVariant(), id(14));
        FrmUserMan *w = openMan();
        select(w, 1);
        // The confirmation is shown during the click, so the answer has to be queued beforehand.
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(w, "Cmd_Del"));
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Question);
        QCOMPARE(MsgBox::recorded().at(0).text, QStringLiteral("确实要删除当前记录吗?"));
        // bob was in row 1; carl moves up into that place and becomes current.
        QCOMPARE(gridLines(grid(w)),
            QStringList({ QStringLiteral("Admin||"), QStringLiteral("carl|王五|Support *"),
                QStringLiteral("dave|赵六|Sales") }));
        // The row set must have moved along with the grid, because the buttons work on its current
        // record.
        QCOMPARE(w->rsUser()->value(QStringLiteral("UserName")).toString(), QStringLiteral("carl"));

        // dave is now in row 2, the last one, so there is no following row and carl has to become
        // current.
        select(w, 2);
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(w, "Cmd_Del"));
        QCOMPARE(gridLines(grid(w)),
            QStringList({ QStringLiteral("Admin||"), QStringLiteral("carl|王五|Support *") }));

        // No row is selected here on purpose: this delete depends on carl having become current
        // after the previous one.
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(w, "Cmd_Del"));
        QCOMPARE(gridLines(grid(w)), QStringList({ QStringLiteral("Admin|| *") }));
        // Once carl is gone the selection falls back to Admin, and the table agrees with the grid.
        QCOMPARE(accounts(conn()), QStringList({ QStringLiteral("Admin|<null>") }));
    }

    // Answering No must leave the table alone and also keep carl as the current row.
    void answeringNoDeletesNothing()
    {
        FrmUserMan *w = openMan();
        select(w, 2);
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(w, "Cmd_Del"));
        QCOMPARE(accounts(conn()).size(), 3);
        QCOMPARE(gridLines(grid(w)).at(2), QStringLiteral("carl|王五|Support *"));
    }

    void accountDeletedElsewhereLeavesTheListSilently()
    {
        FrmUserMan *w = openMan();
        // Deleted after the window has read its list, so bob is still on screen and can be
        // selected.
        otherDesk(gui.db())->exec(
            QStringLiteral("DELETE FROM Users WHERE UserName = ?"), { QStringLiteral("bob") });
        select(w, 1);
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(w, "Cmd_Del"));
        // The confirmation is the only box. The account is gone, as the user wanted, so the row
        // disappears without an error and carl becomes current.
        QCOMPARE(MsgBox::recorded().size(), 1);
        QCOMPARE(gridLines(grid(w)),
            QStringList({ QStringLiteral("Admin||"), QStringLiteral("carl|王五|Support *") }));
    }

    // Another desk changed the account the user chose to delete: nothing is deleted, the
    // user is told what changed (a password never by its value) and the list shows the
    // account as it is now, so that a second delete removes it.
    void deleteOfAnAccountChangedMeanwhileKeepsIt_data()
    {
        // Each row changes one column of bob. `told` is the line describing the change, and `line`
        // is what the grid shows afterwards; for the password it is unchanged, since the grid has
        // no password column.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("line");
        QTest::newRow("employee") << QStringLiteral("EmpId") << QVariant(id(12))
                                  << QStringLiteral("对应员工：其他用户改为“李四”，您的是“张三”")
                                  << QStringLiteral("bob|李四|Sales *");
        QTest::newRow("password") << QStringLiteral("UserPwd")
                                  << QVariant(HashPassword(QStringLiteral("new")))
                                  << QStringLiteral(
                                         "密码：其他用户改为（已更改），您的是（已更改）")
                                  << QStringLiteral("bob|张三|Sales *");
    }
    void deleteOfAnAccountChangedMeanwhileKeepsIt()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, told);
        QFETCH(QString, line);
        FrmUserMan *w = openMan();
        // bob is selected and loaded with his old values before the other connection changes him,
        // so the delete starts from outdated data.
        select(w, 1);
        // The column name is put into the text because a placeholder can stand for a value but not
        // for a column. The value itself is bound.
        otherDesk(gui.db())->exec(
            QStringLiteral("UPDATE Users SET %1 = ? WHERE UserName = 'bob'").arg(column),
            { value });
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(w, "Cmd_Del"));
        // The confirmation comes first and the warning second: the change is noticed after the
        // user has said yes.
        QCOMPARE(MsgBox::recorded().size(), 2);
        QCOMPARE(MsgBox::recorded().at(1).kind, MsgBox::Kind::Warning);
        const QString text = MsgBox::recordedTexts().at(1);
        // Compares the first two lines of the message, the heading and the first change; anything
        // after them is left unchecked.
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 1),
            QStringLiteral("该记录已被其他用户修改，没有删除。\n") + told);
        for (const QString &hash :
            { HashPassword(QStringLiteral("b")), HashPassword(QStringLiteral("new")) })
            QVERIFY2(!text.contains(hash), qPrintable(text));
        QCOMPARE(accounts(conn()).size(), 3);
        QCOMPARE(gridLines(grid(w)).at(1), line);

        // bob is still current and the list now holds his new values, so the same click succeeds
        // without selecting again.
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(w, "Cmd_Del"));
        // One more box, the new confirmation. A second warning would mean that the earlier change
        // was still treated as a conflict.
        QCOMPARE(MsgBox::recorded().size(), 3);
        QCOMPARE(accounts(conn()),
            QStringList({ QStringLiteral("Admin|<null>"), QStringLiteral("carl|") + id(13) }));
    }

    // "刷 新" and F5 read the accounts again: another desk's new account and change show, and
    // the selected account stays selected.
    void refreshShowsWhatOtherDesksSaved_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F5") << true;
        QTest::newRow("button") << false;
    }
    // Makes two changes from another connection while carl is selected, checks that the window
    // stays as it was, then refreshes by key or by button.
    void refreshShowsWhatOtherDesksSaved()
    {
        QFETCH(bool, byKey);
        FrmUserMan *w = openMan();
        QCOMPARE(TESS_CONTROL(QPushButton, w, "Cmd_Refresh")->text(), QStringLiteral("刷 新"));
        select(w, 2);
        const auto other = otherDesk(gui.db());
        other->exec(
            QStringLiteral("UPDATE Users SET EmpId = ? WHERE UserName = 'carl'"), { id(12) });
        tess::test::Seed(*other).user(QStringLiteral("alice"), QVariant(), id(14));
        // Nothing updates by itself: before the refresh the old employee is still shown.
        QCOMPARE(gridLines(grid(w)).at(2), QStringLiteral("carl|王五|Support *"));
        QVERIFY(tess::test::refreshWindow(w, grid(w), byKey));
        // alice is sorted in ahead of bob, which moves carl from row 2 to row 3. The star moves
        // with him, so the selection follows the account and not the row number.
        QCOMPARE(gridLines(grid(w)),
            QStringList({ QStringLiteral("Admin||"), QStringLiteral("alice|赵六|Sales"),
                QStringLiteral("bob|张三|Sales"), QStringLiteral("carl|李四|Sales *") }));
        QVERIFY(MsgBox::recorded().isEmpty());
    }

    void backAndEscClose_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("back") << false;
        QTest::newRow("esc") << true;
    }
    void backAndEscClose()
    {
        QFETCH(bool, esc);
        FrmUserMan *w = openMan();
        // Waits for the window to become active, since key handling depends on the active window.
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (esc)
            QTest::keyClick(grid(w), Qt::Key_Escape);
        else
            QVERIFY(TESS_CLICK(w, "Cmd_Back"));
        QVERIFY(!w->isVisible());
        // Closing must also close the row set, not just hide the window.
        QVERIFY(!w->rsUser()->isOpen());
    }

    // From the main window: "用户管理" for "Admin" in any letter case, as a window of its own,
    // opened once; "修改密码" for everyone.
    void mainWindowOpensTheAccountWindows()
    {
        // The odd spelling of the session's user shows that the right to manage accounts ignores
        // letter case.
        auto *main = gui.show(
            new FrmMain(gui.session(QStringLiteral("aDMIN")), gui.settings(), programWindows()));
        QAction *manage = main->findChild<QAction *>(QStringLiteral("mnu_4_1"));
        QAction *password = main->findChild<QAction *>(QStringLiteral("mnu_4_2"));
        QVERIFY(manage && manage->isEnabled());
        QVERIFY(password && password->isEnabled());
        manage->trigger();
        auto *w = gui.shownWindow<FrmUserMan>();
        QVERIFY(w);
        // Without a parent it is an independent window, not one kept in front of the main window.
        QVERIFY(w->isWindow() && !w->parentWidget());
        QCOMPARE(gridLines(grid(w)).size(), 3);
        // A second trigger must bring back the window already there instead of creating another.
        manage->trigger();
        int shown = 0;
        // The list of top-level widgets includes hidden ones, so the visibility check keeps those
        // out of the count.
        for (QWidget *t : QApplication::topLevelWidgets())
            shown += qobject_cast<FrmUserMan *>(t) && t->isVisible();
        QCOMPARE(shown, 1);

        QString opened;
        // The password window is modal, so what it shows is read in a handler queued before the
        // trigger. It must show the session's user exactly as spelled there.
        Modal::queueHandler([&](QDialog *d) {
            opened = QString::fromLatin1(d->metaObject()->className());
            QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("txtUserName"))->text(),
                QStringLiteral("aDMIN"));
        });
        password->trigger();
        // The class name reported by Qt includes the namespace.
        QCOMPARE(opened, QStringLiteral("tess::FrmPwdEdit"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        w->close();
    }

    // A session for bob is refused with a message, and no manager window opens.
    void otherUsersMayNotManageAccounts()
    {
        auto *main = gui.show(
            new FrmMain(gui.session(QStringLiteral("bob")), gui.settings(), programWindows()));
        // Triggering a disabled action does nothing in Qt, so the message also shows that the menu
        // item stays enabled for bob and that the refusal happens when it is used.
        main->findChild<QAction *>(QStringLiteral("mnu_4_1"))->trigger();
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ QStringLiteral("您无权执行该项操作") }));
        QVERIFY(!gui.shownWindow<FrmUserMan>());
    }
};

// Supplies main() with the application object that the windows need; the moc include must stay
// below the class.
QTEST_MAIN(TestUserMan)
#include "tst_userman.moc"
