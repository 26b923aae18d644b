#pragma once

#include "EventLists.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/Events.h"
#include "data/TableRecord.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmDepTransEdit;
}

namespace tess {

// The transfer editor: the employee (employee picker), the department the employee leaves,
// the target department (department picker), the new title, the reason and the date.
// Saving writes the transfer and moves the employee in one transaction, then patches the
// list's rows in memory and closes.
class FrmDepTransEdit : public QDialog
{
    Q_OBJECT

public:
    // Loads the editor (in Modify mode on the list's current transfer) and opens it
    // modally. Returns whether it saved. Throws tess::Error when the transfer cannot be
    // read; the editor then does not open.
    static bool edit(const Session &session, QWidget *parent, TransferList &list, EditMode mode);

    ~FrmDepTransEdit() override;

private:
    FrmDepTransEdit(const Session &session, TransferList &list, EditMode mode, QWidget *parent);

    void load();
    void chooseEmployee();
    void chooseDepartment();
    void save();
    void saveValues(const Transfers::Values &v);
    // After another desk's change was read again: what the editor shows and keeps.
    void showReloaded(const ColumnValues &merged);

    Session m_session;
    std::unique_ptr<Ui::FrmDepTransEdit> m_ui;
    TransferList &m_list;
    EditMode m_mode;
    TableRecord m_row;
    QString mEmpId;
    QString mOrgDepId;
    QString mNewDepId;
};

} // namespace tess
