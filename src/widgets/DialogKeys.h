#pragma once

class QAbstractButton;
class QDialog;

namespace tess {

// Enter and Esc in a dialog, the same in every dialog of the program:
// - Enter on a focused command button presses that button (Cancel included);
// - Enter anywhere else presses `defaultButton`, unless the focused control uses Enter
//   itself (a multi-line box); with no default button Enter there does nothing;
// - Esc presses `cancelButton`; with none, Esc does nothing (the dialog stays open).
// `defaultButton` is marked as the dialog's default; no other button becomes default when it
// takes the focus, so the mark always shows what Enter in a text box does. Call after setupUi.
void bindDialogKeys(QDialog *dialog, QAbstractButton *defaultButton, QAbstractButton *cancelButton);

// Enter and Return pressed while a drop-down list, a calendar or a completer is open belong to
// that popup alone: it chooses and closes, and the key goes no further (no default button,
// no window shortcut). bindDialogKeys and bindDefaultKey switch this on for the whole
// program; it stays on.
void keepEnterInPopups();
// True while the Enter a popup took is still being delivered.
bool enterTakenByPopup();

} // namespace tess
