#include "Windows.h"

#include "changelog/FrmChangeLog.h"
#include "departments/FrmDepMan.h"

#include <QCoreApplication>

namespace tess {

WindowRegistry programWindows()
{
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, [] { return new FrmDepMan; });
    registry.add(WindowId::ChangeLog, WindowKind::FrameChild,
        [] { return new FrmChangeLog(QCoreApplication::applicationDirPath()); });
    return registry;
}

} // namespace tess
