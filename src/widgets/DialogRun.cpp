/*
 * Keeps a program-wide list of the dialogs now running and uses it to decide whether a window may
 * close. A DialogRun adds its entry when built and takes it out when destroyed; the filter
 * installed on a window asks runsOver at a close event and swallows the event while an entry's
 * owner is that window or lies inside it.
 */
#include "DialogRun.h"

#include <QCloseEvent>
#include <QVector>
#include <QWidget>

namespace tess {

namespace {

struct Run
{
    quint64 id;
    QPointer<QWidget> owner;
};

// The dialogs running now, innermost last.
QVector<Run> &runs()
{
    static QVector<Run> list;
    return list;
}

quint64 nextId = 0;

// Refuses the close requests of the window it watches while a dialog runs over it.
class CloseRefusal : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && DialogRun::runsOver(w)) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

DialogRun::DialogRun(QWidget *owner)
    : m_id(++nextId)
{
    runs().push_back({ m_id, owner });
}

DialogRun::~DialogRun()
{
    QVector<Run> &list = runs();
    // Matched by id rather than popped from the end, so runs that end out of order still remove
    // their own entry.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).id == m_id) {
            list.remove(i);
            return;
        }
    }
}

bool DialogRun::runsOver(const QWidget *w)
{
    if (!w)
        return false;
    for (const Run &run : runs()) {
        // An owner destroyed meanwhile reads as null through its QPointer, so its entry matches no
        // window.
        for (const QWidget *p = run.owner.data(); p; p = p->parentWidget()) {
            if (p == w)
                return true;
        }
    }
    return false;
}

void keepOpenWhileDialogRuns(QWidget *window)
{
    window->installEventFilter(new CloseRefusal(window));
}

} // namespace tess
