#pragma once

#include "EmployeeList.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/TableRecord.h"
#include "widgets/FieldTable.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class FrmEmpEdit;
}

namespace tess {

// The employee editor: every field of one employee, a new one of the department selected in
// the list window or the employee selected there. The upper employee is chosen with the
// employee picker and cleared with Delete. After a save it asks the list window to patch
// itself in place.
class FrmEmpEdit : public QDialog
{
    Q_OBJECT

public:
    // Builds, loads and runs the editor modally; returns whether it saved. A load that fails
    // (the employee to modify is gone) throws, and the editor does not open.
    static bool edit(const Session &session, QWidget *parent, EmployeeList &list, EditMode mode);

    ~FrmEmpEdit() override;

    // The employee chosen as the upper one (empty: none).
    const QString &upperEmpId() const { return m_upperEmpId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FrmEmpEdit(const Session &session, EmployeeList &list, EditMode mode, QWidget *parent);
    void load();
    void chooseUpper();
    void save();
    // Modify: the checks and the write of the row read when the editor opened.
    void saveChange(const QString &badge, const QString &name, const QString &taken);
    void refuse(QWidget *field, const QString &text);
    // The values of every field, as SaveEmpFields writes them.
    ColumnValues SaveEmpFields() const;

    Session m_session;
    std::unique_ptr<Ui::FrmEmpEdit> m_ui;
    EmployeeList &m_list;
    EditMode m_mode;
    FieldTable m_fields;
    std::optional<TableRecord> m_row; // the row being modified, as it was loaded
    QString m_empId;
    QString m_upperEmpId;
};

} // namespace tess
