#include "DialogKeys.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace tess {

namespace {

// A button that Enter presses when it has the focus. Check boxes and radio buttons are
// choices, not commands: Enter on them presses the default button, as in a text box.
QAbstractButton *commandButton(QWidget *w)
{
    auto *b = qobject_cast<QAbstractButton *>(w);
    if (!b || qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
        return nullptr;
    return b;
}

void press(QAbstractButton *b)
{
    if (b && b->isEnabled() && b->isVisible())
        b->click();
}

// Sees the Enter and Esc presses that no control of the dialog used for itself (a key
// press the focused control ignores travels up to the dialog) and decides them before
// QDialog's own handling, which would press the default button even when Cancel has the
// focus.
class DialogKeyFilter : public QObject
{
public:
    DialogKeyFilter(QDialog *dialog, QAbstractButton *defaultButton, QAbstractButton *cancelButton)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_default(defaultButton)
        , m_cancel(cancelButton)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_dialog || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel)) {
            press(m_cancel);
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || mods != Qt::NoModifier)
            return false;
        if (QAbstractButton *focused = commandButton(m_dialog->focusWidget()))
            press(focused);
        else
            press(m_default);
        return true;
    }

private:
    QDialog *m_dialog;
    QPointer<QAbstractButton> m_default;
    QPointer<QAbstractButton> m_cancel;
};

} // namespace

void bindDialogKeys(QDialog *dialog, QAbstractButton *defaultButton, QAbstractButton *cancelButton)
{
    // A push button with autoDefault becomes the default while it has the focus and, in a
    // dialog without a default, the first one is made default when the dialog is shown;
    // the filter decides Enter instead, and only `defaultButton` carries the mark.
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(b == defaultButton);
    }
    dialog->installEventFilter(new DialogKeyFilter(dialog, defaultButton, cancelButton));
}

} // namespace tess
