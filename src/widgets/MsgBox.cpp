/*
 * Shows the program's message boxes, or in test mode records them in one shared recorder and
 * answers questions from a queue. Each box function looks at the recorder's flag first and opens
 * nothing while it is set. Answers are used in the order queued, one per question, and startTest()
 * drops those queued before it.
 */
#include "MsgBox.h"

#include "DialogRun.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace tess {
namespace MsgBox {

namespace {

struct Recorder
{
    bool on = false;
    QVector<Shown> shown;
    QVector<bool> answers;
    QStringList unexpected;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

bool record(Kind kind, const QString &text)
{
    Recorder &r = recorder();
    r.shown.push_back({ kind, text });
    // Only a question uses up an answer; for the other kinds the callers ignore the result.
    if (kind != Kind::Question)
        return true;
    if (!r.answers.isEmpty())
        return r.answers.takeFirst();
    // Never a silent Yes: the question is refused and the case told.
    const QString what = QStringLiteral("question \"%1\" with no answer queued").arg(text);
    qWarning("unexpected message box: %s", qPrintable(what));
    r.unexpected << what;
    return false;
}

} // namespace

QString title()
{
    return QCoreApplication::translate("tess::MsgBox", "操作提示");
}

void warning(QWidget *parent, const QString &text)
{
    if (recorder().on) {
        record(Kind::Warning, text);
        return;
    }
    const DialogRun running(parent);
    QMessageBox::warning(parent, title(), text, QMessageBox::Ok);
}

void information(QWidget *parent, const QString &text)
{
    if (recorder().on) {
        record(Kind::Information, text);
        return;
    }
    const DialogRun running(parent);
    QMessageBox::information(parent, title(), text, QMessageBox::Ok);
}

bool question(QWidget *parent, const QString &text)
{
    if (recorder().on)
        return record(Kind::Question, text);
    const DialogRun running(parent);
    // Yes is the default button, so Enter agrees; Esc or closing the box counts as No.
    return QMessageBox::question(
               parent, title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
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

bool isTesting()
{
    return recorder().on;
}

void queueAnswer(bool yes)
{
    recorder().answers.push_back(yes);
}

void queueAnswers(const QVector<bool> &answers)
{
    recorder().answers += answers;
}

int pending()
{
    return recorder().answers.size();
}

const QVector<Shown> &recorded()
{
    // A reference to the live list: later boxes add to it, and clearRecorded(), startTest() or
    // reset() empties it.
    return recorder().shown;
}

QStringList recordedTexts()
{
    QStringList out;
    for (const Shown &s : recorder().shown)
        out << s.text;
    return out;
}

void clearRecorded()
{
    // Queued answers, unexpected boxes and test mode itself stay as they are.
    recorder().shown.clear();
}

QStringList unexpected()
{
    return recorder().unexpected;
}

} // namespace MsgBox
} // namespace tess
