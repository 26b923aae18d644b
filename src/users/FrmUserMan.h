#pragma once

#include "UserList.h"
#include "core/EditMode.h"
#include "core/Session.h"

#include <QWidget>

#include <memory>

namespace Ui {
class FrmUserMan;
}

namespace tess {

class RowSet;
class RowSetModel;

// The user manager: every account with its employee and department, read once when the
// window is made, and adding, modifying (in the user editor, which asks this window to patch
// its list) and deleting accounts, and lifting an account's login lock ("解除锁定").
// Accounts changed elsewhere show when it is opened again.
class FrmUserMan : public QWidget, public UserList
{
    Q_OBJECT

public:
    // Reads the accounts; throws tess::Error when they cannot be read.
    explicit FrmUserMan(const Session &session, QWidget *parent = nullptr);
    ~FrmUserMan() override;

    // The list's rows; patched in memory only, never written back.
    RowSet *rsUser() const { return m_rows; }

    std::optional<UserAccount> currentAccount() const override;
    void accountAdded(const UserAccount &account) override;
    void accountChanged(const UserAccount &account) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void addUser();
    void modifyUser();
    void deleteUser();
    // Lifts the current account's login lock and forgets its failed logins.
    void unlockUser();
    void openEditor(EditMode mode);
    void setRow(int row, const UserAccount &account);

    Session m_session;
    std::unique_ptr<Ui::FrmUserMan> m_ui;
    RowSet *m_rows;
    RowSetModel *m_model;
};

} // namespace tess
