#pragma once

#include "core/LoginLookup.h"
#include "core/Settings.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class FrmLogin;
}

namespace tess {

class SessionFlow;

// The login dialog: checks a user name and password against Users on `flow`'s connection,
// allows three failed attempts in all, and hands the logged-in user to `flow`, which opens
// the main window. Cancel (or the third failure) ends the program. An account's failures are
// kept in the database (LoginFailures): after each it waits longer before its password is
// checked again, and after ten in a row it is locked for a while; each failure is an entry of
// the change log. The hint naming Admin's initial password shows only while Admin has it.
// The language box saves the interface's language (ui/language) and shows the window in it at
// once; the windows opened after it follow.
class FrmLogin : public QDialog
{
    Q_OBJECT

public:
    FrmLogin(const AppSettings &settings, SessionFlow &flow, QWidget *parent = nullptr);
    ~FrmLogin() override;

    // Counted failures so far: a name that is not found or a wrong password.
    int loginTries() const { return m_loginTries; }

public Q_SLOTS:
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Cmd_Ok_Click();
    // The texts the window sets itself (beside those of its form).
    void showTexts();
    // Saves the interface's language `name` in the settings and shows it at once.
    void chooseLanguage(const QString &name);
    // Checks the typed name and password; the account when they log in.
    std::optional<LoginUser> tryLogin();
    // Shows `message` (and `locked`, when the failure locked the account) and counts it.
    void countFailure(const QString &message, QWidget *focus, const QString &locked = {});
    void endProgram();

    std::unique_ptr<Ui::FrmLogin> m_ui;
    AppSettings m_settings;
    SessionFlow &m_flow;
    qint16 m_loginTries = 0;
};

} // namespace tess
