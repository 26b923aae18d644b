#pragma once

#include "data/DbConn.h"
#include "widgets/DepTree.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Small helpers the department tests share.
namespace deptest {

// A 20-digit department key for a small number.
inline QString depId(int n)
{
    return QStringLiteral("2026010100000%1").arg(n, 7, 10, QLatin1Char('0'));
}

inline void addDep(tess::DbConn &c, const QString &id, const QString &name, const QString &upperId,
    const QVariant &describes = QStringLiteral(""))
{
    c.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                          "VALUES (?, ?, ?, ?)"),
        { id, name, upperId, describes });
}

inline void addEmployee(tess::DbConn &c, const QString &empId, const QString &depId)
{
    c.exec(QStringLiteral("INSERT INTO Employees (EmpId, DepId, BadgeID, EmpName, State) "
                          "VALUES (?, ?, ?, ?, 1)"),
        { empId, depId, empId.right(6), QStringLiteral("员工") });
}

inline int count(tess::DbConn &c, const QString &sql, const QVariantList &params = {})
{
    return c.scalar(sql, params).toInt();
}

// The tree as lines: indentation by depth, the text, the picture shown, and "*" on the
// selected node. Comparing these compares order, nesting, pictures and selection at once.
inline QStringList treeLines(QTreeWidget *tree)
{
    QStringList lines;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        QString line = QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0) + QLatin1Char(' ')
            + (*it)->data(0, tess::DepTree::PictureRole).toString();
        if (tree->currentItem() == *it)
            line += QStringLiteral(" *");
        lines << line;
    }
    return lines;
}

inline QTreeWidgetItem *node(QTreeWidget *tree, const QString &id)
{
    return tess::DepTree::find(tree, QLatin1Char('a') + id);
}

} // namespace deptest
