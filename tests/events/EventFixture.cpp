#include "EventFixture.h"

#include "departments/FrmDepSel.h"
#include "employees/FrmEmpSel.h"
#include "support/Gui.h"
#include "widgets/DepTree.h"
#include "widgets/Modal.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace eventtest {

namespace {

void clickItem(QTreeWidget *view, QTreeWidgetItem *item)
{
    QVERIFY(item);
    view->scrollToItem(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

} // namespace

QStringList gridLines(QTableView *grid)
{
    QStringList lines;
    const QAbstractItemModel *m = grid->model();
    const int current = grid->selectionModel()->currentIndex().row();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        lines << cells.join(QLatin1Char('|')) + (r == current ? QStringLiteral(" *") : QString());
    }
    return lines;
}

QStringList captions(QTableView *grid)
{
    QStringList out;
    const QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

void queueEmployee(const QString &depId, const QString &badge)
{
    tess::Modal::queueHandler([depId, badge](QDialog *d) {
        auto *picker = qobject_cast<tess::FrmEmpSel *>(d);
        QVERIFY(picker);
        if (badge.isEmpty()) {
            TESS_CLICK(d, "Cmd_Cancel");
            return;
        }
        clickItem(picker->tree(), tess::DepTree::find(picker->tree(), QLatin1Char('a') + depId));
        const QList<QTreeWidgetItem *> found
            = picker->list()->findItems(badge, Qt::MatchExactly, 0);
        QCOMPARE(found.size(), 1);
        clickItem(picker->list(), found.first());
        TESS_CLICK(d, "Cmd_OK");
    });
}

void queueDepartment(const QString &depId)
{
    tess::Modal::queueHandler([depId](QDialog *d) {
        auto *picker = qobject_cast<tess::FrmDepSel *>(d);
        QVERIFY(picker);
        if (depId.isEmpty()) {
            TESS_CLICK(d, "Cmd_Cancel");
            return;
        }
        picker->tree()->setCurrentItem(
            tess::DepTree::find(picker->tree(), QLatin1Char('a') + depId));
        TESS_CLICK(d, "Cmd_OK");
    });
}

} // namespace eventtest
