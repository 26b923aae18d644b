#include "MsgBox.h"

#include <QMessageBox>

namespace tess {
namespace MsgBox {

namespace {

struct Recorder
{
    bool on = false;
    QVector<Shown> shown;
    QVector<bool> answers;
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
    if (kind != Kind::Question)
        return true;
    return r.answers.isEmpty() ? true : r.answers.takeFirst();
}

} // namespace

QString title()
{
    return QStringLiteral("操作提示");
}

void warning(QWidget *parent, const QString &text)
{
    if (recorder().on) {
        record(Kind::Warning, text);
        return;
    }
    QMessageBox::warning(parent, title(), text, QMessageBox::Ok);
}

void information(QWidget *parent, const QString &text)
{
    if (recorder().on) {
        record(Kind::Information, text);
        return;
    }
    QMessageBox::information(parent, title(), text, QMessageBox::Ok);
}

bool question(QWidget *parent, const QString &text)
{
    if (recorder().on)
        return record(Kind::Question, text);
    return QMessageBox::question(
               parent, title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

void startRecording()
{
    recorder() = Recorder();
    recorder().on = true;
}

void stopRecording()
{
    recorder() = Recorder();
}

bool isRecording()
{
    return recorder().on;
}

void setNextAnswers(const QVector<bool> &answers)
{
    recorder().answers = answers;
}

const QVector<Shown> &shown()
{
    return recorder().shown;
}

QStringList shownTexts()
{
    QStringList out;
    for (const Shown &s : recorder().shown)
        out << s.text;
    return out;
}

void clearShown()
{
    recorder().shown.clear();
}

} // namespace MsgBox
} // namespace tess
