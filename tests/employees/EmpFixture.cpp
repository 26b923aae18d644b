/*
 * Scrolls a tree item into view first, so that the click at its centre lands.
 */
#include "EmpFixture.h"

#include <QTest>

namespace emptest {

void clickItem(QTreeWidget *view, QTreeWidgetItem *item)
{
    QVERIFY(item);
    view->scrollToItem(item);
    const QRect r = view->visualItemRect(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace emptest
