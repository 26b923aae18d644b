#pragma once

#include "EventEditor.h"

#include <memory>

namespace Ui {
class FrmEvaEdit;
}

namespace tess {

// The evaluation editor: the evaluated employee (with the department he or she is in now),
// the day within the list's month, subject, appraisal, a positive whole-number score and the
// evaluator (by default the logged-in user's employee). Saving writes the evaluation in a
// transaction, patches the list's rows in memory and closes.
class FrmEvaEdit : public EventEditor
{
    Q_OBJECT

public:
    // Loads the editor (in Modify mode on the list's current evaluation) and opens it
    // modally. Returns whether it saved. Throws tess::Error when the evaluation cannot be
    // read; the editor then does not open.
    static bool edit(const Session &session, QWidget *parent, EventList &list, EditMode mode);

    ~FrmEvaEdit() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FrmEvaEdit(const Session &session, EventList &list, EditMode mode, QWidget *parent);

    void showNew() override;
    void showRow(const EventRow &row) override;
    bool refused() override;
    EventRow write() override;
    void showMerged(const ColumnValues &merged) override;
    void chooseEvaluator();

    std::unique_ptr<Ui::FrmEvaEdit> m_ui;
    QString mEvaEmpId;
};

} // namespace tess
