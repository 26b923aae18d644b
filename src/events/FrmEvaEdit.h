#pragma once

#include "EditorParts.h"
#include "EventLists.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/Events.h"
#include "data/TableRecord.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmEvaEdit;
}

namespace tess {

// The evaluation editor: the evaluated employee (with the department he or she is in now),
// the day within the list's month, subject, appraisal, a positive whole-number score and the
// evaluator (by default the logged-in user's employee). Saving writes the evaluation in a
// transaction, patches the list's rows in memory and closes.
class FrmEvaEdit : public QDialog
{
    Q_OBJECT

public:
    // Loads the editor (in Modify mode on the list's current evaluation) and opens it
    // modally. Returns whether it saved. Throws tess::Error when the evaluation cannot be
    // read; the editor then does not open.
    static bool edit(const Session &session, QWidget *parent, EvaluationList &list, EditMode mode);

    ~FrmEvaEdit() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FrmEvaEdit(const Session &session, EvaluationList &list, EditMode mode, QWidget *parent);

    void load();
    void chooseEmployee();
    void chooseEvaluator();
    void save();
    void saveValues(const Evaluations::Values &v);
    // After another desk's change was read again: what the editor shows and keeps.
    void showReloaded(const ColumnValues &merged);
    EmployeeBoxes employeeBoxes() const;

    Session m_session;
    std::unique_ptr<Ui::FrmEvaEdit> m_ui;
    EvaluationList &m_list;
    EditMode m_mode;
    TableRecord m_row;
    QString mEmpId;
    QString mEvaEmpId;
};

} // namespace tess
