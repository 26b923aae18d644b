#include "Gui.h"

#include "app/Const.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QApplication>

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
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->isWindow() && !w->parentWidget()) {
            w->close();
            delete w;
        }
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
