/*
 * Gives the tests their session, reads a grid back as text, and plays both the user in the modal
 * pickers and the second desk in save conflicts. The two queue functions only register a handler,
 * so they must be called before the click that opens the picker; the handler then works inside
 * that dialog. Conflict tests write through a second connection and afterwards read the recorded
 * question back as text.
 */
#include "EventFixture.h"

#include "data/TableRecord.h"
#include "departments/FrmDepSel.h"
#include "employees/FrmEmpSel.h"
#include "support/Gui.h"
#include "widgets/DepTree.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace eventtest {

namespace {

// Scrolls first because visualItemRect is in viewport coordinates: an item out of view would give
// a point the click cannot hit.
void clickItem(QTreeWidget *view, QTreeWidgetItem *item)
{
    // A failed QVERIFY returns from this helper only; the calling handler goes on, with the
    // failure recorded.
    QVERIFY(item);
    view->scrollToItem(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

} // namespace

tess::Session session(const QString &empId, const QString &empName)
{
    return tess::Session(tess::DbConn::shared(), QStringLiteral("Admin"), empId, empName);
}

QStringList gridLines(QTableView *grid)
{
    QStringList lines;
    const QAbstractItemModel *m = grid->model();
    // The row is -1 when nothing is current, and then no line gets the mark.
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
    // Captures by value, since the handler runs after this function has returned.
    tess::Modal::queueHandler([depId, badge](QDialog *d) {
        auto *picker = qobject_cast<tess::FrmEmpSel *>(d);
        QVERIFY(picker);
        if (badge.isEmpty()) {
            TESS_CLICK(d, "Cmd_Cancel");
            return;
        }
        clickItem(picker->tree(), tess::DepTree::find(picker->tree(), QLatin1Char('a') + depId));
        const int row = tess::test::rowShowing(picker->list(), badge);
        QVERIFY2(row >= 0, qPrintable(badge));
        tess::test::clickRow(picker->list(), row);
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
        // Items are looked up under "a" plus the ID, so the root "0" is found as "a0".
        picker->tree()->setCurrentItem(
            tess::DepTree::find(picker->tree(), QLatin1Char('a') + depId));
        TESS_CLICK(d, "Cmd_OK");
    });
}

std::unique_ptr<tess::DbConn> otherDesk(const tess::test::TestDatabase &db)
{
    auto other = std::make_unique<tess::DbConn>(QStringLiteral("otherDesk"));
    other->open(db.backend(), db.settings(), db.programDir());
    return other;
}

void otherSets(
    tess::DbConn &desk, const QString &table, const QString &id, const tess::ColumnValues &values)
{
    tess::TableRecord theirs = tess::TableRecord::forKey(desk, table, id);
    theirs.setValues(values);
    QVERIFY(theirs.save());
}

QString conflictQuestion(int lines)
{
    const auto recorded = tess::MsgBox::recorded();
    // Any other outcome comes back as a text listing what was recorded, so the caller's comparison
    // fails and shows it.
    if (recorded.size() != 1 || recorded.first().kind != tess::MsgBox::Kind::Question)
        return QStringLiteral("<no single question: %1>")
            .arg(tess::MsgBox::recordedTexts().join(QStringLiteral(" / ")));
    // With lines = 2 this takes sections 0 to 1, the first two lines.
    return recorded.first().text.section(QLatin1Char('\n'), 0, lines - 1);
}

} // namespace eventtest
