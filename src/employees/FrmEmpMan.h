#pragma once

#include "EmployeeList.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/UpdatableRowSet.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QMenu;
class QTableView;
class QTreeView;
class QTreeWidget;

namespace Ui {
class FrmEmpMan;
}

namespace tess {

class PhotoView;

// The employee register: the department tree and a state filter choose which employees the
// list shows; the selected employee's data and photo fill the first tab (the detail panel,
// EmpDetail, with the photo's own right-click menu), its family members the grid of the
// second (FamilyGrid). Employees are added and changed in the employee editor, family
// members in the family member editor; both patch this window in place.
class FrmEmpMan : public QWidget, public EmployeeList
{
    Q_OBJECT

public:
    // Builds the tree and opens the (empty) list of the root; throws tess::Error when the
    // database cannot be read.
    explicit FrmEmpMan(const Session &session, QWidget *parent = nullptr);
    ~FrmEmpMan() override;

    QTreeWidget *tree() const;
    QComboBox *states() const;
    QTreeView *list() const;
    QTableView *familyGrid() const;
    PhotoView *photo() const;
    // Whether the photo of the employee shown is still on its way.
    bool photoPending() const;
    QWidget *photoMenu() const;
    // The detail panel's right-click menu, with "查看修改记录".
    QMenu *detailMenu() const;

    // Fills the detail panel and the photo with one employee; empties them when the
    // employee is not there (any more).
    void ShowEmpDetail(const QString &empId);
    // Opens the family rows of one employee in the grid ("0": none).
    void ShowFamily(const QString &empId);
    // The family rows shown (rsFamily).
    UpdatableRowSet &rsFamily();

    QString selectedDepId() const override;
    QString selectedEmpId() const override;
    QString shownBadge() const override;
    UpdatableRowSet &familyRows() override { return rsFamily(); }
    void employeeAdded(const Employees::ListEntry &entry) override;
    void employeeChanged(const Employees::ListEntry &entry) override;

private:
    // Lists the employees of the selected department in the chosen state.
    void loadList();
    // Reads the tree, the list, the details and the family again, keeping the department,
    // the employee and the family member shown where they are still there.
    void reload();
    // The selected list item's detail and family, or empty ones when the list is empty.
    void showCurrent();
    void addEmployee();
    void modifyEmployee();
    void deleteEmployee();
    void addFamily();
    void modifyFamily();
    void deleteFamily();
    void importEmployees();
    void exportRegister();
    // "打印..." / "导出PDF..." of the selected employee's dossier.
    void printDossier(bool toPdf);
    // Opens the change log on the shown employee (the administrator's only).
    void showChangeLog();

    Session m_session;
    std::unique_ptr<Ui::FrmEmpMan> m_ui;
    bool m_loaded = false;
};

} // namespace tess
