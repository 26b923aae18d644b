#include "FrmEvaEdit.h"
#include "ui_FrmEvaEdit.h"

#include "EditorParts.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/SqlDate.h"
#include "data/TextValue.h"
#include "widgets/DateSelectors.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QKeyEvent>

namespace tess {

namespace {

bool digitsOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

FrmEvaEdit::FrmEvaEdit(const Session &session, EvaluationList &list, EditMode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmEvaEdit>())
    , m_list(list)
    , m_mode(mode)
    , m_row(Evaluations::newRecord(m_session.db()))
{
    m_ui->setupUi(this);
    for (QLineEdit *box : { m_ui->txtBadgeID, m_ui->txtName, m_ui->txtDepName, m_ui->txtEvaName }) {
        setTextLimit(box, 15);
        markPicked(box);
    }
    setTextLimit(m_ui->txtSubject, 200);
    setTextLimit(m_ui->txtResult, 200);
    setTextLimit(m_ui->txtScore, 15);
    m_ui->txtScore->installEventFilter(this);
    // Digits only, also when pasted or dropped: anything else is taken out again.
    connect(m_ui->txtScore, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (digitsOnly(text))
            return;
        QString digits;
        for (const QChar c : text) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        }
        m_ui->txtScore->setText(digits);
    });
    setupFixedDialog(this);
    bindDialogKeys(this, m_ui->Cmd_OK, m_ui->Cmd_Cancel);
    connect(m_ui->Cmd_Name, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseEmployee(); }));
    connect(m_ui->Cmd_EvaName, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseEvaluator(); }));
    connect(m_ui->Cmd_OK, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmEvaEdit::~FrmEvaEdit() = default;

bool FrmEvaEdit::edit(const Session &session, QWidget *parent, EvaluationList &list, EditMode mode)
{
    FrmEvaEdit editor(session, list, mode, parent);
    editor.load();
    return Modal::exec(&editor) == QDialog::Accepted;
}

bool FrmEvaEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->txtScore && event->type() == QEvent::KeyPress) {
        // Typed characters other than digits never reach the box; keys that type nothing
        // (Backspace, arrows, Tab, Enter) work as usual.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !digitsOnly(text))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmEvaEdit::load()
{
    const ShownMonth month = m_list.shownMonth();
    if (m_mode == EditMode::Add) {
        DateSelectors::setupDay(m_ui->ComboY, m_ui->ComboM, m_ui->ComboD, month.year, month.month,
            DateSelectors::today().day());
        if (!m_session.empId().isEmpty()) {
            mEvaEmpId = m_session.empId();
            m_ui->txtEvaName->setText(m_session.empName());
        }
        return;
    }
    const std::optional<EvaluationRow> row = m_list.currentEvaluation();
    if (!row)
        throw Error(QStringLiteral("没有可修改的记录"));
    m_row = Evaluations::record(m_session.db(), row->id);
    DateSelectors::setupDay(
        m_ui->ComboY, m_ui->ComboM, m_ui->ComboD, month.year, month.month, dayOf(row->evaDate));
    m_ui->txtBadgeID->setText(row->badgeId);
    m_ui->txtName->setText(row->empName);
    m_ui->txtSubject->setText(row->subject);
    m_ui->txtResult->setPlainText(row->result);
    m_ui->txtScore->setText(textOf(row->score));
    m_ui->txtEvaName->setText(row->evaEmpName);
    mEmpId = row->empId;
    mEvaEmpId = row->evaEmpId;
    m_ui->txtDepName->setText(presentDepartment(m_session.db(), mEmpId).depName);
}

EmployeeBoxes FrmEvaEdit::employeeBoxes() const
{
    return { m_ui->txtBadgeID, m_ui->txtName, m_ui->txtDepName };
}

void FrmEvaEdit::chooseEmployee()
{
    pickEventEmployee(m_session, this, mEmpId, employeeBoxes());
}

void FrmEvaEdit::chooseEvaluator()
{
    if (!tess::chooseEmployee(m_session, this))
        return;
    mEvaEmpId = Const::SelEmpId;
    m_ui->txtEvaName->setText(Const::SelEmpName);
}

void FrmEvaEdit::save()
{
    if (mEmpId.isEmpty()) {
        refuseSave(this, QStringLiteral("请选择被考评人"), nullptr);
        return;
    }
    if (m_ui->txtSubject->text().trimmed().isEmpty()) {
        refuseSave(this, QStringLiteral("请输入考评主题"), m_ui->txtSubject);
        return;
    }
    const double score = numericValue(m_ui->txtScore->text());
    if (!(score > 0)) {
        refuseSave(this, QStringLiteral("请输入考评分数"), m_ui->txtScore);
        return;
    }
    if (mEvaEmpId.isEmpty()) {
        refuseSave(this, QStringLiteral("请选择考评人"), nullptr);
        return;
    }
    Evaluations::Values v;
    v.empId = mEmpId;
    v.evaDate = DateSelectors::dateText(m_ui->ComboY, m_ui->ComboM, m_ui->ComboD);
    v.subject = m_ui->txtSubject->text();
    v.result = m_ui->txtResult->toPlainText();
    v.score = score;
    v.evaEmpId = mEvaEmpId;
    saveChecked(
        this, m_row,
        { QStringLiteral("EmpId"), QStringLiteral("EvaDate"), QStringLiteral("Subject"),
            QStringLiteral("Result"), QStringLiteral("Score"), QStringLiteral("EvaEmpId") },
        [this](const ColumnValues &merged) { showReloaded(merged); }, [&] { saveValues(v); });
}

void FrmEvaEdit::showReloaded(const ColumnValues &merged)
{
    mEmpId = textOf(mergedValue(merged, QStringLiteral("EmpId")));
    showEventEmployee(m_session, mEmpId, employeeBoxes());
    showStoredDay(
        m_ui->ComboY, m_ui->ComboM, m_ui->ComboD, mergedValue(merged, QStringLiteral("EvaDate")));
    m_ui->txtSubject->setText(textOf(mergedValue(merged, QStringLiteral("Subject"))));
    m_ui->txtResult->setPlainText(textOf(mergedValue(merged, QStringLiteral("Result"))));
    m_ui->txtScore->setText(textOf(mergedValue(merged, QStringLiteral("Score"))));
    mEvaEmpId = textOf(mergedValue(merged, QStringLiteral("EvaEmpId")));
    m_ui->txtEvaName->setText(
        mEvaEmpId.isEmpty() ? QString() : Employees::nameOf(m_session.db(), mEvaEmpId));
}

void FrmEvaEdit::saveValues(const Evaluations::Values &v)
{
    Evaluations::save(m_session.db(), m_row, v);
    EvaluationRow r;
    r.id = m_row.key().toString();
    r.empId = v.empId;
    r.evaDate = parseSqlDate(v.evaDate);
    r.subject = v.subject;
    r.result = v.result;
    r.score = v.score;
    r.evaEmpId = v.evaEmpId;
    r.badgeId = m_ui->txtBadgeID->text();
    r.empName = m_ui->txtName->text();
    r.evaEmpName = m_ui->txtEvaName->text();
    if (m_mode == EditMode::Add)
        m_list.evaluationAdded(r);
    else
        m_list.evaluationChanged(r);
    accept();
}

} // namespace tess
