#pragma once

#include "core/Session.h"
#include "data/EmployeeQuery.h"
#include "widgets/FieldTable.h"

#include <QString>
#include <QWidget>

#include <memory>

class QTableView;

namespace Ui {
class FrmEmpQuery;
}

namespace tess {

class RowSet;

// The employee query: up to eight criteria, the matching employees with their number and
// average base salary, the export of the result to a workbook file, and the dossier of the
// selected employee on the other five tabs (personal record with photo, family, transfers,
// evaluations, rewards and punishments).
class FrmEmpQuery : public QWidget
{
    Q_OBJECT

public:
    // Opens the empty result; throws tess::Error when it cannot be read. `programDir` holds
    // the files an export must never replace (the program's folder when empty).
    explicit FrmEmpQuery(
        const Session &session, const QString &programDir = {}, QWidget *parent = nullptr);
    ~FrmEmpQuery() override;

    // The current result; its current row is the selected employee.
    const RowSet &rsQuery() const;
    QTableView *grid() const;

    // The dossier procedures. Each throws DbError when the rows cannot be read.
    void ClearEmpDetail();
    void ShowEmpDetail(const QString &empId);
    void ShowFamily(const QString &empId);
    void ShowDepTrans(const QString &empId);
    void ShowEvaluations(const QString &empId);
    void ShowPrizes(const QString &empId);

private:
    void clearCriteria();
    void chooseDepartment();
    void runQuery();
    void exportResult();
    // The selected employee of the result; empty when the result is empty.
    QString currentEmpId() const;
    // "打印..." / "导出PDF..." of the dossier, and of every employee of the result.
    void printDossier(bool toPdf);
    void printAllDossiers(bool toPdf);
    // Fills the tab that is showing for the current row, as switching to it does.
    void showTab(int index);
    EmployeeCriteria criteria() const;

    Session m_session;
    std::unique_ptr<Ui::FrmEmpQuery> m_ui;
    QString m_programDir;
    // The department criterion; empty for any department.
    QString mDepId;
    RowSet *m_query;
    RowSet *m_family;
    RowSet *m_depTrans;
    RowSet *m_eva;
    RowSet *m_prize;
    FieldTable m_detail;
};

} // namespace tess
