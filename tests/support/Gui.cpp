#include "Gui.h"

#include "core/Const.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QPointer>
#include <QVector>

namespace tess {
namespace test {

void startGuiCase()
{
    MsgBox::startRecording();
    Modal::clearHandlers();
    FileDialogs::clear();
    FileDialogs::setNextFileNames({});
    Const::reset();
}

void endGuiCase()
{
    // Closing or deleting one window may delete others (its menus, windows it owns), so
    // each is watched.
    QVector<QPointer<QWidget>> tops;
    for (QWidget *w : QApplication::topLevelWidgets())
        tops << w;
    for (const QPointer<QWidget> &w : tops) {
        if (w && w->isWindow() && !w->parentWidget())
            w->close();
        if (w && w->isWindow() && !w->parentWidget())
            delete w.data();
    }
    QApplication::processEvents();
    Modal::clearHandlers();
    FileDialogs::clear();
    MsgBox::stopRecording();
    Const::reset();
}

int visibleTopLevels()
{
    int n = 0;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->isVisible())
            ++n;
    }
    return n;
}

bool typeInto(QWidget *root, const char *name, const QString &text)
{
    auto *box = control<QLineEdit>(root, name);
    if (!box)
        return false;
    box->setFocus();
    box->selectAll();
    box->del();
    box->insert(text);
    return true;
}

bool click(QWidget *root, const char *name)
{
    auto *b = control<QAbstractButton>(root, name);
    if (!b || !b->isEnabled())
        return false;
    b->click();
    return true;
}

} // namespace test
} // namespace tess
