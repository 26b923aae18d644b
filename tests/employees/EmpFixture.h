#pragma once

#include "employees/EmpList.h"
#include "support/Seed.h"
#include "widgets/DepTree.h"

#include <QStringList>
#include <QTreeWidget>

// What the employee window tests share: naming rows and reading lists back.
namespace emptest {

inline QString id(int n)
{
    return tess::test::Seed::id(n);
}

// The list as "badge name" lines, "*" on the selected item.
inline QStringList listLines(QTreeWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        QString line = item->text(0) + QLatin1Char(' ') + item->text(1);
        if (item == tess::EmpList::selected(list))
            line += QStringLiteral(" *");
        lines << line;
    }
    return lines;
}

inline QTreeWidgetItem *depNode(QTreeWidget *tree, const QString &depId)
{
    return tess::DepTree::find(tree, QLatin1Char('a') + depId);
}

// Clicks a tree node or list item as the user does.
void clickItem(QTreeWidget *view, QTreeWidgetItem *item);

} // namespace emptest
