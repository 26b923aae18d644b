#pragma once

#include <QString>
#include <QVector>

namespace tess {

class DbConn;

// The department tree, read from the flat table `Departments` in one statement and built in
// memory. Each row names its parent through UpperId; "0" stands for the top of the tree.
class DepartmentTree
{
public:
    // One department as a tree shows it.
    struct Node
    {
        QString depId;
        QString depName;
        int depth = 1; // 1 = a child of the department the walk started from
        bool hasChildren = false; // whether sub-departments follow it in the walk
    };

    // Reads every department (one statement). Throws DbError.
    static DepartmentTree read(DbConn &conn);

    // Builds the tree from rows already in hand, given in the database's order of DepName.
    void addRow(const QString &depId, const QString &depName, const QString &upperId);

    // Every department that descends from `parentId`, depth first and pre-order: a
    // department's whole subtree comes before its next sibling, and siblings keep the order
    // of the rows. Departments whose parent is missing are not reached. A chain of parents
    // that loops back to the start, or a row whose DepId is `parentId` itself, lists that
    // row where it is met and goes no deeper: a tree that already holds the start then meets
    // its key a second time, which LoadDepTree reports.
    QVector<Node> descendants(const QString &parentId) const;

    int size() const { return m_rows.size(); }

private:
    struct Row
    {
        QString depId;
        QString depName;
        QString upperId;
    };
    QVector<Row> m_rows;
};

} // namespace tess
