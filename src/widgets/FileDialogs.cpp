#include "FileDialogs.h"

#include "DialogRun.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tess {
namespace FileDialogs {

namespace {

struct Recorder
{
    bool on = false;
    // Each queued answer: gives the name for the dialog shown.
    QVector<std::function<QString(const Shown &)>> names;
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
        const std::function<QString(const Shown &)> answer = r.names.takeFirst();
        *name = answer(dialog);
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

// The suffixes a filter's patterns name: "Excel (*.xls *.xlt)" gives xls and xlt; "*.*"
// and "*" give none.
QStringList filterSuffixes(const QString &filter)
{
    QStringList out;
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    const QString patterns
        = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    for (const QString &p : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (p.startsWith(QLatin1String("*.")) && p.size() > 2 && p.indexOf(QLatin1Char('*'), 2) < 0
            && !p.contains(QLatin1Char('?')))
            out << p.mid(2);
    }
    return out;
}

} // namespace

QString savedName(const QString &typed, const QString &filter, const QString &selectedFilter,
    const QString &defaultSuffix)
{
    const QString suffix = QFileInfo(typed).suffix();
    if (!suffix.isEmpty()) {
        for (const QString &f : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
            if (filterSuffixes(f).contains(suffix, Qt::CaseInsensitive))
                return typed;
        }
    }
    const QStringList chosen = filterSuffixes(selectedFilter);
    if (!chosen.isEmpty())
        return typed + QLatin1Char('.') + chosen.constFirst();
    if (suffix.isEmpty() && !defaultSuffix.isEmpty())
        return typed + QLatin1Char('.') + defaultSuffix;
    return typed;
}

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
    // No default suffix of the dialog's own: it would add the first filter's to a bare name
    // whichever filter the user chose. savedName() adds the chosen one.
    // The caller asks before replacing a file (it knows which files it must never replace),
    // so the dialog does not ask as well.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return savedName(
        dialog.selectedFiles().constFirst(), filter, dialog.selectedNameFilter(), defaultSuffix);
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
    recorder().names.push_back([name](const Shown &) { return name; });
}

void queueSaveAnswer(const QString &typed, const QString &selectedFilter)
{
    recorder().names.push_back([typed, selectedFilter](const Shown &dialog) {
        return typed.isEmpty()
            ? typed
            : savedName(typed, dialog.filter, selectedFilter, dialog.defaultSuffix);
    });
}

void queueFileNames(const QStringList &names)
{
    for (const QString &name : names)
        queueFileName(name);
}

void queueHandler(std::function<QString()> answer)
{
    recorder().names.push_back(
        [answer = std::move(answer)](const Shown &) { return answer(); });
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
