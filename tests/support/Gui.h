#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tess {
namespace test {

// Puts every seam in its test mode: message boxes are recorded, dialogs and file dialogs
// answered by the test, shared state empty. Call from init().
void startGuiCase();
// Closes and deletes every top-level window still open and resets the seams. Call from
// cleanup(); afterwards no window of the case is left.
void endGuiCase();
// Top-level widgets that are visible (a test asserts there are none after cleanup).
int visibleTopLevels();

// The named control under `root`, or a test failure when there is none.
template <class T> T *control(QWidget *root, const char *name)
{
    T *w = root->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qWarning("no control %s of the expected kind", name);
    return w;
}

// Replaces the text of a named text box as a user typing would (MaxLength applies).
bool typeInto(QWidget *root, const char *name, const QString &text);
// Clicks a named button; false when it is missing or disabled.
bool click(QWidget *root, const char *name);

} // namespace test
} // namespace tess
