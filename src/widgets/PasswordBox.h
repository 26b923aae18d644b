#pragma once

class QLineEdit;

namespace tess {

// A password box: at most 20 characters, shown as "*", never copied, dragged out or offered
// to an input method's prediction or history.
void setupPasswordBox(QLineEdit *box);

// Empties a password box together with its undo history, so that no typed password stays in
// the dialog after it was used or the dialog closed.
void wipePasswordBox(QLineEdit *box);

} // namespace tess
