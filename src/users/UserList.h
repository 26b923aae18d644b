#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace tess {

// An account as the user manager lists it.
struct UserAccount
{
    QString userName;
    QVariant userPwd; // the stored form; never shown
    QString empId; // empty when the account has no employee
    QString empName; // empty when there is none
    QString depName;
};

// What the user editor needs of the window that opened it: the account it modifies, and the
// two in-place patches of the list that follow a save. The editor never touches the window's
// widgets or its row set.
class UserList
{
public:
    virtual ~UserList() = default;

    // The selected account; none when the list is empty.
    virtual std::optional<UserAccount> currentAccount() const = 0;
    // An account was added: the list shows it at its end and selects it.
    virtual void accountAdded(const UserAccount &account) = 0;
    // The selected account was changed: the list shows the new values in its row.
    virtual void accountChanged(const UserAccount &account) = 0;
};

} // namespace tess
