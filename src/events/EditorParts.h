#pragma once

class QLineEdit;
class QWidget;

namespace tess {

// Chooses an employee with the employee picker. The choice is left in Const::SelEmpId,
// Const::SelBadgeID and Const::SelEmpName, all empty when nothing was chosen; returns
// whether an employee was chosen.
bool chooseEmployee(QWidget *parent);

// A box that a picker fills: read-only, on the pale tool-tip background.
void markPicked(QLineEdit *box);

} // namespace tess
