#pragma once

#include "data/Employees.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <functional>

class QAbstractItemView;
class QComboBox;
class QTreeView;

namespace tess {

// The rows of an employee list, one per employee, in two columns ("工号", "姓名"). Each row
// carries its key, "b" followed by the employee's EmpId (EmpList::KeyRole). The rows are
// the entries as read, so filling a list of thousands costs little more than reading them.
class EmpListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces every row.
    void setEntries(QVector<Employees::ListEntry> entries);
    // Appends one row and returns its number.
    int append(const Employees::ListEntry &entry);
    // Changes the badge and name of one row.
    void change(int row, const Employees::ListEntry &entry);
    void remove(int row);

    const Employees::ListEntry &entry(int row) const { return m_entries.at(row); }
    // The row of an employee, or -1.
    int rowOf(const QString &empId) const;

private:
    QVector<Employees::ListEntry> m_entries;
};

// The two-column employee list of the employee manager and the employee picker: a tree view
// shown as a flat list over an EmpListModel.
namespace EmpList {

enum Role { KeyRole = 0x0101 }; // Qt::UserRole + 1

// Gives the list its model; columns "工号" and "姓名", each half as wide as the list; no
// editing; one row selected at a time, the selection visible without focus.
EmpListModel *setup(QTreeView *list);
EmpListModel *modelOf(const QTreeView *list);
// Fills a state filter with the six state names, none chosen yet.
void setupStates(QComboBox *states);

// Replaces the rows by `entries`, in their order, and makes the first one current.
void fill(QTreeView *list, QVector<Employees::ListEntry> entries);
// Appends one row and makes it current.
void append(QTreeView *list, const Employees::ListEntry &entry);
// Makes `row` current and selected (-1: none).
void setCurrentRow(QTreeView *list, int row);

int count(const QTreeView *list);
int currentRow(const QTreeView *list);
// The current row when it is also selected (what the user sees highlighted), else -1.
int selectedRow(const QTreeView *list);
QString keyAt(const QTreeView *list, int row);
// The EmpId of a row: its key without the leading "b"; empty for no row.
QString empIdAt(const QTreeView *list, int row);

// Runs `chosen` whenever the user chooses an item of a tree or list: a click on any item, the
// one already selected included, and a move of the selection with the keyboard. A click on
// another item runs it once. The view must have its model already. Nothing runs while the
// view's signals are blocked (a QSignalBlocker on it while the window fills or patches it).
void whenItemChosen(QAbstractItemView *view, const std::function<void()> &chosen);

} // namespace EmpList
} // namespace tess
