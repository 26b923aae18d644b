#pragma once

#include "UserList.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/TableRecord.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class FrmUserEdit;
}

namespace tess {

// The user editor. In Add mode it adds an account; in Modify mode it changes the list
// window's selected account. Every account saved here belongs to an employee, and an
// employee has one account at most. After a save it writes Users, asks the list window to
// patch its list, and closes. A typed password is turned into its hash at the save and
// wiped from the dialog as soon as the dialog closes.
class FrmUserEdit : public QDialog
{
    Q_OBJECT

public:
    // Loads the editor on `list`'s selected account and opens it modally. Returns whether
    // an account was saved. Throws tess::Error when the account cannot be read; the editor
    // then does not open (the caller's guard reports it).
    static bool edit(const Session &session, QWidget *parent, UserList &list, EditMode mode);

    ~FrmUserEdit() override;

    void done(int result) override;

private:
    FrmUserEdit(const Session &session, UserList &list, EditMode mode, QWidget *parent);

    void load();
    void chooseEmployee();
    void save();
    // After another desk's change was read again: what the editor shows and checks against.
    void showReloaded(const ColumnValues &merged);
    bool addAccount(const QString &userName);
    bool changeAccount(const QString &userName);
    // Refuses with `text` and puts the focus in the user-name box.
    void refuse(const QString &text);
    void wipePassword();

    Session m_session;
    std::unique_ptr<Ui::FrmUserEdit> m_ui;
    UserList &m_list;
    EditMode m_mode;
    // Modify mode: the account as the list shows it, and its row as read when the editor
    // opened, saved at OK.
    UserAccount m_old;
    std::optional<TableRecord> m_record;
    QString m_chosenEmpId; // the employee the account belongs to; empty: none chosen
    bool m_passwordEdited = false;
};

} // namespace tess
