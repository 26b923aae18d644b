#pragma once

#include <QLocale>
#include <QString>

namespace tess {

// The language of the interface: the program's own texts (written in Simplified Chinese and
// translated from the files in translations/), Qt's standard texts (buttons, context menus,
// file dialogs) and the locale every date and calendar follows.
//
// A language is named as in `ui/language` of tessaline.ini: "zh_CN" (the default, the
// texts as written) or "en". A third language is one more entry in the table of
// Language.cpp and one more translations/tessaline_<name>.ts.
namespace Language {

// The language the program speaks when nothing says otherwise: "zh_CN".
QString defaultName();

// Every language the program has, default first.
QStringList names();

// `value` when it names a language of the program ("en", "zh_CN"; also "en_GB.UTF-8" or
// "zh_CN.GB18030"), otherwise an empty text.
QString normalized(const QString &value);

// The language a tool run from a shell speaks: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides; a Chinese locale gives "zh_CN", anything else
// (and nothing at all) "en".
QString fromEnvironment();

// The locale of the language: dates, calendars and numbers of the interface.
QLocale locale(const QString &name);

// Installs the translations of `name` (an unknown name: the default) in the running
// application, in place of any installed before: the program's own and Qt's base texts.
// The default locale follows. Needs a QCoreApplication.
void install(const QString &name);

// The language last installed (the default before any install()).
QString current();

} // namespace Language
} // namespace tess
