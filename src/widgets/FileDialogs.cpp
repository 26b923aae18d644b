#include "FileDialogs.h"

#include <QFileDialog>

namespace tess {
namespace FileDialogs {

namespace {

struct Queue
{
    bool on = false;
    QStringList names;
};

Queue &queue()
{
    static Queue q;
    return q;
}

bool takeQueued(QString *name)
{
    Queue &q = queue();
    if (!q.on)
        return false;
    *name = q.names.isEmpty() ? QString() : q.names.takeFirst();
    return true;
}

} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    QString name;
    if (takeQueued(&name))
        return name;
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString getSaveFileName(
    QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix)
{
    QString name;
    if (takeQueued(&name))
        return name;
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void setNextFileNames(const QStringList &names)
{
    queue().on = true;
    queue().names = names;
}

void clear()
{
    queue() = Queue();
}

int pending()
{
    return queue().names.size();
}

} // namespace FileDialogs
} // namespace tess
