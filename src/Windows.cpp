#include "Windows.h"

#include "departments/FrmDepMan.h"
#include "events/FrmDepTransMan.h"
#include "events/FrmEvaMan.h"
#include "events/FrmPrizeMan.h"

namespace tess {

WindowRegistry programWindows()
{
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, [] { return new FrmDepMan; });
    registry.add(WindowId::DepTransMan, WindowKind::FrameChild, [] { return new FrmDepTransMan; });
    registry.add(WindowId::EvaMan, WindowKind::FrameChild, [] { return new FrmEvaMan; });
    registry.add(WindowId::PrizeMan, WindowKind::FrameChild, [] { return new FrmPrizeMan; });
    return registry;
}

} // namespace tess
