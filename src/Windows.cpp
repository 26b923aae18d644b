#include "Windows.h"

#include "departments/FrmDepMan.h"
#include "users/FrmPwdEdit.h"
#include "users/FrmUserMan.h"
#include "employees/FrmEmpMan.h"

namespace tess {

WindowRegistry programWindows()
{
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, [] { return new FrmDepMan; });
    registry.add(WindowId::UserMan, WindowKind::OwnWindow, [] { return new FrmUserMan; });
    registry.add(WindowId::PwdEdit, WindowKind::Modal, [] { return new FrmPwdEdit; });
    registry.add(WindowId::EmpMan, WindowKind::FrameChild, [] { return new FrmEmpMan; });
    return registry;
}

} // namespace tess
