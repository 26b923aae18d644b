#include "DepartmentTree.h"

#include "DbConn.h"

#include <QSet>
#include <QSqlQuery>

namespace tess {

DepartmentTree DepartmentTree::read(DbConn &conn)
{
    DepartmentTree tree;
    QSqlQuery q = conn.run(
        QStringLiteral("SELECT DepId, DepName, UpperId FROM Departments ORDER BY DepName"));
    while (q.next())
        tree.addRow(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return tree;
}

void DepartmentTree::addRow(const QString &depId, const QString &depName,
                            const QString &upperId)
{
    m_children[upperId].append(m_rows.size());
    m_rows.append({ depId, depName });
}

QVector<DepartmentTree::Node> DepartmentTree::descendants(const QString &parentId) const
{
    QVector<Node> out;
    out.reserve(m_rows.size());

    // A department is claimed by its parent when the parent is placed, so a row seen again
    // through a loop of UpperIds (or the start itself) is never placed twice.
    QSet<QString> placed;
    placed.insert(parentId);
    auto claimChildren = [&](const QString &id) {
        QVector<int> kids;
        const auto it = m_children.constFind(id);
        if (it == m_children.constEnd())
            return kids;
        for (int row : *it) {
            const QString &childId = m_rows.at(row).depId;
            if (placed.contains(childId))
                continue;
            placed.insert(childId);
            kids.append(row);
        }
        return kids;
    };

    // Explicit stack of sibling lists: deep trees cannot overflow the call stack.
    struct Level
    {
        QVector<int> rows;
        int next = 0;
    };
    QVector<Level> stack;
    stack.append({ claimChildren(parentId), 0 });
    while (!stack.isEmpty()) {
        Level &level = stack.last();
        if (level.next >= level.rows.size()) {
            stack.removeLast();
            continue;
        }
        const Row &row = m_rows.at(level.rows.at(level.next++));
        QVector<int> kids = claimChildren(row.depId);
        Node node;
        node.depId = row.depId;
        node.depName = row.depName;
        node.depth = stack.size();
        node.hasChildren = !kids.isEmpty();
        out.append(std::move(node));
        if (!kids.isEmpty())
            stack.append({ std::move(kids), 0 });
    }
    return out;
}

} // namespace tess
