#pragma once

#include <QStringList>

#include <functional>

class QDialog;

namespace tess {

// Every modal dialog a window opens runs through here. In the program it is QDialog::exec().
//
// Test mode (the words of every seam): startTest(); queueHandler() gives the next dialog its
// handler, which acts inside the dialog (types, clicks) while it is shown without a nested
// event loop, and the dialog's result is returned (a dialog the handler leaves open is
// rejected); recorded() names each dialog opened; unexpected() lists the dialogs opened with
// no handler queued, which are rejected without being shown; reset() leaves test mode.
namespace Modal {

using Handler = std::function<void(QDialog *)>;

int exec(QDialog *dialog);

void startTest();
void reset();
void queueHandler(Handler handler);
// Handlers not used yet.
int pending();
// Each dialog opened, as its class name and object name ("FrmDepEdit/FrmDepEdit").
QStringList recorded();
QStringList unexpected();

} // namespace Modal
} // namespace tess
