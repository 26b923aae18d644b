#pragma once

#include <functional>

class QAbstractButton;
class QString;
class QWidget;

namespace tess {

class RowSet;

// "刷新" of a list window: F5 while the window is active, and `button` (may be null) when it
// is clicked, read the window's rows from the database again without closing it, so that
// what other desks saved meanwhile shows. `reload` runs under the window's guard: a failure
// is shown and the window keeps what it showed.
void bindRefresh(QWidget *window, QAbstractButton *button, std::function<void()> reload);

// A list window's reload of its row set: `reopen` reads `rows` again, and the row whose
// `keyColumn` held the current row's value is current again where it is still there (the
// first row where it is not). A failed read keeps the rows and the current row as they were.
void reloadRows(RowSet &rows, const QString &keyColumn, const std::function<void()> &reopen);

} // namespace tess
