#pragma once

#include <QPointer>

class QWidget;

namespace tess {

// While it lives, a dialog runs over `owner` (the widget it was opened from: a modal dialog,
// a file dialog, a message box, a long command's progress), and the caller that opened it is
// still on the stack. The window `owner` stands in must not close meanwhile: closing it would
// free `owner`, the dialog (its child) and whatever else the caller holds, under the caller.
// Modal, FileDialogs, MsgBox and Progress open one for every dialog they run.
class DialogRun
{
public:
    explicit DialogRun(QWidget *owner);
    ~DialogRun();
    DialogRun(const DialogRun &) = delete;
    DialogRun &operator=(const DialogRun &) = delete;

    // Whether a dialog runs over `w` or over any widget inside it (a dialog of its own
    // counts as inside the widget it was opened from).
    static bool runsOver(const QWidget *w);

private:
    quint64 m_id;
};

// Refuses every close request to `window` while a dialog runs over it (DialogRun::runsOver):
// the frame calls it for every window it opens, so that neither a key, the close box nor the
// frame's own closing frees a window under its running dialog.
void keepOpenWhileDialogRuns(QWidget *window);

} // namespace tess
