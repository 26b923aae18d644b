#include "FrmDepTransMan.h"
#include "ui_FrmDepTransMan.h"

#include "FrmDepTransEdit.h"
#include "data/Events.h"

namespace tess {

namespace {

const EventListDescription &description()
{
    static const EventListDescription d {
        Transfers::kind(),
        {
            { QStringLiteral("调转日期"), QStringLiteral("TransDate") },
            { QStringLiteral("员工工号"), QStringLiteral("BadgeID") },
            { QStringLiteral("员工姓名"), QStringLiteral("EmpName") },
            { QStringLiteral("原部门名称"), QStringLiteral("OrgDepName") },
            { QStringLiteral("新部门名称"), QStringLiteral("NewDepName") },
            { QStringLiteral("新职位"), QStringLiteral("Title") },
            { QStringLiteral("调转原因"), QStringLiteral("Reason") },
        },
        AfterSave::PatchRows,
        true,
        &FrmDepTransEdit::edit,
    };
    return d;
}

} // namespace

FrmDepTransMan::FrmDepTransMan(const Session &session, QWidget *parent)
    : EventListWindow(session, description(), parent)
    , m_ui(std::make_unique<Ui::FrmDepTransMan>())
{
    m_ui->setupUi(this);
    setupList();
}

FrmDepTransMan::~FrmDepTransMan() = default;

} // namespace tess
