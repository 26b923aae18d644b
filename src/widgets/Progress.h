#pragma once

#include "DialogRun.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace tess {

// The progress of a long command that runs on the one thread of the program. Nothing is
// shown while the command is short; once it has taken longer than showDelay() (about half a
// second) a window-modal progress dialog with Cancel appears, and from then on every step()
// lets the windows repaint and handles the Cancel click. The dialog goes when the object
// does.
//
//     Progress progress(this, QStringLiteral("正在导出…"));
//     ExportToExcel(rows, file, [&](int done, int total) { return progress.step(done, total); });
class Progress
{
public:
    Progress(QWidget *parent, const QString &label);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // `done` of `total` (0 when the total is not known). False once Cancel was pressed.
    bool step(qint64 done, qint64 total);
    bool cancelled() const { return m_cancelled; }
    // The dialog, once it is shown (tests press its Cancel).
    QProgressDialog *dialog() const { return m_dialog; }

    // How long a command runs before the dialog shows, in milliseconds; tests set 0.
    static int showDelay();
    static void setShowDelay(int ms);

private:
    QWidget *m_parent;
    QString m_label;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
    // The window stays open while the command runs under it.
    DialogRun m_running;
};

} // namespace tess
