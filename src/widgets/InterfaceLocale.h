#pragma once

#include <QLocale>

namespace tess {

// The program speaks Simplified Chinese whatever the system's language: its own texts, Qt's
// standard texts (buttons, context menus, file dialogs) and every date and number Qt writes
// for it (calendars, the file dialogs' dates).
namespace InterfaceLocale {

// The locale of the interface: Simplified Chinese, China.
QLocale locale();

// Before the QApplication is made: Qt reads the system's date and message language from the
// environment once, when the application starts, and its file dialogs write dates in that
// language; for that one reading it is told Chinese. install() gives the environment back.
void prepare();

// Once the application exists: Chinese becomes every widget's default locale, Qt's own
// Chinese translations are installed, and what prepare() changed in the environment is put
// back (child programs and the C library see the user's own settings).
void install();

} // namespace InterfaceLocale
} // namespace tess
