/*
 * Edits one evaluation, from the evaluated employee to the score and the evaluator. Input for the
 * score is held to digits in two places: eventFilter stops typed characters, and the textEdited
 * handler strips what arrives by pasting or dropping. refused checks the fields in turn, then
 * write saves them and returns the values for the list. The evaluator's ID in mEvaEmpId and the
 * name in txtEvaName must be set together, as write takes one from each.
 */
#include "FrmEvaEdit.h"
#include "ui_FrmEvaEdit.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Events.h"
#include "data/SqlDate.h"
#include "data/TextValue.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/TextLimit.h"

#include <QKeyEvent>

namespace tess {

namespace {

// Accepts ASCII digits only; QChar::isDigit would also let digits of other scripts through. Empty
// text passes, so the box can be emptied while editing.
bool digitsOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

FrmEvaEdit::FrmEvaEdit(const Session &session, EventList &list, EditMode mode, QWidget *parent)
    : EventEditor(session, Evaluations::kind(), list, mode, parent)
    , m_ui(std::make_unique<Ui::FrmEvaEdit>())
{
    m_ui->setupUi(this);
    pickedBox(m_ui->txtEvaName);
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
        // setText does not emit textEdited, so the handler does not call itself. For example,
        // "12a3" becomes "123".
        m_ui->txtScore->setText(digits);
    });
    EventEditorControls c;
    c.badge = m_ui->txtBadgeID;
    c.name = m_ui->txtName;
    c.nameButton = m_ui->Cmd_Name;
    c.depName = m_ui->txtDepName;
    c.ok = m_ui->Cmd_OK;
    c.cancel = m_ui->Cmd_Cancel;
    // The date boxes are handed to the base, which is why showNew, showRow and showMerged here do
    // not touch the date and write asks dateText for it.
    c.year = m_ui->ComboY;
    c.month = m_ui->ComboM;
    c.day = m_ui->ComboD;
    setupEditor(c);
    connect(m_ui->Cmd_EvaName, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseEvaluator(); }));
}

FrmEvaEdit::~FrmEvaEdit() = default;

bool FrmEvaEdit::edit(const Session &session, QWidget *parent, EventList &list, EditMode mode)
{
    FrmEvaEdit editor(session, list, mode, parent);
    return editor.run();
}

bool FrmEvaEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->txtScore && event->type() == QEvent::KeyPress) {
        // Typed characters other than digits never reach the box; keys that type nothing
        // (Backspace, arrows, Tab, Enter) work as usual.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Backspace carries a control character, which is not printable, and passes. An "a" or a
        // space is printable but no digit, so returning true keeps it from the box.
        if (!text.isEmpty() && text.at(0).isPrint() && !digitsOnly(text))
            return true;
    }
    return EventEditor::eventFilter(watched, event);
}

void FrmEvaEdit::showNew()
{
    // The logged-in user's employee evaluates, unless the account has none.
    if (!m_session.empId().isEmpty()) {
        // When this is skipped, mEvaEmpId stays empty and refused asks for an evaluator.
        mEvaEmpId = m_session.empId();
        m_ui->txtEvaName->setText(m_session.empName());
    }
}

void FrmEvaEdit::showRow(const EventRow &row)
{
    m_ui->txtSubject->setText(row.text(QStringLiteral("Subject")));
    m_ui->txtResult->setPlainText(row.text(QStringLiteral("Result")));
    m_ui->txtScore->setText(row.text(QStringLiteral("Score")));
    m_ui->txtEvaName->setText(row.text(QStringLiteral("EvaEmpName")));
    mEvaEmpId = row.text(QStringLiteral("EvaEmpId"));
}

void FrmEvaEdit::chooseEvaluator()
{
    // Cancelling keeps the evaluator already set, ID and name alike.
    const std::optional<PickedEmployee> picked = pickEmployee();
    if (!picked)
        return;
    mEvaEmpId = picked->empId;
    m_ui->txtEvaName->setText(picked->empName);
}

bool FrmEvaEdit::refused()
{
    if (mEmpId.isEmpty()) {
        refuse(tr("请选择被考评人"));
        return true;
    }
    // Trimmed for the check only: a subject of nothing but spaces is refused, but write saves the
    // text as typed, with any spaces around it.
    if (m_ui->txtSubject->text().trimmed().isEmpty()) {
        refuse(tr("请输入考评主题"), m_ui->txtSubject);
        return true;
    }
    // Digits alone are not enough, as the score must be above zero: "0" is refused and "1" passes.
    if (!(numericValue(m_ui->txtScore->text()) > 0)) {
        refuse(tr("请输入考评分数"), m_ui->txtScore);
        return true;
    }
    if (mEvaEmpId.isEmpty()) {
        refuse(tr("请选择考评人"));
        return true;
    }
    return false;
}

EventRow FrmEvaEdit::write()
{
    Evaluations::Values v;
    v.empId = mEmpId;
    v.evaDate = dateText();
    v.subject = m_ui->txtSubject->text();
    v.result = m_ui->txtResult->toPlainText();
    v.score = numericValue(m_ui->txtScore->text());
    v.evaEmpId = mEvaEmpId;
    Evaluations::save(db(), m_row, v);
    // EvaDate goes to the list through parseSqlDate, not as the text given to save. The
    // evaluator's name is taken from the form, which spares a lookup.
    return shownRow({
        { QStringLiteral("EvaDate"), parseSqlDate(v.evaDate) },
        { QStringLiteral("Subject"), v.subject },
        { QStringLiteral("Result"), v.result },
        { QStringLiteral("Score"), v.score },
        { QStringLiteral("EvaEmpId"), v.evaEmpId },
        { QStringLiteral("EvaEmpName"), m_ui->txtEvaName->text() },
    });
}

void FrmEvaEdit::showMerged(const ColumnValues &merged)
{
    m_ui->txtSubject->setText(textOf(mergedValue(merged, QStringLiteral("Subject"))));
    m_ui->txtResult->setPlainText(textOf(mergedValue(merged, QStringLiteral("Result"))));
    m_ui->txtScore->setText(textOf(mergedValue(merged, QStringLiteral("Score"))));
    mEvaEmpId = textOf(mergedValue(merged, QStringLiteral("EvaEmpId")));
    // The name is looked up by the merged ID, since the box may still show another evaluator. An
    // empty ID clears it without a query.
    m_ui->txtEvaName->setText(mEvaEmpId.isEmpty() ? QString() : Employees::nameOf(db(), mEvaEmpId));
}

} // namespace tess
