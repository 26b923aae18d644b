#pragma once

class QDialog;

namespace tess {

// Editors and pickers are fixed-size dialogs centred on the screen, without maximise or
// minimise buttons. Call after setupUi. With `closeBox` false the dialog has no close box
// and no window menu either: it can be left only through its own buttons.
void setupFixedDialog(QDialog *dialog, bool closeBox = true);

} // namespace tess
