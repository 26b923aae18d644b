#pragma once

class QTableView;

namespace tess {

class RowSetModel;

// Shows `model` in `view` as a read-only grid selecting whole rows, and keeps the grid's
// selected row and the row set's current row in step both ways: selecting a row in the grid
// moves the row set, and moving or patching the row set moves the selection.
void bindGrid(QTableView *view, RowSetModel *model);

} // namespace tess
