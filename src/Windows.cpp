#include "Windows.h"

#include "backup/FrmBackup.h"
#include "departments/FrmDepMan.h"

#include <QCoreApplication>

namespace tess {

WindowRegistry programWindows()
{
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, [] { return new FrmDepMan; });
    registry.add(WindowId::Backup, WindowKind::Modal,
        [] { return new FrmBackup(QCoreApplication::applicationDirPath()); });
    return registry;
}

} // namespace tess
