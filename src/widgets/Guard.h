#pragma once

#include "MsgBox.h"
#include "data/Error.h"

#include <QString>

#include <QCoreApplication>
#include <exception>
#include <utility>

class QWidget;

namespace tess {

// The text a user is shown for a failure: an Error's own text, else what the exception says.
inline QString failureText(const std::exception &e)
{
    if (const auto *err = dynamic_cast<const Error *>(&e))
        return err->text();
    return QString::fromLocal8Bit(e.what());
}

// What is shown for a failure that carries no text of its own.
inline QString unknownFailureText()
{
    return QCoreApplication::translate("tess::Guard", "操作没有完成：程序内部出错");
}

// Runs a guarded command: a failure is shown in a warning box and the window carries on.
// Returns false when the command failed.
template <class F> bool guarded(QWidget *parent, F &&command)
{
    try {
        command();
        return true;
    } catch (const std::exception &e) {
        MsgBox::warning(parent, failureText(e));
    } catch (...) {
        // Nothing thrown goes past a guard, whatever threw it.
        MsgBox::warning(parent, unknownFailureText());
    }
    return false;
}

// The same, for a command whose failures all mean one thing to the user: any failure shows
// `text` instead of the failure's own, except a database the program refuses to use, whose
// own text tells the user what to do, and a connection that could not be made, whose reason
// follows on a second line.
template <class F> bool guardedAs(QWidget *parent, const QString &text, F &&command)
{
    try {
        command();
        return true;
    } catch (const RefusedDatabase &e) {
        MsgBox::warning(parent, e.text());
    } catch (const ConnectionRefused &e) {
        // The cause, where it is known, on a second line.
        MsgBox::warning(
            parent, e.reason().isEmpty() ? text : text + QLatin1Char('\n') + e.reason());
    } catch (...) {
        MsgBox::warning(parent, text);
    }
    return false;
}

// A command handler for connect(): runs `command` under guarded() with `parent` as the
// window that shows the failure. connect(button, &QPushButton::clicked, this,
// guardedSlot(this, [this] { save(); }));
template <class F> auto guardedSlot(QWidget *parent, F command)
{
    return [parent, command = std::move(command)]() mutable { guarded(parent, command); };
}

} // namespace tess
