#pragma once

#include "EventLists.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/RowSet.h"

#include <QWidget>

#include <memory>

class QTableView;

namespace Ui {
class FrmEvaMan;
}

namespace tess {

class RowSetModel;

// The evaluation list: the evaluations of one month, newest first, optionally only those of
// the employees now in one department. The evaluation editor adds and changes evaluations
// and patches this window's rows in memory; deleting happens here.
class FrmEvaMan : public QWidget, public EvaluationList
{
    Q_OBJECT

public:
    // Lists the current month; throws tess::Error when the evaluations cannot be read.
    explicit FrmEvaMan(const Session &session, QWidget *parent = nullptr);
    ~FrmEvaMan() override;

    RowSet &rsEva() { return m_rsEva; }
    QTableView *grid() const;
    // The department filter; empty for all departments.
    const QString &depFilter() const { return mDepId; }

    ShownMonth shownMonth() const override;
    std::optional<EvaluationRow> currentEvaluation() const override;
    void evaluationAdded(const EvaluationRow &row) override;
    void evaluationChanged(const EvaluationRow &row) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadEvaList();
    void chooseDepartment();
    void openEditor(EditMode mode);
    void modifyEvaluation();
    void deleteEvaluation();
    void writeRow(const EvaluationRow &row);

    Session m_session;
    std::unique_ptr<Ui::FrmEvaMan> m_ui;
    RowSet m_rsEva;
    RowSetModel *m_model = nullptr;
    QString mDepId;
};

} // namespace tess
