/*
 * Times a command and, past a delay, shows a progress dialog with Cancel. The caller must keep
 * calling step() and stop when it returns false, because the dialog is created, updated and read
 * for Cancel only there.
 */
#include "Progress.h"

#include "MsgBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

namespace tess {

namespace {

constexpr int kDefaultShowDelay = 500;
int showDelayMs = kDefaultShowDelay;

} // namespace

Progress::Progress(QWidget *parent, const QString &label)
    : m_parent(parent)
    , m_label(label)
    , m_running(parent)
{
    m_clock.start();
}

Progress::~Progress()
{
    // The parent may have deleted the dialog already; the QPointer is then null and the delete
    // does nothing.
    delete m_dialog.data();
}

bool Progress::step(qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    if (!m_dialog) {
        if (m_clock.elapsed() < showDelayMs)
            return true;
        m_dialog = new QProgressDialog(
            m_label, QCoreApplication::translate("tess::Progress", "取消"), 0, 100, m_parent);
        m_dialog->setWindowTitle(MsgBox::title());
        m_dialog->setWindowModality(Qt::WindowModal);
        // With auto-reset and auto-close on, reaching 100 would hide the dialog while the command
        // may still be stepping.
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->show();
    }
    // A total of 0 shows a busy bar.
    const int percent = total > 0 ? int(qMin<qint64>(100, done * 100 / total)) : 0;
    // 50 of 200 puts the bar at 25; 300 of 200 is held at 100.
    m_dialog->setMaximum(total > 0 ? 100 : 0);
    m_dialog->setValue(percent);
    QApplication::processEvents();
    if (m_dialog->wasCanceled())
        m_cancelled = true;
    return !m_cancelled;
}

int Progress::showDelay()
{
    return showDelayMs;
}

void Progress::setShowDelay(int ms)
{
    // A negative value restores 500 ms; 0 shows the dialog at the first step().
    showDelayMs = ms < 0 ? kDefaultShowDelay : ms;
}

} // namespace tess
