#pragma once

#include "data/DbConn.h"
#include "support/Seed.h"
#include "widgets/DepTree.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// What the department tests share besides the seed builders: reading a tree back.
namespace deptest {

// The key of the n-th department of a test.
inline QString depId(int n)
{
    return tess::test::Seed::id(n);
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
