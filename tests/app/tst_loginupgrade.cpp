/*
 * Drives the login window with an old plain password and checks what the user sees when that
 * password is or is not replaced by its hash. Each test starts with the user "zhang" stored with
 * "pw" in plain form; the failing cases then block changes to Users before logging in. After the
 * login the tests look at the recorded messages, the main window and the stored password. The
 * freeze has to come after the insert and before the login.
 */
#include "Windows.h"
#include "app/FrmLogin.h"
#include "app/FrmMain.h"
#include "app/SessionController.h"
#include "core/AppExit.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "support/Gui.h"
#include "widgets/MsgBox.h"

#include <QTest>

using namespace tess;
using tess::test::GuiCase;

namespace {

const QString kUpgradeFailed = QStringLiteral("登录成功，但未能把该用户的密码改存为加密形式");

} // namespace

// A legacy plain password that is right logs the user in even when the database will not
// take its hashed form.
class TestLoginUpgrade : public QObject
{
    Q_OBJECT

    GuiCase gui;

    DbConn &conn() { return DbConn::shared(); }

    // Reads the column straight from the database, so the result shows what was really kept and
    // not what the login believed it wrote.
    QVariant storedPwd()
    {
        return conn().scalar(QStringLiteral("SELECT UserPwd FROM Users WHERE UserName = ?"),
            { QStringLiteral("zhang") });
    }

    void logIn()
    {
        auto *login = gui.show(new FrmLogin(gui.settings(), gui.controller()));
        TESS_TYPE(login, "txtUser", QStringLiteral("zhang"));
        TESS_TYPE(login, "txtPwd", QStringLiteral("pw"));
        QVERIFY(TESS_CLICK(login, "Cmd_Ok"));
    }

    // Makes the database keep Users as it is: a read-only session, or a rule that skips
    // every change of a row.
    void freezeUsers(const QString &how)
    {
        // The two ways fail differently: a read-only session makes the UPDATE raise an error,
        // while a skipping trigger lets it succeed with no row changed. Code that only watches for
        // errors would miss the second.
        const bool pg = gui.db().backend() == Backend::PostgreSql;
        if (how == QLatin1String("read-only")) {
            conn().exec(pg ? QStringLiteral("SET default_transaction_read_only = on")
                           : QStringLiteral("PRAGMA query_only = ON"));
        } else if (pg) {
            // In PostgreSQL a BEFORE ROW trigger that returns NULL cancels the change of that row
            // without an error.
            conn().exec(QStringLiteral("CREATE FUNCTION keep_row() RETURNS trigger "
                                       "LANGUAGE plpgsql AS 'BEGIN RETURN NULL; END'"));
            conn().exec(QStringLiteral("CREATE TRIGGER keep_users BEFORE UPDATE ON Users "
                                       "FOR EACH ROW EXECUTE FUNCTION keep_row()"));
        } else {
            // RAISE(IGNORE) is the SQLite counterpart: the row's update is abandoned and the
            // statement carries on.
            conn().exec(QStringLiteral("CREATE TRIGGER keep_users BEFORE UPDATE ON Users "
                                       "BEGIN SELECT RAISE(IGNORE); END"));
        }
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        conn().exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd) VALUES (?, ?)"),
            { QStringLiteral("zhang"), QStringLiteral("pw") });
    }
    void cleanup() { gui.cleanup(); }

    void failedUpgradeIsReportedOnceAndTheLoginStands_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only database") << "read-only";
        QTest::newRow("change skipped by the database") << "skipped";
    }

    void failedUpgradeIsReportedOnceAndTheLoginStands()
    {
        QFETCH(QString, how);
        freezeUsers(how);
        logIn();
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        QVERIFY2(MsgBox::recordedTexts().at(0).startsWith(kUpgradeFailed),
            qPrintable(MsgBox::recordedTexts().at(0)));
        // The reason follows on its own line.
        QVERIFY(!MsgBox::recordedTexts().at(0).section(QLatin1Char('\n'), 1).isEmpty());
        // The message is a notice, not a refusal: the main window is open, the current user is set
        // and no program end was recorded.
        QVERIFY(gui.shownWindow<FrmMain>());
        QCOMPARE(Const::CurUserName, QStringLiteral("zhang"));
        QCOMPARE(AppExit::recorded().size(), 0);
        QCOMPARE(storedPwd().toString(), QStringLiteral("pw"));
    }

    void workingUpgradeSaysNothing()
    {
        logIn();
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QVERIFY(gui.shownWindow<FrmMain>());
        // The prefix shows that a working login replaced "pw" with a hash.
        QVERIFY(storedPwd().toString().startsWith(QLatin1String("$argon2id$")));
    }
};

QTEST_MAIN(TestLoginUpgrade)
#include "tst_loginupgrade.moc"
