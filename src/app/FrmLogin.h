#pragma once

#include "WindowRegistry.h"
#include "core/Settings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmLogin;
}

namespace tess {

// The login dialog: checks a user name and password against Users, allows three failed
// attempts in all, fills the logged-in user's shared variables and opens the main window
// with `windows`.
// Cancel (or the third failure) ends the program.
class FrmLogin : public QDialog
{
    Q_OBJECT

public:
    FrmLogin(const AppSettings &settings, WindowRegistry windows, QWidget *parent = nullptr);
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
    // Checks the typed name and password; true when they log in.
    bool tryLogin();
    void countFailure(const QString &message, QWidget *focus);
    void endProgram();

    std::unique_ptr<Ui::FrmLogin> m_ui;
    AppSettings m_settings;
    WindowRegistry m_windows;
    qint16 m_loginTries = 0;
};

} // namespace tess
