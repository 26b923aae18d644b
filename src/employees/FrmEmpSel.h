#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QTreeWidget;

namespace Ui {
class FrmEmpSel;
}

namespace tess {

// The employee picker. The user narrows the choice by department and state and picks one
// row of the list. The choice is handed back through Const::SelEmpId, Const::SelBadgeID and
// Const::SelEmpName, set on every way out: the chosen employee, or all three empty when the
// list had no selected row or the picker was cancelled. A caller keeps its previous choice
// when SelEmpId is empty. Esc does not close the picker and it has no close box.
class FrmEmpSel : public QDialog
{
    Q_OBJECT

public:
    // Opens a fresh picker modally. Returns whether an employee was chosen; a tree or list
    // that cannot be read is reported and counts as nothing chosen.
    static bool pick(QWidget *parent);

    ~FrmEmpSel() override;

    QTreeWidget *tree() const;
    QComboBox *states() const;
    QTreeWidget *list() const;

public Q_SLOTS:
    void reject() override;

private:
    explicit FrmEmpSel(QWidget *parent);
    // Builds the tree and opens the list of the root in the first state; throws tess::Error
    // when the departments or employees cannot be read.
    void load();
    // Lists the employees of the selected department in the chosen state.
    void refresh();
    void choose();

    std::unique_ptr<Ui::FrmEmpSel> m_ui;
    bool m_loaded = false;
};

} // namespace tess
