#include "DepartmentTree.h"

#include "DbConn.h"

#include <QHash>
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

void DepartmentTree::addRow(const QString &depId, const QString &depName, const QString &upperId)
{
    m_rows.append({ depId, depName, upperId });
}

QVector<DepartmentTree::Node> DepartmentTree::descendants(const QString &parentId) const
{
    const int n = m_rows.size();
    QVector<Node> out;
    if (n == 0)
        return out;

    // Row of each department, then each row's parent row: -1 for a child of the start
    // (parentId) and -2 for a row whose parent is not there (it is never reached).
    QHash<QString, int> rowOf;
    rowOf.reserve(n);
    for (int i = 0; i < n; ++i)
        rowOf.insert(m_rows.at(i).depId, i);
    QVector<int> parentRow(n);
    QVector<int> childCount(n + 1, 0); // slot n counts the start's children
    for (int i = 0; i < n; ++i) {
        const QString &upper = m_rows.at(i).upperId;
        int p = upper == parentId ? -1 : rowOf.value(upper, -2);
        parentRow[i] = p;
        if (p != -2)
            ++childCount[p < 0 ? n : p];
    }
    // The children of every row side by side, each list in row order.
    QVector<int> first(n + 2, 0);
    for (int i = 0; i <= n; ++i)
        first[i + 1] = first[i] + childCount[i];
    QVector<int> children(first[n + 1]);
    QVector<int> fill = first;
    for (int i = 0; i < n; ++i) {
        const int p = parentRow[i];
        if (p != -2)
            children[fill[p < 0 ? n : p]++] = i;
    }

    // A department is placed once. Following UpperIds can only loop back when the start
    // itself is a department of the loop (or a row claims the start's own identifier, such
    // as a row with DepId "0"): that row is listed where it is met, without its subtree, so
    // a caller whose tree already holds the start sees the clash instead of losing the row.
    QVector<bool> placed(n, false);
    const int startRow = rowOf.value(parentId, -1);

    // Depth first, pre-order, with an explicit stack of child ranges: deep trees cannot
    // overflow the call stack.
    struct Level
    {
        int next;
        int end;
    };
    QVector<Level> stack;
    stack.append({ first[n], first[n + 1] });
    out.reserve(n);
    while (!stack.isEmpty()) {
        Level &level = stack.last();
        if (level.next >= level.end) {
            stack.removeLast();
            continue;
        }
        const int row = children[level.next++];
        if (placed[row])
            continue;
        placed[row] = true;
        if (row == startRow) {
            const Row &r = m_rows.at(row);
            out.append({ r.depId, r.depName, int(stack.size()), false });
            continue;
        }
        bool hasChildren = false;
        for (int c = first[row]; c < first[row + 1] && !hasChildren; ++c)
            hasChildren = !placed[children[c]];
        const Row &r = m_rows.at(row);
        out.append({ r.depId, r.depName, int(stack.size()), hasChildren });
        if (hasChildren)
            stack.append({ first[row], first[row + 1] });
    }
    return out;
}

} // namespace tess
