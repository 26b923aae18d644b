#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

namespace tess {

// "刷新" of a list window: F5 while the window is active, and `button` (may be null) when it
// is clicked, read the window's rows from the database again without closing it, so that
// what other desks saved meanwhile shows. `reload` runs under the window's guard: a failure
// is shown and the window keeps what it showed.
void bindRefresh(QWidget *window, QAbstractButton *button, std::function<void()> reload);

} // namespace tess
