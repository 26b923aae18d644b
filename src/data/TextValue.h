#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace tess {

// How the screens turn stored values into text and typed text into values.

// The text a screen shows for a stored value: NULL as empty text, numbers as plain number
// text without grouping (3500.5, 3500), dates as yyyy-mm-dd.
QString textOf(const QVariant &value);

// Appends `text` in UTF-8 to `out`, exactly as toUtf8() gives it, encoded in place: a text
// without surrogates (all of the basic plane, which is nearly every text the register holds)
// without a buffer of its own, any other through toUtf8() itself.
void appendUtf8(QByteArray &out, const QString &text);

// The text to store for a typed text: the text exactly as typed, and empty text (never NULL)
// when there is nothing.
QString storedText(const QString &text);

// The numeric value of a text box: blanks are skipped, then the leading number is read
// (optional sign, digits, "." as the decimal point, optional exponent "e"/"E" with optional
// sign and digits) up to the first character that cannot continue it. A text that does not
// begin with a number is 0, and so is a number beyond the range of a double. So "1,000" is
// 1, "12.5abc" is 12.5, "1e" is 1, and "inf", "nan" and "0x10" (its leading "0") are 0.
// Left for the boxes that keep reading a number by its leading digits (the evaluation's score).
double numericValue(const QString &text);

// The number a text writes, read whole: blanks anywhere are skipped; an optional sign, digits
// that may be grouped in threes by "," (or the full-width "，"): "12,500", "1,000.5"; "." as
// the decimal point and an optional exponent. An empty or blank text is 0. Any other text
// ("12,5", "abc", "12.5元", a number beyond the range of a double) is no number: nullopt.
std::optional<double> numberOf(const QString &text);

} // namespace tess
