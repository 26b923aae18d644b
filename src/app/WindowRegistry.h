#pragma once

#include <QHash>

#include <functional>

class QWidget;

namespace tess {

// The windows the main window opens. Each command of the main window looks its window up
// here; a window that is not registered has its commands disabled.
enum class WindowId {
    DepMan, // department manager, child of the frame
    EmpMan, // employee manager, child of the frame
    DepTransMan, // transfer list, child of the frame
    EvaMan, // evaluation list, child of the frame
    PrizeMan, // reward and punishment list, child of the frame
    EmpQuery, // employee query, child of the frame
    UserMan, // user manager, a window of its own
    PwdEdit, // password change, a modal dialog
};

class WindowRegistry
{
public:
    // Makes the window; `mainWindow` is the frame (list windows place themselves in it).
    // May throw: the main window reports the failure and carries on.
    using Factory = std::function<QWidget *(QWidget *mainWindow)>;

    // The registry of the running program, filled by registerWindows().
    static WindowRegistry &instance();

    void add(WindowId id, Factory factory);
    void remove(WindowId id);
    bool has(WindowId id) const;
    QWidget *create(WindowId id, QWidget *mainWindow) const;

private:
    QHash<int, Factory> m_factories;
};

// Registers every window the program has (Windows.cpp).
void registerWindows(WindowRegistry &registry);

} // namespace tess
