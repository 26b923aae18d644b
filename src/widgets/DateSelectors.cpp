/*
 * Fills and reads the year, month and day combo boxes. A list window calls setupMonth, which
 * selects the current month, loads the rows and connects later choices; an editor passes the
 * list's texts to setupDay and gets its date from dateText.
 */
#include "DateSelectors.h"

#include "Guard.h"

#include <QComboBox>

#include <algorithm>

namespace tess {
namespace DateSelectors {

namespace {

QDate fixedToday;

// Both ends are included, and an item's index is its number less `first`, which the setup
// functions rely on.
void fillNumbers(QComboBox *box, int first, int last)
{
    box->clear();
    for (int n = first; n <= last; ++n)
        box->addItem(QString::number(n));
}

} // namespace

QDate today()
{
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}

void setToday(const QDate &date)
{
    fixedToday = date;
}

void setupMonth(QComboBox *year, QComboBox *month, QWidget *window, std::function<void()> reload)
{
    year->setEditable(false);
    month->setEditable(false);
    fillNumbers(year, kFirstYear, kLastYear);
    fillNumbers(month, 1, 12);
    year->setCurrentIndex(-1);
    month->setCurrentIndex(-1);

    auto reloadWhenShown = [year, month, reload] {
        if (year->currentIndex() >= 0 && month->currentIndex() >= 0)
            reload();
    };
    // The year's index is its distance from 1999: 2024 gives 25, while 1990 is clamped and gives
    // 0.
    const QDate now = today();
    // The year is chosen while the month box is still empty: no rows yet.
    year->setCurrentIndex(std::clamp(now.year(), kFirstYear, kLastYear) - kFirstYear);
    reloadWhenShown();
    month->setCurrentIndex(now.month() - 1);
    reloadWhenShown();

    // activated: every choice by the user, also of the item already shown.
    auto chosen = [window, reloadWhenShown] { guarded(window, reloadWhenShown); };
    // Selecting an index in code does not emit activated, so only the user's choices reload from
    // here on.
    QObject::connect(year, &QComboBox::activated, window, chosen);
    QObject::connect(month, &QComboBox::activated, window, chosen);
}

MonthRange shownMonth(const QComboBox *year, const QComboBox *month)
{
    return monthRange(year->currentText().toInt(), month->currentText().toInt());
}

void setupDay(QComboBox *year, QComboBox *month, QComboBox *dayBox, const QString &listYear,
    const QString &listMonth, int day)
{
    // The boxes are made editable because setEditText can then show a text that has no item in the
    // list.
    for (QComboBox *box : { year, month }) {
        box->clear();
        box->setEditable(true);
        box->setEnabled(false);
    }
    year->setEditText(listYear);
    month->setEditText(listMonth);
    dayBox->setEditable(false);
    fillNumbers(dayBox, 1, 31);
    // Day 7 selects index 6; 0 or 32 selects nothing, and dateText then passes on an empty day.
    dayBox->setCurrentIndex(day >= 1 && day <= 31 ? day - 1 : -1);
}

QString dateText(const QComboBox *year, const QComboBox *month, const QComboBox *dayBox)
{
    return eventDateText(year->currentText(), month->currentText(), dayBox->currentText());
}

} // namespace DateSelectors
} // namespace tess
