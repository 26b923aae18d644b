#pragma once

#include <functional>

class QDialog;

namespace tess {

// Every modal dialog a window opens runs through here. In the program it is QDialog::exec().
// A test installs a handler instead: the dialog is shown (not in a nested event loop), the
// handler acts inside it (types, clicks), and the dialog's result is returned. A dialog the
// handler leaves open is rejected.
namespace Modal {

using Handler = std::function<void(QDialog *)>;

int exec(QDialog *dialog);

// Handlers are used in order, one per dialog opened; with none queued, exec() runs for real.
void pushHandler(Handler handler);
void clearHandlers();
int pendingHandlers();

} // namespace Modal
} // namespace tess
