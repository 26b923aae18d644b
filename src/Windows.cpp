#include "Windows.h"

#include "backup/FrmBackup.h"
#include "changelog/FrmChangeLog.h"
#include "core/Const.h"
#include "core/Session.h"
#include "data/DbConn.h"
#include "departments/FrmDepMan.h"
#include "employees/FrmEmpMan.h"
#include "events/FrmDepTransMan.h"
#include "events/FrmEvaMan.h"
#include "events/FrmPrizeMan.h"
#include "query/FrmEmpQuery.h"
#include "users/FrmPwdEdit.h"
#include "users/FrmUserMan.h"

#include <QCoreApplication>

namespace tess {

namespace {

// The connection and the logged-in user, as the windows receive them.
Session currentSession()
{
    return Session(DbConn::shared(), Const::CurUserName, Const::CurEmpId, Const::CurEmpName);
}

} // namespace

WindowRegistry programWindows()
{
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, [] { return new FrmDepMan; });
    registry.add(WindowId::DepTransMan, WindowKind::FrameChild,
        [] { return new FrmDepTransMan(currentSession()); });
    registry.add(
        WindowId::EvaMan, WindowKind::FrameChild, [] { return new FrmEvaMan(currentSession()); });
    registry.add(WindowId::PrizeMan, WindowKind::FrameChild,
        [] { return new FrmPrizeMan(currentSession()); });
    registry.add(WindowId::Backup, WindowKind::Modal,
        [] { return new FrmBackup(QCoreApplication::applicationDirPath()); });
    registry.add(WindowId::ChangeLog, WindowKind::FrameChild,
        [] { return new FrmChangeLog(QCoreApplication::applicationDirPath()); });
    registry.add(
        WindowId::EmpMan, WindowKind::FrameChild, [] { return new FrmEmpMan(currentSession()); });
    registry.add(WindowId::UserMan, WindowKind::OwnWindow, [] { return new FrmUserMan; });
    registry.add(WindowId::PwdEdit, WindowKind::Modal, [] { return new FrmPwdEdit; });
    registry.add(WindowId::EmpQuery, WindowKind::FrameChild, [] { return new FrmEmpQuery; });
    return registry;
}

} // namespace tess
