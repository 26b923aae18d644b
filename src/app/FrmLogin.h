#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmLogin;
}

namespace tess {

// The login dialog: checks a user name and password against Users, allows three failed
// attempts in all, fills the logged-in user's shared variables and opens the main window.
// Cancel (or the third failure) ends the program.
class FrmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit FrmLogin(const QString &programDir, QWidget *parent = nullptr);
    ~FrmLogin() override;

    // Counted failures so far: a name that is not found or a wrong password.
    int loginTries() const { return LoginTries; }

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Cmd_Ok_Click();
    // Checks the typed name and password; true when they log in.
    bool tryLogin();
    void countFailure(const QString &message, QWidget *focus);
    void endProgram();

    std::unique_ptr<Ui::FrmLogin> ui;
    QString m_programDir;
    qint16 LoginTries = 0;
};

} // namespace tess
