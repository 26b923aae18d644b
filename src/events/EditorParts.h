#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QVariant;
class QWidget;

namespace tess {

class Session;

// Chooses an employee with the employee picker. The choice is left in Const::SelEmpId,
// Const::SelBadgeID and Const::SelEmpName, all empty when nothing was chosen; returns
// whether an employee was chosen.
bool chooseEmployee(const Session &session, QWidget *parent);

// A box that a picker fills: read-only, on the pale tool-tip background.
void markPicked(QLineEdit *box);

// The boxes of an event editor that show the employee the event belongs to; `depName`, when
// given, shows the department the employee is in now.
struct EmployeeBoxes
{
    QLineEdit *badge = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *depName = nullptr;
};

// Lets the user pick the employee of the event. On a choice `empId` and the boxes show it;
// when the picker is cancelled both stay as they were. Returns whether one was chosen.
bool pickEventEmployee(
    const Session &session, QWidget *parent, QString &empId, const EmployeeBoxes &boxes);
// Shows the employee `empId` as stored now (a record read again may name another one).
void showEventEmployee(const Session &session, const QString &empId, const EmployeeBoxes &boxes);

// The day of the month of a stored date (a date, or its text); 0 when there is none.
int dayOf(const QVariant &value);
// Shows a stored date in an editor's year, month and day selectors.
void showStoredDay(QComboBox *year, QComboBox *month, QComboBox *day, const QVariant &value);

// Refuses a save: the warning, then the focus on `focus` (when given).
void refuseSave(QWidget *editor, const QString &text, QWidget *focus);

} // namespace tess
