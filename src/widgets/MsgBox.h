#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace tess {

// Every message box of the program, titled "操作提示".
//
// Test mode (the same words as the Modal, FileDialogs and AppExit seams): startTest() shows
// nothing and records each box; queueAnswer() gives the next question its answer;
// recorded() is what was shown; unexpected() lists the boxes the test gave no answer for (a
// question with nothing queued is recorded there and answered No); reset() leaves test
// mode and forgets everything.
namespace MsgBox {

enum class Kind { Warning, Question, Information };

void warning(QWidget *parent, const QString &text);
void information(QWidget *parent, const QString &text);
// A Yes/No question; true on Yes.
bool question(QWidget *parent, const QString &text);

QString title();

struct Shown
{
    Kind kind;
    QString text;
};

void startTest();
void reset();
bool isTesting();
void queueAnswer(bool yes);
void queueAnswers(const QVector<bool> &answers);
// Queued answers not used yet.
int pending();
const QVector<Shown> &recorded();
QStringList recordedTexts();
void clearRecorded();
QStringList unexpected();

} // namespace MsgBox
} // namespace tess
