/*
 * Drives the login dialog through its own controls and checks what it leaves behind: the warnings
 * recorded by MsgBox, the exits recorded by AppExit, the rows in Users and ChangeLog, the
 * logged-in user and the main window. Before a test or data row runs, init() prepares the fixture,
 * installs the clock and adds two accounts; the test then changes the data it needs, opens the
 * dialog and usually goes through attempt(). That helper and the clock share the member now, so a
 * test decides how much time lies between two tries. Slots ending in _data supply the rows for the
 * test of the same name.
 */
#include "Windows.h"
#include "app/FrmLogin.h"
#include "app/FrmMain.h"
#include "app/SessionController.h"
#include "core/AppExit.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/LoginLookup.h"
#include "core/Const.h"
#include "core/Passwords.h"
#include "core/Settings.h"
#include "data/DbConn.h"
#include "data/LoginFailures.h"
#include "support/Gui.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStyleOptionFrame>
#include <QTest>

using namespace tess;
using tess::test::GuiCase;

namespace {

// These texts are compared with the recorded messages in full, so a change of wording in the
// dialog has to be made here too.
const QString kNotFound = QStringLiteral("用户名不存在");
const QString kWrongPwd = QStringLiteral("密码错误");
const QString kEmptyName = QStringLiteral("请输入用户名");
// Comes in addition to the message of the third counted failure, not in its place: three failures
// give four messages.
const QString kThird = QStringLiteral("您已经三次尝试进入本系统，均不成功，系统将关闭");

// One try at the dialog. An omitted member, as in { nobody, {} }, is an empty text, that is, a box
// left empty.
struct Attempt
{
    QString name;
    QString pwd;
};

} // namespace

// Makes the list known to the meta-type system, through which addColumn and QFETCH carry it. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Attempt>)

class TestLogin : public QObject
{
    Q_OBJECT

    GuiCase gui;

    // The connection the application itself uses, not one of the test's own: the session is
    // checked to hold this same object, and ending the program closes it.
    DbConn &conn() { return DbConn::shared(); }

    // Writes pwd exactly as given, so the caller chooses the stored form: a HashPassword() result,
    // plain text as in an older database, or NULL.
    void addUser(const QString &name, const QVariant &pwd, const QVariant &empId = {})
    {
        conn().exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd, EmpId) VALUES (?, ?, ?)"),
            { name, pwd, empId });
    }

    // Returns the variant rather than a string, so that a test can still tell a NULL password from
    // a text.
    QVariant storedPwd(const QString &name)
    {
        return conn().scalar(
            QStringLiteral("SELECT UserPwd FROM Users WHERE UserName = ?"), { name });
    }

    // The window is already shown on return. Tests of what the dialog shows at its start must
    // therefore set up the accounts and settings before this call.
    FrmLogin *openLogin() { return gui.show(new FrmLogin(gui.settings(), gui.controller())); }

    // The login's clock: a minute passes before each attempt unless a test holds it, so the
    // waits after failures are over (the tests of the waits move it themselves).
    QDateTime now = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    // Set to false by a test that measures the waits; init() sets it back, so the choice does not
    // reach the next test.
    bool clockRuns = true;

    // The clock moves first, so the whole try happens at the new time. Both boxes are filled on
    // each call because the dialog keeps their text after a failure. A failing QVERIFY in here
    // leaves only this helper; the calling test runs on to its own checks.
    void attempt(FrmLogin *login, const QString &name, const QString &pwd)
    {
        if (clockRuns)
            now = now.addSecs(60);
        TESS_TYPE(login, "txtUser", name);
        TESS_TYPE(login, "txtPwd", pwd);
        QVERIFY(TESS_CLICK(login, "Cmd_Ok"));
    }

    // Entries of failed logins and lifted locks, oldest first: "user|key|action|text".
    QStringList loginEntries()
    {
        // Sorting by ID gives the order of writing even where two entries bear the same time.
        QStringList out;
        QSqlQuery q = conn().run(QStringLiteral(
            "SELECT UserName, RecordKey, Action, NewValue FROM ChangeLog "
            "WHERE Action IN ('登录失败', '解除锁定') ORDER BY ID"));
        while (q.next())
            out << QStringList { q.value(0).toString(), q.value(1).toString(),
                       q.value(2).toString(), q.value(3).toString() }
                       .join(QLatin1Char('|'));
        return out;
    }

    // Takes the count from the database, unlike loginTries(), which belongs to one dialog: an
    // account's failures outlive the window, the dialog's tries do not.
    int failuresOf(const QString &name)
    {
        return LoginFailures::state(conn(), name).failures;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    // Runs before each test and before each data row, so rows do not see one another's failures or
    // accounts. The fixture has to be ready before the inserts below. The member now is not set
    // back: time only runs on from test to test.
    void init()
    {
        gui.init();
        clockRuns = true;
        // The lambda reads now at each call, so a test moves the time by assigning to the member
        // and need not install the clock again.
        Clock::setForTests([this] { return now; });
        conn().exec(QStringLiteral("INSERT INTO Employees (EmpId, EmpName) VALUES (?, ?)"),
            { QStringLiteral("00000000000000000001"), QStringLiteral("张三") });
        // The two accounts cover both stored forms: Admin's password is hashed and has no
        // employee, zhang's is plain text and belongs to the employee above.
        addUser(QStringLiteral("Admin"), HashPassword(QStringLiteral("123456")));
        addUser(
            QStringLiteral("zhang"), QStringLiteral("pw"), QStringLiteral("00000000000000000001"));
    }
    void cleanup() { gui.cleanup(); }

    void dialogShowsItsControls()
    {
        // A value other than the usual 123456 proves that the hint takes its text from the
        // settings. Admin's stored password is changed to match, since otherwise the hint would be
        // hidden.
        Settings(gui.dir()).setValue(Settings::InitialPassword, QStringLiteral("654321"));
        conn().exec(QStringLiteral("UPDATE Users SET UserPwd = ? WHERE UserName = 'Admin'"),
            { HashPassword(QStringLiteral("654321")) });
        FrmLogin *login = openLogin();
        QCOMPARE(login->windowTitle(), QStringLiteral("身份验证"));
        const Qt::WindowFlags flags = login->windowFlags();
        QVERIFY(!(flags
            & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                | Qt::WindowMaximizeButtonHint)));
        // The gap is an ideographic space, written as an escape because it is hard to tell from
        // ordinary spaces in the source.
        QCOMPARE(TESS_CONTROL(QLabel, login, "Label2")->text(), QStringLiteral("密\u3000码"));
        QCOMPARE(TESS_CONTROL(QLabel, login, "Label3")->text(),
            QStringLiteral("默认用户名:Admin，初始密码:654321"));
        QVERIFY(TESS_CONTROL(QLabel, login, "Label3")->isVisible());
        auto *user = TESS_CONTROL(QLineEdit, login, "txtUser");
        auto *pwd = TESS_CONTROL(QLineEdit, login, "txtPwd");
        QCOMPARE(user->toolTip(), QStringLiteral("输入用户名，不超过20个字符"));
        QCOMPARE(pwd->toolTip(), QStringLiteral("输入密码，不超过20个字符"));
        QCOMPARE(textLimit(user), 20);
        QCOMPARE(textLimit(pwd), 20);
        // The character that hides the password comes from the style and differs between
        // platforms. Asking the box's own style, with an option filled from the box, gives the one
        // it really draws.
        QStyleOptionFrame opt;
        opt.initFrom(pwd);
        QCOMPARE(pwd->echoMode(), QLineEdit::Password);
        QCOMPARE(
            pwd->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, pwd), int('*'));
        // The typed password cannot be copied or dragged out, nor offered a context menu.
        QCOMPARE(pwd->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!pwd->dragEnabled());
    }

    // The language box saves ui/language and shows the window in the language at once; the
    // windows made after it follow the installed language.
    void languageChoiceIsSavedAndShownAtOnce()
    {
        FrmLogin *login = openLogin();
        auto *box = TESS_CONTROL(QComboBox, login, "ComboLanguage");
        auto *caption = TESS_CONTROL(QLabel, login, "LblLanguage");
        QCOMPARE(box->currentData().toString(), QStringLiteral("zh_CN"));
        QCOMPARE(caption->text(), QStringLiteral("语言 / Language"));
        QCOMPARE(box->accessibleName(), caption->text());

        const int english = box->findData(QStringLiteral("en"));
        // findData() gives -1 for a missing entry, and setCurrentIndex(-1) would just clear the
        // selection, so the entry is checked first.
        QVERIFY(english >= 0);
        box->setCurrentIndex(english);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(),
        // so the test emits it to stand for the click.
        Q_EMIT box->activated(english);
        QCOMPARE(Settings(gui.dir()).language(), QStringLiteral("en"));
        QCOMPARE(Language::current(), QStringLiteral("en"));
        QCOMPARE(caption->text(), QStringLiteral("Language"));
        QCOMPARE(box->accessibleName(), QStringLiteral("Language"));
        // A default-constructed QLocale is the program's default locale, so this shows that the
        // choice reaches number and date formats as well as the texts.
        QCOMPARE(QLocale().language(), QLocale::English);
        // Fits its texts in the new language.
        QVERIFY(login->width() >= login->sizeHint().width());

        // Going back checks the other direction and also leaves the default locale, which is
        // shared by the whole process, Chinese for the tests that follow.
        const int chinese = box->findData(QStringLiteral("zh_CN"));
        box->setCurrentIndex(chinese);
        Q_EMIT box->activated(chinese);
        QCOMPARE(Settings(gui.dir()).language(), QStringLiteral("zh_CN"));
        QCOMPARE(caption->text(), QStringLiteral("语言 / Language"));
        QCOMPARE(TESS_CONTROL(QLabel, login, "Label2")->text(), QStringLiteral("密\u3000码"));
        QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
    }

    // The hint names the initial password only while Admin still has it (hashed, or the
    // plain value of an older database); once Admin's password has been changed, or there
    // is no Admin, it is not shown.
    void initialPasswordHintGoesOnceAdminsPasswordChanged_data()
    {
        QTest::addColumn<QVariant>("adminPwd"); // invalid: no Admin account
        QTest::addColumn<bool>("shown");
        QTest::newRow("initial, hashed") << QVariant(HashPassword(QStringLiteral("123456")))
                                         << true;
        QTest::newRow("initial, plain") << QVariant(QStringLiteral("123456")) << true;
        QTest::newRow("changed") << QVariant(HashPassword(QStringLiteral("n3w-pass"))) << false;
        // The initial password with one more character: a comparison of the beginning alone would
        // take 1234567 for 123456 and show the hint.
        QTest::newRow("changed, plain") << QVariant(QStringLiteral("1234567")) << false;
        QTest::newRow("no Admin") << QVariant() << false;
    }

    void initialPasswordHintGoesOnceAdminsPasswordChanged()
    {
        QFETCH(QVariant, adminPwd);
        QFETCH(bool, shown);
        // An invalid variant is not the same as a NULL one: it marks the row in which the account
        // is deleted instead of updated.
        if (adminPwd.isValid())
            conn().exec(QStringLiteral("UPDATE Users SET UserPwd = ? WHERE UserName = 'Admin'"),
                { adminPwd });
        else
            conn().exec(QStringLiteral("DELETE FROM Users WHERE UserName = 'Admin'"));
        FrmLogin *login = openLogin();
        auto *hint = TESS_CONTROL(QLabel, login, "Label3");
        // isVisible() is true only while the window around the label is shown too, so the check
        // needs the dialog open.
        QCOMPARE(hint->isVisible(), shown);
    }

    // After a failed login the account waits 1 s, 2 s, 4 s …: a try in the wait is refused
    // before its password is checked (the right one too) and counts as no attempt; once the
    // wait is over the right password logs in and the count starts afresh.
    void failureMakesTheAccountWait()
    {
        // With the clock held, the times below are exact. Counted from the first failure: refused
        // at 0.4 s, second failure at 1 s, refused at 2 s, logged in at 3 s.
        clockRuns = false;
        FrmLogin *login = openLogin();
        attempt(login, QStringLiteral("Admin"), QStringLiteral("x"));
        QCOMPARE(failuresOf(QStringLiteral("Admin")), 1);
        now = now.addMSecs(400);
        attempt(login, QStringLiteral("Admin"), QStringLiteral("123456"));
        // At 0.4 s there is 0.6 s left of the wait of 1 s; the message rounds it up to 1, so it
        // does not ask for a wait of 0 seconds.
        QCOMPARE(MsgBox::recordedTexts(),
            (QStringList { kWrongPwd, QStringLiteral("登录失败次数较多，请等 1 秒后再试") }));
        QCOMPARE(login->loginTries(), 1);
        QVERIFY(!gui.shownWindow<FrmMain>());

        now = now.addMSecs(600);
        // Exactly 1 s after the first failure the wait is over, so this try is checked and counts.
        // Typed in small letters, it still adds to the count of Admin, and the next wait is 2 s.
        attempt(login, QStringLiteral("admin"), QStringLiteral("y"));
        QCOMPARE(failuresOf(QStringLiteral("Admin")), 2);
        MsgBox::clearRecorded();
        now = now.addSecs(1);
        attempt(login, QStringLiteral("Admin"), QStringLiteral("123456"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("登录失败次数较多，请等 1 秒后再试") });
        // The second failure was at 1 s and its wait of 2 s ends at 3 s, which is now. The refusal
        // at 2 s did not lengthen it.
        now = now.addSecs(1);
        attempt(login, QStringLiteral("Admin"), QStringLiteral("123456"));
        // Still the one refusal recorded since the clearing, so the login itself brought no
        // message.
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        QVERIFY(gui.shownWindow<FrmMain>());
        QCOMPARE(failuresOf(QStringLiteral("Admin")), 0);
    }

    // Ten failures in a row, on any desks and starts, lock the account for 15 minutes: the
    // tenth says so; while it lasts even the right password is refused, as no attempt.
    void tenFailuresInARowLockTheAccount()
    {
        // The nine failures go straight into the log, at 100 to 92 s before now, as if made
        // elsewhere; through this dialog the third would have ended the program. The attempt below
        // moves the clock 60 s, so it comes 152 s after the ninth failure, and the wait then due
        // must be over by that time for it to count as the tenth.
        for (int n = 0; n < 9; ++n)
            LoginFailures::recordFailure(conn(),
                { QStringLiteral("Admin"), QStringLiteral("Admin"), kWrongPwd, QString(), QString() },
                now.addSecs(n - 100));
        FrmLogin *login = openLogin();
        attempt(login, QStringLiteral("Admin"), QStringLiteral("x"));
        // Taken after the attempt, which has moved the clock: the lock runs from the time of the
        // tenth failure.
        const QDateTime tenth = now;
        // The clock runs in UTC but the message names the user's local time, hence the conversion
        // before formatting.
        const QString until = tenth.addSecs(15 * 60).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
        attempt(login, QStringLiteral("Admin"), QStringLiteral("123456"));
        QCOMPARE(MsgBox::recordedTexts(),
            (QStringList { kWrongPwd, QStringLiteral("用户 Admin 已连续 10 次登录失败，已被锁定 15 分钟"),
                QStringLiteral("用户 Admin 连续 10 次登录失败，已被锁定，请在 %1 之后再试，"
                               "或请系统管理员在“用户管理”中解除锁定")
                    .arg(until) }));
        QCOMPARE(login->loginTries(), 1);
        QVERIFY(!gui.shownWindow<FrmMain>());

        // attempt() adds its own minute, so this login is made 16 minutes after the tenth failure,
        // not at the very end of the lock.
        now = tenth.addSecs(15 * 60);
        attempt(login, QStringLiteral("Admin"), QStringLiteral("123456"));
        QVERIFY(gui.shownWindow<FrmMain>());
    }

    // Each failed login is an entry: the name tried, the account, the reason and count, the
    // computer and the system user; a name that is no account too.
    void failedLoginsAreLogged()
    {
        FrmLogin *login = openLogin();
        attempt(login, QStringLiteral("nobody"), QStringLiteral("x"));
        attempt(login, QStringLiteral("ZHANG"), QStringLiteral("x"));
        const LoginPlace here = loginPlace();
        QVERIFY(!here.computer.isEmpty());
        QVERIFY(!here.systemUser.isEmpty());
        const QString where
            = QStringLiteral("；计算机：%1；操作系统用户：%2").arg(here.computer, here.systemUser);
        // The first field keeps the name as typed and the second the account as stored, so ZHANG
        // is logged under zhang. A name without an account stands in both fields and has no count
        // of failures.
        QCOMPARE(loginEntries(),
            (QStringList { QStringLiteral("nobody|nobody|登录失败|用户名不存在") + where,
                QStringLiteral("ZHANG|zhang|登录失败|密码错误（连续第 1 次）") + where }));
        // No attempt has moved the clock since the last entry, so its time must equal now to the
        // millisecond. This shows that entries are dated by Clock, in the UTC in which now is
        // kept.
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT MAX(ChangeTime) FROM ChangeLog"))
                     .toString(),
            now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    }

    // One row for each way of closing the dialog, since the password must go whether or not the
    // login succeeds.
    void passwordIsWipedWhenTheDialogCloses_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("logged in") << QStringLiteral("Cmd_Ok");
        QTest::newRow("cancelled") << QStringLiteral("Cmd_Cancel");
    }

    void passwordIsWipedWhenTheDialogCloses()
    {
        QFETCH(QString, button);
        FrmLogin *login = openLogin();
        // Kept after closing, so that what it still holds can be read.
        login->setAttribute(Qt::WA_DeleteOnClose, false);
        TESS_TYPE(login, "txtUser", QStringLiteral("Admin"));
        TESS_TYPE(login, "txtPwd", QStringLiteral("123456"));
        // The button varies by row, so the boxes are filled here and attempt(), which presses
        // Cmd_Ok, is not used. Admin has no failures yet, so no wait has to be passed.
        QVERIFY(TESS_CLICK(login, button.toUtf8().constData()));
        QVERIFY(!login->isVisible());
        auto *pwd = TESS_CONTROL(QLineEdit, login, "txtPwd");
        QCOMPARE(pwd->text(), QString());
        // An empty box is not enough: with undo history left, the password could be brought back
        // by undoing the deletion.
        QVERIFY(!pwd->isUndoAvailable());
        if (button == QLatin1String("Cmd_Ok"))
            QVERIFY(gui.shownWindow<FrmMain>());
        // With deletion on closing switched off above, the test owns the dialog and has to free
        // it.
        delete login;
    }

    // An attempt gives one message unless it logs in, and the third counted failure gives kThird
    // as well, so a row that ends the program has one message more than attempts.
    void threeCountedFailuresEndTheProgram_data()
    {
        QTest::addColumn<QList<Attempt>>("attempts");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("logsIn");

        const QString admin = QStringLiteral("Admin");
        const QString good = QStringLiteral("123456");
        const QString nobody = QStringLiteral("nobody");
        // Five tries, more than the three that would end the program, and one of them with Admin's
        // right password: without a name nothing is looked up or counted.
        QTest::newRow("empty name never counts")
            << QList<Attempt> { { {}, {} }, { {}, good }, { {}, {} }, { {}, {} }, { {}, {} } }
            << QStringList { kEmptyName, kEmptyName, kEmptyName, kEmptyName, kEmptyName } << false
            << false;
        // An unknown name and a wrong password add to the same count, although the two tries of
        // nobody and the one of Admin concern different names.
        QTest::newRow("not found, wrong password, not found")
            << QList<Attempt> { { nobody, {} }, { admin, QStringLiteral("x") }, { nobody, good } }
            << QStringList { kNotFound, kWrongPwd, kNotFound, kThird } << true << false;
        // The last password is the right one followed by a space, so the row fails if the dialog
        // trims what was typed.
        QTest::newRow("three wrong passwords")
            << QList<Attempt> { { admin, {} }, { admin, QStringLiteral("1234567") },
                   { admin, QStringLiteral("123456 ") } }
            << QStringList { kWrongPwd, kWrongPwd, kWrongPwd, kThird } << true << false;
        // An empty name neither counts nor starts the count afresh: the tries count 1, 1, 2, 2, 3,
        // and the fifth ends the program.
        QTest::newRow("empty names between failures")
            << QList<Attempt> { { nobody, {} }, { {}, {} }, { nobody, {} }, { {}, {} },
                   { nobody, {} } }
            << QStringList { kNotFound, kEmptyName, kNotFound, kEmptyName, kNotFound, kThird }
            << true << false;
        QTest::newRow("two failures, then success")
            << QList<Attempt> { { nobody, {} }, { admin, QStringLiteral("x") }, { admin, good } }
            << QStringList { kNotFound, kWrongPwd } << false << true;
        // Two spaces are not an empty name: the message is that of an unknown user, which means
        // the name was not trimmed before the test for emptiness.
        QTest::newRow("blank-only name is looked up")
            << QList<Attempt> { { QStringLiteral("  "), good } } << QStringList { kNotFound }
            << false << false;
    }

    void threeCountedFailuresEndTheProgram()
    {
        QFETCH(QList<Attempt>, attempts);
        QFETCH(QStringList, messages);
        QFETCH(bool, ends);
        QFETCH(bool, logsIn);
        FrmLogin *login = openLogin();
        // The tries are 60 s apart while the waits after a first and second failure are 1 s and 2
        // s, so no try is refused for coming too early and all of them reach the dialog's own
        // count.
        for (const Attempt &a : attempts)
            attempt(login, a.name, a.pwd);

        QCOMPARE(MsgBox::recordedTexts(), messages);
        for (const MsgBox::Shown &s : MsgBox::recorded())
            QCOMPARE(s.kind, MsgBox::Kind::Warning);
        // The exit is recorded instead of ending the process, which lets the test look at the
        // state afterwards: the connection closed and the dialog gone.
        QCOMPARE(AppExit::recorded().size(), ends ? 1 : 0);
        QCOMPARE(conn().isOpen(), !ends);
        // The dialog stays open only when the attempts have neither ended the program nor logged
        // in.
        QCOMPARE(login->isVisible(), !ends && !logsIn);
        QCOMPARE(bool(gui.shownWindow<FrmMain>()), logsIn);
        QCOMPARE(Const::CurUserName, logsIn ? QStringLiteral("Admin") : QString());
    }

    void failureMovesTheFocusToTheBoxAtFault()
    {
        FrmLogin *login = openLogin();
        attempt(login, QStringLiteral("Admin"), QStringLiteral("x"));
        // focusWidget() names the box that has the focus within the window, so the check does not
        // depend on the window being the active one on the desktop.
        QCOMPARE(login->focusWidget(), TESS_CONTROL(QWidget, login, "txtPwd"));
        // The boxes keep their text for the next try.
        QCOMPARE(TESS_CONTROL(QLineEdit, login, "txtUser")->text(), QStringLiteral("Admin"));
        attempt(login, QStringLiteral("nobody"), QStringLiteral("x"));
        QCOMPARE(login->focusWidget(), TESS_CONTROL(QWidget, login, "txtUser"));
        QCOMPARE(login->loginTries(), 2);
    }

    // Both names are typed in another letter case than stored. The status text uses the employee's
    // name where there is one and otherwise the account name as stored: typing admin shows Admin.
    void successFillsTheLoggedInUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("empId");
        QTest::addColumn<QString>("empName");
        QTest::addColumn<QString>("statusUser");
        QTest::newRow("stored Admin, typed admin")
            << QStringLiteral("admin") << QStringLiteral("123456") << QString() << QString()
            << QStringLiteral("登录用户：Admin");
        QTest::newRow("account with an employee")
            << QStringLiteral("ZHANG") << QStringLiteral("pw")
            << QStringLiteral("00000000000000000001") << QStringLiteral("张三")
            << QStringLiteral("登录用户：张三");
    }

    void successFillsTheLoggedInUser()
    {
        QFETCH(QString, name);
        QFETCH(QString, pwd);
        QFETCH(QString, empId);
        QFETCH(QString, empName);
        QFETCH(QString, statusUser);
        FrmLogin *login = openLogin();
        attempt(login, name, pwd);
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        // The name as typed, not as stored.
        QCOMPARE(Const::CurUserName, name);
        QCOMPARE(Const::CurEmpId, empId);
        QCOMPARE(Const::CurEmpName, empName);
        QVERIFY(!login->isVisible());
        FrmMain *main = gui.shownWindow<FrmMain>();
        QVERIFY(main);
        // The main window's session, which every window it opens receives, and the change
        // log's user on the connection.
        QCOMPARE(main->session().userName(), name);
        QCOMPARE(main->session().empId(), empId);
        QCOMPARE(main->session().empName(), empName);
        // Compares addresses: the session must refer to the shared connection itself, not to
        // another one to the same database.
        QCOMPARE(&main->session().db(), &conn());
        QCOMPARE(conn().actingUser(), name);
        QVERIFY(main->isMaximized());
        QCOMPARE(TESS_CONTROL(QLabel, main, "user")->text(), statusUser);
        // The main window is the only one left, so neither the login nor a message box is still
        // open.
        QCOMPARE(test::visibleTopLevels(), 1);
        QVERIFY(conn().isOpen());
    }

    void legacyPasswordIsHashedAtFirstLogin_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("plain text")
            << QVariant(QStringLiteral("Secret")) << QStringLiteral("Secret");
        // A null variant of type QString is valid but null, which makes it a NULL in the database,
        // while an empty password box must still be accepted for it.
        QTest::newRow("NULL") << QVariant(QMetaType(QMetaType::QString)) << QString();
        QTest::newRow("empty") << QVariant(QString(QLatin1String(""))) << QString();
    }

    // The stored value is not yet a hash, and it is the successful login that replaces it. The
    // checks afterwards read the row again, so they see what was written, not what the dialog
    // holds.
    void legacyPasswordIsHashedAtFirstLogin()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        addUser(QStringLiteral("old"), stored);
        FrmLogin *login = openLogin();
        attempt(login, QStringLiteral("old"), typed);
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QCOMPARE(Const::CurUserName, QStringLiteral("old"));
        QVERIFY(gui.shownWindow<FrmMain>());

        // Here now is the password as stored after the login; within this test it hides the clock
        // of the same name.
        const QString now = storedPwd(QStringLiteral("old")).toString();
        QVERIFY2(isPasswordHash(now), qPrintable(now));
        QVERIFY(CheckPassword(now, typed).match);
        // One character more must fail, which shows that the new hash was made from exactly the
        // text typed.
        QVERIFY(!CheckPassword(now, typed + QLatin1Char('x')).match);
    }

    void legacyPasswordRespectsLetterCase()
    {
        addUser(QStringLiteral("old"), QStringLiteral("secret"));
        FrmLogin *login = openLogin();
        attempt(login, QStringLiteral("old"), QStringLiteral("SECRET"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { kWrongPwd });
        // Only a successful login replaces a plain password by its hash; after a failure the row
        // stays as it was.
        QCOMPARE(storedPwd(QStringLiteral("old")).toString(), QStringLiteral("secret"));
        // NULL stored accepts nothing but the empty text.
        addUser(QStringLiteral("nul"), QVariant(QMetaType(QMetaType::QString)));
        // The account was added with the dialog already open and is still found, so the look-up
        // reads the database at each try. The single space must not be trimmed to the empty text
        // that NULL accepts.
        attempt(login, QStringLiteral("nul"), QStringLiteral(" "));
        QCOMPARE(MsgBox::recordedTexts(), (QStringList { kWrongPwd, kWrongPwd }));
        QVERIFY(storedPwd(QStringLiteral("nul")).isNull());
    }

    void namesAndPasswordsArePlainData_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedPwd");
        QTest::addColumn<QString>("message"); // empty: logs in

        QTest::newRow("quote in name")
            << QStringLiteral("O'Brien") << QStringLiteral("p'w") << QString();
        QTest::newRow("LIKE wildcards in name")
            << QStringLiteral("a%b_c") << QStringLiteral("%") << QString();
        // As a LIKE pattern a% would match the stored a%b_c, and % is that account's right
        // password, so only an exact comparison of names can refuse this login. In the next row
        // a_b_c would match in the same way, its first underscore standing for the percent sign.
        QTest::newRow("wildcards do not match others")
            << QStringLiteral("a%") << QStringLiteral("%") << kNotFound;
        QTest::newRow("underscore matches only itself")
            << QStringLiteral("a_b_c") << QStringLiteral("%") << kNotFound;
        QTest::newRow("always-true fragment")
            << QStringLiteral("' OR '1'='1") << QStringLiteral("' OR '1'='1") << kNotFound;
        // An account of just this name exists, so the login has to succeed with the whole text
        // taken as a name.
        QTest::newRow("statement in name")
            << QStringLiteral("x;DROP TABLE Users--") << QStringLiteral("; --") << QString();
        QTest::newRow("fragment as password")
            << QStringLiteral("Admin") << QStringLiteral("' OR '1'='1") << kWrongPwd;
    }

    // The three accounts are added for every row, so a name that should not match has its near
    // neighbour in the table.
    void namesAndPasswordsArePlainData()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, typedPwd);
        QFETCH(QString, message);
        addUser(QStringLiteral("O'Brien"), HashPassword(QStringLiteral("p'w")));
        addUser(QStringLiteral("a%b_c"), QStringLiteral("%"));
        addUser(QStringLiteral("x;DROP TABLE Users--"), QStringLiteral("; --"));

        FrmLogin *login = openLogin();
        attempt(login, typedName, typedPwd);
        QCOMPARE(
            MsgBox::recordedTexts(), message.isEmpty() ? QStringList() : QStringList { message });
        QCOMPARE(Const::CurUserName, message.isEmpty() ? typedName : QString());
        QCOMPARE(bool(gui.shownWindow<FrmMain>()), message.isEmpty());
        // Two accounts from init() and the three added here: nothing typed into the boxes has
        // removed the table or changed the number of its rows.
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 5);
    }

    // A look-up that fails says nothing about the name or the password, so its message must be
    // neither of those two and the try must not bring the user nearer to the end of the program.
    void failedLookUpIsReportedAndNotCounted()
    {
        FrmLogin *login = openLogin();
        // Closed only after the dialog is open, so that it is the look-up of the attempt that
        // fails and not the opening.
        conn().close();
        attempt(login, QStringLiteral("Admin"), QStringLiteral("123456"));
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Warning);
        const QString text = MsgBox::recordedTexts().at(0);
        QVERIFY(!text.isEmpty());
        QVERIFY(text != kNotFound && text != kWrongPwd);
        QCOMPARE(login->loginTries(), 0);
        QVERIFY(login->isVisible());
        QCOMPARE(AppExit::recorded().size(), 0);

        // With the connection back the same dialog logs in.
        gui.db().reopen();
        attempt(login, QStringLiteral("Admin"), QStringLiteral("123456"));
        QVERIFY(gui.shownWindow<FrmMain>());
    }

    void cancelEndsAtOnce_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("Esc") << true;
    }

    // The button and the Esc key must lead to the same end, even with a name already typed: no
    // question, one exit, the connection closed and no window left.
    void cancelEndsAtOnce()
    {
        QFETCH(bool, escape);
        FrmLogin *login = openLogin();
        TESS_TYPE(login, "txtUser", QStringLiteral("Admin"));
        if (escape)
            QTest::keyClick(login, Qt::Key_Escape);
        else
            QVERIFY(TESS_CLICK(login, "Cmd_Cancel"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QCOMPARE(AppExit::recorded().size(), 1);
        QVERIFY(!conn().isOpen());
        QCOMPARE(test::visibleTopLevels(), 0);
        QCOMPARE(Const::CurUserName, QString());
    }
};

// Supplies main() with the application object that widgets need, then runs the slots. The class is
// declared in a source file, so the moc output has to be included after it.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
