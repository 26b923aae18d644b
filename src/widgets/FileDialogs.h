#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QWidget;

namespace tess {

// The file dialogs of the program.
//
// Test mode (the words of every seam): startTest(); queueFileName() gives the next dialog
// the name it returns (an empty name is a cancelled dialog); queueHandler() gives it a
// function that runs while the dialog counts as open and returns the name; recorded() is each
// dialog asked for, with its caption, filter and default suffix; unexpected() lists the dialogs
// asked for with no name queued, which return as cancelled; reset() leaves test mode.
namespace FileDialogs {

enum class Mode { Open, Save };

// `filter` in Qt's form: "Description (*.ext);;All (*)".
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
// A save dialog does not ask about replacing an existing file: the caller does. The filter
// the user chose decides the suffix of a name typed without one (savedName()).
QString getSaveFileName(
    QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix);

// The file a save dialog returns for the name the user typed with `selectedFilter` chosen:
// a name whose suffix is one the filters offer (any letter case) is kept as typed, so the
// suffix the user wrote is followed and names the file's format; any other name gets the
// chosen filter's suffix, or `defaultSuffix` when that filter has none ("所有文件(*.*)") and
// the name has no suffix of its own.
QString savedName(const QString &typed, const QString &filter, const QString &selectedFilter,
    const QString &defaultSuffix);

struct Shown
{
    Mode mode;
    QString caption;
    QString filter;
    QString defaultSuffix; // empty for an open dialog
};

void startTest();
void reset();
void queueFileName(const QString &name);
// A save dialog's answer as a user gives it: `typed` in the box with `selectedFilter` chosen
// (the dialog returns savedName() of them).
void queueSaveAnswer(const QString &typed, const QString &selectedFilter);
void queueFileNames(const QStringList &names);
// The next dialog runs `answer` while it counts as open (a test acts on the windows in the
// meantime) and returns its result as the chosen name.
void queueHandler(std::function<QString()> answer);
// Names not used yet.
int pending();
const QVector<Shown> &recorded();
QStringList unexpected();

} // namespace FileDialogs
} // namespace tess
