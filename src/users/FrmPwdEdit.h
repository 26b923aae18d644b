#pragma once

#include "core/Session.h"
#include "data/TableRecord.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class FrmPwdEdit;
}

namespace tess {

// The password change of the logged-in user: the old password, checked against the stored
// one (a hash, or a plain value of the days before hashing), and the new one typed twice and
// stored as a hash. The typed passwords are wiped from the dialog as soon as it closes.
class FrmPwdEdit : public QDialog
{
    Q_OBJECT

public:
    explicit FrmPwdEdit(const Session &session, QWidget *parent = nullptr);
    ~FrmPwdEdit() override;

    void done(int result) override;

private:
    void save();
    void wipePasswords();

    Session m_session;
    std::unique_ptr<Ui::FrmPwdEdit> m_ui;
    // The logged-in user's account, read when the dialog opened (or again after a conflict).
    std::optional<TableRecord> m_account;
};

} // namespace tess
