/*
 * Builds the registry from which the main window creates its windows. Each entry pairs an id with
 * a kind, which decides how the window is opened, and a factory. The factories receive the session
 * only when they are called, so none is needed while the registry is filled.
 */
#include "Windows.h"

#include "backup/FrmBackup.h"
#include "changelog/FrmChangeLog.h"
#include "core/Session.h"
#include "departments/FrmDepMan.h"
#include "employees/FrmEmpMan.h"
#include "events/FrmDepTransMan.h"
#include "events/FrmEvaMan.h"
#include "events/FrmPrizeMan.h"
#include "query/FrmEmpQuery.h"
#include "stats/FrmStats.h"
#include "users/FrmPwdEdit.h"
#include "users/FrmUserMan.h"

#include <QCoreApplication>

namespace tess {

namespace {

// A factory for a window whose constructor takes the session (and `more`) first.
template <class W, class... More> WindowRegistry::Factory make(More... more)
{
    // The extra arguments are captured by value because the factory outlives the make call. The
    // window gets no parent here, so its lifetime is up to whoever calls the factory.
    return [more...](const Session &session) -> QWidget * { return new W(session, more...); };
}

} // namespace

WindowRegistry programWindows()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    WindowRegistry registry;
    registry.add(WindowId::DepMan, WindowKind::FrameChild, make<FrmDepMan>());
    registry.add(WindowId::DepTransMan, WindowKind::FrameChild, make<FrmDepTransMan>());
    registry.add(WindowId::EvaMan, WindowKind::FrameChild, make<FrmEvaMan>());
    registry.add(WindowId::PrizeMan, WindowKind::FrameChild, make<FrmPrizeMan>());
    // A Modal entry must be a QDialog: the main window throws an Error for any other widget of
    // this kind.
    registry.add(WindowId::Backup, WindowKind::Modal, make<FrmBackup>(programDir));
    registry.add(WindowId::ChangeLog, WindowKind::FrameChild, make<FrmChangeLog>(programDir));
    registry.add(WindowId::EmpMan, WindowKind::FrameChild, make<FrmEmpMan>());
    registry.add(WindowId::UserMan, WindowKind::OwnWindow, make<FrmUserMan>());
    registry.add(WindowId::PwdEdit, WindowKind::Modal, make<FrmPwdEdit>());
    registry.add(WindowId::EmpQuery, WindowKind::FrameChild, make<FrmEmpQuery>());
    registry.add(WindowId::Stats, WindowKind::FrameChild, make<FrmStats>(programDir));
    return registry;
}

} // namespace tess
