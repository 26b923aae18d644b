#pragma once

#include <QLocale>
#include <QString>

namespace tess {

// The program speaks the language of its settings (Simplified Chinese unless ui/language
// says otherwise) whatever the system's language: its own texts, Qt's standard texts
// (buttons, context menus, file dialogs) and every date and number Qt writes for it
// (calendars, the file dialogs' dates).
namespace InterfaceLocale {

// The locale of the interface: that of the language installed (Simplified Chinese, China by
// default).
QLocale locale();

// Before the QApplication is made: Qt reads the system's date and message language from the
// environment once, when the application starts, and its file dialogs write dates in that
// language; for that one reading it is told `language` ("zh_CN", "en"; see Language).
// install() gives the environment back.
void prepare(const QString &language = QStringLiteral("zh_CN"));

// Once the application exists: the language prepare() was given becomes every widget's
// default locale, the program's and Qt's translations for it are installed, and what
// prepare() changed in the environment is put back (child programs and the C library see the
// user's own settings).
void install();

} // namespace InterfaceLocale
} // namespace tess
