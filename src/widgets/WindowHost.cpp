/*
 * Finds the nearest enclosing host by climbing the parent chain, starting above the widget itself.
 */
#include "WindowHost.h"

#include <QWidget>

namespace tess {

WindowHost *WindowHost::of(const QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto *host = dynamic_cast<WindowHost *>(p))
            return host;
    }
    return nullptr;
}

} // namespace tess
