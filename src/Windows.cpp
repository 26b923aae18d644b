#include "Windows.h"

#include "departments/FrmDepMan.h"
#include "employees/FrmEmpMan.h"

namespace tess {

WindowRegistry programWindows()
{
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, [] { return new FrmDepMan; });
    registry.add(WindowId::EmpMan, WindowKind::FrameChild, [] { return new FrmEmpMan; });
    return registry;
}

} // namespace tess
