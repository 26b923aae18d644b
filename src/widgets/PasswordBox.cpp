#include "PasswordBox.h"

#include "TextLimit.h"

#include <QLineEdit>

namespace tess {

void setupPasswordBox(QLineEdit *box)
{
    setTextLimit(box, 20);
    box->setEchoMode(QLineEdit::Password);
    // "*" for every character, whatever the style would draw.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    box->setDragEnabled(false);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setInputMethodHints(box->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData
        | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

void wipePasswordBox(QLineEdit *box)
{
    // setText() starts a new undo history; clear() would keep the typed text undoable.
    box->setText(QString());
}

} // namespace tess
