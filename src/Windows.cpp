#include "app/WindowRegistry.h"

#include "departments/FrmDepMan.h"

namespace tess {

void registerWindows(WindowRegistry &registry)
{
    // Child windows of the frame are made without a parent; the main window hosts them.
    registry.add(WindowId::DepMan, [](QWidget *) -> QWidget * { return new FrmDepMan; });
}

} // namespace tess
