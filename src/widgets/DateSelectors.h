#pragma once

#include "data/Events.h"

#include <QDate>
#include <QString>

#include <functional>

class QComboBox;
class QWidget;

namespace tess {

// The year, month and day selectors of the evaluation and reward windows. List windows
// browse month by month with a year and a month box; their editors take that year and month
// from the list and let the user choose only the day. Plain numbers without leading zeros.
namespace DateSelectors {

constexpr int kFirstYear = 1999;
constexpr int kLastYear = 2100;

// The day the selectors start from: the system date, unless a test fixed another.
QDate today();
// Fixes today() (tests); an invalid date goes back to the system date.
void setToday(const QDate &date);

// A list window's selectors: the years 1999 to 2100 and the months 1 to 12, then the
// current year and month selected (a year outside the list selects the nearest end).
// `reload` runs exactly once here, when the month is selected, and after that on every
// choice in either box, also of the item already shown, as long as both show a value.
// Here it runs unguarded, so a list that cannot be read fails the window's opening; later
// choices run it under guarded(window, ...).
void setupMonth(QComboBox *year, QComboBox *month, QWidget *window, std::function<void()> reload);
// The month the list window's selectors show.
MonthRange shownMonth(const QComboBox *year, const QComboBox *month);

// An editor's selectors: year and month show the list window's texts and are disabled; the
// day list holds 1 to 31 whatever the month, and `day` is selected.
void setupDay(QComboBox *year, QComboBox *month, QComboBox *dayBox, const QString &listYear,
    const QString &listMonth, int day);
// The date the editor stores: "2006-3-7".
QString dateText(const QComboBox *year, const QComboBox *month, const QComboBox *dayBox);

} // namespace DateSelectors
} // namespace tess
