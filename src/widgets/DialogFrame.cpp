#include "DialogFrame.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace tess {

void setupFixedDialog(QDialog *dialog, bool closeBox)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    dialog->setWindowFlags(flags);
    dialog->setSizeGripEnabled(false);
    dialog->setFixedSize(dialog->sizeHint());
    // A position of our own, so the dialog is not placed over its parent instead.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog->move(area.center() - dialog->rect().center());
    }
}

} // namespace tess
