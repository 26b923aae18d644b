#pragma once

#include "data/Employees.h"

#include <QString>
#include <QVector>

#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace tess {

// The two-column employee list ("工号", "姓名") of the employee manager and the employee
// picker, over a plain QTreeWidget shown as a flat list. Every item carries its key, "b"
// followed by the employee's EmpId.
namespace EmpList {

enum Role { KeyRole = 0x0101 }; // Qt::UserRole + 1

// Columns "工号" and "姓名", each half as wide as the list; no editing; the selection stays
// visible without focus.
void setup(QTreeWidget *list);
// Fills a state filter with the six state names, none chosen yet.
void setupStates(QComboBox *states);

// Replaces the items by `entries`, in their order, and makes the first one current.
void fill(QTreeWidget *list, const QVector<Employees::ListEntry> &entries);
// Appends one item and returns it.
QTreeWidgetItem *append(QTreeWidget *list, const Employees::ListEntry &entry);

QString keyOf(const QTreeWidgetItem *item);
// The EmpId of an item: its key without the leading "b".
QString empIdOf(const QTreeWidgetItem *item);
// The current item when it is also selected (what the user sees highlighted), else null.
QTreeWidgetItem *selected(QTreeWidget *list);

// Runs `chosen` whenever the user chooses an item of a tree or list: a click on any item, the
// one already selected included, and a move of the selection with the keyboard. A click on
// another item runs it once.
void whenItemChosen(QTreeWidget *tree, const std::function<void()> &chosen);

} // namespace EmpList
} // namespace tess
