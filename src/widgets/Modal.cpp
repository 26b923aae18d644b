#include "Modal.h"

#include <QDialog>
#include <QVector>

namespace tess {
namespace Modal {

namespace {

QVector<Handler> &handlers()
{
    static QVector<Handler> h;
    return h;
}

} // namespace

int exec(QDialog *dialog)
{
    if (handlers().isEmpty())
        return dialog->exec();
    Handler h = handlers().takeFirst();
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    h(dialog);
    if (dialog->isVisible())
        dialog->reject();
    return dialog->result();
}

void pushHandler(Handler handler)
{
    handlers().push_back(std::move(handler));
}

void clearHandlers()
{
    handlers().clear();
}

int pendingHandlers()
{
    return handlers().size();
}

} // namespace Modal
} // namespace tess
