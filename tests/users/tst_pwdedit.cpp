/*
 * Drives the password dialog through its real controls and checks the recorded message, the state
 * of the dialog and the stored UserPwd value. A typical test opens the dialog for a user, fills
 * the three boxes, presses a button and reads the row back through the shared connection. Where
 * the row has to change under an open dialog, a second connection plays the other desk between
 * opening and OK. The last test carries a changed password on to the login window.
 */
#include "UserFixture.h"

#include "Windows.h"
#include "app/FrmLogin.h"
#include "app/FrmMain.h"
#include "app/SessionController.h"
#include "core/Clock.h"
#include "core/Const.h"
#include "core/Passwords.h"
#include "data/DbConn.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "users/FrmPwdEdit.h"
#include "widgets/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

using namespace tess;
using namespace usertest;

// Qt Test runs the private slots by name: init and cleanup surround each data row, and a slot
// ending in _data supplies the rows for the slot of the same name without that ending.
class TestPwdEdit : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;

    DbConn &conn() { return DbConn::shared(); }

    // The name need not belong to an account: the "no such user" row opens a dialog for "nobody"
    // and expects the refusal only at OK.
    FrmPwdEdit *open(const QString &user) { return gui.show(new FrmPwdEdit(gui.session(user))); }

    static void fill(FrmPwdEdit *d, const QString &old, const QString &new1, const QString &new2)
    {
        TESS_TYPE(d, "txtOldPwd", old);
        TESS_TYPE(d, "txtNewPwd1", new1);
        TESS_TYPE(d, "txtNewPwd2", new2);
    }

    static QLineEdit *box(QWidget *d, const char *name) { return TESS_CONTROL(QLineEdit, d, name); }

    // The masking character is chosen by the style, not stored in the line edit. The style is
    // asked with an option initialised from this very box, so an answer that depends on the widget
    // is the one the user would see.
    static QChar passwordCharacter(QLineEdit *box)
    {
        QStyleOptionFrame opt;
        opt.initFrom(box);
        return QChar(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, box));
    }

    QString stored(const QString &user) { return storedPwd(conn(), user).toString(); }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    // Seeding is repeated for each data row, so every row starts from the same passwords.
    // gui.init() goes first because seedAccounts writes through the shared connection.
    void init()
    {
        gui.init();
        seedAccounts(conn());
    }
    void cleanup() { gui.cleanup(); }

    void dialogShowsItsControls()
    {
        // Differs in case from the seeded "bob", so the name box shows whether the typed or the
        // stored spelling is used.
        FrmPwdEdit *d = open(QStringLiteral("BOB"));
        QCOMPARE(d->windowTitle(), QStringLiteral("修改密码"));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QStringList labels;
        for (const char *l : { "Label1", "Label2", "Label3", "Label4" })
            labels << TESS_CONTROL(QLabel, d, l)->text();
        QCOMPARE(labels,
            QStringList({ QStringLiteral("用户名"), QStringLiteral("原密码"),
                QStringLiteral("新密码"), QStringLiteral("确认密码") }));
        // The name as typed at login, fixed.
        QCOMPARE(box(d, "txtUserName")->text(), QStringLiteral("BOB"));
        QVERIFY(!box(d, "txtUserName")->isEnabled());
        for (const char *b : { "txtOldPwd", "txtNewPwd1", "txtNewPwd2" }) {
            QCOMPARE(box(d, b)->echoMode(), QLineEdit::Password);
            QCOMPARE(passwordCharacter(box(d, b)), QChar(u'*'));
        }
        // In a QDialog the default button is what Return in a line edit presses, which the key
        // click below relies on.
        QVERIFY(TESS_CONTROL(QPushButton, d, "Cmd_Ok")->isDefault());
        // Enter saves, Esc cancels.
        fill(d, QStringLiteral("x"), QString(), QString());
        // "x" is not bob's password, so the refusal proves that Return reached OK and leaves the
        // dialog open for the Escape check.
        QTest::keyClick(box(d, "txtOldPwd"), Qt::Key_Return);
        QCOMPARE(
            MsgBox::recordedTexts(), QStringList({ QStringLiteral("原密码错误，请重新输入") }));
        QTest::keyClick(box(d, "txtOldPwd"), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    }

    void refusalsKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // "B" differs from bob's password "b" only in case, so a comparison that ignores case
        // would fail this row.
        QTest::newRow("wrong old") << "bob"
                                   << "B"
                                   << "n"
                                   << "n"
                                   << "原密码错误，请重新输入"
                                   << "txtOldPwd";
        // The same case check for the plain-text password: "PW" must not pass for "pw".
        QTest::newRow("legacy, other case") << "carl"
                                            << "PW"
                                            << "n"
                                            << "n"
                                            << "原密码错误，请重新输入"
                                            << "txtOldPwd";
        // The old password is right here, so the check gets as far as comparing the new ones,
        // which differ only in case.
        QTest::newRow("new differ") << "bob"
                                    << "b"
                                    << "New"
                                    << "new"
                                    << "新密码和确认密码不相同，请重新确认"
                                    << "txtNewPwd2";
        // An empty focus column means that the focus is not checked for this row.
        QTest::newRow("no such user") << "nobody"
                                      << "b"
                                      << "n"
                                      << "n"
                                      << "用户名不存在"
                                      << "";
    }
    void refusalsKeepTheDialogOpen()
    {
        QFETCH(QString, user);
        QFETCH(QString, old);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Both accounts are read whichever user the row names, so a write to the wrong account
        // would show up as well.
        const QStringList before { stored(QStringLiteral("bob")), stored(QStringLiteral("carl")) };
        FrmPwdEdit *d = open(user);
        fill(d, old, new1, new2);
        // No row expects the focus here, so finding it in the expected box proves that the dialog
        // moved it. Without this step, typing into txtNewPwd2 last could already have left it
        // where "new differ" wants it.
        box(d, "txtNewPwd1")->setFocus();
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { message });
        QVERIFY(d->isVisible());
        if (!focus.isEmpty())
            QCOMPARE(d->focusWidget(), box(d, focus.toLatin1().constData()));
        // A refusal leaves the typed old password in place, unlike the reload in
        // passwordChangedMeanwhileAsks, which empties the box.
        QCOMPARE(box(d, "txtOldPwd")->text(), old);
        QCOMPARE(
            QStringList({ stored(QStringLiteral("bob")), stored(QStringLiteral("carl")) }), before);
    }

    void changeStoresTheHashOfTheNewPassword_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("now");
        QTest::newRow("hashed") << "bob"
                                << "b"
                                << "n3w pass";
        // Reusing the old password is accepted; the test then skips its check that the old one no
        // longer matches.
        QTest::newRow("same as old") << "bob"
                                     << "b"
                                     << "b";
        // An empty new password is accepted too, and what gets stored must still be a hash rather
        // than an empty string.
        QTest::newRow("empty") << "bob"
                               << "b"
                               << "";
        // carl starts with plain "pw", so this row also covers the move from a plain value to a
        // hash.
        QTest::newRow("legacy plain old") << "carl"
                                          << "pw"
                                          << "n3w";
        QTest::newRow("name in other case") << "BoB"
                                            << "b"
                                            << "n3w";
    }
    void changeStoresTheHashOfTheNewPassword()
    {
        QFETCH(QString, user);
        QFETCH(QString, old);
        QFETCH(QString, now);
        FrmPwdEdit *d = open(user);
        fill(d, old, now, now);
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        // A successful change is silent, so any recorded message is a failure.
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        // The boxes are read further down, so closing has to hide the dialog without deleting it.
        QVERIFY(!d->isVisible());
        // Looked up by the name as typed, so the "BoB" row needs the database to match "bob"
        // regardless of case.
        const QString hash = stored(user);
        QVERIFY(isPasswordHash(hash));
        const PasswordCheck check = CheckPassword(hash, now);
        // A match alone is not enough, since carl's plain value can match too; legacy must be
        // false as well.
        QVERIFY(check.match && !check.legacy);
        if (old != now)
            QVERIFY(!CheckPassword(hash, old).match);
        // Nothing typed stays in the dialog, not even to undo.
        for (const char *b : { "txtOldPwd", "txtNewPwd1", "txtNewPwd2" }) {
            QCOMPARE(box(d, b)->text(), QString());
            QVERIFY(!box(d, b)->isUndoAvailable());
        }
    }

    void cancelWritesNothingAndWipesTheBoxes()
    {
        const QString before = stored(QStringLiteral("bob"));
        FrmPwdEdit *d = open(QStringLiteral("bob"));
        // These values would be accepted by OK, so an unchanged row can only be due to Cancel.
        fill(d, QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("n"));
        QVERIFY(TESS_CLICK(d, "Cmd_Cancel"));
        QVERIFY(!d->isVisible());
        QCOMPARE(stored(QStringLiteral("bob")), before);
        QCOMPARE(box(d, "txtOldPwd")->text(), QString());
        QVERIFY(!box(d, "txtNewPwd1")->isUndoAvailable());
    }

    // Another desk set bob's password while the dialog was open: the old password typed here
    // was checked against one no longer stored, so nothing is written and the user is asked;
    // the question shows no password or digest. Yes keeps the dialog open with the old
    // password wiped: the old one is refused now, the present one saves. No writes nothing.
    void passwordChangedMeanwhileAsks_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::newRow("yes: reload") << true;
        QTest::newRow("no: cancel") << false;
    }
    void passwordChangedMeanwhileAsks()
    {
        QFETCH(bool, reload);
        FrmPwdEdit *d = open(QStringLiteral("bob"));
        // Kept in a variable so that the row can later be compared with this exact value.
        const QString theirHash = HashPassword(QStringLiteral("theirs"));
        otherDesk(gui.db())->exec(
            QStringLiteral("UPDATE Users SET UserPwd = ? WHERE UserName = 'bob'"), { theirHash });
        // Queued before the click, because the question is raised and answered while OK is being
        // handled.
        MsgBox::queueAnswer(reload);
        fill(d, QStringLiteral("b"), QStringLiteral("n3w"), QStringLiteral("n3w"));
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::recorded().size(), 1);
        QCOMPARE(MsgBox::recorded().first().kind, MsgBox::Kind::Question);
        const QString question = MsgBox::recordedTexts().first();
        QVERIFY2(question.startsWith(QStringLiteral("该记录已被其他用户修改，您的修改还没有保存。\n"
                                                    "密码：")),
            qPrintable(question));
        // Looking for just the first 12 characters of the hash also catches a digest that is shown
        // shortened.
        QVERIFY2(!question.contains(theirHash.left(12)) && !question.contains(QLatin1String("n3w")),
            qPrintable(question));
        // Whichever answer is given, the other desk's password is still the stored one at this
        // point.
        QCOMPARE(stored(QStringLiteral("bob")), theirHash);
        if (!reload) {
            QVERIFY(!d->isVisible());
            return;
        }
        QVERIFY(d->isVisible());
        QCOMPARE(box(d, "txtOldPwd")->text(), QString());
        QCOMPARE(d->focusWidget(), box(d, "txtOldPwd"));
        // The new password survives the reload, so only the old one has to be typed again.
        QCOMPARE(box(d, "txtNewPwd1")->text(), QStringLiteral("n3w"));
        // The same "b" got past the old-password check before the question; after the reload it is
        // measured against "theirs" and refused.
        TESS_TYPE(d, "txtOldPwd", QStringLiteral("b"));
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        // The question is still first in the recorded list, so the refusal is looked for at the
        // end.
        QCOMPARE(MsgBox::recordedTexts().last(), QStringLiteral("原密码错误，请重新输入"));
        // A refused entry stays in the box, so typing here has to replace the "b" rather than add
        // to it.
        TESS_TYPE(d, "txtOldPwd", QStringLiteral("theirs"));
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        QVERIFY(!d->isVisible());
        QVERIFY(CheckPassword(stored(QStringLiteral("bob")), QStringLiteral("n3w")).match);
    }

    // "Admin" deleted or renamed the account while its user was logged in elsewhere.
    void accountGoneSinceTheLogin_data()
    {
        QTest::addColumn<QString>("elsewhere");
        // Deleting and renaming look alike to the dialog: either way no row named bob is left to
        // update.
        QTest::newRow("deleted") << QStringLiteral("DELETE FROM Users WHERE UserName = 'bob'");
        QTest::newRow("renamed") << QStringLiteral(
            "UPDATE Users SET UserName = 'robert' WHERE UserName = 'bob'");
    }
    void accountGoneSinceTheLogin()
    {
        QFETCH(QString, elsewhere);
        FrmPwdEdit *d = open(QStringLiteral("bob"));
        otherDesk(gui.db())->exec(elsewhere);
        fill(d, QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("n"));
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ QStringLiteral("用户名不存在") }));
        QVERIFY(d->isVisible());
        // Guards against a save that would bring the missing account back by inserting it.
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = 'bob'"))
                     .toInt(),
            0);
    }

    // The password changed here is the one the next login needs.
    void nextLoginNeedsTheNewPassword()
    {
        FrmPwdEdit *d = open(QStringLiteral("bob"));
        fill(d, QStringLiteral("b"), QStringLiteral("N3w"), QStringLiteral("N3w"));
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        // Clears the shared session values, so that the CurUserName compared at the end comes from
        // this login and not from an earlier step.
        Const::reset();
        auto *login = gui.show(new FrmLogin(gui.settings(), gui.controller()));
        // A minute between the tries: the wait after each failure is over.
        QDateTime now = QDateTime::currentDateTimeUtc();
        // The clock reads now by reference, so each addSecs in the loop moves the application's
        // time without a real wait.
        Clock::setForTests([&now] { return now; });
        // "b" is the replaced password and "n3w" the new one in the wrong case, so these give the
        // two refusals expected below; only "N3w" logs in.
        for (const char *pwd : { "b", "n3w", "N3w" }) {
            now = now.addSecs(60);
            TESS_TYPE(login, "txtUser", QStringLiteral("bob"));
            TESS_TYPE(login, "txtPwd", QLatin1String(pwd));
            QVERIFY(TESS_CLICK(login, "Cmd_Ok"));
        }
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ QStringLiteral("密码错误"), QStringLiteral("密码错误") }));
        QCOMPARE(Const::CurUserName, QStringLiteral("bob"));
        // The main window appearing shows that the login went through, beyond the user name being
        // set.
        QVERIFY(gui.shownWindow<FrmMain>());
    }
};

// Supplies a main() that creates the application object before any widget is built and then runs
// the slots.
QTEST_MAIN(TestPwdEdit)
#include "tst_pwdedit.moc"
