#include "FrmEvaMan.h"
#include "ui_FrmEvaMan.h"

#include "FrmEvaEdit.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Events.h"
#include "data/RowSetModel.h"
#include "data/TextValue.h"
#include "departments/FrmDepSel.h"
#include "widgets/DateSelectors.h"
#include "widgets/EditConflict.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/Refresh.h"
#include "widgets/TextLimit.h"

#include <QKeyEvent>

namespace tess {

FrmEvaMan::FrmEvaMan(const Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmEvaMan>())
{
    m_ui->setupUi(this);
    m_rsEva.setColumns({ QStringLiteral("ID"), QStringLiteral("EmpId"), QStringLiteral("EvaDate"),
        QStringLiteral("Subject"), QStringLiteral("Result"), QStringLiteral("Score"),
        QStringLiteral("EvaEmpId"), QStringLiteral("BadgeID"), QStringLiteral("EmpName"),
        QStringLiteral("EvaEmpName") });
    m_model = new RowSetModel(&m_rsEva,
        {
            { QStringLiteral("被考评人工号"), QStringLiteral("BadgeID") },
            { QStringLiteral("被考评人姓名"), QStringLiteral("EmpName") },
            { QStringLiteral("考评日期"), QStringLiteral("EvaDate") },
            { QStringLiteral("考评主题"), QStringLiteral("Subject") },
            { QStringLiteral("总体评价"), QStringLiteral("Result") },
            { QStringLiteral("考评分数"), QStringLiteral("Score") },
            { QStringLiteral("考评人"), QStringLiteral("EvaEmpName") },
        },
        this);
    bindGrid(m_ui->DataGrid1, m_model);
    setTextLimit(m_ui->txtDep, 15);
    m_ui->txtDep->setReadOnly(true);
    m_ui->txtDep->installEventFilter(this);
    DateSelectors::setupMonth(m_ui->ComboY, m_ui->ComboM, this, [this] { LoadEvaList(); });
    setFixedSize(sizeHint());

    connect(m_ui->Cmd_Dep, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseDepartment(); }));
    connect(m_ui->Cmd_Add, &QPushButton::clicked, this,
        guardedSlot(this, [this] { openEditor(EditMode::Add); }));
    connect(m_ui->Cmd_Modi, &QPushButton::clicked, this,
        guardedSlot(this, [this] { modifyEvaluation(); }));
    connect(m_ui->Cmd_Del, &QPushButton::clicked, this,
        guardedSlot(this, [this] { deleteEvaluation(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    bindRefresh(this, m_ui->Cmd_Refresh,
        [this] { reloadRows(m_rsEva, QStringLiteral("ID"), [this] { LoadEvaList(); }); });
    bindDefaultKey(this, m_ui->Cmd_Add);
    bindCancelKey(this, m_ui->Cmd_Back);
}

FrmEvaMan::~FrmEvaMan() = default;

QTableView *FrmEvaMan::grid() const
{
    return m_ui->DataGrid1;
}

void FrmEvaMan::LoadEvaList()
{
    Evaluations::openMonth(
        m_session.db(), m_rsEva, DateSelectors::shownMonth(m_ui->ComboY, m_ui->ComboM), mDepId);
}

bool FrmEvaMan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->txtDep && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Delete, or the keypad's Delete/decimal key, with any Shift, Ctrl or Alt: no filter.
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        if (key->key() == Qt::Key_Delete
            || (keypad && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma))) {
            guarded(this, [this] {
                m_ui->txtDep->clear();
                mDepId.clear();
                LoadEvaList();
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmEvaMan::chooseDepartment()
{
    if (!FrmDepSel::pick(m_session, this))
        return;
    mDepId = Const::SelDepId;
    m_ui->txtDep->setText(Const::SelDepName);
    LoadEvaList();
}

ShownMonth FrmEvaMan::shownMonth() const
{
    return { m_ui->ComboY->currentText(), m_ui->ComboM->currentText() };
}

std::optional<EvaluationRow> FrmEvaMan::currentEvaluation() const
{
    if (m_rsEva.atEnd())
        return std::nullopt;
    auto text = [this](const char *column) { return textOf(m_rsEva.value(QLatin1String(column))); };
    EvaluationRow r;
    r.id = text("ID");
    r.empId = text("EmpId");
    r.evaDate = m_rsEva.value(QStringLiteral("EvaDate"));
    r.subject = text("Subject");
    r.result = text("Result");
    r.score = m_rsEva.value(QStringLiteral("Score"));
    r.evaEmpId = text("EvaEmpId");
    r.badgeId = text("BadgeID");
    r.empName = text("EmpName");
    r.evaEmpName = text("EvaEmpName");
    return r;
}

void FrmEvaMan::writeRow(const EvaluationRow &r)
{
    const std::pair<const char *, QVariant> values[] = {
        { "ID", r.id },
        { "EmpId", r.empId },
        { "EvaDate", r.evaDate },
        { "Subject", r.subject },
        { "Result", r.result },
        { "Score", r.score },
        { "EvaEmpId", r.evaEmpId },
        { "BadgeID", r.badgeId },
        { "EmpName", r.empName },
        { "EvaEmpName", r.evaEmpName },
    };
    for (const auto &[column, value] : values)
        m_rsEva.setValue(QLatin1String(column), value);
}

void FrmEvaMan::evaluationAdded(const EvaluationRow &row)
{
    m_rsEva.addRow();
    writeRow(row);
}

void FrmEvaMan::evaluationChanged(const EvaluationRow &row)
{
    if (!m_rsEva.atEnd())
        writeRow(row);
}

void FrmEvaMan::openEditor(EditMode mode)
{
    Const::EditFlag = qint16(mode);
    FrmEvaEdit::edit(m_session, this, *this, mode);
}

void FrmEvaMan::modifyEvaluation()
{
    if (m_rsEva.count() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可修改的记录"));
        return;
    }
    openEditor(EditMode::Modify);
}

void FrmEvaMan::deleteEvaluation()
{
    if (m_rsEva.count() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可删除的记录"));
        return;
    }
    if (m_rsEva.atEnd())
        return;
    if (!MsgBox::question(this, QStringLiteral("确实要删除当前记录吗？")))
        return;
    // Gone already (another desk deleted it): it leaves the list all the same.
    // What the user saw: a row another desk changed meanwhile is kept and shown as it is.
    ColumnValues shown;
    for (const char *column : { "EmpId", "EvaDate", "Subject", "Result", "Score", "EvaEmpId" })
        shown.push_back({ QLatin1String(column), m_rsEva.value(QLatin1String(column)) });
    const auto removed = deleteChecked(
        this, m_session.db(),
        [&] {
            return Evaluations::remove(
                m_session.db(), textOf(m_rsEva.value(QStringLiteral("ID"))), shown);
        },
        [this](const ConflictError &) {
            reloadRows(m_rsEva, QStringLiteral("ID"), [this] { LoadEvaList(); });
        });
    if (removed)
        m_rsEva.removeCurrent();
}

} // namespace tess
