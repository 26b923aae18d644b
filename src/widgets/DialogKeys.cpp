#include "DialogKeys.h"

#include <QApplication>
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
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Set while the Enter that a popup took is being delivered, so that the window it closed
// into does not take it as its own too (the popup closes before the key has gone
// everywhere). Cleared when the key is released, or once the program is idle again.
bool s_enterTakenByPopup = false;

// An open popup wants Enter for itself: the shortcut override it gets is accepted, so no
// window shortcut takes the key away from it (a window's Enter shortcut is matched through
// the popup, whose parent the window is).
class PopupEnterFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress
            && type != QEvent::KeyRelease)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnter(key))
            return false;
        if (type == QEvent::KeyRelease) {
            s_enterTakenByPopup = false;
            return false;
        }
        if (!QApplication::activePopupWidget())
            return false;
        if (type == QEvent::ShortcutOverride)
            key->accept();
        if (!s_enterTakenByPopup) {
            s_enterTakenByPopup = true;
            QMetaObject::invokeMethod(
                qApp, [] { s_enterTakenByPopup = false; }, Qt::QueuedConnection);
        }
        return false;
    }
};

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
        if (s_enterTakenByPopup)
            return true;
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

void keepEnterInPopups()
{
    static PopupEnterFilter *filter = nullptr;
    if (filter)
        return;
    filter = new PopupEnterFilter(qApp);
    qApp->installEventFilter(filter);
}

bool enterTakenByPopup()
{
    return s_enterTakenByPopup;
}

void bindDialogKeys(QDialog *dialog, QAbstractButton *defaultButton, QAbstractButton *cancelButton)
{
    keepEnterInPopups();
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
