/*
 * Ties a table view's current row to a row set's in both directions. A row picked in the view goes
 * to the row set; the row set's signal comes back through selectRow. The circle ends there, since
 * a row already shown is left alone.
 */
#include "GridBinding.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace tess {

namespace {

void selectRow(QTableView *view, RowSetModel *model, int row)
{
    QItemSelectionModel *sel = view->selectionModel();
    if (!sel)
        return;
    if (row < 0 || row >= model->rowCount()) {
        sel->clear();
        return;
    }
    const QModelIndex idx = model->index(row, 0);
    // Being current is not enough: a row can be current yet unselected, and must then be selected
    // again.
    if (sel->currentIndex().row() == row && sel->isRowSelected(row, {}))
        return;
    sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(idx);
}

} // namespace

void bindGrid(QTableView *view, RowSetModel *model)
{
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every column at least as wide as its caption, whatever the language says it in.
    QHeaderView *header = view->horizontalHeader();
    header->ensurePolished();
    for (int c = 0; c < model->columnCount(); ++c)
        header->resizeSection(c, qMax(header->sectionSize(c), header->sectionSizeHint(c)));

    RowSet *rows = model->rowSet();
    // Connected after setModel(), which gives the view a new selection model.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, rows,
        [rows](const QModelIndex &current) {
            // Clearing the selection in selectRow arrives here as an invalid index.
            if (current.isValid())
                rows->setCurrentRow(current.row());
        });
    QObject::connect(rows, &RowSet::currentRowChanged, view,
        [view, model](int row) { selectRow(view, model, row); });
    // The signals tell only of later changes, so the starting row is shown here.
    selectRow(view, model, rows->currentRow());
}

} // namespace tess
