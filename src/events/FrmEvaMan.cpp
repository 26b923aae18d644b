/*
 * Supplies what is particular to the evaluation list, namely its kind, grid columns, way of
 * following a save and editor; loading, editing and deleting run in EventListWindow. The form must
 * be built before setupList, which finds the controls by name and reads the list.
 */
#include "FrmEvaMan.h"
#include "ui_FrmEvaMan.h"

#include "FrmEvaEdit.h"
#include "data/Events.h"

namespace tess {

namespace {

const EventListDescription &description()
{
    // Built on the first call and shared by later windows, which hold references to it. The values
    // are matched to the struct's fields by position, so their order must follow
    // EventListDescription.
    static const EventListDescription d {
        Evaluations::kind(),
        {
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "被考评人工号")),
                QStringLiteral("BadgeID") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "被考评人姓名")),
                QStringLiteral("EmpName") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "考评日期")),
                QStringLiteral("EvaDate") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "考评主题")),
                QStringLiteral("Subject") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "总体评价")),
                QStringLiteral("Result") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "考评分数")),
                QStringLiteral("Score") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "考评人")),
                QStringLiteral("EvaEmpName") },
        },
        AfterSave::PatchRows,
        true,
        &FrmEvaEdit::edit,
    };
    return d;
}

} // namespace

FrmEvaMan::FrmEvaMan(const Session &session, QWidget *parent)
    : EventListWindow(session, description(), parent)
    , m_ui(std::make_unique<Ui::FrmEvaMan>())
{
    m_ui->setupUi(this);
    // Throws when a needed control is missing or the list cannot be read, and then the window is
    // not made.
    setupList();
}

FrmEvaMan::~FrmEvaMan() = default;

} // namespace tess
