/*
 * Runs a modal dialog for real, or hands it to a queued handler and returns the result that
 * leaves. exec() decides between the two from one shared recorder, which startTest() and reset()
 * replace whole. Handlers are therefore queued after startTest(), since earlier ones would be
 * dropped.
 */
#include "Modal.h"

#include "DialogRun.h"

#include <QDialog>
#include <QVector>

namespace tess {
namespace Modal {

namespace {

struct Recorder
{
    bool on = false;
    QVector<Handler> handlers;
    QStringList shown;
    QStringList unexpected;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

QString describe(const QDialog *dialog)
{
    return QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char('/')
        + dialog->objectName();
}

} // namespace

int exec(QDialog *dialog)
{
    Recorder &r = recorder();
    const DialogRun running(dialog->parentWidget());
    // A queued handler is enough to take the test path, even without startTest().
    if (!r.on && r.handlers.isEmpty())
        return dialog->exec();
    r.shown << describe(dialog);
    if (r.handlers.isEmpty()) {
        // Never a real modal loop in a test: it would wait for a user who is not there.
        const QString what = describe(dialog) + QStringLiteral(" with no handler queued");
        qWarning("unexpected modal dialog: %s", qPrintable(what));
        r.unexpected << what;
        dialog->setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a dialog opened from inside the handler gets the next
    // one.
    Handler h = r.handlers.takeFirst();
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    h(dialog);
    // accept() or reject() in the handler has already hidden the dialog, and its result stands.
    if (dialog->isVisible())
        dialog->reject();
    return dialog->result();
}

void startTest()
{
    recorder() = Recorder();
    recorder().on = true;
}

void reset()
{
    recorder() = Recorder();
}

void queueHandler(Handler handler)
{
    recorder().handlers.push_back(std::move(handler));
}

int pending()
{
    return recorder().handlers.size();
}

QStringList recorded()
{
    return recorder().shown;
}

QStringList unexpected()
{
    return recorder().unexpected;
}

} // namespace Modal
} // namespace tess
