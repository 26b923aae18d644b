#pragma once

#include "DepartmentList.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/TableRecord.h"
#include "widgets/FieldTable.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class FrmDepEdit;
}

namespace tess {

// The department editor. In Add mode it adds a department below the list window's selected
// node; in Modify mode it renames and re-describes that department. After a save it writes
// Departments, asks the list window to patch its tree, and closes.
class FrmDepEdit : public QDialog
{
    Q_OBJECT

public:
    // Loads the editor on `list`'s selected department and opens it modally. Returns whether
    // a department was saved. Throws tess::Error when the department cannot be read; the
    // editor then does not open (the caller's guard reports it).
    static bool edit(const Session &session, QWidget *parent, DepartmentList &list, EditMode mode);

    ~FrmDepEdit() override;

private:
    FrmDepEdit(const Session &session, DepartmentList &list, EditMode mode, QWidget *parent);

    void load();
    void save();
    void saveChange(const QString &name);
    // Refuses with `text` and puts the focus in the name box.
    void refuse(const QString &text);

    Session m_session;
    std::unique_ptr<Ui::FrmDepEdit> m_ui;
    DepartmentList &m_list;
    EditMode m_mode;
    DepNode m_node;
    FieldTable m_fields;
    // Modify: the department as read when the editor opened, saved at OK only while no
    // other desk has changed it since.
    std::optional<TableRecord> m_record;
};

} // namespace tess
