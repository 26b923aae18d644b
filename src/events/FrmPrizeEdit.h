#pragma once

#include "EditorParts.h"
#include "EventLists.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/Events.h"
#include "data/TableRecord.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmPrizeEdit;
}

namespace tess {

// The reward and punishment editor: the employee, the day within the list's month, the
// type, the reason and a short detail. Saving writes the row (one statement, no
// transaction), has the list read its month again with the saved row current, and closes.
class FrmPrizeEdit : public QDialog
{
    Q_OBJECT

public:
    // Loads the editor (in Modify mode on the list's current record) and opens it modally.
    // Returns whether it closed after a save. Throws tess::Error when the record cannot be
    // read; the editor then does not open.
    static bool edit(const Session &session, QWidget *parent, RewardList &list, EditMode mode);

    ~FrmPrizeEdit() override;

private:
    FrmPrizeEdit(const Session &session, RewardList &list, EditMode mode, QWidget *parent);

    void load();
    void chooseEmployee();
    void save();
    void saveValues(const Rewards::Values &v);
    // After another desk's change was read again: what the editor shows and keeps.
    void showReloaded(const ColumnValues &merged);
    EmployeeBoxes employeeBoxes() const;

    Session m_session;
    std::unique_ptr<Ui::FrmPrizeEdit> m_ui;
    RewardList &m_list;
    EditMode m_mode;
    TableRecord m_row;
    QString mEmpId;
};

} // namespace tess
