/*
 * Describes the reward and punishment list to EventListWindow, which does the listing. The
 * description names the record kind, the headings with their columns, what follows a save, and
 * FrmPrizeEdit::edit as the function that opens the editor.
 */
#include "FrmPrizeMan.h"
#include "ui_FrmPrizeMan.h"

#include "FrmPrizeEdit.h"
#include "data/Events.h"

namespace tess {

namespace {

const EventListDescription &description()
{
    // Built on the first call and kept for the program's life, so the reference stays valid for
    // every window. The headings are only marked for translation here and stay in Chinese.
    static const EventListDescription d {
        Rewards::kind(),
        {
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "员工工号")),
                QStringLiteral("BadgeID") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "员工姓名")),
                QStringLiteral("EmpName") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "奖罚日期")),
                QStringLiteral("PDate") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "奖罚类型")),
                QStringLiteral("PTypeName"), true },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "奖罚原因")),
                QStringLiteral("PReason") },
            { QStringLiteral(QT_TRANSLATE_NOOP("tess::EventListWindow", "详细说明")),
                QStringLiteral("PDetail") },
        },
        AfterSave::ReadAgain,
        false, // Enter adds; Esc is no key of this window
        &FrmPrizeEdit::edit,
    };
    return d;
}

} // namespace

FrmPrizeMan::FrmPrizeMan(const Session &session, QWidget *parent)
    : EventListWindow(session, description(), parent)
    , m_ui(std::make_unique<Ui::FrmPrizeMan>())
{
    m_ui->setupUi(this);
    // Needs the widgets that setupUi makes, so it must follow it.
    setupList();
}

FrmPrizeMan::~FrmPrizeMan() = default;

} // namespace tess
