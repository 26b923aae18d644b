#include "Windows.h"

#include "departments/FrmDepMan.h"
#include "query/FrmEmpQuery.h"

namespace tess {

WindowRegistry programWindows()
{
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, [] { return new FrmDepMan; });
    registry.add(WindowId::EmpQuery, WindowKind::FrameChild, [] { return new FrmEmpQuery; });
    return registry;
}

} // namespace tess
