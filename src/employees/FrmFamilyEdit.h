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
class FrmFamilyEdit;
}

namespace tess {

// The family member editor: one family row of the employee selected in the list window,
// added to or changed in that window's family rows, which write it at once, so the window's
// grid shows the result without a refresh.
class FrmFamilyEdit : public QDialog
{
    Q_OBJECT

public:
    // Builds, loads and runs the editor modally; returns whether it saved.
    static bool edit(const Session &session, QWidget *parent, EmployeeList &list, EditMode mode);

    ~FrmFamilyEdit() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FrmFamilyEdit(const Session &session, EmployeeList &list, EditMode mode, QWidget *parent);
    void load();
    void save();

    Session m_session;
    std::unique_ptr<Ui::FrmFamilyEdit> m_ui;
    EmployeeList &m_list;
    EditMode m_mode;
    FieldTable m_fields;
    // The row being modified, as read when the editor opened (or again after a conflict).
    std::optional<TableRecord> m_record;
};

} // namespace tess
