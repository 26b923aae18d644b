#pragma once

#include "data/Employees.h"

#include <QString>

namespace tess {

class UpdatableRowSet;

// What the employee editor and the family member editor need of the window that opened them:
// the department and employee selected there, the badge it shows, the family rows, and the
// in-place changes that follow a save. The editors never touch the window's widgets.
class EmployeeList
{
public:
    virtual ~EmployeeList() = default;

    // The department of the selected tree node ("0" for the root).
    virtual QString selectedDepId() const = 0;
    // The employee of the selected list item; empty when none is selected.
    virtual QString selectedEmpId() const = 0;
    // The badge the detail panel shows (the employee being modified).
    virtual QString shownBadge() const = 0;
    // The family rows of the employee shown (rsFamily), written at once when changed.
    virtual UpdatableRowSet &familyRows() = 0;

    // A new employee was saved: the window appends it to its list, selects it, and shows its
    // detail and its (empty) family.
    virtual void employeeAdded(const Employees::ListEntry &entry) = 0;
    // The selected employee was saved: the window changes its list item in place and shows
    // the detail again.
    virtual void employeeChanged(const Employees::ListEntry &entry) = 0;
};

} // namespace tess
