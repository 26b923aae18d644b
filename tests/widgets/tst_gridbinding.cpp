/*
 * Checks that bindGrid() keeps the selected row of a table view and the current row of a RowSet
 * the same, whichever of the two moves. A RowSetModel stands between them, and selectedRow() reads
 * the view's side. The steps build on each other: click, add, remove, find and a new result each
 * start from the rows the step before left.
 */
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "support/Gui.h"
#include "widgets/GridBinding.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

using namespace tess;

class TestGridBinding : public QObject
{
    Q_OBJECT

    test::GuiCase gui;

    // Gives -1 for no selection and for several rows alike, so a match with a row number also
    // proves that just one row is selected.
    static int selectedRow(QTableView &v)
    {
        const QModelIndexList rows = v.selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    static void fill(RowSet &rs, int n)
    {
        // Setting the columns also drops the rows, so a second fill() starts over. Each ID equals
        // its row index.
        rs.setColumns({ QStringLiteral("ID"), QStringLiteral("Name") });
        for (int i = 0; i < n; ++i) {
            rs.addRow();
            rs.setValue(QStringLiteral("ID"), i);
            rs.setValue(QStringLiteral("Name"), QStringLiteral("n%1").arg(i));
        }
    }

private Q_SLOTS:
    void init() { gui.init(test::GuiCase::NoDatabase); }
    void cleanup() { gui.cleanup(); }

    void selectionAndCurrentRowFollowEachOther()
    {
        RowSet rs;
        fill(rs, 4);
        rs.moveFirst();
        RowSetModel model(&rs, { { QStringLiteral("名称"), QStringLiteral("Name") } });
        QTableView view;
        bindGrid(&view, &model);
        view.show();
        QCOMPARE(selectedRow(view), 0);
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);

        // The user clicks the third row: the row set follows.
        const QRect r = view.visualRect(model.index(2, 0));
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the view.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(rs.currentRow(), 2);
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("n2"));

        // The window patches the row set: the grid follows.
        rs.addRow();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("new"));
        QCOMPARE(selectedRow(view), 4);
        QCOMPARE(model.index(4, 0).data().toString(), QStringLiteral("new"));
        rs.removeCurrent();
        // Row 4 was the last, so the current row falls back to 3.
        QCOMPARE(selectedRow(view), 3);
        QVERIFY(rs.find(QStringLiteral("ID"), 1));
        QCOMPARE(selectedRow(view), 1);

        // A new result (a re-run query) selects its first row, or nothing when empty.
        fill(rs, 2);
        rs.moveFirst();
        QCOMPARE(selectedRow(view), 0);
        rs.setColumns({ QStringLiteral("Name") });
        QCOMPARE(selectedRow(view), -1);
        QCOMPARE(model.rowCount(), 0);
        // The caption comes from the model's own column list and outlives the change of columns.
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    }
};

QTEST_MAIN(TestGridBinding)
#include "tst_gridbinding.moc"
