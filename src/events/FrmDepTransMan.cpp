/*
 * Supplies what is particular to the transfer list, namely its kind, grid columns, way of
 * following a save and editor, and leaves the behaviour to EventListWindow. The constructor passes
 * the description to the base, builds the form and then calls setupList, which needs the form's
 * controls in place.
 */
#include "FrmDepTransMan.h"
#include "ui_FrmDepTransMan.h"

#include "FrmDepTransEdit.h"
#include "data/Events.h"

namespace tess {

namespace {

const EventListDescription &description()
{
    // Static because the window keeps a reference to it. The captions are only marked for
    // translation here; setupList translates them for each window.
    static const EventListDescription d {
        Transfers::kind(),
        {
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "调转日期")),
                QStringLiteral("TransDate") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "员工工号")),
                QStringLiteral("BadgeID") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "员工姓名")),
                QStringLiteral("EmpName") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "原部门名称")),
                QStringLiteral("OrgDepName") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "新部门名称")),
                QStringLiteral("NewDepName") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "新职位")),
                QStringLiteral("Title") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "调转原因")),
                QStringLiteral("Reason") },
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
    // Also does the first read, so an error here leaves the constructor and no window is made.
    setupList();
}

FrmDepTransMan::~FrmDepTransMan() = default;

} // namespace tess
