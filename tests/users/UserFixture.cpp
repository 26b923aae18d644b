/*
 * Gives the account window tests a known set of rows, text snapshots of the account table and the
 * grid, a second connection, and a scripted choice in the employee picker. The expected values in
 * the tests come from the rows of seedAccounts, so it runs before the rest. The snapshot helpers
 * read afresh on each call, so two calls can be compared around an action. queuePick only queues a
 * handler and has to be called before whatever opens the picker.
 */
#include "UserFixture.h"

#include "employees/FrmEmpSel.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/DepTree.h"
#include "widgets/Modal.h"

#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace tess;

namespace usertest {

void seedAccounts(DbConn &conn)
{
    test::Seed seed(conn);
    // Departments go in before the employees that name them, and employees before the accounts
    // that point at them.
    seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
    seed.department(QStringLiteral("Support"), QStringLiteral("0"), {}, id(2));
    seed.employee(id(1), QStringLiteral("001"), QStringLiteral("张三"), {}, id(11));
    seed.employee(id(1), QStringLiteral("002"), QStringLiteral("李四"), {}, id(12));
    seed.employee(id(2), QStringLiteral("003"), QStringLiteral("王五"), {}, id(13));
    seed.employee(id(1), QStringLiteral("004"), QStringLiteral("赵六"), {}, id(14));
    seed.user(QStringLiteral("Admin"), HashPassword(QStringLiteral("123456")));
    seed.user(QStringLiteral("bob"), HashPassword(QStringLiteral("b")), id(11));
    // Bypasses HashPassword, so a check against this row meets a plain-text value.
    seed.user(QStringLiteral("carl"), QStringLiteral("pw"), id(13));
}

QStringList accounts(DbConn &conn)
{
    QStringList rows;
    QSqlQuery q = conn.run(QStringLiteral("SELECT UserName, EmpId FROM Users ORDER BY UserName"));
    // A NULL would turn into an empty string, so it is tested first: Admin gives "Admin|<null>".
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('|')
                + (q.value(1).isNull() ? QStringLiteral("<null>") : q.value(1).toString());
    return rows;
}

QVariant storedPwd(DbConn &conn, const QString &userName)
{
    return conn.scalar(
        QStringLiteral("SELECT UserPwd FROM Users WHERE UserName = ?"), { userName });
}

QStringList gridLines(QTableView *grid)
{
    QStringList lines;
    QAbstractItemModel *m = grid->model();
    if (!m)
        return lines;
    // With no current index this is -1, which matches no row, so no line gets the star.
    const int current = grid->selectionModel()->currentIndex().row();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        QString line = cells.join(QLatin1Char('|'));
        // The current row must also be selected across its columns to be starred.
        if (r == current && grid->selectionModel()->isRowSelected(r, {}))
            line += QStringLiteral(" *");
        lines << line;
    }
    return lines;
}

std::unique_ptr<DbConn> otherDesk(const test::TestDatabase &db)
{
    // The caller owns the connection; used as a temporary, it lasts for one statement.
    auto other = std::make_unique<DbConn>(QStringLiteral("otherDesk"));
    other->open(db.backend(), db.settings(), db.programDir());
    return other;
}

void queuePick(const QString &depId, const QString &badge)
{
    // Captured by value, because the handler runs after queuePick has returned.
    Modal::queueHandler([depId, badge](QDialog *d) {
        auto *picker = qobject_cast<FrmEmpSel *>(d);
        QVERIFY(picker);
        if (badge.isEmpty()) {
            picker->findChild<QPushButton *>(QStringLiteral("Cmd_Cancel"))->click();
            return;
        }
        QTreeWidget *tree = picker->tree();
        QTreeWidgetItem *node = DepTree::find(tree, QLatin1Char('a') + depId);
        QVERIFY(node);
        // visualItemRect is in viewport coordinates, so an item scrolled out of view could not be
        // clicked.
        tree->scrollToItem(node);
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        // Searched after the department click, so the lookup sees the list as that click left it.
        const int row = tess::test::rowShowing(picker->list(), badge);
        QVERIFY2(row >= 0, qPrintable(badge));
        tess::test::clickRow(picker->list(), row);
        picker->findChild<QPushButton *>(QStringLiteral("Cmd_OK"))->click();
    });
}

} // namespace usertest
