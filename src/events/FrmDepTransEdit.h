#pragma once

#include "EventEditor.h"

#include <memory>

namespace Ui {
class FrmDepTransEdit;
}

namespace tess {

// The transfer editor: the employee (employee picker), the department the employee leaves,
// the target department (department picker), the new title, the reason and the date.
// Saving writes the transfer and moves the employee in one transaction, then patches the
// list's rows in memory and closes.
class FrmDepTransEdit : public EventEditor
{
    Q_OBJECT

public:
    // Loads the editor (in Modify mode on the list's current transfer) and opens it
    // modally. Returns whether it saved. Throws tess::Error when the transfer cannot be
    // read; the editor then does not open.
    static bool edit(const Session &session, QWidget *parent, EventList &list, EditMode mode);

    ~FrmDepTransEdit() override;

private:
    FrmDepTransEdit(const Session &session, EventList &list, EditMode mode, QWidget *parent);

    void showNew() override;
    void showRow(const EventRow &row) override;
    void employeePicked() override;
    bool refused() override;
    EventRow write() override;
    void showMerged(const ColumnValues &merged) override;
    void chooseDepartment();

    std::unique_ptr<Ui::FrmDepTransEdit> m_ui;
    QString mOrgDepId;
    QString mNewDepId;
};

} // namespace tess
