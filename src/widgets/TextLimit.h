#pragma once

#include <limits>

class QLineEdit;
class QPlainTextEdit;

namespace tess {

// For a box without a length limit that still keeps to the character rules below.
constexpr int NoTextLimit = std::numeric_limits<int>::max();

// Limits what a user can put into a single-line box, whichever way it comes in (typed,
// pasted, dropped, committed by an input method):
// - at most `limit` characters, counted as code points (an emoji is one character, as the
//   database's varchar(n) counts it); input that does not fit is cut at the last whole
//   character, never inside a surrogate pair or a combined character;
// - never half of a surrogate pair;
// - never a control character (NUL, tab, line breaks and the rest of C0 and C1) or a line or
//   paragraph separator: a single-line box holds one line of visible text.
// Text the program puts in the box itself (setText: a stored value being shown) is kept
// whole, however long: showing a value must never change it. Such a longer text widens the
// box to its own length until the program sets another, so that the user can correct it
// in place; new input never goes past that. Replaces the box's maxLength, which counts
// UTF-16 units.
void setTextLimit(QLineEdit *box, int limit);

// The limit setTextLimit gave the box, or -1 when it has none.
int textLimit(const QLineEdit *box);

// The same for a multi-line box, which keeps line breaks (one character each) and tabs but
// no other control character. Every multi-line box follows one keyboard rule: Tab and
// Shift+Tab move the focus on and back, as in a single-line box; Ctrl+Tab types a tab.
void setTextLimit(QPlainTextEdit *box, int limit);
int textLimit(const QPlainTextEdit *box);

} // namespace tess
