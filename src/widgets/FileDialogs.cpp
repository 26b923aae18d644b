#include "FileDialogs.h"

#include "DialogRun.h"

#include <QFileDialog>

namespace tess {
namespace FileDialogs {

namespace {

struct Recorder
{
    bool on = false;
    // Each queued answer: a name, or a handler that gives one.
    QVector<std::function<QString()>> names;
    QVector<Shown> shown;
    QStringList unexpected;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

// In test mode: records the dialog and puts its answer in *name; false in the program.
bool answerInTest(const Shown &dialog, QString *name)
{
    Recorder &r = recorder();
    if (!r.on)
        return false;
    r.shown << dialog;
    if (!r.names.isEmpty()) {
        const std::function<QString()> answer = r.names.takeFirst();
        *name = answer();
        return true;
    }
    const QString what
        = QStringLiteral("%1 dialog \"%2\" with no file name queued")
              .arg(dialog.mode == Mode::Open ? QStringLiteral("open") : QStringLiteral("save"),
                  dialog.caption);
    qWarning("unexpected file dialog: %s", qPrintable(what));
    r.unexpected << what;
    name->clear();
    return true;
}

} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    const DialogRun running(parent);
    QString name;
    if (answerInTest({ Mode::Open, caption, filter, QString() }, &name))
        return name;
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString getSaveFileName(
    QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix)
{
    const DialogRun running(parent);
    QString name;
    if (answerInTest({ Mode::Save, caption, filter, defaultSuffix }, &name))
        return name;
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // The caller asks before replacing a file (it knows which files it must never replace),
    // so the dialog does not ask as well.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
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

void queueFileName(const QString &name)
{
    recorder().names.push_back([name] { return name; });
}

void queueFileNames(const QStringList &names)
{
    for (const QString &name : names)
        queueFileName(name);
}

void queueHandler(std::function<QString()> answer)
{
    recorder().names.push_back(std::move(answer));
}

int pending()
{
    return recorder().names.size();
}

const QVector<Shown> &recorded()
{
    return recorder().shown;
}

QStringList unexpected()
{
    return recorder().unexpected;
}

} // namespace FileDialogs
} // namespace tess
