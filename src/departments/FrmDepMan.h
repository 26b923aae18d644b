#pragma once

#include "DepartmentList.h"
#include "core/EditMode.h"
#include "core/Session.h"

#include <QWidget>

#include <memory>

class QTreeWidget;

namespace Ui {
class FrmDepMan;
}

namespace tess {

// The department manager: the whole department tree, with adding a department below the
// selected node, changing the selected department (both in the department editor, which
// asks this window to patch its tree in place) and deleting it. The tree is built when the
// window is made and read again only on "刷 新" (F5).
class FrmDepMan : public QWidget, public DepartmentList
{
    Q_OBJECT

public:
    // Builds the tree; throws tess::Error when the departments cannot be read.
    explicit FrmDepMan(const Session &session, QWidget *parent = nullptr);
    ~FrmDepMan() override;

    QTreeWidget *tree() const;

    std::optional<DepNode> selectedDepartment() const override;
    void departmentAdded(
        const QString &upperId, const QString &depId, const QString &name) override;
    void departmentChanged(const QString &depId, const QString &name) override;

private:
    void addDepartment();
    void modifyDepartment();
    void deleteDepartment();
    void openEditor(EditMode mode);

    Session m_session;
    std::unique_ptr<Ui::FrmDepMan> m_ui;
};

} // namespace tess
