#pragma once

class QWidget;

namespace tess {

// The windows the main window opens, each by its registry entry.
enum class WindowId {
    DepMan, // department manager
    EmpMan, // employee manager
    DepTransMan, // transfer list
    EvaMan, // evaluation list
    PrizeMan, // reward and punishment list
    EmpQuery, // employee query
    UserMan, // user manager
    PwdEdit, // password change
    Backup, // backup and restore of the database (Admin only)
    ChangeLog, // the record of every change to the register
    Stats, // the statistics of the register
};

// The one place windows are opened: the main window. A window that opens another one (the
// employee manager's change log) asks the host it stands in, so that the window opens as
// its kind says, with the rights rule, exactly as from the menu.
class WindowHost
{
public:
    // Opens `id` as its registry kind says, or brings the open one to the front, after the
    // rights rule. Returns the window (the widget itself, not its frame); null when nothing
    // was opened (not registered, not allowed, or a failure, each reported to the user), and
    // for a modal dialog, which has ended when this returns.
    virtual QWidget *showWindow(WindowId id) = 0;

    // The host `w` stands in (a frame child's main window), or null.
    static WindowHost *of(const QWidget *w);

protected:
    WindowHost() = default;
    ~WindowHost() = default;
};

} // namespace tess
