#pragma once

#include <QDate>
#include <QString>

namespace tess {

// Reads a date written year-month-day, with or without leading zeros ("2006-3-7",
// "2006-03-07"), as the statements of the program write them. A text that is no such date,
// or names a day that does not exist (2006-2-30), throws DbError with a clear message, as
// the server refuses it.
QDate parseSqlDate(const QString &text);

// "2006-3-7": year-month-day without leading zeros.
QString shortDateText(const QDate &date);

} // namespace tess
