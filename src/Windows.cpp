#include "Windows.h"

#include "departments/FrmDepMan.h"
#include "employees/FrmEmpMan.h"
#include "events/FrmDepTransMan.h"
#include "events/FrmEvaMan.h"
#include "events/FrmPrizeMan.h"
#include "users/FrmPwdEdit.h"
#include "users/FrmUserMan.h"

namespace tess {

WindowRegistry programWindows()
{
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, [] { return new FrmDepMan; });
    registry.add(WindowId::DepTransMan, WindowKind::FrameChild, [] { return new FrmDepTransMan; });
    registry.add(WindowId::EvaMan, WindowKind::FrameChild, [] { return new FrmEvaMan; });
    registry.add(WindowId::PrizeMan, WindowKind::FrameChild, [] { return new FrmPrizeMan; });
    registry.add(WindowId::UserMan, WindowKind::OwnWindow, [] { return new FrmUserMan; });
    registry.add(WindowId::PwdEdit, WindowKind::Modal, [] { return new FrmPwdEdit; });
    registry.add(WindowId::EmpMan, WindowKind::FrameChild, [] { return new FrmEmpMan; });
    return registry;
}

} // namespace tess
