#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tess {

// The file dialogs of the program. Tests queue the names the next dialogs return (an empty
// name is a cancelled dialog) and read which dialogs were asked for.
namespace FileDialogs {

// `filter` in Qt's form: "Description (*.ext);;All (*)".
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
QString getSaveFileName(
    QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix);

void setNextFileNames(const QStringList &names);
void clear();
int pending();

} // namespace FileDialogs
} // namespace tess
