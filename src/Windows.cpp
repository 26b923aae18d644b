#include "Windows.h"

#include "departments/FrmDepMan.h"

namespace tess {

WindowRegistry programWindows()
{
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, [] { return new FrmDepMan; });
    return registry;
}

} // namespace tess
