/*
 * Drives the account editor through the account manager's window, the way a user would, and checks
 * what ends up in the database, the grid, the row set and the recorded message boxes. A test opens
 * the manager, presses its add or modify button through a helper, and works inside the modal
 * editor from a queued callback. Answers to message boxes and employee picks are queued as well,
 * and they have to be in the queue before the click that needs them, since that click does not
 * return until the nested dialog is finished. Database changes by a second user go through a
 * separate connection while the editor is open.
 */
#include "UserFixture.h"

#include "core/Const.h"
#include "core/Passwords.h"
#include "data/DbConn.h"
#include "data/RowSet.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "users/FrmUserEdit.h"
#include "users/FrmUserMan.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace tess;
using namespace usertest;

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name without that ending, so the two must be renamed together.
class TestUserEdit : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;

    // The shared connection, used here for seeding and for checking results. Changes meant to come
    // from another user go through otherDesk instead.
    DbConn &conn() { return DbConn::shared(); }

    FrmUserMan *openMan() { return gui.show(new FrmUserMan(gui.session())); }
    static QTableView *grid(FrmUserMan *w) { return TESS_CONTROL(QTableView, w, "DataGrid1"); }

    // Opens the editor from the manager's button (on `row` for a modify) and runs `inside`
    // in it; returns whether the editor was still open when `inside` was done, and closes it.
    bool runEditor(
        FrmUserMan *w, const char *button, int row, const std::function<void(QDialog *)> &inside)
    {
        // Adding needs no current row, so those tests pass -1 and leave the grid's selection as it
        // was.
        if (row >= 0)
            grid(w)->selectRow(row);
        // Filled in by the handler during the click below. Both this variable and `inside` are
        // captured by reference, which holds because the handler runs before this function
        // returns.
        bool open = false;
        Modal::queueHandler([&](QDialog *d) {
            inside(d);
            // A failed check in `inside` returns from that callback alone, so control still
            // arrives here and the editor is cancelled instead of staying open and blocking the
            // click.
            open = d->isVisible();
            if (open)
                TESS_CLICK(d, "Cmd_Cancel");
        });
        // Opening the editor is modal: the click comes back after the handler has run and the
        // editor has closed. The handler must therefore be queued first.
        TESS_CLICK(w, button);
        return open;
    }

    // Finds one of the editor's text boxes by object name; the names used in the tests must match
    // those set in the dialog.
    static QLineEdit *box(QDialog *d, const char *name) { return TESS_CONTROL(QLineEdit, d, name); }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    // Qt Test calls this before each test function and again before each data row. The fixed row
    // numbers and account counts below depend on starting from the seeded accounts: Admin in row
    // 0, bob in row 1, carl in row 2.
    void init()
    {
        gui.init();
        seedAccounts(conn());
    }
    void cleanup() { gui.cleanup(); }

    // Opens bob for modification and checks the fixed look of the dialog first, then the loaded
    // values, then the keys. The keys come last because Esc closes the dialog.
    void dialogShowsItsControls()
    {
        FrmUserMan *w = openMan();
        runEditor(w, "Cmd_Modi", 1, [](QDialog *d) {
            // The global edit flag tells the two uses of the dialog apart: 1 here for a modify, 0
            // in the add tests.
            QCOMPARE(Const::EditFlag, qint16(1));
            QCOMPARE(d->windowTitle(), QStringLiteral("编辑用户信息"));
            // Equal minimum and maximum sizes mean the dialog cannot be resized.
            QCOMPARE(d->minimumSize(), d->maximumSize());
            QStringList labels;
            for (const char *l : { "Label1", "Label2", "Label3", "Label4" })
                labels << TESS_CONTROL(QLabel, d, l)->text();
            QCOMPARE(labels,
                QStringList({ QStringLiteral("用户名"), QStringLiteral("密    码"),
                    QStringLiteral("使用人"), QStringLiteral("部门名称") }));
            QCOMPARE(textLimit(box(d, "txtUserName")), 20);
            QCOMPARE(textLimit(box(d, "txtPassword")), 20);
            QCOMPARE(textLimit(box(d, "txtName")), 15);
            QCOMPARE(textLimit(box(d, "txtDepName")), 15);
            QCOMPARE(box(d, "txtPassword")->echoMode(), QLineEdit::Password);
            // Employee and department are read-only because they are filled from the picker;
            // typing there could name a person without a matching employee id.
            QVERIFY(box(d, "txtName")->isReadOnly());
            QVERIFY(box(d, "txtDepName")->isReadOnly());
            // A default button would be pressed by Enter in a text box, which the key test further
            // down rules out.
            QVERIFY(!TESS_CONTROL(QPushButton, d, "Cmd_Ok")->isDefault());
            QCOMPARE(TESS_CONTROL(QPushButton, d, "Cmd_Name")->text(), QStringLiteral("..."));
            // The current row's values; the stored password is not shown.
            QCOMPARE(box(d, "txtUserName")->text(), QStringLiteral("bob"));
            QVERIFY(box(d, "txtUserName")->isEnabled());
            QCOMPARE(box(d, "txtPassword")->text(), QString());
            QCOMPARE(box(d, "txtName")->text(), QStringLiteral("张三"));
            QCOMPARE(box(d, "txtDepName")->text(), QStringLiteral("Sales"));
            // Enter in a box does not save; Esc cancels.
            box(d, "txtUserName")->setFocus();
            QTest::keyClick(box(d, "txtUserName"), Qt::Key_Return);
            QVERIFY(d->isVisible());
            QTest::keyClick(box(d, "txtUserName"), Qt::Key_Escape);
            // The editor is already closed here, so the helper sees it as not visible and does not
            // click cancel.
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    // Rows for adding an account. A filled message means the save is refused with that text; an
    // empty one means the account is stored. The first row breaks two rules at once, no name and
    // no employee, and expects the complaint about the name, which fixes the order of the checks.
    void checksStopAtTheFirstRefusal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("badge"); // chosen in the picker; empty: none
        QTest::addColumn<QString>("message");
        QTest::newRow("empty, no employee") << ""
                                            << ""
                                            << "请输入用户名";
        // A name made of blanks counts as empty, even though a valid employee was chosen.
        QTest::newRow("blanks, with employee") << "   "
                                               << "002"
                                               << "请输入用户名";
        QTest::newRow("no employee") << "eve"
                                     << ""
                                     << "请选择员工";
        // The seeded account is bob, so the comparison ignores letter case, while the message
        // repeats the name as it was typed.
        QTest::newRow("name taken") << "BOB"
                                    << "002"
                                    << "用户名 BOB 已经存在";
        // The leading blank is not trimmed, which makes this a different name from bob. It is the
        // one row here that saves.
        QTest::newRow("name taken, blanks kept") << " bob"
                                                 << "002"
                                                 << "";
        // Badge 001 belongs to 张三, whom bob's account already uses; an employee may have one
        // account at most.
        QTest::newRow("employee taken") << "eve"
                                        << "001"
                                        << "当前使用人已经具有用户名，请重新选择";
    }
    // Adds an account with the row's name and employee, then checks the message, the focus,
    // whether the dialog stayed open and the number of accounts.
    void checksStopAtTheFirstRefusal()
    {
        QFETCH(QString, name);
        QFETCH(QString, badge);
        QFETCH(QString, message);
        FrmUserMan *w = openMan();
        const bool open = runEditor(w, "Cmd_Add", -1, [&](QDialog *d) {
            QCOMPARE(Const::EditFlag, qint16(0));
            TESS_TYPE(d, "txtUserName", name);
            if (!badge.isEmpty()) {
                // The picker opens inside the next click, so its answer has to be waiting already.
                queuePick(id(1), badge);
                QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            }
            TESS_TYPE(d, "txtPassword", QStringLiteral("x"));
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
            // Refusals put the focus back in the name box, including the one about an employee
            // already in use. For a missing employee the focus is not checked.
            if (!message.isEmpty() && message != QStringLiteral("请选择员工"))
                QCOMPARE(d->focusWidget(), box(d, "txtUserName"));
            // The dialog keeps what was typed.
            if (d->isVisible())
                QCOMPARE(box(d, "txtPassword")->text(), QStringLiteral("x"));
        });
        QCOMPARE(open, !message.isEmpty());
        QCOMPARE(
            MsgBox::recordedTexts(), message.isEmpty() ? QStringList() : QStringList { message });
        // Three accounts are seeded, so a successful add gives 4 and a refused one leaves 3.
        QCOMPARE(accounts(conn()).size(), message.isEmpty() ? 4 : 3);
    }

    // Rows of accounts that are accepted, with awkward names and an empty password among them. The
    // SQL-like name is typed with 21 characters and stored without its final semicolon; the quotes
    // in it must arrive as plain data. Leading and trailing blanks are kept too.
    void addStoresAHashAndShowsTheAccountLast_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name"); // as stored
        QTest::addColumn<QString>("password");
        QTest::newRow("typed") << "aaron"
                               << "aaron" << QStringLiteral("s3cret");
        QTest::newRow("empty") << "aaron"
                               << "aaron" << QString();
        // 20 characters kept whole and exactly, the 21st cut by the box.
        QTest::newRow("sql, 20 characters") << "x'; DROP TABLE Users;"
                                            << "x'; DROP TABLE Users" << QStringLiteral("p");
        QTest::newRow("blanks and quotes") << " a \"b\" "
                                           << " a \"b\" " << QStringLiteral("p");
    }
    // Adds an account for 李四 and follows it from the dialog into the table, the grid and the
    // current record of the row set.
    void addStoresAHashAndShowsTheAccountLast()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, password);
        FrmUserMan *w = openMan();
        QVERIFY(!runEditor(w, "Cmd_Add", -1, [&](QDialog *d) {
            TESS_TYPE(d, "txtUserName", typed);
            TESS_TYPE(d, "txtPassword", password);
            queuePick(id(1), QStringLiteral("002"));
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            // One pick fills both read-only boxes, the employee's name and the department.
            QCOMPARE(box(d, "txtName")->text(), QStringLiteral("李四"));
            QCOMPARE(box(d, "txtDepName")->text(), QStringLiteral("Sales"));
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        }));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        // Account lines have the form name|employee id. The picked badge 002 is stored as the id
        // of that employee, not as the badge text.
        QVERIFY(accounts(conn()).contains(name + QStringLiteral("|") + id(12)));
        const QString stored = storedPwd(conn(), name).toString();
        QVERIFY(isPasswordHash(stored));
        QVERIFY(CheckPassword(stored, password).match);
        // A wrong password must fail as well, otherwise a check that accepts anything would pass
        // the line above.
        QVERIFY(!CheckPassword(stored, QStringLiteral("other")).match);
        // At the end of the list, not in name order, and current.
        QCOMPARE(gridLines(grid(w)),
            QStringList({ QStringLiteral("Admin||"), QStringLiteral("bob|张三|Sales"),
                QStringLiteral("carl|王五|Support"), name + QStringLiteral("|李四|Sales *") }));
        // The row set must hold the stored hash and employee id without being read again, because
        // a later edit or delete starts from the values held there.
        QCOMPARE(w->rsUser()->value(QStringLiteral("UserPwd")).toString(), stored);
        QCOMPARE(w->rsUser()->value(QStringLiteral("EmpId")).toString(), id(12));
    }

    // Modify: the password box left alone keeps the stored password; typed, it stores the
    // new one's hash; typed and then cleared, the hash of the empty text.
    void modifyStoresThePasswordOnlyWhenItsBoxWasEdited_data()
    {
        // An edited box can end up looking the same as an untouched one, so the rows separate the
        // two: "cleared" types n3w and then an empty text, and that sequence must replace the
        // password although the box is empty at the end.
        QTest::addColumn<QStringList>("typed"); // what is typed into the box, in turn
        QTest::addColumn<QString>("accepted"); // the password the account then has
        QTest::newRow("untouched") << QStringList() << QStringLiteral("b");
        QTest::newRow("new") << QStringList { QStringLiteral("n3w") } << QStringLiteral("n3w");
        QTest::newRow("cleared") << QStringList { QStringLiteral("n3w"), QString() } << QString();
    }
    // Renames bob in every row, so that there is something to save even when the password box is
    // left alone, then compares the stored hash with the one from before.
    void modifyStoresThePasswordOnlyWhenItsBoxWasEdited()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, accepted);
        const QString before = storedPwd(conn(), QStringLiteral("bob")).toString();
        FrmUserMan *w = openMan();
        QVERIFY(!runEditor(w, "Cmd_Modi", 1, [&](QDialog *d) {
            TESS_TYPE(d, "txtUserName", QStringLiteral("Bobby"));
            // Each entry replaces the text of the box; with an empty list the box is never
            // touched.
            for (const QString &t : typed)
                TESS_TYPE(d, "txtPassword", t);
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        }));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        // The account was saved as Bobby and is looked up as bobby, so the lookup also relies on
        // names matching without regard to case.
        const QString stored = storedPwd(conn(), QStringLiteral("bobby")).toString();
        QVERIFY(CheckPassword(stored, accepted).match);
        // Holds in both directions: the old hash is kept exactly when nothing was typed, and a
        // typed password must give a different one.
        QCOMPARE(stored == before, typed.isEmpty());
        QVERIFY(isPasswordHash(stored));
        QCOMPARE(gridLines(grid(w)).at(1), QStringLiteral("Bobby|张三|Sales *"));
        QCOMPARE(w->rsUser()->value(QStringLiteral("UserPwd")).toString(), stored);
    }

    // The uniqueness checks must not count the account being edited against itself. BOB for bob is
    // therefore accepted, while Carl collides with the seeded carl. Likewise 004 is a free
    // employee and 003 is the one carl has.
    void modifyChecksOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("badge"); // a new employee chosen; empty: the same
        QTest::addColumn<QString>("message");
        QTest::newRow("own name, other case") << "BOB"
                                              << ""
                                              << "";
        QTest::newRow("another's name") << "Carl"
                                        << ""
                                        << "用户名 Carl 已经存在";
        QTest::newRow("free employee") << "bob"
                                       << "004"
                                       << "";
        QTest::newRow("taken employee") << "bob"
                                        << "003"
                                        << "当前使用人已经具有用户名，请重新选择";
    }
    void modifyChecksOnlyWhatChanged()
    {
        QFETCH(QString, name);
        QFETCH(QString, badge);
        QFETCH(QString, message);
        FrmUserMan *w = openMan();
        const bool open = runEditor(w, "Cmd_Modi", 1, [&](QDialog *d) {
            TESS_TYPE(d, "txtUserName", name);
            if (!badge.isEmpty()) {
                // Badge 003 is picked under id(2) and 004 under id(1), since these employees sit
                // in different departments.
                queuePick(badge == QStringLiteral("003") ? id(2) : id(1), badge);
                QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            }
            // Puts the focus somewhere else first, so that finding it in the name box afterwards
            // shows that the refusal moved it there.
            box(d, "txtPassword")->setFocus();
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
            if (d->isVisible())
                QCOMPARE(d->focusWidget(), box(d, "txtUserName"));
        });
        QCOMPARE(open, !message.isEmpty());
        QCOMPARE(
            MsgBox::recordedTexts(), message.isEmpty() ? QStringList() : QStringList { message });
        const QString empId = badge == QStringLiteral("004") ? id(14) : id(11);
        // A successful save stores the name in the case that was typed, giving BOB with id(11) in
        // the first row. After a refusal the line must still be the seeded one.
        QCOMPARE(accounts(conn()).at(1),
            message.isEmpty() ? name + QLatin1Char('|') + empId
                              : QStringLiteral("bob|%1").arg(id(11)));
    }

    // The "Admin" account keeps its name; without an employee it cannot be saved until one
    // is chosen, since every saved account needs one.
    void adminKeepsItsNameAndNeedsAnEmployee()
    {
        FrmUserMan *w = openMan();
        // Two attempts in one dialog: the first OK is refused and leaves the editor open, the
        // second succeeds after 赵六 has been picked.
        QVERIFY(!runEditor(w, "Cmd_Modi", 0, [&](QDialog *d) {
            QVERIFY(!box(d, "txtUserName")->isEnabled());
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
            QCOMPARE(MsgBox::recordedTexts(), QStringList({ QStringLiteral("请选择员工") }));
            queuePick(id(1), QStringLiteral("004"));
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        }));
        QCOMPARE(accounts(conn()).at(0), QStringLiteral("Admin|%1").arg(id(14)));
        // The password box was not touched, so the seeded password must still be accepted after
        // the save.
        QVERIFY(CheckPassword(
            storedPwd(conn(), QStringLiteral("Admin")).toString(), QStringLiteral("123456"))
                    .match);
        QCOMPARE(gridLines(grid(w)).at(0), QStringLiteral("Admin|赵六|Sales *"));
    }

    // A picker closed without a choice must leave the employee as it was, both in the boxes and in
    // the id that OK writes.
    void cancelledPickerKeepsTheChoice()
    {
        FrmUserMan *w = openMan();
        QVERIFY(!runEditor(w, "Cmd_Modi", 1, [&](QDialog *d) {
            // A null badge stands for cancelling the picker.
            queuePick(id(1), QString());
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            QCOMPARE(box(d, "txtName")->text(), QStringLiteral("张三"));
            QCOMPARE(box(d, "txtDepName")->text(), QStringLiteral("Sales"));
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        }));
        QCOMPARE(accounts(conn()).at(1), QStringLiteral("bob|%1").arg(id(11)));
        // Two modal dialogs were recorded, the editor and the picker, which shows that the picker
        // really opened.
        QCOMPARE(Modal::recorded().size(), 2);
    }

    // Edits the name and the password, then cancels. The table, the grid line and the current row
    // must all be as before.
    void cancelWritesNothing()
    {
        FrmUserMan *w = openMan();
        const QStringList before = accounts(conn());
        QVERIFY(!runEditor(w, "Cmd_Modi", 1, [&](QDialog *d) {
            TESS_TYPE(d, "txtUserName", QStringLiteral("zzz"));
            TESS_TYPE(d, "txtPassword", QStringLiteral("x"));
            QVERIFY(TESS_CLICK(d, "Cmd_Cancel"));
        }));
        QCOMPARE(accounts(conn()), before);
        QCOMPARE(gridLines(grid(w)).at(1), QStringLiteral("bob|张三|Sales *"));
    }

    // Another desk gives bob to 李四 with a new password while the editor is open; this user
    // types a password too. OK writes nothing and asks, showing no password or digest; Yes
    // shows the other desk's employee, drops the typed password (theirs stands), and the next
    // OK saves. No closes the editor and writes nothing.
    void changedByAnotherDeskAsksBeforeWriting_data()
    {
        // The two rows are the two answers to the question. In both, the other user's employee and
        // password end up in the table; with Yes the new name typed after the reload is saved on
        // top of them.
        QTest::addColumn<bool>("reload");
        QTest::newRow("yes: reload") << true;
        QTest::newRow("no: cancel") << false;
    }
    void changedByAnotherDeskAsksBeforeWriting()
    {
        QFETCH(bool, reload);
        FrmUserMan *w = openMan();
        const QString theirHash = HashPassword(QStringLiteral("theirs"));
        // The question appears during the OK click inside the editor, so its answer is queued
        // before the editor opens.
        MsgBox::queueAnswer(reload);
        const bool open = runEditor(w, "Cmd_Modi", 1, [&](QDialog *d) {
            // This runs inside the handler, after the editor has loaded bob's values and before
            // OK, which is what creates the conflict.
            otherDesk(gui.db())->exec(
                QStringLiteral("UPDATE Users SET EmpId = ?, UserPwd = ? WHERE UserName = 'bob'"),
                { id(12), theirHash });
            TESS_TYPE(d, "txtPassword", QStringLiteral("mine"));
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
            QCOMPARE(MsgBox::recorded().size(), 1);
            QCOMPARE(MsgBox::recorded().first().kind, MsgBox::Kind::Question);
            const QString question = MsgBox::recordedTexts().first();
            QVERIFY2(question.startsWith(
                         QStringLiteral("该记录已被其他用户修改，您的修改还没有保存。\n"))
                    && question.contains(
                        QStringLiteral("对应员工：其他用户改为“李四”，您的是“张三”")),
                qPrintable(question));
            // Searching for the first 12 characters of the hash catches a shortened digest as well
            // as a full one.
            QVERIFY2(
                !question.contains(theirHash.left(12)) && !question.contains(QLatin1String("mine")),
                qPrintable(question));
            if (!reload) {
                QVERIFY(!d->isVisible());
                // Leaves the callback, not the test; the checks after the editor still run for
                // this row.
                return;
            }
            QVERIFY(d->isVisible());
            QCOMPARE(box(d, "txtUserName")->text(), QStringLiteral("bob"));
            QCOMPARE(box(d, "txtName")->text(), QStringLiteral("李四"));
            QCOMPARE(box(d, "txtDepName")->text(), QStringLiteral("Sales"));
            QCOMPARE(box(d, "txtPassword")->text(), QString());
            // After the reload the name is the only edit. The dropped password counts as
            // untouched, so this save must keep the other user's hash.
            TESS_TYPE(d, "txtUserName", QStringLiteral("bobby"));
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
            QVERIFY(!d->isVisible());
        });
        QVERIFY(!open);
        // Still one box after the second OK: the reload took over the other user's values, so the
        // same change is not reported twice.
        QCOMPARE(MsgBox::recorded().size(), 1);
        const QString name = reload ? QStringLiteral("bobby") : QStringLiteral("bob");
        QVERIFY(accounts(conn()).contains(name + QLatin1Char('|') + id(12)));
        QCOMPARE(storedPwd(conn(), name).toString(), theirHash);
    }

    // An account that another desk deleted or renamed while the editor was open: nothing is
    // written, the editor says so and stays open.
    void accountGoneMeanwhileIsReported_data()
    {
        // Both statements make the name bob disappear from the table, and the editor cannot tell a
        // deletion from a rename, so one message covers both.
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("deleted") << QStringLiteral("DELETE FROM Users WHERE UserName = 'bob'");
        QTest::newRow("renamed") << QStringLiteral(
            "UPDATE Users SET UserName = 'robert' WHERE UserName = 'bob'");
    }
    void accountGoneMeanwhileIsReported()
    {
        QFETCH(QString, elsewhere);
        FrmUserMan *w = openMan();
        const bool open = runEditor(w, "Cmd_Modi", 1, [&](QDialog *d) {
            otherDesk(gui.db())->exec(elsewhere);
            TESS_TYPE(d, "txtPassword", QStringLiteral("x"));
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        });
        QVERIFY(open);
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList(
                { QStringLiteral("用户 bob 已不存在（可能已被删除或改名），修改没有保存") }));
        // The text "robert" does not contain "bob", so this check suits the renamed row too. It
        // would also catch the account being inserted again.
        QVERIFY(!accounts(conn()).join(QLatin1Char(' ')).contains(QLatin1String("bob")));
        // The grid is not read again after the failed save, so the manager still shows the line it
        // loaded earlier.
        QCOMPARE(gridLines(grid(w)).at(1), QStringLiteral("bob|张三|Sales *"));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// its generated code must follow the class.
QTEST_MAIN(TestUserEdit)
#include "tst_useredit.moc"
