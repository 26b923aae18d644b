#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tess {

// The criteria of the employee query. Every one is optional: an empty text, a state of 0 and
// a null date leave it out. Texts are trimmed before they are used, so a text of blanks is
// no criterion.
struct EmployeeCriteria
{
    QString badgeId; // the badge number begins with it
    QString empName; // the name contains it
    QString cultureLevel; // the education level contains it
    QString sex; // "男" or "女"
    int state = 0; // state code 1 to 6
    QString depId; // directly in this department, not in its sub-departments
    QDate birthFrom, birthTo; // inclusive bounds
    QDate hireFrom, hireTo; // inclusive bounds
};

// A statement and the values bound to its placeholders, in order.
struct Statement
{
    QString sql;
    QVariantList params;
};

// The fifteen result columns, in order: "EmpId", "工号", ..., "状态".
QStringList employeeQueryColumns();
// The same columns headed in `language` ("en": "EmpId", "Staff No.", ..., "Status"), for an
// export whose user chose headers in that language; the language the program is written in
// gives employeeQueryColumns().
QStringList employeeQueryHeadings(const QString &language);

// The columns the query's grid shows, in its order: every result column but "EmpId",
// department and state after education ("工号", "姓名", "性别", "出生日期", "民族", ...,
// "备注", "状态"). Each is the name of its result column and its caption.
QStringList employeeQueryShownColumns();

// The employees that meet the criteria and belong to an existing department, with the
// fifteen columns, ordered by badge number.
Statement employeeQueryStatement(const EmployeeCriteria &criteria);
// The same columns without rows, for a grid that shows its headers before the first query.
Statement employeeQueryEmptyStatement();
// One row, one column "AVGSalary": the average base salary of the same employees (NULL when
// none of them has a salary).
Statement employeeAverageSalaryStatement(const EmployeeCriteria &criteria);

// The dossier of one employee. `empId` is always bound; an identifier that names nobody
// ("0") gives no rows.
//
// All columns of the employee with an existing department, and besides "DepName", the
// state name "StateName" and the superior's name "UpperEmpName" (NULL when there is none).
Statement employeeDetailStatement(const QString &empId);
// Every column of Employees but the photo, each as `alias`.column, joined by commas: for a
// row whose photo is read apart.
QString employeeColumnsWithoutPhoto(const QString &alias);
// The same row without the photo (which Employees::photo reads apart, in the server's binary
// form rather than as text twice its size).
Statement employeeDetailWithoutPhotoStatement(const QString &empId);
// All columns of the employee's family members, in no particular order.
Statement employeeFamilyStatement(const QString &empId);
// All columns of the employee's transfers with "OrgDepName" and "NewDepName" (NULL for a
// department that no longer exists), newest first.
Statement employeeTransfersStatement(const QString &empId);
// All columns of the employee's evaluations with the evaluator's name "EvaEmpName" (NULL
// when there is none), newest first.
Statement employeeEvaluationsStatement(const QString &empId);
// All columns of the employee's rewards and punishments with "TypeName" ("奖励" for type 0,
// "惩罚" for any other), newest first.
Statement employeePrizesStatement(const QString &empId);

} // namespace tess
