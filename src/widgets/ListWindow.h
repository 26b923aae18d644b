#pragma once

class QAbstractButton;
class QWidget;

namespace tess {

// List windows are plain widgets that the main window hosts in its frame (a QMdiSubWindow)
// or that stand alone. These helpers give them what dialogs have built in.

// Closes the window `w` belongs to: its frame's sub-window when hosted, else `w` itself.
void closeListWindow(QWidget *w);

// Esc clicks `button` while the window is active (the window's cancel button).
void bindCancelKey(QWidget *window, QAbstractButton *button);
// Enter and Return click `button` while the window is active, unless the focus is on
// another button, which Enter then presses itself (the window's default button).
void bindDefaultKey(QWidget *window, QAbstractButton *button);

} // namespace tess
