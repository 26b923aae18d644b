#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace tess {

// Every message box of the program, titled "操作提示". Tests switch to recording: nothing is
// shown, each message is kept, and questions take their answers from a queue (default Yes).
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

// The test seam.
void startRecording();
void stopRecording();
bool isRecording();
void setNextAnswers(const QVector<bool> &answers);
const QVector<Shown> &shown();
QStringList shownTexts();
void clearShown();

} // namespace MsgBox
} // namespace tess
