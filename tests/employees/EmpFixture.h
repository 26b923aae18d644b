#pragma once

#include "employees/EmpList.h"
#include "support/Gui.h"
#include "support/Seed.h"
#include "widgets/DepTree.h"

#include <QStringList>
#include <QTreeView>
#include <QTreeWidget>

// What the employee window tests share: naming rows and reading lists back.
namespace emptest {

inline QString id(int n)
{
    return tess::test::Seed::id(n);
}

// What an employee list shows in one cell (column 0 "工号", 1 "姓名").
inline QString cellText(const QTreeView *list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

// The list's rows as "badge name" lines, "*" on the selected row.
inline QStringList listLines(const QTreeView *list)
{
    QStringList lines;
    const int selected = tess::EmpList::selectedRow(list);
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        QString line = cellText(list, i, 0) + QLatin1Char(' ') + cellText(list, i, 1);
        if (i == selected)
            line += QStringLiteral(" *");
        lines << line;
    }
    return lines;
}

inline QTreeWidgetItem *depNode(QTreeWidget *tree, const QString &depId)
{
    return tess::DepTree::find(tree, QLatin1Char('a') + depId);
}

// Clicks a tree node, or a row of an employee list, as the user does.
void clickItem(QTreeWidget *view, QTreeWidgetItem *item);
using tess::test::clickRow;

} // namespace emptest
