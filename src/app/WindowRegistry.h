#pragma once

#include "widgets/WindowHost.h"

#include <QHash>
#include <QVector>

#include <functional>

class QWidget;

namespace tess {

class Session;

// How the main window shows a window it opens.
enum class WindowKind {
    FrameChild, // a list window in the frame, placed at its top-left corner, opened once
    OwnWindow, // a top-level window of its own, opened once, closed with the main window
    Modal, // a modal dialog (a QDialog), run through the Modal seam. One whose property
           // `returnsToLogin` is true when it ends (it closed the shared connection) makes the
           // main window close every window and show the login again.
};

class WindowRegistry
{
public:
    // Makes the window for the logged-in `session`, without a parent: the main window hosts
    // or parents it. It never places itself. May throw: the main window reports the failure
    // and carries on.
    using Factory = std::function<QWidget *(const Session &session)>;

    void add(WindowId id, WindowKind kind, Factory factory);
    bool has(WindowId id) const;
    // Every registered id, in the order they were added.
    QVector<WindowId> ids() const { return m_ids; }
    // The kind `id` was registered with; FrameChild for an unregistered id.
    WindowKind kind(WindowId id) const;
    // A new window for `id` in `session`, or null when it is not registered.
    QWidget *create(WindowId id, const Session &session) const;

private:
    struct Entry
    {
        WindowKind kind;
        Factory factory;
    };
    QHash<int, Entry> m_entries;
    QVector<WindowId> m_ids;
};

} // namespace tess
